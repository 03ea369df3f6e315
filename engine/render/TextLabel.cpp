#include "engine/render/TextLabel.h"

#include <cctype>
#include <cstdlib>

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseHexColor(const std::string& v, Color& out) {
    std::string s = v;
    if (!s.empty() && (s.front() == '"' || s.front() == '\''))
        s = s.substr(1, s.size() >= 2 ? s.size() - 2 : 0);
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
    float ch[4] = {0, 0, 0, 1};
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        const int hi = HexDigit(s[i + 1]), lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
        if (hi < 0 || lo < 0) return false;
        ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

bool NamedColor(const std::string& v, Color& out) {
    struct Named {
        const char* name;
        Color c;
    };
    static const Named table[] = {{"black", {0, 0, 0, 1}},     {"white", {1, 1, 1, 1}},
                                  {"red", {1, 0, 0, 1}},       {"green", {0, 1, 0, 1}},
                                  {"blue", {0, 0, 1, 1}},      {"yellow", {1, 0.92f, 0.016f, 1}},
                                  {"orange", {1, 0.5f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}};
    for (const Named& n : table)
        if (v == n.name) {
            out = n.c;
            return true;
        }
    return false;
}

bool ParseInt(const std::string& v, int& out) {
    if (v.empty()) return false;
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    if (*end != '\0' || n < 0 || n > 100000) return false;
    out = static_cast<int>(n);
    return true;
}

// Styling tags we do not draw (<b>, <size=..>, <align=..>) are dropped rather than shown.
bool IsStyleTag(const std::string& lowerTag) {
    static const char* const names[] = {"b",         "i",         "u",      "s",       "size", "align",
                                        "font",      "mark",      "alpha",  "sup",     "sub",  "uppercase",
                                        "lowercase", "smallcaps", "cspace", "voffset", "nobr", "line-height",
                                        "style",     "color",     "sprite"};
    std::string n = lowerTag;
    if (!n.empty() && n[0] == '/') n.erase(0, 1);
    const size_t eq = n.find('=');
    if (eq != std::string::npos) n.resize(eq);
    for (const char* k : names)
        if (n == k) return true;
    return false;
}

}  // namespace

std::vector<TextRun> ParseRichText(const std::string& text, Color baseColor) {
    std::vector<TextRun> runs;
    std::vector<Color> colorStack{baseColor};
    std::string pending;
    auto flush = [&] {
        if (pending.empty()) return;
        runs.push_back({TextRun::Kind::Text, pending, -1, colorStack.back()});
        pending.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            flush();
            runs.push_back({TextRun::Kind::LineBreak, "", -1, colorStack.back()});
            ++i;
            continue;
        }
        if (c == '<') {
            const size_t close = text.find('>', i + 1);
            const size_t nextOpen = text.find('<', i + 1);
            if (close != std::string::npos && (nextOpen == std::string::npos || nextOpen > close)) {
                std::string tag = text.substr(i + 1, close - i - 1);
                std::string lower = tag;
                for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                bool known = true;
                int sprite = -1;
                Color col;
                if (lower.rfind("sprite=", 0) == 0 && ParseInt(lower.substr(7), sprite)) {
                    flush();
                    runs.push_back({TextRun::Kind::Sprite, "", sprite, colorStack.back()});
                } else if (lower.rfind("sprite index=", 0) == 0 && ParseInt(lower.substr(13), sprite)) {
                    flush();
                    runs.push_back({TextRun::Kind::Sprite, "", sprite, colorStack.back()});
                } else if (lower.rfind("color=", 0) == 0 &&
                           (ParseHexColor(tag.substr(6), col) || NamedColor(lower.substr(6), col))) {
                    flush();
                    colorStack.push_back(col);
                } else if (lower == "/color") {
                    flush();
                    if (colorStack.size() > 1) colorStack.pop_back();
                } else {
                    known = IsStyleTag(lower);
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        pending.push_back(c);
        ++i;
    }
    flush();
    return runs;
}

}  // namespace engine
