#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "game/flow/InitObject.h"

namespace engine {
class Text;
}

// The group separator and decimal mark of shown numbers.
struct NumberCulture {
    std::string groupSeparator = ",";
    std::string decimalMark = ".";
    // "en" (the default), "ru", "uk", "de", "fr" or "invariant"; others log and give the default.
    static NumberCulture Named(const std::string& name);
};

// The money counter: shows Prefs.Points in the compact coin format and is where coin bursts fly.
class UIMoneyDisplay final : public InitObject {
public:
    static inline engine::Handle<UIMoneyDisplay> Instance;

    engine::Handle<engine::Text> counterT;

    void Awake() override;
    // Refreshed after every enemy death and every purchase from here on.
    void StartObject() override;
    void UpdateText();

    static inline NumberCulture culture;

    // 9,999 / 15.5k / 100k / 1000k / 1.5M / 123.5M: grouped below 10,000, then thousands with up
    // to two decimals, one from 100,000, millions with two, one from 100,000,000.
    static std::string FormatNumber(int32_t num);
    // 999 / 1k / 1.25k: grouped below 1,000, thousands with up to two decimals above.
    static std::string FormatNumberToK(int32_t num);
};
