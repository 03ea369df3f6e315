#include "content/Content.h"

#include "content/BattleScene.h"
#include "content/CanvasTemplate.h"
#include "content/LevelTemplates.h"
#include "content/LoadingScreen.h"
#include "content/MetaObjects.h"
#include "content/Services.h"
#include "content/SkinTemplates.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSettings.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "game/battle/BombAdder.h"
#include "game/battle/CameraFollow.h"
#include "game/flow/GameManager.h"
#include "game/flow/LoaderManager.h"
#include "game/localization/LocalizationManager.h"
#include "game/rewards/ControlledRandom.h"
#include "game/rewards/KeyGenerator.h"
#include "game/save/GameDataLoader.h"

namespace content {

namespace {

void RegisterPlayerAndCanvas() {
    engine::Templates::Register({"Player", {}, [](const engine::Template&) -> engine::GameObject& {
                                     return engine::Runtime::CreateObject("Player");
                                 }});
    RegisterCanvasTemplate();
}

void BuildLoadingScene() {
    engine::GameObject& cam = engine::Runtime::CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<engine::Camera>();
    BuildLoadingCanvas(engine::Runtime::CreateObject("Loader").AddComponent<LoaderManager>());
}

}  // namespace

// Templates and the configuration, read from disk once; the first load does it in the
// background while the loading scene runs.
void ForgetProgramRun() {
    engine::Runtime::Reset();
    GameDataLoader::ResetForTests();
    engine::PlayerPrefs::Close();
    GameManager::GameData = nullptr;
    GameManager::isTutorial = false;
    GameManager::completedTutors = {};
    GameManager::currentLevelNumber = 0;
    GameManager::GameStage = GameStage::StartWait;
    // The streaks of the chance draws belong to one run: a new one starts with none.
    ControlledRandom::randoms.clear();
    KeyGenerator::ResetForTests();
    LocalizationManager::ResetForTests();
    // The scene's look is set piecemeal (the skins window changes fog and shadows): a new run starts from the defaults.
    engine::RenderSettings::Reset();
}

void EnsureGameAssets() {
    if (engine::Templates::Find("Player")) return;
    RegisterLevelTemplates();
    RegisterBattleTemplates();
    RegisterMetaTemplates();
    RegisterSkinTemplates();
    // Last, so its "Canvas" (banners and aim readout) is the one the game spawns.
    RegisterPlayerAndCanvas();
    GameDataObject::GetData(true);
}

namespace {

void BuildGameScene() {
    EnsureGameAssets();
    // The game manager is created first so every other object finds it at its creation.
    engine::GameObject& manager = engine::Runtime::CreateObject("GameManager");
    GameManager& gm = manager.AddComponent<GameManager>();
    gm.GameDataAsset = GameDataObject::GetData(true);
    manager.AddComponent<BombAdder>();
    BuildServices();
    BuildMetaObjects();
    BuildBattleScene();
}

}  // namespace

void RegisterAll() {
    engine::SceneManager::Register(loadingScene, "Loading", BuildLoadingScene);
    engine::SceneManager::Register(GameManager::gameScene, "Game", BuildGameScene, EnsureGameAssets);
}

}  // namespace content
