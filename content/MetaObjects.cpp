#include "content/MetaObjects.h"

#include "content/CanvasTemplate.h"
#include "content/ChestScreen.h"
#include "content/Look.h"
#include "content/PrivacyWindowBuilder.h"
#include "content/RateUsWindowBuilder.h"
#include "engine/core/Application.h"
#include "engine/core/AssetReader.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/UI.h"
#include "game/battle/Arrowman.h"
#include "game/battle/Bastion.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Initer.h"
#include "game/localization/LocalizationManager.h"
#include "game/missions/DailyMissions.h"
#include "game/rewards/BaloonKey.h"
#include "game/rewards/KeyGenerator.h"
#include "game/rewards/StartChestFadeAnim.h"
#include "game/rewards/UIKeyCounter.h"
#include "game/services/InternetCheker.h"

namespace content {

namespace {

using engine::PrimitiveType;
using engine::Vector3;

constexpr engine::Color kKeyBalloon{0.98f, 0.84f, 0.22f, 1};
constexpr engine::Color kString{0.92f, 0.92f, 0.88f, 1};

engine::GameObject& BuildKeyBalloon(const engine::Template&) {
    engine::GameObject& root = engine::Runtime::CreateObject("KeyBalloon");
    auto& balloon = root.AddComponent<BaloonKey>();
    auto& trigger = root.AddComponent<engine::SphereCollider>();
    trigger.isTrigger = true;
    trigger.center = {0, 0.6f, 0};
    trigger.radius = 1.4f;
    balloon.collider = &trigger;

    engine::GameObject& envelope = Shape("Baloon", root.transform(), PrimitiveType::Sphere, {0, 1.6f, 0},
                                         {1.3f, 1.5f, 1.3f}, kKeyBalloon);
    balloon.baloon = &envelope.transform();
    Shape("String", envelope.transform(), PrimitiveType::Cylinder, {0, -0.75f, 0}, {0.02f, 0.6f, 0.02f}, kString);

    // A chunky golden key: ring, shaft and two teeth.
    engine::GameObject& key = engine::Runtime::CreateObject("Key", &root.transform());
    key.transform().SetLocalScale(Vector3(0.05f));
    Shape("Ring", key.transform(), PrimitiveType::Cylinder, {0, 6, 0}, {6, 1.5f, 6}, Palette::Gold)
        .transform()
        .SetLocalEulerAngles({90, 0, 0});
    Shape("Shaft", key.transform(), PrimitiveType::Cube, {0, 0, 0}, {1.6f, 9, 1.5f}, Palette::Gold);
    Shape("Tooth", key.transform(), PrimitiveType::Cube, {1.8f, -3.5f, 0}, {2.2f, 1.4f, 1.5f}, Palette::Gold);
    Shape("Tooth2", key.transform(), PrimitiveType::Cube, {1.6f, -1.6f, 0}, {1.8f, 1.2f, 1.5f}, Palette::Gold);
    balloon.key = &key.transform();

    // What the player's volley aims at.
    engine::GameObject& target = engine::Runtime::CreateObject("Target", &root.transform());
    target.transform().SetLocalPosition({0, 0.8f, 0});
    target.AddComponent<Arrowman>();
    return root;
}

// The generator stands this far below the ground, so the design tool's heights (10 to 18) fall
// into the arcs.
constexpr float kKeyGeneratorHeight = -1.5f;


// Where a key may hang, from the generator at the middle of the field: up in the player's usual arcs.
const Vector3 kKeyPoints[] = {{-4.5f, 10, 0}, {-1.5f, 11.5f, 0}, {1.5f, 12, 0}, {-2.5f, 13.5f, 0}, {3.5f, 10.5f, 0}};

// The level's own "keyPoints" ([x, y, z] from the generator), else the points above.
std::vector<Vector3> KeyPoints(const LevelManager* level) {
    std::vector<Vector3> points(std::begin(kKeyPoints), std::end(kKeyPoints));
    const engine::Template* t = level ? engine::Templates::Find(level->gameObject().name) : nullptr;
    if (!t || !t->data.is_object() || !t->data.contains("keyPoints")) return points;
    const nlohmann::json& list = t->data["keyPoints"];
    std::vector<Vector3> read;
    for (const nlohmann::json& p : list.is_array() ? list : nlohmann::json::array()) {
        if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number()) break;
        read.emplace_back(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
    }
    if (read.empty() || read.size() != list.size()) {
        engine::AssetReader(engine::Resources::PathOf("levels/" + t->name), t->data)
            .Error("keyPoints", "is not a list of [x, y, z] positions; the usual points are used");
        return points;
    }
    return read;
}

// Stands the key generator at the middle of the field and hangs its points there, before the
// generator starts. The level is made while the game manager wakes, and objects built with the
// scene may wake before it is made, so this waits for the start.
class KeyField final : public engine::Component {
public:
    void Start() override {
        LevelManager* level = GameManager::CurrentLevel.get();
        const Bastion* player = level ? level->Player() : nullptr;
        const Bastion* enemy = level ? level->Enemy() : nullptr;
        if (player && enemy)
            transform().SetPosition(
                {(player->transform().position().x + enemy->transform().position().x) * 0.5f, kKeyGeneratorHeight, 0});
        KeyGenerator* generator = GetComponent<KeyGenerator>();
        if (!generator) return;
        engine::GameObject& holder = engine::Runtime::CreateObject("[ KeysPoints ]", &transform());
        const std::vector<Vector3> at = KeyPoints(level);
        for (size_t i = 0; i < at.size(); ++i) {
            engine::GameObject& p = engine::Runtime::CreateObject("Point " + std::to_string(i), &holder.transform());
            p.transform().SetLocalPosition(at[i]);
            generator->points.push_back(&p.transform());
        }
    }
};

}  // namespace

void RegisterMetaTemplates() {
    if (engine::Templates::Find("KeyBalloon")) return;
    engine::Templates::Register({"KeyBalloon", {}, BuildKeyBalloon});
    RegisterChestTemplates();
}

void BuildMetaObjects() {
    engine::GameObject& meta = engine::Runtime::CreateObject("Meta");
    // Inactive while the fields are set, so every creation hook sees them.
    meta.SetActive(false);
    auto& initer = meta.AddComponent<Initer>();

    engine::GameObject& lang = engine::Runtime::CreateObject("Localization", &meta.transform());
    auto& loc = lang.AddComponent<LocalizationManager>();
    LocalizationManager::LoadSettings(loc);
    loc.gameManager = GameManager::Instance;

    engine::GameObject& missionsObject = engine::Runtime::CreateObject("DailyMissions", &meta.transform());
    auto& missions = missionsObject.AddComponent<DailyMissions>();
    static const std::vector<QuestsHolder> presets = DailyMissions::LoadPresets();
    missions.questsPresets = presets;
    initer.startables.push_back(&missions);

    engine::GameObject& net = engine::Runtime::CreateObject("InternetCheker", &meta.transform());
    initer.startables.push_back(&net.AddComponent<InternetCheker>());

    engine::GameObject& keys = engine::Runtime::CreateObject("KeyGenerator", &meta.transform());
    // First, so it starts first.
    keys.AddComponent<KeyField>();
    keys.AddComponent<KeyGenerator>();

    // The three slots sit at the top bar's left end, clear of the level and the coins, on a canvas of
    // their own under the game canvas, whose windows cover them.
    engine::GameObject& counterRoot = engine::UI::CreateCanvas("KeyCounter", -1);
    counterRoot.transform().SetParent(&meta.transform(), false);
    engine::GameObject& counterObject = engine::UI::CreateElement("Keys", counterRoot.transform());
    counterObject.GetComponent<engine::RectTransform>()->SetAnchor({0.15f, 1}, {0, -kTopBarY});
    auto& counter = counterObject.AddComponent<UIKeyCounter>();
    for (int i = 0; i < 3; ++i) {
        engine::Image& marker = engine::UI::CreateImage("Slot " + std::to_string(i), counterObject.transform(), "key",
                                                        engine::Color{0.1f, 0.06f, 0.2f, 0.45f});
        marker.rectTransform().anchoredPosition = {(static_cast<float>(i) - 1) * 88.0f, 0};
        marker.rectTransform().sizeDelta = {80, 80};
        marker.preserveAspect = true;
        marker.raycastTarget = false;
        engine::Image& icon = engine::UI::CreateImage("Key", marker.transform(), "key", Palette::Gold);
        icon.rectTransform().sizeDelta = {80, 80};
        icon.preserveAspect = true;
        icon.raycastTarget = false;
        icon.gameObject().SetActive(false);
        counter.keys.push_back({&marker.gameObject(), &icon.gameObject()});
    }
    initer.startables.push_back(&counter);

    engine::GameObject& chests = BuildChestScreen(meta.transform());
    chests.GetComponent<StartChestFadeAnim>()->objectsToDisable.emplace_back(&counterRoot);

    BuildRateUsWindow();
    BuildPrivacyWindow();

    meta.SetActive(true);
}

}  // namespace content
