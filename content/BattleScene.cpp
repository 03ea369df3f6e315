/*
 * Builds the long-lived objects of a battle in code, with the tunable numbers read from the
 * "scene" asset and a built-in default behind each of them. BuildBattleScene sets up the physics
 * layers, reads the asset once and hands child readers to the helpers for the camera rig and for
 * the sky and meadow. The Initer is created first because two later steps append to its
 * startables: the camera follower, then the landed-arrow retirement. The bullet table is filled
 * before the pool that refers to it is created. Templates are registered by a separate function
 * that the scene builder does not call.
 */
#include "content/BattleScene.h"

#include "content/ArcherTemplates.h"
#include "content/BulletTemplates.h"
#include "content/Layers.h"
#include "content/Look.h"
#include "engine/core/AssetReader.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/TextLabel.h"
#include "game/battle/ArrowsPool.h"
#include "game/battle/ArrowsRemovePool.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/CameraShake.h"
#include "game/battle/HitFeedback.h"
#include "game/battle/TurnBanner.h"
#include "game/battle/SelectedBullet.h"
#include "game/flow/Initer.h"
#include "game/services/VibrationsManager.h"

namespace content {

namespace {

using engine::Vector3;

// The order matters twice: a name's index is cast to CameraMode, and the camera views are stored
// in this same order. A new mode needs its name at the matching index and a higher limit in the
// start mode loop.
const char* const kModes[] = {"Merge", "Player", "Arrow", "EnemyArrow"};

// A failed load gives an empty object instead of stopping, so the reads that follow find nothing
// and take their defaults.
nlohmann::json SceneAsset() {
    auto json = engine::Resources::Load("scene");
    if (!json) {
        engine::Log::Error(engine::Resources::PathOf("scene") + ": missing or unreadable; the camera uses default views");
        return nlohmann::json::object();
    }
    return *json;
}

// Nests three objects: the follower sits on the rig, the shake on its child and the camera below
// both, so a move of either parent carries the camera along. The Initer must already exist, since
// the follower is added to its startables.
void BuildCameraRig(const engine::AssetReader& r, const engine::Color& sky, Initer& initer) {
    engine::GameObject& rig = engine::Runtime::CreateObject("CameraRig");
    auto& follow = rig.AddComponent<CameraFollow>();
    follow.startFOV = r.Float("startFOV", 62);
    // The component's own value is the fallback, so a missing field leaves the follower's built-in
    // setting as it was.
    follow.addFOV = r.Float("addFOV", follow.addFOV);
    follow.addFovSpeed = r.Float("addFovSpeed", follow.addFovSpeed);
    const engine::AssetReader views = r.Child("views");
    for (const char* name : kModes) {
        const engine::AssetReader v = views.Child(name);
        // An entry is added even when its view is absent from the asset, so the list has one view
        // per name and its indices match kModes.
        ModeData m;
        m.name = name;
        m.pos = v.Vec3("pos", Vector3(8, 11, -8));
        m.rot = v.Vec3("rot", Vector3(20, 0, 0));
        m.offcet = v.Vec3("offcet", m.offcet);
        m.constantOffcet = v.Vec3("constantOffcet", m.constantOffcet);
        m.speedAdd = v.Float("speedAdd", m.speedAdd);
        follow.cameras.push_back(m);
    }
    // An unknown name leaves the mode at Merge. "Arrow" matches index 2 and becomes the CameraMode
    // with value 2.
    const std::string start = r.String("startMode", "Merge");
    follow.cameraMode = CameraMode::Merge;
    for (int i = 0; i < 4; ++i)
        if (start == kModes[i]) follow.cameraMode = static_cast<CameraMode>(i);
    // Entry 0 is the Merge view, and it exists even with an empty asset because the loop above
    // adds one per mode.
    rig.transform().SetPosition(follow.cameras[0].pos);
    rig.transform().SetRotation(engine::Euler(follow.cameras[0].rot));

    engine::GameObject& shake = engine::Runtime::CreateObject("Shake", &rig.transform());
    shake.AddComponent<CameraShake>();
    engine::GameObject& cam = engine::Runtime::CreateObject("Main Camera", &shake.transform());
    cam.tag = "MainCamera";
    auto& camera = cam.AddComponent<engine::Camera>();
    // Taken from the follower, so the first frame's field of view agrees with the value the
    // follower starts from.
    camera.fieldOfView = follow.startFOV;
    camera.backgroundColor = sky;
    follow.camera = &camera;

    engine::GameObject& party = engine::Runtime::CreateObject("WinParticles", &cam.transform());
    // Local to the camera, so the confetti keeps its place in the picture wherever the rig goes.
    party.transform().SetLocalPosition({0, 2, 8});
    auto& confetti = party.AddComponent<engine::ParticleEffect>();
    confetti.count = 80;
    confetti.color = {1, 0.85f, 0.2f, 1};
    confetti.looping = true;
    confetti.gravityModifier = 0.3f;
    confetti.ReserveBurst();
    follow.particles = &party;
    initer.startables.emplace_back(&follow);
}

// A gradient sky with a few clouds, and a meadow past the field that fog melts into the horizon.
void BuildSkyAndMeadow(const engine::AssetReader& r) {
    using engine::RenderSettings;
    RenderSettings::skyGradient = true;
    RenderSettings::skyTop = r.Colour("skyTop", Palette::SkyTop);
    RenderSettings::skyHorizon = r.Colour("skyHorizon", Palette::SkyHorizon);
    RenderSettings::fog = true;
    // Copied from the horizon colour after that was read, so distant ground fades into the sky's
    // lower edge. A level of haze in another colour would show a seam there.
    RenderSettings::fogColor = RenderSettings::skyHorizon;
    RenderSettings::fogStartDistance = r.Float("fogStart", 60);
    RenderSettings::fogEndDistance = r.Float("fogEnd", 190);
    RenderSettings::ambientLight = r.Colour("ambient", {0.46f, 0.5f, 0.6f, 1});
    RenderSettings::groundAmbient = r.Colour("groundAmbient", {0.34f, 0.32f, 0.26f, 1});

    engine::GameObject& meadow = engine::Runtime::CreateObject("Meadow");
    meadow.transform().SetLocalPosition({20, 0, 0});  // level with the field, whose shade it repeats
    meadow.transform().SetLocalScale({60, 1, 60});
    auto& grass = AddLook(meadow, engine::PrimitiveType::Plane, Palette::Meadow);
    grass.variation = 1;
    grass.castShadows = false;

    // Clouds: clusters of flattened balls, far enough that the fog softens them.
    struct Cloud {
        Vector3 at;
        float size;
    };
    // Seen from the fallback camera position (8, 11, -8), these centres are roughly 109 to 149
    // units away, inside the default fog range of 60 to 190. Moving them past the fog's end would
    // hide them in its colour.
    const Cloud clouds[] = {{{30, 38, 95}, 1.0f}, {{75, 44, 80}, 1.3f}, {{-5, 34, 110}, 0.9f}, {{110, 40, 60}, 1.2f},
                            {{50, 50, 130}, 1.5f}};
    for (const Cloud& c : clouds) {
        engine::GameObject& cloud = engine::Runtime::CreateObject("Cloud");
        cloud.transform().SetLocalPosition(c.at);
        // Scales the puffs' offsets and sizes together. At size 1.5 the middle puff's scale of 7
        // by 4.34 by 5.6 becomes 10.5 by 6.51 by 8.4.
        cloud.transform().SetLocalScale(Vector3(c.size));
        const Vector3 puffs[] = {{0, 0, 0}, {-4.5f, -0.8f, 0.5f}, {4.2f, -0.6f, -0.4f}, {1.5f, 1.6f, 0.3f}, {-2, 1.2f, -0.5f}};
        // Paired with puffs by index; both arrays and the loop's limit of 5 have to change
        // together.
        const float sizes[] = {7, 5, 5.5f, 5, 4.5f};
        for (int i = 0; i < 5; ++i) {
            engine::GameObject& puff = Shape("Puff", cloud.transform(), engine::PrimitiveType::Sphere, puffs[i],
                                             Vector3(sizes[i], sizes[i] * 0.62f, sizes[i] * 0.8f), Palette::Cloud);
            auto* look = puff.GetComponent<engine::MeshRenderer>();
            look->castShadows = false;
            look->receiveShadows = false;
        }
    }
}

}  // namespace

void RegisterBattleTemplates() {
    RegisterArcherTemplates();
    RegisterBulletTemplates();
}

// Layers are set up before the first object is created.
void BuildBattleScene() {
    SetupPhysicsLayers();
    // Kept in a local for the whole function, so the data outlives the reader and the child
    // readers made from it.
    const nlohmann::json scene = SceneAsset();
    const engine::AssetReader r(engine::Resources::PathOf("scene"), scene);

    engine::GameObject& starter = engine::Runtime::CreateObject("Initer");
    auto& initer = starter.AddComponent<Initer>();
    BuildCameraRig(r.Child("camera"), r.Colour("background", {0.55f, 0.75f, 0.95f, 1}), initer);

    BuildSkyAndMeadow(r.Child("look"));

    const engine::AssetReader lr = r.Child("light");
    engine::GameObject& sun = engine::Runtime::CreateObject("Directional Light");
    // Only the rotation is set, because a directional light shines the same way everywhere and its
    // position has no effect.
    sun.transform().SetRotation(engine::Euler(lr.Vec3("rotation", Vector3(50, -35, 0))));
    auto& light = sun.AddComponent<engine::Light>();
    light.intensity = lr.Float("intensity", 1);
    light.color = lr.Colour("colour", engine::Color::White());

    // The tables first: the pool makes its stock from them when it wakes.
    engine::GameObject& bullets = engine::Runtime::CreateObject("SelectedBullet");
    auto& table = bullets.AddComponent<SelectedBullet>();
    FillSelectedBullet(table);
    engine::GameObject& poolObject = engine::Runtime::CreateObject("ArrowsPool");
    auto& pool = poolObject.AddComponent<ArrowsPool>();
    // The pool gets the table's address, so the SelectedBullet object has to stay for as long as
    // the pool uses it.
    pool.bullets = &table;
    pool.arrowsCount = BulletPoolCount();

    engine::GameObject& removed = engine::Runtime::CreateObject("ArrowsRemovePool");
    auto& retire = removed.AddComponent<ArrowsRemovePool>();
    // Appended after the camera follower, which BuildCameraRig has already put in the list.
    initer.startables.emplace_back(&retire);

    engine::Runtime::CreateObject("VibrationsManager").AddComponent<VibrationsManager>();

    engine::Runtime::CreateObject("HitFeedback").AddComponent<HitFeedback>();
    engine::GameObject& turn = engine::Runtime::CreateObject("TurnBanner");
    engine::GameObject& turnText = engine::Runtime::CreateObject("TurnText", &turn.transform());
    auto& turnLabel = turnText.AddComponent<engine::TextLabel>();
    turnLabel.sortingOrder = -5;  // windows draw over it
    turn.AddComponent<TurnBanner>().label = &turnLabel;
}

}  // namespace content
