/*
 * Decides whether a key balloon appears in the level and places it at a random point. Start
 * compares the saved level with the static one: a different level goes through the draw in
 * ControlledRandom::Init, which answers through OnActive, while the same level again skips the
 * draw and goes by isHaveKey. Both statics outlive the component, so the next generator finds them
 * as this one left them. HangingKey offers the placed balloon as a target until it is collected.
 */
#include "game/rewards/KeyGenerator.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "game/battle/Arrowman.h"
#include "game/flow/GameManager.h"
#include "game/rewards/BaloonKey.h"
#include "game/save/AbstractSavesDataObject.h"

namespace {
AbstractSavesDataObject* Store() { return GameManager::GameData ? GameManager::GameData->main.saves : nullptr; }
}  // namespace

void KeyGenerator::Awake() { Instance = this; }

void KeyGenerator::Start() {
    GameDataObject* config = GameManager::GameData;
    AbstractSavesDataObject* saves = Store();
    if (!config || !config->enableKeysSpawn || !saves) return;
    const int32_t index = saves->GetPref(Prefs::Level).AsInt();
    if (index != level) {
        Init(config->keysOptions ? config->keysOptions->chance : 0.0f, "KeyGenerator");
        level = index;
    } else if (isHaveKey) {
        OnActive(true);
    }
}

void KeyGenerator::OnActive(bool state) {
    GameDataObject* config = GameManager::GameData;
    AbstractSavesDataObject* saves = Store();
    // Three held keys or more block the balloon even after a positive draw; the run lengths kept
    // by Init don't take this refusal into account.
    if (!state || !saves || saves->GetPref(Prefs::KeysCount).AsInt() > 2) return;
    std::vector<engine::Transform*> alive;
    for (const auto& p : points)
        if (p) alive.push_back(p.get());
    if (alive.empty()) return;
    isHaveKey = true;
    const engine::Template* t = config && config->keysOptions ? config->keysOptions->keyTemplate : nullptr;
    if (!t) {
        engine::Log::Error("KeyGenerator: no key balloon template in the game data");
        return;
    }
    // The upper end is excluded, so the index stays in range; the list is known not to be empty
    // here.
    engine::Transform* point = alive[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(alive.size())))];
    engine::GameObject& balloon = engine::Instantiate(*t, point->position(), engine::Quaternion{1, 0, 0, 0});
    key = &balloon.transform();
}

Arrowman* KeyGenerator::HangingKey() const {
    if (!key) return nullptr;
    BaloonKey* balloon = key->GetComponent<BaloonKey>();
    if (!balloon || balloon->collected) return nullptr;
    return key->GetComponentInChildren<Arrowman>(true);
}

void KeyGenerator::SpawnSpawns(int spawnsCount) {
    engine::Transform* holder = transform().Find("[ KeysPoints ]");
    if (!holder) holder = &engine::Runtime::CreateObject("[ KeysPoints ]", &transform()).transform();
    // Loops over a copy, since destroying a child changes the holder's own list.
    for (engine::Transform* child : std::vector<engine::Transform*>(holder->Children()))
        engine::Runtime::DestroyImmediate(child->gameObject());
    points.clear();
    for (int i = 0; i < spawnsCount; ++i) {
        if (!GameManager::GameData) {
            engine::Log::Error("Start play mode and exit");
            continue;
        }
        engine::GameObject& p = engine::Runtime::CreateObject("Point " + std::to_string(i), holder);
        // Relative to the holder: up to 5 units either way in x, 10 to 18 up and up to 2 either
        // way in z.
        p.transform().SetLocalPosition({engine::Random::Range(-5.0f, 5.0f), engine::Random::Range(10.0f, 18.0f),
                                        engine::Random::Range(-2.0f, 2.0f)});
        points.push_back(&p.transform());
    }
}

void KeyGenerator::ResetForTests() {
    isHaveKey = false;
    level = -1;
    // Must match the name Start passes to Init; the runs of other subclasses in the shared map
    // stay.
    randoms.erase("KeyGenerator");
}
