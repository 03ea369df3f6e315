/*
 * Reads configuration records from JSON assets, keeps them together with the save stores, and
 * picks the record that fits the saved level. GetData settles on a name, the standard one or the
 * one found for the level, and gets the record from the cache or through Load, which builds it
 * with FromJson. One Owned object holds the records, stores and level table, and the pointers
 * handed out lead into it. Choosing by level needs a save store, which comes from the standard
 * record, so GetData(false) can call GetData(true) on its way.
 */
#include "game/save/GameDataObject.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/Files.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/save/GameDataLoader.h"
#include "game/save/GameDatasManagerObject.h"
#include "game/save/SavesDataObjectJson.h"
#include "game/save/SavesDataObjectPrefs.h"

namespace {

// byName and defaults own the records; cache only points at records in byName, so it must be
// emptied whenever byName is.
struct Owned {
    std::map<std::string, std::unique_ptr<GameDataObject>> byName;
    std::vector<std::unique_ptr<GameDataObject>> defaults;
    std::unique_ptr<SavesDataObjectPrefs> prefs;
    std::unique_ptr<SavesDataObjectJson> json;
    std::unique_ptr<GameDatasManagerObject> types;
    std::map<std::string, GameDataObject*> cache;
};

Owned& O() {
    static Owned owned;
    return owned;
}

// Set while the configuration is only checked: no template lookups, no store opened.
bool checking = false;

// An empty name means no template and is not reported. An unknown name is reported against its
// field and also gives null.
const engine::Template* FindTemplate(const engine::AssetReader& r, const std::string& field, const std::string& name) {
    if (name.empty() || checking) return nullptr;
    const engine::Template* t = engine::Templates::Find(name);
    if (!t) r.Error(field, "names the template \"" + name + "\", which does not exist");
    return t;
}

// Unknown names are left out, so later templates move up: "A", "X", "B" without a template "X"
// gives A at 0 and B at 1.
std::vector<const engine::Template*> TemplateList(const engine::AssetReader& r, const std::string& field) {
    std::vector<const engine::Template*> out;
    for (const std::string& name : r.Strings(field))
        if (const engine::Template* t = FindTemplate(r, field, name)) out.push_back(t);
    return out;
}

}  // namespace

const char* GameDataObject::TutorTypeName(TutorialLevels::TutorType type) {
    switch (type) {
        case TutorialLevels::TutorType::BombTutorial: return "BombTutorial";
    }
    return "";
}

// Each back end is created at its first request and then shared, so records naming the same one
// write through one object. Reporting an unknown name is left to the caller.
AbstractSavesDataObject* GameDataLoader::Store(const std::string& backend) {
    Owned& o = O();
    if (backend == "prefs") {
        if (!o.prefs) o.prefs = SavesDataObjectPrefs::WithFullCatalogue();
        return o.prefs.get();
    }
    if (backend == "json") {
        if (!o.json) {
            o.json = SavesDataObjectJson::WithFullTemplate();
            o.json->LoadCheck();  // the asset initialises itself when it is loaded
        }
        return o.json.get();
    }
    return nullptr;
}

// Each call adds a new record with the member defaults and no store of its own.
GameDataObject* GameDataLoader::MakeDefault() {
    O().defaults.push_back(std::make_unique<GameDataObject>());
    GameDataObject* g = O().defaults.back().get();
    g->name = "GameData";
    return g;
}

// A bad field is reported and the build goes on, so one pass can find several problems. The
// finished record waits in defaults, where Load and CheckConfiguration find it again by its
// pointer.
GameDataObject* GameDataLoader::FromJson(const std::string& assetName, const engine::AssetReader& asset) {
    auto g = std::make_unique<GameDataObject>();
    g->name = assetName;
    const engine::AssetReader main = asset.Child("main");
    g->main.playerTemplate = FindTemplate(main, "playerTemplate", main.String("playerTemplate"));
    g->main.canvas = FindTemplate(main, "canvas", main.String("canvas"));
    std::string backend = main.String("saves", "prefs");
    if (!saveBackendOverride.empty()) backend = saveBackendOverride;
    // While checking, the name is only compared, because Store would open the save. Otherwise,
    // with neither a "saves" field nor an override, the pointer stays null and GetData(false)
    // later fills it from the standard record.
    if (checking) {
        if (backend != "prefs" && backend != "json") main.Error("saves", "must be \"prefs\" or \"json\"");
    } else if (main.Has("saves") || !saveBackendOverride.empty()) {
        g->main.saves = Store(backend);
        if (!g->main.saves) main.Error("saves", "must be \"prefs\" or \"json\"");
    }
    g->main.startByTap = main.Bool("startByTap", false);
    g->main.levelList = TemplateList(main, "levelList");
    g->main.randomLevelList = TemplateList(main, "randomLevelList");

    g->units = TemplateList(asset, "units");
    g->enventDeathForce = asset.Vec3("enventDeathForce", g->enventDeathForce);
    for (const engine::AssetReader& t : asset.Array("tutorialLevels")) {
        GameDataObject::TutorialLevels entry;
        const std::string type = t.String("type", "BombTutorial");
        // The text is only checked: an entry with another type is reported but still added, as a
        // BombTutorial.
        if (type != "BombTutorial") t.Error("type", "must be \"BombTutorial\"");
        entry.level = FindTemplate(t, "level", t.String("level"));
        g->tutorialLevels.push_back(entry);
    }
    if (asset.Has("afterGameOptions")) {
        const engine::AssetReader a = asset.Child("afterGameOptions");
        // The public pointer leads to a member of the same record. This holds because only the
        // unique_ptr moves, not the record; a copied GameDataObject would still point into its
        // source. Without the section the pointer stays null, and keysOptions works the same way.
        auto& after = g->ownAfterGame;
        after.arrowBonus = a.Float("arrowBonus", 0);
        after.heathBonus = a.Float("heathBonus", 0);
        after.missPercent = a.Int("missPercent", 0);
        after.missCount = a.Int("missCount", 0);
        after.rewardBonus = a.Int("rewardBonus", 0);
        after.powerBonus = a.Int("powerBonus", 0);
        after.skin = a.Colour("skin", after.skin);
        g->afterGameOptions = &after;
    }
    if (asset.Has("keysOptions")) {
        const engine::AssetReader k = asset.Child("keysOptions");
        g->ownKeys.keyTemplate = FindTemplate(k, "keyTemplate", k.String("keyTemplate"));
        g->ownKeys.chance = k.Float("chance", 0);
        g->keysOptions = &g->ownKeys;
    }
    g->devBuild = asset.Bool("devBuild", false);
    g->enableKeysSpawn = asset.Bool("enableKeysSpawn", false);
    g->maxArrowsCount = asset.Int("maxArrowsCount", 100);
    O().defaults.push_back(std::move(g));
    return O().defaults.back().get();
}

// A name is parsed once and later calls share that record. A missing asset is not remembered, so
// it is looked for again on the next call.
GameDataObject* GameDataLoader::Load(const std::string& assetName) {
    Owned& o = O();
    if (auto it = o.byName.find(assetName); it != o.byName.end()) return it->second.get();
    // Configurations sit at the root ("GameData") or in the folder "GameData".
    const std::string path = engine::Resources::Exists(assetName) ? assetName : "GameData/" + assetName;
    auto json = engine::Resources::Load(path);
    if (!json) return nullptr;
    engine::AssetReader asset(engine::Resources::PathOf(path), *json);
    GameDataObject* g = FromJson(assetName, asset);
    // The record moves from the scratch list to the named table.
    auto& d = o.defaults;
    for (auto it = d.begin(); it != d.end(); ++it)
        if (it->get() == g) {
            // Moving the unique_ptr leaves the record at its address, so g stays valid. Erasing
            // invalidates the iterator, hence the break.
            o.byName[assetName] = std::move(*it);
            d.erase(it);
            break;
        }
    return g;
}

std::vector<std::string> GameDataLoader::CheckConfiguration() {
    const std::string file = engine::Resources::PathOf("GameData");
    const std::optional<std::string> text = engine::ReadFile(file);
    if (!text) return {file + ": missing or unreadable"};
    std::string problem;
    const std::optional<nlohmann::json> json = engine::Resources::Parse(*text, problem);
    if (!json) return {file + ": " + problem};
    std::vector<std::string> problems;
    // The capture must exist before FromJson runs, since the problems are read back from the log
    // lines.
    engine::LogCapture log;
    checking = true;
    GameDataObject* g = FromJson("GameData", engine::AssetReader(file, *json));
    checking = false;
    // The trial record has no templates or store, so it is removed instead of staying among the
    // usable ones.
    auto& d = O().defaults;
    for (auto it = d.begin(); it != d.end(); ++it)
        if (it->get() == g) {
            d.erase(it);
            break;
        }
    for (const engine::LogLine& line : log.Lines())
        if (line.level == engine::LogLevel::Error) problems.push_back(line.text);
    return problems;
}

void GameDataLoader::ResetForTests() {
    Owned& o = O();
    o.byName.clear();
    o.defaults.clear();
    o.prefs.reset();
    o.json.reset();
    o.types.reset();
    o.cache.clear();
    // The map still exists but is empty; left set, this pointer would make GetData miss every name
    // instead of loading it.
    GameDataObject::CachedGameDatas = nullptr;
    GameDatasManagerObject::ResetForTests();
}

// Once this has run, GetData looks only in the cache and loads nothing on demand.
void GameDataObject::CacheGameDatas() {
    Owned& o = O();
    o.cache.clear();
    for (const auto& asset : engine::Resources::LoadAll("GameData"))
        if (GameDataObject* g = GameDataLoader::Load(asset.first)) o.cache[asset.first] = g;
    CachedGameDatas = &o.cache;
}

GameDataObject* GameDataObject::GetData(bool getStandardData) {
    const std::string wanted = getStandardData ? "GameData" : GameDatasManagerObject::GetGameDataByLevel();
    GameDataObject* found = nullptr;
    if (CachedGameDatas) {
        auto it = CachedGameDatas->find(wanted);
        if (it != CachedGameDatas->end()) found = it->second;
        else engine::Log::Error("Orvald: GameData \"" + wanted + "\" is not in the cache");
    } else {
        found = GameDataLoader::Load(wanted);
    }
    if (!found) {
        engine::Log::Error("Orvald: GameData missing. Go to Menu>Tools>Orvald...");
        return GameDataLoader::MakeDefault();
    }
    // The inner call passes true and skips this line, so the recursion ends after one step.
    if (!getStandardData && !found->main.saves) found->main.saves = GetData(true)->main.saves;
    return found;
}

// The table is looked for once, and Instance or IsNull remembers the outcome. Level is read on
// each call that has a table and a store, so a new level can pick another configuration.
std::string GameDatasManagerObject::GetGameDataByLevel() {
    Owned& o = O();
    if (!Instance && !IsNull) {
        // This must ask for the standard record: GetData(false) would come straight back here
        // without end.
        SavesData = GameDataObject::GetData(true)->main.saves;
        if (auto json = engine::Resources::Load("GameTypes")) {
            engine::AssetReader r(engine::Resources::PathOf("GameTypes"), *json);
            o.types = std::make_unique<GameDatasManagerObject>();
            for (const engine::AssetReader& e : r.Array("gameDatas"))
                o.types->gameDatas.push_back({e.Int("levelID", 0), e.String("gameData")});
            Instance = o.types.get();
        } else {
            IsNull = true;
        }
    }
    if (Instance && SavesData) {
        const int level = SavesData->GetPref(Prefs::Level).AsInt();
        // The first entry with a matching level and a name wins: given {3, ""} and {3, "Night"},
        // level 3 gives "Night" and level 4 falls through to "GameData".
        for (const LevelAndGameData& e : Instance->gameDatas)
            if (e.levelID == level && !e.gameData.empty()) return e.gameData;
    }
    return "GameData";
}

void GameDatasManagerObject::ResetForTests() {
    Instance = nullptr;
    SavesData = nullptr;
    // Left true, this would stop the table from being looked for again.
    IsNull = false;
}
