/*
 * Splits marked-up label text into runs of one colour, sprites and line breaks in a single
 * left-to-right pass. Small case-insensitive helpers recognise the tags, and a colour stack
 * remembers what a closing colour tag returns to. The core parser fills a caller's vector with
 * runs that view the input text, so that text must outlive them; the overload returning a vector
 * copies each piece into its own string.
 */
#include "engine/render/TextLabel.h"

#include <cctype>

namespace engine {

namespace {

// The cast matters where char is signed: tolower is undefined for negative values other than EOF,
// which bytes above 127 would become.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Only the first argument is folded, so the second must already be lower case or it never matches.
bool EqualsNoCase(std::string_view a, std::string_view lowerB) {
    if (a.size() != lowerB.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != lowerB[i]) return false;
    return true;
}

bool StartsNoCase(std::string_view a, std::string_view lowerPrefix) {
    return a.size() >= lowerPrefix.size() && EqualsNoCase(a.substr(0, lowerPrefix.size()), lowerPrefix);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseHexColor(std::string_view s, Color& out) {
    if (!s.empty() && (s.front() == '"' || s.front() == '\'')) s = s.substr(1, s.size() >= 2 ? s.size() - 2 : 0);
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
    float ch[4] = {0, 0, 0, 1};
    // Each step reads the two digits after i, and i / 2 picks the channel. "#FF8000" gives 1,
    // 128/255 and 0, and alpha keeps its preset 1; nine characters fill alpha too. The result is
    // written only once every digit has parsed.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        const int hi = HexDigit(s[i + 1]), lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
        if (hi < 0 || lo < 0) return false;
        ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

bool NamedColor(std::string_view v, Color& out) {
    struct Named {
        const char* name;
        Color c;
    };
    static const Named table[] = {{"black", {0, 0, 0, 1}},     {"white", {1, 1, 1, 1}},
                                  {"red", {1, 0, 0, 1}},       {"green", {0, 1, 0, 1}},
                                  {"blue", {0, 0, 1, 1}},      {"yellow", {1, 0.92f, 0.016f, 1}},
                                  {"orange", {1, 0.5f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}};
    for (const Named& n : table)
        if (EqualsNoCase(v, n.name)) {
            out = n.c;
            return true;
        }
    return false;
}

bool ParseInt(std::string_view v, int& out) {
    // Six digits keep n at 999999 or less, so the sum cannot overflow an int before the range test
    // below. A sign or an empty string fails, and out is left untouched.
    if (v.empty() || v.size() > 6) return false;
    int n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n > 100000) return false;
    out = n;
    return true;
}

// Styling tags we do not draw (<b>, <size=..>, <align=..>) are dropped rather than shown.
bool IsStyleTag(std::string_view tag) {
    static const char* const names[] = {"b",         "i",         "u",      "s",       "size", "align",
                                        "font",      "mark",      "alpha",  "sup",     "sub",  "uppercase",
                                        "lowercase", "smallcaps", "cspace", "voffset", "nobr", "line-height",
                                        "style",     "color",     "sprite"};
    // Closing tags and values reduce to the bare name: "/b" becomes "b" and "size=20" becomes
    // "size".
    if (!tag.empty() && tag[0] == '/') tag.remove_prefix(1);
    if (const size_t eq = tag.find('='); eq != std::string_view::npos) tag = tag.substr(0, eq);
    for (const char* k : names)
        if (EqualsNoCase(tag, k)) return true;
    return false;
}

}  // namespace

void ParseRichText(std::string_view text, Color baseColor, std::vector<RichRun>& out) {
    out.clear();
    constexpr int kDepth = 16;
    // Slot 0 holds the base colour and is never popped, so surplus closing tags fall back to it.
    // That leaves 15 nested colours; a deeper one overwrites the top slot.
    Color stack[kDepth] = {baseColor};
    int depth = 0;
    size_t pending = 0;  // start of the characters not yet in a run
    // Emits the waiting characters in the current colour, or nothing when there are none. It does
    // not move pending; the caller does that after skipping the newline or tag.
    auto flush = [&](size_t end) {
        if (end > pending) out.push_back({TextRun::Kind::Text, text.substr(pending, end - pending), -1, stack[depth]});
    };
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            flush(i);
            out.push_back({TextRun::Kind::LineBreak, {}, -1, stack[depth]});
            pending = ++i;
            continue;
        }
        if (c == '<') {
            const size_t close = text.find('>', i + 1);
            const size_t nextOpen = text.find('<', i + 1);
            // A '<' opens a tag only if a '>' comes before the next '<'. In "a < b <b>" the first
            // one stays text and the second starts the tag.
            if (close != std::string_view::npos && (nextOpen == std::string_view::npos || nextOpen > close)) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                bool known = true;
                int sprite = -1;
                Color col;
                // Sprite and colour tags are tried before IsStyleTag, whose list also has their
                // names and would drop them without effect.
                if ((StartsNoCase(tag, "sprite=") && ParseInt(tag.substr(7), sprite)) ||
                    (StartsNoCase(tag, "sprite index=") && ParseInt(tag.substr(13), sprite))) {
                    flush(i);
                    out.push_back({TextRun::Kind::Sprite, {}, sprite, stack[depth]});
                } else if (StartsNoCase(tag, "color=") &&
                           (ParseHexColor(tag.substr(6), col) || NamedColor(tag.substr(6), col))) {
                    // Flushed before the push, so the text ahead of the tag keeps the old colour.
                    flush(i);
                    if (depth + 1 < kDepth) ++depth;
                    stack[depth] = col;
                } else if (EqualsNoCase(tag, "/color")) {
                    flush(i);
                    if (depth > 0) --depth;
                } else if (IsStyleTag(tag)) {
                    flush(i);
                } else {
                    // An unknown tag such as "<3>" stays in the pending text and is shown as
                    // typed.
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    pending = i;
                    continue;
                }
            }
        }
        ++i;
    }
    // The tail after the last tag or newline has no later event to emit it.
    flush(text.size());
}

std::vector<TextRun> ParseRichText(const std::string& text, Color baseColor) {
    std::vector<RichRun> runs;
    ParseRichText(text, baseColor, runs);
    std::vector<TextRun> out;
    out.reserve(runs.size());
    for (const RichRun& r : runs) out.push_back({r.kind, std::string(r.text), r.sprite, r.color});
    return out;
}

}  // namespace engine
