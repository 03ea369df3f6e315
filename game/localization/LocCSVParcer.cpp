/*
 * Cuts a CSV text into lines and cells and files each cell under its language and key. The header
 * row fixes the languages and their order, and that order matters: column 0 is stored first and
 * supplies the text for gaps in the others. Lookups give nothing for an unknown language or key
 * and leave the substitute to the caller.
 */
#include "game/localization/LocCSVParcer.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"

namespace {

std::vector<std::string> Split(const std::string& line, char at) {
    // Starts with one cell, so the result is never empty: "a,,b" gives three cells, and an empty
    // line gives one empty cell.
    std::vector<std::string> cells(1);
    for (char c : line) {
        if (c == at)
            cells.emplace_back();
        else
            cells.back() += c;
    }
    return cells;
}

// A quote switches quoted mode and is dropped; a comma cuts only outside quotes.
std::vector<std::string> SplitQuoted(const std::string& line) {
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            cells.emplace_back();
        else
            cells.back() += c;
    }
    return cells;
}

// Characters, not bytes: a single Cyrillic letter is one character.
size_t CharacterCount(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

std::optional<std::string> LocCSVParcer::Localizations::GetWordByKey(int lang, const std::string& key) const {
    // The range is tested before the cast, as a negative index would turn into a huge one.
    if (lang < 0 || lang >= static_cast<int>(translates.size())) return std::nullopt;
    const auto& words = translates[static_cast<size_t>(lang)].words;
    auto it = words.find(key);
    if (it == words.end()) return std::nullopt;
    return it->second;
}

int LocCSVParcer::Localizations::IndexOf(const std::string& langName) const {
    // The match is exact, including case, and the first column with the name wins.
    for (size_t i = 0; i < langs.size(); ++i)
        if (langs[i] == langName) return static_cast<int>(i);
    return -1;
}

LocCSVParcer::Localizations LocCSVParcer::GetLocalizations(const std::string& data) {
    Localizations table;
    const std::vector<std::string> lines = Split(data, '\n');
    // lines[0] exists even for empty data; the table then has no languages. The first header cell
    // stands above the keys and is skipped.
    const std::vector<std::string> header = Split(lines[0], ',');
    for (size_t i = 1; i < header.size(); ++i) {
        table.langs.push_back(header[i]);
        table.translates.emplace_back();
    }
    const size_t langCount = table.langs.size();
    for (size_t l = 1; l < lines.size(); ++l) {
        std::vector<std::string> cells = Split(lines[l], ',');
        // Too many cells suggest a comma inside quotes. With two languages, a key followed by
        // "Hello, you" in quotes and one more text first gives 4 cells, and 3 after the second
        // cut.
        if (cells.size() > langCount + 1) cells = SplitQuoted(lines[l]);
        // Drops blank lines, such as the one after a final line break, and keys without text.
        if (cells.size() < 2) continue;
        const std::string& key = cells[0];
        // Cells past the last language even after the quote-aware cut have no column to go to.
        const size_t texts = std::min(cells.size() - 1, langCount);
        // A row that ends early adds nothing to the languages it does not reach; the fallback
        // below needs a cell to be present.
        for (size_t j = 0; j < texts; ++j) {
            std::string text = cells[j + 1];
            // A text of at most one character counts as untranslated. If the first column holds
            // "Play" and the second "-", both languages get "Play"; in the first column such a
            // text is left out altogether.
            if (CharacterCount(text) <= 1) {
                auto first = table.GetWordByKey(0, key);
                if (j == 0 || !first) continue;  // no first-language text to fall back on
                text = *first;
            }
            auto& words = table.translates[j].words;
            if (!words.emplace(key, std::move(text)).second)
                engine::Log::Warning("Localization: repeated key \"" + key + "\" in " + table.langs[j] +
                                     " kept its first text");
        }
    }
    return table;
}

void LocCSVParcer::LogAll(const Localizations& table) {
    for (size_t i = 0; i < table.langs.size() && i < table.translates.size(); ++i) {
        std::string message = table.langs[i] + "\n";
        for (const auto& [key, text] : table.translates[i].words) {
            char length[32];
            // The length is given in characters, as used for the fallback test above.
            std::snprintf(length, sizeof length, " %zu \n", CharacterCount(text));
            message += key + "|" + text + length;
        }
        engine::Log::Error(message);
    }
}

// Works on bytes and keeps only ASCII letters, digits, underscore and dot: "Level 1-2!" becomes
// "Level12", and Cyrillic letters vanish.
std::string LocCSVParcer::RemoveSpecialCharacters(const std::string& s) {
    std::string out;
    for (char c : s) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                          c == '.';
        if (keep) out += c;
    }
    return out;
}
