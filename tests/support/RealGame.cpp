/*
 * Boots the game from its loading scene with a chosen random seed, then advances it frame by frame
 * until a level appears or a bot finishes one. Each wait has a frame budget and returns an empty
 * result when it runs out, so a stuck game fails a test instead of hanging it.
 */
#include "tests/support/RealGame.h"

#include "content/Content.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DemoAdNetwork.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/save/AbstractSavesDataObject.h"


RealGame::RealGame(unsigned seed, bool tutorialsDone) {
    content::ForgetProgramRun();
    engine::DataFolder::SetOverride(dataDir.path);
    // Written after the folder override, so the value lands in this game's temporary store.
    if (tutorialsDone) engine::PlayerPrefs::SetInt("TutorEnd", 1);
    engine::Random::InitState(seed);
    // A fresh ad network per game, as a new run of the program has: one that already started
    // would not report its start again, and the services would keep the game locked.
    engine::AdNetwork::Install(std::make_unique<engine::DemoAdNetwork>(engine::DemoAdNetwork::Instant()));
    content::RegisterAll();
    engine::SceneManager::SetWaitForBackgroundWork(true);
    engine::SceneManager::LoadScene(content::loadingScene);
}

RealGame::~RealGame() { content::ForgetProgramRun(); }

void RealGame::Step(int frames) { engine::Runtime::StepFrames(frames); }

LevelManager* RealGame::WaitForLevel(int maxFrames) {
    for (int f = 0; f < maxFrames; ++f) {
        // Checked before stepping, so a level that is already there costs no frame.
        if (engine::SceneManager::ActiveSceneIndex() == GameManager::gameScene && GameManager::CurrentLevel)
            return GameManager::CurrentLevel.get();
        Step();
    }
    return nullptr;
}

LevelManager* RealGame::StartAt(int index) {
    if (!WaitForLevel()) return nullptr;
    Saves().SetPref(Prefs::Level, PrefValue(index));
    Saves().SetPref(Prefs::TutorEnd, PrefValue(true));
    GameManager::Restart();
    // Without this step WaitForLevel would find the old level still current and return it at once.
    Step();  // the reload happens at the end of this frame
    return WaitForLevel();
}

AbstractSavesDataObject& RealGame::Saves() { return *GameManager::GameData->main.saves; }

std::optional<content::BattleBot::LevelReport> RealGame::Play(content::BattleBot& bot, int maxFrames) {
    for (int f = 0; f < maxFrames; ++f) {
        Step();
        // The bot acts on the state the frame just left, and its report is taken in the same pass,
        // so no further frame runs once a level's end is reported.
        bot.AfterFrame();
        if (auto r = bot.TakeReport()) return r;
    }
    return std::nullopt;
}

content::BotSkill SharpSkill() {
    content::BotSkill s;
    s.angleErrorDeg = 0.2f;
    s.blunderChance = 0;
    return s;
}
