#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/flow/TweaksEvent.h"
#include "game/localization/LocCSVParcer.h"

class GameManager;
class AbstractSavesDataObject;
namespace engine {
class WebDownload;
}

// Owns the language table for the whole run, picks the language and answers word lookups.
// A newer table can be fetched from the spreadsheet service; it lands as "loc.csv" in the data
// folder and wins over the built-in one from the next start.
class LocalizationManager final : public engine::Component {
public:
    using Localizations = LocCSVParcer::Localizations;

    static inline std::shared_ptr<Localizations> loc;
    static inline std::string path;
    static inline engine::Handle<LocalizationManager> Instance;
    static inline int32_t currentLang = 0;
    static inline Template::Tweaks::Event<int32_t> OnChangeLanguage;
    // The device language was given on the command line: it wins over the stored choice.
    static inline bool languageFromCommandLine = false;

    std::string fileID;  // the sheet to download; empty: no download
    std::string host;    // scheme and host of the spreadsheet service; empty: no download
    engine::Handle<GameManager> gameManager;
    std::string data;  // the built-in CSV table

    void Awake() override;

    static std::optional<std::string> Word(const std::string& key);
    static void ChangeLang(int32_t langID);
    static void CreateInstance();
    std::string DownloadAddress() const;

    // The settings and built-in table of a scene's manager, read once from assets.
    static void LoadSettings(LocalizationManager& manager);

    // The table and the device's language before any store is open, for the loading screen.
    static void Preload();

    static void ResetForTests();  // forgets the table, language and any download

private:
    void Init();
    void BeginDownload();
    engine::Coroutine WaitForDownload();
    void ChooseLanguageByRegion();
    static int32_t RegionLanguage();
    // The stored download when it has a language, else `builtIn`; kept for the run.
    static void LoadTable(const std::string& builtIn);
    AbstractSavesDataObject* Saves() const;

    static inline std::shared_ptr<engine::WebDownload> download;
};
