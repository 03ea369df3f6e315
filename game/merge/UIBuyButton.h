#pragma once
#include <string>

#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/flow/InitObject.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// The buy button's label and colour: the price when the coins cover it, the ad offer when they do
// not; grey while nothing can be bought. Greying is only a look: the button stays pressable.
class UIBuyButton final : public InitObject {
public:
    static inline engine::Handle<UIBuyButton> Instance;

    engine::Handle<engine::Text> text;
    engine::Handle<engine::Image> buyBtn;
    engine::Color buyBtnStartColor{1, 1, 1, 1};

    void Awake() override;
    void OnDestroy() override;
    void StartObject() override;

    void UpdateText();
    void UpdateTextInt(int32_t language);
    void MoneyCheck(int money);
    void SetGray();

private:
    engine::Coroutine FirstUpdate();
    engine::Coroutine AvailabilityPoll();
    void ColourTo(engine::Color c);
    std::string Buy() const;  // the localised word "buy"
};
