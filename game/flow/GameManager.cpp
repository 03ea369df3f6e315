/*
 * Starts the game scene and carries it from waiting to play to its end. Awake resets the shared
 * events and stage, takes the config and loads the level, player and canvas; Start then counts the
 * play and schedules the analytics. Each frame checks for the starting tap and runs OnUpdate,
 * which drives the registered game components. Progress passes between scene loads through the
 * saved prefs, so NextLevel saves before it reloads the scene.
 */
#include "game/flow/GameManager.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/battle/BombAdder.h"
#include "game/flow/LevelManager.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/services/AnalyticsManager.h"

namespace {

// An event holding one listener that does nothing. Assigning it replaces the old event together
// with its listeners.
Template::Tweaks::Event<> FreshEvent() {
    Template::Tweaks::Event<> e;
    e.Add(engine::Listener<>([] {}));
    return e;
}

AbstractSavesDataObject* Saves() { return GameManager::GameData ? GameManager::GameData->main.saves : nullptr; }

// Name of the regular level at the saved index, even while a tutorial level is loaded in its
// place. Empty without saves, for an index outside the list or for a null entry.
std::string LevelName() {
    AbstractSavesDataObject* saves = Saves();
    if (!saves) return "";
    const auto& list = GameManager::GameData->main.levelList;
    const int index = saves->GetPref(Prefs::Level).AsInt();
    if (index < 0 || index >= static_cast<int>(list.size()) || !list[static_cast<size_t>(index)]) return "";
    return list[static_cast<size_t>(index)]->name;
}

}  // namespace

void GameManager::Awake() {
    Instance = this;
    // These events are static and outlive the scene, so listeners from the previous load are
    // dropped here. It must come before OnLevelStarted, which may already run StartGame.
    StartGame = FreshEvent();
    EndGame = FreshEvent();
    TapToPlayUI = FreshEvent();
    GameStage = ::GameStage::StartWait;
    engine::QualitySettings::SetQualityLevel(engine::QualitySettings::levelCount - 1);
    GameData = GameDataAsset;
    if (!GameData) {
        engine::Log::Error("Orvald: GameData missing. Go to Menu>Tools>Orvald...");
        return;
    }
    data = &GameData->main;
    OnLevelStarted(*data);
    LoadLevel();
}

// Without startByTap the game starts at once, inside Awake and before LoadLevel, so listeners
// added later do not hear this StartGame. With it, TapToStartCheck raises the event.
void GameManager::OnLevelStarted(GameDataObject::GDOMain& config) {
    if (!config.startByTap) {
        GameStage = ::GameStage::Game;
        StartGame.Run();
    } else {
        GameStage = ::GameStage::StartWait;
    }
}

// Picks the regular level by saved index, lets an unfinished tutorial replace it, then creates the
// level, player and canvas. Missing saves or an empty level list end it before anything is
// spawned.
void GameManager::LoadLevel() {
    AbstractSavesDataObject* saves = data->saves;
    if (!saves) {
        engine::Log::Error("Orvald: Saves Not Found");
        return;
    }
    if (data->levelList.empty()) {
        engine::Log::Error("Orvald: Levels List in \"" + GameData->name + "\" is empty");
        return;
    }
    const std::string tutorialLevel = saves->GetPref(Prefs::TutorialLevelName).AsString();
    saves->SetLevel(saves->GetPref(Prefs::Level).AsInt());
    // Read again after SetLevel, so the index used is the one stored after that call.
    const int index = saves->GetPref(Prefs::Level).AsInt();
    const engine::Template* level = data->levelList[static_cast<size_t>(index)];

    isTutorial = false;
    for (const GameDataObject::TutorialLevels& entry : GameData->tutorialLevels) {
        // The saved tutorial name selects the entry. The first match ends the search, and without
        // a match the regular level stays.
        if (GameDataObject::TutorTypeName(entry.type) != tutorialLevel) continue;
        const std::string ended = saves->GetPref(Prefs::EndedTutorial).AsString();
        CompletedTutors tutors;
        bool parsed = true;
        // Both "NULL" and an empty text mean no tutorial is finished yet: the list stays empty and
        // counts as parsed.
        if (ended != "NULL" && !ended.empty()) parsed = FromJson(ended, tutors);
        completedTutors = tutors;
        const bool done = std::find(tutors.list.begin(), tutors.list.end(), tutorialLevel) != tutors.list.end();
        if (!parsed) {
            // A damaged list: the regular level is the safe choice, and nothing is overwritten.
            engine::Log::Warning("Orvald: EndedTutorial is not a completed-tutorials list; loading the regular level");
        } else if (!done && entry.level) {
            // Only an unfinished tutorial with a level of its own replaces the regular choice; a
            // null level keeps it.
            isTutorial = true;
            level = entry.level;
        }
        break;
    }
    // Cleared first, so a null level entry leaves no handle to the level of the previous load.
    CurrentLevel = nullptr;
    CurrentLevelBoss = nullptr;
    if (level) {
        engine::GameObject& instance = engine::Instantiate(*level);
        CurrentLevel = instance.GetComponent<LevelManager>();
        CurrentLevelBoss = instance.GetComponent<BossLevelManager>();
    }
    currentLevelNumber = saves->GetPref(Prefs::CompletedLevels).AsInt();
    SpawnPlayer();
    SpawnCanvas();
    // Comes last, so a main camera created with the level, player or canvas can be found too.
    FindCamera();
}

void GameManager::SpawnPlayer() {
    if (data->playerTemplate)
        Player = &engine::Instantiate(*data->playerTemplate, engine::Vector3(0), engine::Quaternion(1, 0, 0, 0));
}

void GameManager::SpawnCanvas() {
    if (data->canvas) Canvas = &engine::Instantiate(*data->canvas, engine::Vector3(0), engine::Quaternion(1, 0, 0, 0));
}

void GameManager::FindCamera() { Camera = engine::Camera::main(); }

void GameManager::Start() {
    engine::Application::targetFrameRate = 60;
    // With a tap start the play is counted when StartGame runs. Otherwise that event has already
    // run in Awake, so StartCache is called directly.
    if (data && data->startByTap)
        StartGame.Add(engine::Bind(this, &GameManager::StartCache));
    else
        StartCache();
    if (BombAdder* adder = GetComponent<BombAdder>()) adder->Init();
    StartCoroutine(AnalStart());
}

// Counts one more start and notes the time from which OnLevelEnd measures the play.
void GameManager::StartCache() {
    if (AbstractSavesDataObject* saves = Saves()) saves->AddToPref(Prefs::StartsCount, PrefValue(1));
    playedTime = engine::Time::time();
}

// Reports the level start a second later. The saves are fetched after the wait, not held across
// it. Without a tap start, StartsCount already includes this play.
engine::Coroutine GameManager::AnalStart() {
    co_await engine::WaitForSeconds(1.0f);
    AbstractSavesDataObject* saves = Saves();
    if (!saves) co_return;
    AnalyticsManager::OnLevelStart(saves->GetPref(Prefs::CompletedLevels).AsInt(), LevelName(),
                                   saves->GetPref(Prefs::StartsCount).AsInt(),
                                   saves->GetPref(Prefs::GameCompleted).AsBool());
}

void GameManager::Update() {
    if (!Instance) Instance = this;
    TapToStartCheck();
    OnUpdate.Run();
}

void GameManager::FixedUpdate() { OnFixedUpdate.Run(); }

// Fires once per load: the stage leaves StartWait on the first accepted press, so holding the
// button does not start again.
void GameManager::TapToStartCheck() {
    if (!data || !data->startByTap) return;
    // A press that began on the canvas is its buttons' (or a window's): play starts on the game.
    if (engine::Input::GetMouseButton(0) && GameStage == ::GameStage::StartWait &&
        !engine::EventSystem::pressStartedOverUI()) {
        GameStage = ::GameStage::Game;
        TapToPlayUI.Run();
        StartGame.Run();
    }
}

// EndGame runs before the saves are checked, so its listeners hear the end even when nothing can
// be reported. The duration is in rounded seconds: started at 12.4 and ended at 75.0 gives 62.6,
// reported as 63.
void GameManager::OnLevelEnd(bool win) {
    GameStage = ::GameStage::EndWait;
    EndGame.Run();
    engine::Log::Info(win ? "Win Event exec" : "Loose Event exec");
    AbstractSavesDataObject* saves = Saves();
    if (!saves) return;
    const float started = Instance ? Instance->playedTime : 0.0f;
    AnalyticsManager::OnLevelFinish(saves->GetPref(Prefs::CompletedLevels).AsInt(), LevelName(),
                                    saves->GetPref(Prefs::StartsCount).AsInt(),
                                    saves->GetPref(Prefs::GameCompleted).AsBool(), win,
                                    engine::Mathf::RoundToInt(engine::Time::time() - started));
}

// Reloads the scene without saving, unlike NextLevel.
void GameManager::Restart() { engine::SceneManager::LoadScene(gameScene); }

void GameManager::NextLevel() {
    if (AbstractSavesDataObject* saves = Saves()) saves->Save();
    engine::SceneManager::LoadScene(gameScene);
}

// The system may end a paused or quitting game at once, so the save must be on disk first.
void GameManager::OnApplicationPause(bool paused) {
    if (!paused) return;
    if (AbstractSavesDataObject* saves = Saves()) saves->Save();
    engine::FinishBackgroundWrites();
}

void GameManager::OnApplicationQuit() {
    if (AbstractSavesDataObject* saves = Saves()) saves->Save();
    engine::FinishBackgroundWrites();
}

// Two finished tutorials A and B give {"list":["A","B"]}, the shape FromJson expects.
std::string GameManager::ToJson(const CompletedTutors& tutors) {
    nlohmann::json j;
    j["list"] = tutors.list;
    return j.dump();
}

// Parses without exceptions. One entry that is not a string rejects the whole text, and out is
// written only on success, so a failed call leaves it as it was.
bool GameManager::FromJson(const std::string& text, CompletedTutors& out) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("list") || !j["list"].is_array()) return false;
    CompletedTutors parsed;
    for (const auto& item : j["list"]) {
        if (!item.is_string()) return false;
        parsed.list.push_back(item.get<std::string>());
    }
    out = parsed;
    return true;
}
