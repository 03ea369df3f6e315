#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

// A watch-ad button: in its colour and tappable while a rewarded ad is ready, grey and
// untappable while none is.
class UIAdButton final : public engine::Component {
public:
    engine::Handle<engine::Image> image;
    engine::Handle<engine::Button> btn;
    engine::Color color{0, 0, 0, 0};  // of the ready state; taken from the image while still clear

    void OnEnable() override;

    // Updates the look to whether an ad is ready and tells it; `ret` changes nothing.
    bool IsCanSeeAd(bool ret);
    void IsCanSeeAd() { IsCanSeeAd(false); }

private:
    void Tint(engine::Color to);
};
