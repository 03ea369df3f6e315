#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

// Turns the CSV language table into one word dictionary per language.
class LocCSVParcer final {
public:
    class Localizations final {
    public:
        struct Localization {
            std::map<std::string, std::string> words;
        };

        std::vector<std::string> langs;  // header names, in column order
        std::vector<Localization> translates;

        // Nothing when the language index is outside the table or the language lacks the key.
        std::optional<std::string> GetWordByKey(int lang, const std::string& key) const;
        int IndexOf(const std::string& langName) const;  // -1 when the header lacks the name
    };

    static Localizations GetLocalizations(const std::string& data);
    static void LogAll(const Localizations& table);  // one error line per language
    static std::string RemoveSpecialCharacters(const std::string& s);
};
