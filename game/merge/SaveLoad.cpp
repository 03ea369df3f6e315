/*
 * Moves the board between the live archers and a JSON text kept in the store. On start the text is
 * parsed once as a test, and only if it is readable are the level's archers destroyed and, a frame
 * later, the saved ones created through the Merger above this object. Saving runs the other way: a
 * frame after the request the archers under this object are gathered, turned into text and handed
 * to the store.
 */
#include "game/merge/SaveLoad.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/flow/GameManager.h"
#include "game/merge/Merger.h"
#include "game/save/AbstractSavesDataObject.h"

namespace {

AbstractSavesDataObject* Saves() {
    GameDataObject* config = GameManager::GameData;
    return config ? config->main.saves : nullptr;
}

// Neither an empty text nor "NULL" would parse as JSON, so catching them first lets a player
// without a saved board start without a warning in the log.
bool NoBoard(const std::string& text) { return text.empty() || text == "NULL"; }

}  // namespace

void SaveLoad::Awake() {
    Instance = this;
    StartCoroutine(Load());
}

void SaveLoad::OnDestroy() {
    // Cleared only while it still points here, so a later SaveLoad that has already registered
    // itself stays reachable.
    if (Instance.get() == this) Instance = nullptr;
}

void SaveLoad::OnApplicationPause(bool paused) {
    if (paused) StartCoroutine(SaveProcess());
}

void SaveLoad::Save() { StartCoroutine(SaveProcess()); }

Merger* SaveLoad::Board() const { return GetComponentInParent<Merger>(true); }

std::string SaveLoad::ToJson(const SaveData& data) {
    // The ordered type keeps keys in insertion order: one level 2 archer in cell (1, 3) gives
    // {"units":[{"pos":{"x":1,"y":3},"level":2}]}.
    nlohmann::ordered_json units = nlohmann::ordered_json::array();
    for (const Unit& u : data.units) {
        nlohmann::ordered_json pos;
        pos["x"] = u.pos.x;
        pos["y"] = u.pos.y;
        nlohmann::ordered_json unit;
        unit["pos"] = pos;
        unit["level"] = u.level;
        units.push_back(unit);
    }
    nlohmann::ordered_json root;
    root["units"] = units;
    return root.dump();
}

bool SaveLoad::FromJson(const std::string& text, SaveData& out) {
    // With false as the last argument a syntax error yields a discarded value instead of an
    // exception. The result goes to out only at the very end, so a failure halfway leaves the
    // caller's data as it was.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("units") || !j["units"].is_array()) return false;
    SaveData data;
    for (const auto& u : j["units"]) {
        if (!u.is_object() || !u.contains("pos") || !u["pos"].is_object() || !u.contains("level")) return false;
        const auto& p = u["pos"];
        // A missing coordinate falls back to a JSON null, which is no integer, so it is refused
        // just like a text or a fraction such as 1.5.
        if (!p.value("x", nlohmann::json()).is_number_integer() || !p.value("y", nlohmann::json()).is_number_integer() ||
            !u["level"].is_number_integer())
            return false;
        data.units.push_back({{p["x"].get<int>(), p["y"].get<int>()}, u["level"].get<int>()});
    }
    out = std::move(data);
    return true;
}

engine::Coroutine SaveLoad::Load() {
    AbstractSavesDataObject* s = Saves();
    const std::string json = s ? s->GetPref(Prefs::Saves).AsString() : std::string();
    if (NoBoard(json)) co_return;
    // This parse only decides whether the placed archers may go. An empty units array is valid, so
    // a board saved empty also loads empty.
    SaveData probe;
    if (!FromJson(json, probe)) {
        // The player's archers are still in the store's text; the level's own stand in for now.
        engine::Log::Warning("SaveLoad: Prefs.Saves does not parse as a board; keeping the level's archers");
        co_return;
    }
    Clear();
    co_await engine::NextFrame();
    LoadFromFile(json);
}

bool SaveLoad::LoadFromFile(const std::string& json) {
    SaveData data;
    if (!FromJson(json, data)) {
        engine::Log::Warning("SaveLoad: Prefs.Saves does not parse as a board; nothing loaded");
        return false;
    }
    Merger* board = Board();
    if (!board) {
        engine::Log::Error("SaveLoad: no board above \"" + gameObject().name + "\"; nothing loaded");
        return false;
    }
    board->Clear();
    for (const Unit& u : data.units) {
        const engine::Template* unit = Merger::UnitOfLevel(u.level);
        if (!unit) {
            engine::Log::Warning("SaveLoad: saved archer of level " + std::to_string(u.level) +
                                 " has no unit template; left out");
            // The other archers still load.
            continue;
        }
        // Cell numbers become local distances, with the cell's y running along the z axis: at
        // cellSize 2, cell (3, 1) lies at (6, 0, 2).
        const float c = board->cellSize;
        board->CreateData(*unit, engine::Vector3(c * static_cast<float>(u.pos.x), 0, c * static_cast<float>(u.pos.y)),
                          engine::Quaternion(1, 0, 0, 0), transform(), u.pos, true);
    }
    return true;
}

void SaveLoad::Clear() {
    for (Arrowman* man : gameObject().GetComponentsInChildren<Arrowman>(false)) {
        man->SetEnabled(false);
        engine::Runtime::Destroy(man->gameObject());
    }
}

engine::Coroutine SaveLoad::SaveProcess() {
    // The board is read on the next frame, so the text describes the archers as they stand then,
    // not at the moment of the call.
    co_await engine::NextFrame();
    SaveData data;
    for (ArrowmanData* unit : gameObject().GetComponentsInChildren<ArrowmanData>(false))
        data.units.push_back({unit->pos, unit->level});
    if (AbstractSavesDataObject* s = Saves()) {
        s->SetPref(Prefs::Saves, PrefValue(ToJson(data)));
        s->Save();
    }
}
