/*
 * Holds the state that the game scene's components share, as static members reachable without an
 * instance, next to the per-scene events and timing of the one GameManager. Statics keep their
 * values across scene loads, so Awake and LoadLevel set them anew, and code that runs earlier may
 * see those of the previous scene.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "game/flow/TweaksEvent.h"
#include "game/save/GameDataObject.h"

class LevelManager;
class BossLevelManager;
namespace engine {
class Camera;
}

// Awake sets StartWait, the start of play sets Game and OnLevelEnd sets EndWait.
enum class GameStage : int32_t { StartWait = 0, Game = 1, EndWait = 2 };

// The single entry into the game logic of the game scene.
class GameManager final : public engine::Component {
public:
    // Names of finished tutorials, stored as JSON text in the EndedTutorial pref.
    struct CompletedTutors {
        std::vector<std::string> list;
    };

    static inline engine::Handle<GameManager> Instance;
    static inline engine::Handle<LevelManager> CurrentLevel;
    // Taken from the same level instance as CurrentLevel; null when that has no BossLevelManager.
    static inline engine::Handle<BossLevelManager> CurrentLevelBoss;
    static inline engine::Handle<engine::GameObject> Player;
    static inline engine::Handle<engine::GameObject> Canvas;
    static inline engine::Camera* Camera = nullptr;  // refreshed at every scene load
    static inline ::GameStage GameStage = ::GameStage::StartWait;
    // Null until Awake copies GameDataAsset here, and still null if that is not set.
    static inline GameDataObject* GameData = nullptr;
    static inline Template::Tweaks::Event<> StartGame;
    static inline Template::Tweaks::Event<> EndGame;
    static inline Template::Tweaks::Event<> TapToPlayUI;
    static inline bool isTutorial = false;
    static inline CompletedTutors completedTutors;
    static inline int32_t currentLevelNumber = 0;
    static constexpr int32_t gameScene = 1;

    GameDataObject* GameDataAsset = nullptr;
    engine::Handle<engine::GameObject> directionalLight;
    // The time at which play started, not a duration.
    float playedTime = 0;
    engine::Event<> OnUpdate;
    engine::Event<> OnFixedUpdate;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    static void OnLevelStarted(GameDataObject::GDOMain& data);
    void LoadLevel();
    void SpawnPlayer();
    void SpawnCanvas();
    void FindCamera();
    void StartCache();
    engine::Coroutine AnalStart();
    void TapToStartCheck();
    static void OnLevelEnd(bool win);
    static void Restart();
    static void NextLevel();

    static std::string ToJson(const CompletedTutors& tutors);
    static bool FromJson(const std::string& text, CompletedTutors& out);  // false when unparsable

private:
    // Points into GameData and stays null when the config is missing, so Start and TapToStartCheck
    // test it.
    GameDataObject::GDOMain* data = nullptr;
};
