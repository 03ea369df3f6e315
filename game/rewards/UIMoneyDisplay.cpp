#include "game/rewards/UIMoneyDisplay.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/battle/Bastion.h"
#include "game/battle/BastionMans.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/NonAllocString.h"
#include "game/merge/Merger.h"
#include "game/save/AbstractSavesDataObject.h"

namespace {

// Written into fixed buffers: the counter reformats while coins fly in, and a result this short
// stays inside std::string's own storage, so a frame that reformats allocates nothing.

// "#,0": the whole number with thousands grouping.
std::string Grouped(int64_t num, const std::string& group) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, num < 0 ? -num : num);
    const int count = static_cast<int>(r.ptr - digits);
    std::string out;
    if (num < 0) out += '-';
    for (int i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0) out += group;
        out += digits[i];
    }
    return out;
}

// "0.#" / "0.##" for a value >= 0: at least one integer digit, up to `decimals` decimals with
// trailing zeros dropped. As the usual formatters do, the value is first taken to 15 significant
// digits, then rounded half away from zero, so 15.555 reads 15.56 although its double lies just
// below it.
std::string Decimals(double value, int decimals, const std::string& mark) {
    char sci[32];
    std::snprintf(sci, sizeof sci, "%.14e", value);  // "d.dddddddddddddde+XX"
    const char* e = std::strchr(sci, 'e');
    const int exponent = std::atoi(e + 1);
    // digits[0..) holds the number with the point after `whole` digits.
    char digits[64];
    int n = 0;
    const int lead = exponent < 0 ? -exponent : 0;  // zeros before the first significant digit
    for (int i = 0; i < lead && n < 40; ++i) digits[n++] = '0';
    for (const char* p = sci; p < e && n < 60; ++p)
        if (*p != '.') digits[n++] = *p;
    int whole = exponent < 0 ? 1 : exponent + 1;
    const int keep = whole + decimals;
    while (n <= keep && n < 63) digits[n++] = '0';
    if (digits[keep] >= '5') {
        int i = keep - 1;
        for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            for (int j = keep; j > 0; --j) digits[j] = digits[j - 1];
            digits[0] = '1';
            ++whole;
        }
    }
    int end = whole + decimals;
    while (end > whole && digits[end - 1] == '0') --end;
    int first = 0;
    while (first < whole - 1 && digits[first] == '0') ++first;
    std::string out(digits + first, digits + whole);
    if (end > whole) {
        out += mark;
        out.append(digits + whole, digits + end);
    }
    return out;
}

}  // namespace

NumberCulture NumberCulture::Named(const std::string& name) {
    if (name.empty() || name == "en" || name == "invariant") return {};
    // Grouped with a no-break space, as these languages print numbers.
    if (name == "ru" || name == "uk" || name == "fr") return {"\u00a0", ","};
    if (name == "de") return {".", ","};
    engine::Log::Warning("UIMoneyDisplay: unknown number culture \"" + name + "\"; using \"en\"");
    return {};
}

std::string UIMoneyDisplay::FormatNumber(int32_t num) {
    const double n = num;
    if (num >= 100000000) return Decimals(n / 1000000.0, 1, culture.decimalMark) + "M";
    if (num >= 1000000) return Decimals(n / 1000000.0, 2, culture.decimalMark) + "M";
    if (num >= 100000) return Decimals(n / 1000.0, 1, culture.decimalMark) + "k";
    if (num >= 10000) return Decimals(n / 1000.0, 2, culture.decimalMark) + "k";
    return Grouped(num, culture.groupSeparator);
}

std::string UIMoneyDisplay::FormatNumberToK(int32_t num) {
    if (num < 1000) return Grouped(num, culture.groupSeparator);
    return Decimals(num / 1000.0, 2, culture.decimalMark) + "k";
}

void UIMoneyDisplay::Awake() {
    Instance = this;
    UpdateText();
}

void UIMoneyDisplay::StartObject() {
    if (Merger* board = Merger::Instance.get()) board->OnByUnit.Add(engine::Bind(this, &UIMoneyDisplay::UpdateText));
    LevelManager* level = GameManager::CurrentLevel.get();
    if (!level) return;
    if (Bastion* enemy = level->Enemy())
        if (BastionMans* crew = enemy->GetMans()) crew->OnManDeath.Add(engine::Bind(this, &UIMoneyDisplay::UpdateText));
}

void UIMoneyDisplay::UpdateText() {
    if (!counterT) return;
    AbstractSavesDataObject* saves = GameManager::GameData ? GameManager::GameData->main.saves : nullptr;
    const int32_t points = saves ? saves->GetPref(Prefs::Points).AsInt() : 0;
    counterT->text = NonAllocString::instance().Append(FormatNumber(points)).ToString();
}
