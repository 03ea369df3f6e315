/*
 * Builds a game on freshly reset engine state, with a default configuration and a chosen store
 * backend. Fresh comes first, AddLevel then fills the level list, and LoadGameScene builds the
 * scene around that configuration. Much of the state is global, so it is reset both before and
 * after a game, and two TestGames must not be alive together.
 */
#include "tests/support/TestGame.h"

#include "content/LevelTemplates.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "game/battle/BombAdder.h"
#include "game/battle/CameraFollow.h"
#include "game/flow/GameManager.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/save/GameDataLoader.h"
#include "game/services/AnalyticsManager.h"

std::unique_ptr<TestGame> TestGame::Fresh(const std::string& backend) {
    engine::Runtime::Reset();
    GameDataLoader::ResetForTests();
    engine::PlayerPrefs::Close();
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<TestGame> game(new TestGame());
    // Set before the store is made, so its data belongs to this game's folder.
    engine::DataFolder::SetOverride(game->dataDir.path);
    GameManager::isTutorial = false;
    GameManager::completedTutors = {};
    game->config = GameDataLoader::MakeDefault();
    game->config->main.saves = GameDataLoader::Store(backend);
    return game;
}

TestGame::~TestGame() {
    // The body runs before the members are destroyed, so the folder and the metrics recorder still
    // exist while the engine and the store shut down.
    engine::Runtime::Reset();
    GameDataLoader::ResetForTests();
    engine::PlayerPrefs::Close();
    GameManager::GameData = nullptr;
}

AbstractSavesDataObject& TestGame::Saves() { return *config->main.saves; }

const engine::Template& TestGame::AddTemplate(const std::string& name, nlohmann::json data) {
    // The builder captures nothing and takes name and data from the template it is given, so it
    // does not depend on this TestGame.
    return engine::Templates::Register({name, std::move(data), [](const engine::Template& t) -> engine::GameObject& {
                                            engine::GameObject& root = content::BuildLevel(t.name, t.data);
                                            root.name = t.name;
                                            return root;
                                        }});
}

const engine::Template& TestGame::AddLevel(const std::string& name, nlohmann::json data) {
    const engine::Template& t = AddTemplate(name, std::move(data));
    config->main.levelList.push_back(&t);
    return t;
}

void TestGame::LoadGameScene(int frames) {
    // A copy of the pointer is captured because the registered builder outlives this call.
    GameDataObject* cfg = config;
    engine::SceneManager::Register(GameManager::gameScene, "Game", [cfg] {
        engine::GameObject& manager = engine::Runtime::CreateObject("GameManager");
        manager.AddComponent<GameManager>().GameDataAsset = cfg;
        manager.AddComponent<BombAdder>();
        engine::Runtime::CreateObject("AnalyticsManager").AddComponent<AnalyticsManager>();
        engine::GameObject& rig = engine::Runtime::CreateObject("CameraRig");
        rig.AddComponent<CameraFollow>();
        engine::GameObject& cam = engine::Runtime::CreateObject("Main Camera", &rig.transform());
        cam.tag = "MainCamera";
        cam.AddComponent<engine::Camera>();
    });
    engine::SceneManager::LoadScene(GameManager::gameScene);
    // Handles the queued load now, so the scene is built before the first frame is stepped.
    engine::SceneManager::ProcessPending();
    Step(frames);
}

void TestGame::Step(int frames) { engine::Runtime::StepFrames(frames); }
