/*
 * Builds a complete small battle in code, with no scene assets for the level, projectiles or
 * archers. The builder functions are registered as templates, so the game creates the level and
 * the pool gets its projectiles through the usual template route. SetUp must keep its order:
 * layers and templates first, then the scene, then the crews' arrow layers and the pools that
 * depend on them. Tests then add archers, call FindCrews, aim through the simulated pointer and
 * read the recorded throws.
 */
#include "tests/support/BattleFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/battle/Arrow.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/ArrowsPool.h"
#include "game/battle/ArrowsRemovePool.h"
#include "game/battle/BastionMans.h"
#include "game/battle/BulletSelector.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/battle/Player_Bastion.h"
#include "game/battle/SelectedBullet.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UIManager.h"

namespace {

// Makes one arrow or bomb; both templates share this builder and differ only in name. The
// references to the body and the renderer are wired here by hand.
engine::GameObject& BuildProjectile(const engine::Template& t) {
    engine::GameObject& o = engine::Runtime::CreateObject(t.name);
    engine::Rigidbody& body = o.AddComponent<engine::Rigidbody>();
    body.mass = 1;
    engine::SphereCollider& collider = o.AddComponent<engine::SphereCollider>();
    // A trigger reports what it touches without being pushed back by it.
    collider.isTrigger = true;
    collider.radius = 0.15f;
    Arrow& arrow = o.AddComponent<Arrow>();
    arrow.rb = &body;
    engine::GameObject& model = engine::Runtime::CreateObject("Model", &o.transform());
    arrow.renderer = &model.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Cylinder);
    return o;
}

// The crew and the selector sit on the bastion's own object, which is where PlayerSelector() looks
// for the selector. `x` is relative to the level root.
template <class B>
B& BuildBastion(const std::string& name, engine::Transform& parent, float x, bool enabled) {
    engine::GameObject& o = engine::Runtime::CreateObject(name, &parent);
    o.transform().SetLocalPosition(engine::Vector3(x, 0, 0));
    B& bastion = o.AddComponent<B>();
    bastion.mans = &o.AddComponent<BastionMans>();
    o.AddComponent<BulletSelector>();
    bastion.SetEnabled(enabled);
    // A slab under the archers; kinematic, so a building blast can knock it loose.
    engine::GameObject& floor = engine::Runtime::CreateObject("Floor", &o.transform());
    // The slab is 1 high and centred at -0.5, so it spans -1 to 0 and its top is at the height
    // where AddArcher puts the feet.
    floor.transform().SetLocalPosition(engine::Vector3(0, -0.5f, 0));
    floor.AddComponent<engine::BoxCollider>().size = engine::Vector3(8, 1, 8);
    floor.AddComponent<engine::Rigidbody>().isKinematic = true;
    return bastion;
}

engine::GameObject& BuildLevel(const engine::Template& t) {
    engine::GameObject& root = engine::Runtime::CreateObject(t.name);
    LevelManager& level = root.AddComponent<LevelManager>();
    // The bastions stand 20 units apart. Their slabs are 8 wide and cover -14..-6 and 6..14, so
    // they never touch. The enemy side starts disabled.
    level.player = &BuildBastion<Player_Bastion>("PlayerBastion", root.transform(), -10, true);
    level.enemy = &BuildBastion<Enemy_Bastion>("EnemyBastion", root.transform(), 10, false);
    return root;
}

}  // namespace

void BattleFixture::SetUp() {
    game = TestGame::Fresh();
    engine::Random::InitState(1234);
    // TearDown passes null again, so the next test does not report to this recorder.
    engine::Haptics::Use(&haptics);

    playerLayer = engine::LayerMask::NameToLayer("Player");
    enemyLayer = engine::LayerMask::NameToLayer("Enemie");
    playerArrowsLayer = engine::LayerMask::NameToLayer("ArrowsPlayer");
    enemyArrowsLayer = engine::LayerMask::NameToLayer("AllArrows");
    const int landed = engine::LayerMask::NameToLayer("GroundArrows");
    // The loop covers every layer, its own included, so landed arrows collide with nothing.
    for (int l = 0; l < engine::LayerMask::LayerCount; ++l) engine::Physics::IgnoreLayerCollision(landed, l);
    // Arrows pass through archers of their own side and can still hit the other.
    engine::Physics::IgnoreLayerCollision(playerArrowsLayer, playerLayer);
    engine::Physics::IgnoreLayerCollision(enemyArrowsLayer, enemyLayer);
    // The two loops give all four pairings, so arrows ignore each other whichever side shot them.
    // The mixed pair is simply set twice.
    for (int a : {playerArrowsLayer, enemyArrowsLayer})
        for (int b : {playerArrowsLayer, enemyArrowsLayer}) engine::Physics::IgnoreLayerCollision(a, b);

    // The bullet table and the level list store the address of what Register returns, so the
    // references are taken from there and not from the temporaries passed in.
    const engine::Template& arrowTemplate = engine::Templates::Register({"BattleArrow", {}, BuildProjectile});
    const engine::Template& bombTemplate = engine::Templates::Register({"BattleBomb", {}, BuildProjectile});
    // The level has to be listed before LoadGameScene(1) asks for it.
    game->Config().main.levelList.push_back(&engine::Templates::Register({"BattleLevel", {}, BuildLevel}));
    game->LoadGameScene(1);

    // The crews exist only once the scene has loaded the level, so their layers cannot be set
    // earlier.
    PlayerCrew().arrowLayer = playerArrowsLayer;
    EnemyCrew().arrowLayer = enemyArrowsLayer;

    // Table, pool and UI are built as one batch, so the pool has its bullets and its count before
    // EndBuild completes it.
    engine::Runtime::BeginBuild();
    engine::GameObject& projectiles = engine::Runtime::CreateObject("Projectiles");
    SelectedBullet& table = projectiles.AddComponent<SelectedBullet>();
    // The outer index is the kind of bullet: 0 is the arrow and 1 the bomb, each with a single
    // entry and the same cooldown.
    table.bullets = {BulletTypes{{Bullet{&arrowTemplate, kCooldown}}},
                     BulletTypes{{Bullet{&bombTemplate, kCooldown}}}};
    ArrowsPool& pool = projectiles.AddComponent<ArrowsPool>();
    pool.bullets = &table;
    pool.arrowsCount = kPoolSize;
    engine::Runtime::CreateObject("LandedArrows").AddComponent<ArrowsRemovePool>();
    engine::GameObject& haptic = engine::Runtime::CreateObject("Vibrations");
    haptic.AddComponent<VibrationsManager>();
    ui = &engine::Runtime::CreateObject("UI").AddComponent<UIManager>();
    engine::Runtime::EndBuild();
    // StartObject is called by hand here, and only after EndBuild, when all the objects above are
    // complete.
    ArrowsRemovePool::Instance->StartObject();
    ui->StartObject();
}

void BattleFixture::TearDown() {
    engine::Haptics::Use(nullptr);
    // Input is static state, so the position left by the last aim would carry over to the next
    // test.
    engine::Input::Reset();
    game.reset();
}

Arrowman& BattleFixture::AddArcher(Bastion& side, float x, float z, const ArcherSetup& setup) {
    // The side is told by address: whatever is not the current level's player bastion gets the
    // enemy layer.
    const bool playerSide = &side == Level().Player();
    engine::Runtime::BeginBuild();
    engine::GameObject& o = engine::Runtime::CreateObject(setup.name, &side.transform());
    o.transform().SetLocalPosition(engine::Vector3(x, 0, z));
    o.layer = playerSide ? playerLayer : enemyLayer;
    ArrowmanData& data = o.AddComponent<ArrowmanData>();
    data.health = setup.health;
    data.arrowsCount = setup.arrows;
    data.standardWeapon = setup.weapon;
    data.bombsCount = setup.bombs;
    data.level = setup.level;
    data.godMode = setup.godMode;
    Arrowman& man = o.AddComponent<Arrowman>();
    man.data = &data;
    data.man = &man;

    engine::GameObject& rig = engine::Runtime::CreateObject("Rig", &o.transform());
    rig.transform().SetLocalPosition(engine::Vector3(0, 0.9f, 0));
    // Each bone gets a small collider and the archer's layer, since a child does not take its
    // layer from the parent here. Being kinematic, the bones stay where the rig puts them.
    for (const char* boneName : {"Spine", "CATRigRArm2"}) {
        engine::GameObject& bone = engine::Runtime::CreateObject(boneName, &rig.transform());
        bone.layer = o.layer;
        bone.AddComponent<engine::Rigidbody>().isKinematic = true;
        bone.AddComponent<engine::BoxCollider>().size = engine::Vector3(0.2f);
    }
    // The capsule is 2 high and centred at 1, so it reaches from the feet at 0 up to 2. The head
    // below has radius 0.3 at 2.3 and spans 2.0 to 2.6, so the two meet without overlapping and a
    // hit can be told apart by the "Head" tag.
    engine::CapsuleCollider& body = o.AddComponent<engine::CapsuleCollider>();
    body.center = engine::Vector3(0, 1, 0);
    body.radius = 0.4f;
    body.height = 2;
    engine::GameObject& head = engine::Runtime::CreateObject("Head", &o.transform());
    head.tag = "Head";
    head.layer = o.layer;
    head.transform().SetLocalPosition(engine::Vector3(0, 2.3f, 0));
    head.AddComponent<engine::SphereCollider>().radius = 0.3f;
    engine::GameObject& look = engine::Runtime::CreateObject("Body", &o.transform());
    man.renderer = &look.AddComponent<engine::MeshRenderer>(
        engine::PrimitiveType::Capsule, engine::Material::Create("Skin", engine::Color{1, 0, 0, 1}));
    for (int i = 0; i < setup.wearPieces; ++i) {
        engine::GameObject& piece =
            engine::Runtime::CreateObject("Armour" + std::to_string(i), &o.transform());
        piece.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Cube);
        Wear w{&piece, 2, {}, {}};  // without a kept body it gets one when it comes off
        if (setup.keptWearBodies) {
            engine::GameObject& fall = engine::Runtime::CreateObject("FallingWear", &o.transform());
            w.body = &fall.AddComponent<engine::Rigidbody>();
            // The kept body stays disabled, so the piece does not fall while it is still worn.
            w.body->SetEnabled(false);
        }
        data.wear.push_back(std::move(w));
    }
    engine::Runtime::EndBuild();
    return man;
}

// AddArcher puts nobody into a crew list, so call this after the last archer has been added.
void BattleFixture::FindCrews() {
    Level().InitMans();
}

void BattleFixture::AimPlayer(bool clean) {
    // Straight down by 600 px is a full pull at the default sense; 20 px is a short one.
    AimPlayer(clean ? engine::Vector2(0, 600) : engine::Vector2(0, 20));
}

// Sets the start point directly instead of pressing, then moves the pointer to start minus pull: a
// pull of (0, 600) from (700, 1200) ends at (700, 600), and (0, 20) at (700, 1180). The single
// step lets the game read the new position.
void BattleFixture::AimPlayer(engine::Vector2 pull) {
    const engine::Vector2 start(700, 1200);
    Player().startPoint = start;
    engine::Input::PointerMove(start - pull);
    engine::Runtime::Step();
}

// The listener holds its own share of the record, so it stays valid even if the test drops the
// returned pointer. Entry i of `arrows` and entry i of `ids` belong to the same throw; the arrows
// are plain pointers and are not kept alive by the record.
std::shared_ptr<BattleFixture::Throws> BattleFixture::RecordThrows(BastionMans& crew) {
    auto throws = std::make_shared<Throws>();
    crew.OnThrowBullet.Add(engine::Listener<Arrow&, int>([throws](Arrow& a, int id) {
        throws->arrows.push_back(&a);
        throws->ids.push_back(id);
    }));
    return throws;
}

LevelManager& BattleFixture::Level() {
    return *GameManager::CurrentLevel;
}
Player_Bastion& BattleFixture::Player() {
    return *dynamic_cast<Player_Bastion*>(Level().Player());
}
Enemy_Bastion& BattleFixture::Enemy() {
    return *dynamic_cast<Enemy_Bastion*>(Level().Enemy());
}
// The crews are reached through the base bastion, so no cast to the concrete side is needed.
BastionMans& BattleFixture::PlayerCrew() {
    return *Level().Player()->GetMans();
}
BastionMans& BattleFixture::EnemyCrew() {
    return *Level().Enemy()->GetMans();
}
BulletSelector& BattleFixture::PlayerSelector() {
    return *Level().Player()->GetComponent<BulletSelector>();
}
// The table and the pool are reached through their static instances, which SetUp creates after the
// scene has loaded.
SelectedBullet& BattleFixture::Bullets() {
    return *SelectedBullet::Instance;
}
ArrowsPool& BattleFixture::Pool() {
    return *ArrowsPool::Instance;
}
