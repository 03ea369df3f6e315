/*
 * Keeps the word table and the current language for the whole game. Init loads a table, from the
 * data folder if a usable one is there and else from the built-in text, starts a download when the
 * last try is over a day old, and settles the language. A finished download replaces the table as
 * a whole, and a language change goes through ChangeLang, which stores it and tells the listeners.
 * The table must be loaded before a language is chosen by region, since that looks up a column by
 * name.
 */
#include "game/localization/LocalizationManager.h"

#include <chrono>

#include "engine/core/AssetReader.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Clock.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/platform/WebDownload.h"
#include "game/flow/GameManager.h"
#include "game/save/AbstractSavesDataObject.h"

namespace {

// A table the game can use has at least one language.
bool Usable(const LocCSVParcer::Localizations& table) { return !table.langs.empty(); }

// The text "NULL" counts as unset too, so it leads to a first download instead of a failed time
// parse.
bool NotSet(const std::string& text) { return text.empty() || text == "NULL"; }

struct Settings {
    std::string host;
    std::string fileID;
    std::string table;  // the built-in CSV
};

// Read once from assets.
const Settings& TheSettings() {
    static const Settings settings = [] {
        Settings s;
        // Without this file host and fileID stay empty, and BeginDownload then starts nothing.
        if (auto json = engine::Resources::Load("localization/Localization")) {
            engine::AssetReader r(engine::Resources::PathOf("localization/Localization"), *json);
            s.host = r.String("host");
            s.fileID = r.String("fileID");
        }
        const std::string csv = engine::Resources::Root() + "/localization/loc.csv";
        if (auto text = engine::ReadFile(csv))
            s.table = *text;
        else
            engine::Log::Error("Localization: built-in table " + csv + " is missing");
        return s;
    }();
    return settings;
}

}  // namespace

void LocalizationManager::Awake() {
    // The first manager stays in charge. This also covers one that CreateInstance has already
    // initialised before its own Awake.
    if (Instance) return;
    Init();
}

void LocalizationManager::CreateInstance() {
    if (Instance) return;
    if (auto* found = engine::Runtime::FindObjectOfType<LocalizationManager>(true)) found->Init();
}

AbstractSavesDataObject* LocalizationManager::Saves() const {
    // The manager's own game data comes first; the global one is the substitute.
    if (gameManager && gameManager->GameDataAsset) return gameManager->GameDataAsset->main.saves;
    return GameManager::GameData ? GameManager::GameData->main.saves : nullptr;
}

void LocalizationManager::Init() {
    // Set first, because ChangeLang reaches the saves through Instance.
    Instance = this;
    LoadTable(data);
    AbstractSavesDataObject* saves = Saves();
    // The table is loaded by now, so words can still be looked up; only the download and the
    // stored language are given up.
    if (!saves) {
        engine::Log::Error("Orvald: Saves Not Found");
        return;
    }
    const std::string last = saves->GetPref(Prefs::LastLangDownload).AsString();
    // No stored time means a first run, the only case here in which the system's language replaces
    // the stored one without being asked for.
    if (NotSet(last)) {
        BeginDownload();
        ChooseLanguageByRegion();
    } else if (auto when = engine::Clock::ParseLocalText(last)) {
        if (engine::Clock::Now() - *when > std::chrono::hours(24)) BeginDownload();
    } else {
        engine::Log::Warning("Localization: LastLangDownload \"" + last + "\" is no time, downloading again");
        BeginDownload();
    }
    if (download) StartCoroutine(WaitForDownload());

    // On a first run this reads back what ChooseLanguageByRegion has just stored.
    int32_t lang = saves->GetPref(Prefs::CurrentLanguage).AsInt();
    // With three languages 0 to 2 pass and 3 falls back to 0. Index 0 is accepted even for a table
    // without languages, where lookups simply find nothing.
    if (lang < 0 || (lang > 0 && lang >= static_cast<int32_t>(loc->langs.size()))) {
        engine::Log::Warning("Localization: language " + std::to_string(lang) + " is not in the table, using 0");
        lang = 0;
    }
    ChangeLang(lang);
    // Comes last so that it overrides the stored choice, and it is stored in its place.
    if (languageFromCommandLine) ChooseLanguageByRegion();
}

std::string LocalizationManager::DownloadAddress() const {
    return host + "/feeds/download/spreadsheets/Export?key=" + engine::WebDownload::Escape(fileID) +
           "&exportFormat=csv&gid=0";
}

void LocalizationManager::BeginDownload() {
    // Stored first, so a failed download still waits a day before the next try.
    if (AbstractSavesDataObject* saves = Saves())
        saves->SetPref(Prefs::LastLangDownload, engine::Clock::LocalText(engine::Clock::Now()));
    // The time above is stored even when nothing can be fetched. A download already under way is
    // kept.
    if (host.empty() || fileID.empty() || download) return;
    // path is the file LoadTable reads first. The check turns down a body without languages, which
    // is any whose first line has no comma.
    download = engine::WebDownload::Start(DownloadAddress(), path, engine::WebDownload::Limits{},
                                          [](const std::string& body) {
                                              return Usable(LocCSVParcer::GetLocalizations(body));
                                          });
}

engine::Coroutine LocalizationManager::WaitForDownload() {
    co_await engine::WaitUntil([] { return !download || download->IsDone(); });
    // The download was dropped during the wait, as ResetForTests does, so there is nothing to take
    // over.
    if (!download) co_return;
    // Taken out of the shared field first, so that BeginDownload can start another one whatever
    // the result.
    std::shared_ptr<engine::WebDownload> finished = std::move(download);
    download.reset();
    if (!finished->Succeeded()) {
        engine::Log::Warning("Localization download failed: " + finished->Error());
        co_return;
    }
    // Labels take the new words at the next language change or scene.
    loc = std::make_shared<Localizations>(LocCSVParcer::GetLocalizations(finished->Body()));
    engine::Log::Info("Localization Downloaded");
}

void LocalizationManager::LoadTable(const std::string& builtIn) {
    // Set before the early return, because BeginDownload needs the path even when Preload has
    // already loaded the table.
    path = engine::DataFolder::Path() + "/loc.csv";
    if (loc) return;
    if (auto stored = engine::ReadFile(path)) {
        auto table = std::make_shared<Localizations>(LocCSVParcer::GetLocalizations(*stored));
        if (Usable(*table))
            loc = std::move(table);
        else
            engine::Log::Warning("Localization: " + path + " has no languages, using the built-in table");
    }
    // After this loc is never null, though it may have no languages; RegionLanguage and Init rely
    // on that.
    if (!loc) loc = std::make_shared<Localizations>(LocCSVParcer::GetLocalizations(builtIn));
}

// Makes words available without an initialised manager. The language is set directly and not
// through ChangeLang, so nothing is stored and no listener runs; a later Init keeps this table.
void LocalizationManager::Preload() {
    if (loc) return;
    LoadTable(TheSettings().table);
    currentLang = RegionLanguage();
}

int32_t LocalizationManager::RegionLanguage() {
    int index = 0;
    switch (engine::SystemLanguageInfo::Current()) {
        case engine::SystemLanguage::Russian: index = loc->IndexOf("RU"); break;
        case engine::SystemLanguage::Ukrainian: index = loc->IndexOf("UA"); break;
        default: break;
    }
    // IndexOf gives -1 when the table lacks the column; that and all other system languages end at
    // 0, the first column.
    return index < 0 ? 0 : index;
}

void LocalizationManager::ChooseLanguageByRegion() { ChangeLang(RegionLanguage()); }

std::optional<std::string> LocalizationManager::Word(const std::string& key) {
    if (!loc) return std::nullopt;
    return loc->GetWordByKey(currentLang, key);
}

// Takes the index unchecked; Init tests the stored value before passing it on.
void LocalizationManager::ChangeLang(int32_t langID) {
    AbstractSavesDataObject* saves = Instance ? Instance->Saves() : nullptr;
    if (!saves && GameManager::GameData) saves = GameManager::GameData->main.saves;
    if (saves) saves->SetPref(Prefs::CurrentLanguage, langID);
    // Must precede the event, as listeners such as UIManager::UpdateLevelText call Word(), which
    // reads it.
    currentLang = langID;
    OnChangeLanguage.Run(langID);
}

void LocalizationManager::LoadSettings(LocalizationManager& manager) {
    const Settings& settings = TheSettings();
    manager.host = settings.host;
    manager.fileID = settings.fileID;
    manager.data = settings.table;
}

void LocalizationManager::ResetForTests() {
    // Clearing the download also ends a waiting WaitForDownload, whose condition then holds.
    download.reset();
    loc.reset();
    Instance = nullptr;
    currentLang = 0;
    OnChangeLanguage.Clear();
}
