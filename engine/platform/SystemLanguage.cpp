/*
 * Maps a language code or a locale name to the languages the engine distinguishes; Current() feeds
 * the override or the environment through the same FromCode() parser.
 */
#include "engine/platform/SystemLanguage.h"

#include <cctype>
#include <cstdlib>

namespace engine {

namespace {
std::string& Override() {
    static std::string code;
    return code;
}
}  // namespace

SystemLanguage SystemLanguageInfo::FromCode(const std::string& localeOrCode) {
    // The language is the part before the territory, encoding or modifier.
    std::string lang;
    for (char c : localeOrCode) {
        // "uk_UA.UTF-8" stops at the underscore and leaves "uk"; "C.UTF-8" leaves "c", which
        // counts as English.
        if (c == '_' || c == '.' || c == '@' || c == '-') break;
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (lang.empty() || lang == "c" || lang == "posix" || lang == "en") return SystemLanguage::English;
    if (lang == "ru") return SystemLanguage::Russian;
    if (lang == "uk" || lang == "ua") return SystemLanguage::Ukrainian;
    return SystemLanguage::Other;
}

SystemLanguage SystemLanguageInfo::Current() {
    if (!Override().empty()) return FromCode(Override());
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable set to an empty string is passed over like an unset one. The first non-empty
        // one decides, even when it maps to Other.
        if (value && *value) return FromCode(value);
    }
    return SystemLanguage::English;
}

void SystemLanguageInfo::SetOverride(const std::string& code) { Override() = code; }

}  // namespace engine
