#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/flow/TweaksEvent.h"

// The screenshot key: C raises keyDownEvent; a screenshot tool listens. One for the whole run.
class ScreenshoterInput final : public engine::Component {
public:
    static inline engine::Handle<ScreenshoterInput> Instance;

    Template::Tweaks::Event<> keyDownEvent;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};
