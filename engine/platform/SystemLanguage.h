#pragma once
#include <string>

namespace engine {

enum class SystemLanguage { English, Russian, Ukrainian, Other };

// The device language: the override (`--language`) when set, else the locale of LC_ALL, then
// LC_MESSAGES, then LANG ("ru_RU.UTF-8" is Russian; unset, "C" and "POSIX" are English).
class SystemLanguageInfo final {
public:
    static SystemLanguage Current();
    static void SetOverride(const std::string& code);  // "ru", "uk"/"ua", "en", ...; empty clears
    static SystemLanguage FromCode(const std::string& localeOrCode);
};

}  // namespace engine
