/*
 * Sets up a battle that tests play through the pointer. SetUp loads a level and puts it straight
 * into the Game stage; the accessors then look up the current level, bastions and camera on every
 * call instead of keeping references. The pointer helpers feed `Input` and step the runtime,
 * sharing `pointer` so that Release lets go where the last Press or MoveTo left it.
 */
#include "tests/support/BattleBFixture.h"

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/BastionMans.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/battle/Player_Bastion.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

void BattleBFixture::SetUp() {
    // A phone as wide as the reference screen: a pull in pixels reads as the design's numbers.
    engine::Screen::width = 1242;
    engine::Screen::height = 2208;
    game = TestGame::Fresh();
    engine::Random::InitState(1234);
    Player_Bastion::UIRaycaster = nullptr;
    game->AddLevel("BattleB");
    // The level must already be in the list when the scene loads, since CurrentLevel is expected
    // right after.
    game->LoadGameScene(1);
    ASSERT_TRUE(GameManager::CurrentLevel);
    Level().gameStage = LevelManager::GameStage::Game;
    // Only an empty camera list is filled, with four default entries; a list that came with the
    // scene stays as it is.
    if (Follow().cameras.empty()) Follow().cameras.resize(4);
}

void BattleBFixture::TearDown() {
    Player_Bastion::UIRaycaster = nullptr;
    game.reset();
    // The screen size is static, so the size set in SetUp would otherwise reach later tests.
    engine::Screen::width = 1080;
    engine::Screen::height = 2340;
}

LevelManager& BattleBFixture::Level() {
    return *GameManager::CurrentLevel;
}
Player_Bastion& BattleBFixture::Player() {
    return *dynamic_cast<Player_Bastion*>(Level().Player());
}
Enemy_Bastion& BattleBFixture::Enemy() {
    return *dynamic_cast<Enemy_Bastion*>(Level().Enemy());
}
CameraFollow& BattleBFixture::Follow() {
    return *CameraFollow::Instance;
}

// Init is run by hand: autoInit is switched off before EndBuild, and Init follows once health and
// arrows are filled in. The archer is then added to the crew's list directly, so no collecting
// pass is needed.
Arrowman& BattleBFixture::AddArcher(Bastion& bastion, engine::Vector3 position, int health, int arrows) {
    engine::Runtime::BeginBuild();
    engine::GameObject& o = engine::Runtime::CreateObject("Archer", &bastion.transform());
    o.transform().SetPosition(position);
    Arrowman& man = o.AddComponent<Arrowman>();
    ArrowmanData& data = o.AddComponent<ArrowmanData>();
    data.health = health;
    data.arrowsCount = arrows;
    man.autoInit = false;
    engine::Runtime::EndBuild();
    man.Init();
    bastion.GetMans()->arrowmans.emplace_back(man);
    return man;
}

void BattleBFixture::Press(engine::Vector2 screen) {
    pointer = screen;
    engine::Input::PointerDown(screen);
    engine::Runtime::Step();
}

void BattleBFixture::MoveTo(engine::Vector2 screen, int frames) {
    pointer = screen;
    engine::Input::PointerMove(screen);
    Frames(frames);
}

void BattleBFixture::Release() {
    engine::Input::PointerUp(pointer);
    engine::Runtime::Step();
}

void BattleBFixture::Frames(int n) {
    engine::Runtime::StepFrames(n);
}
