#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Template.h"
#include "game/save/GameDataObject.h"
#include "tests/support/ServiceDoubles.h"
#include "tests/support/TempDir.h"

class AbstractSavesDataObject;

// A game with a real store in a temporary data folder and a configuration built in code.
// Levels are made by the game's own level builder from the given JSON.
class TestGame final {
public:
    // `backend` is "prefs" or "json".
    static std::unique_ptr<TestGame> Fresh(const std::string& backend = "prefs");
    ~TestGame();

    GameDataObject& Config() { return *config; }
    AbstractSavesDataObject& Saves();
    // Registers a level template and appends it to the level list.
    const engine::Template& AddLevel(const std::string& name, nlohmann::json data = nlohmann::json::object());
    const engine::Template& AddTemplate(const std::string& name, nlohmann::json data = nlohmann::json::object());
    // Builds the game scene (as a load would), with the services object, and runs `frames` frames.
    void LoadGameScene(int frames = 1);
    void Step(int frames = 1);

    TempDir dataDir;
    ScopedMetrics metrics;  // every analytics event of the game

private:
    TestGame() = default;
    GameDataObject* config = nullptr;
};
