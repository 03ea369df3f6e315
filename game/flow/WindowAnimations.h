#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/flow/TweaksEvent.h"

namespace engine {
class Image;
}

// The animated modal window: a full-screen dimmer fades in behind a panel that scales up from
// nothing; the player's aim is locked while it shows. Hidden: the panel's object inactive,
// isShowed false; showing lasts from ShowWindow until the hide's 0.4 s have passed.
class WindowAnimations : public engine::Component {
public:
    Template::Tweaks::Event<> OnShow;    // showing begins
    Template::Tweaks::Event<> OnShowed;  // 0.5 s after showing began, unless hidden first
    Template::Tweaks::Event<> OnHide;    // hiding begins
    bool isShowed = false;

    void Awake() override;

    void ShowWindow();
    // `unblock`: give the aim back 0.4 s later (and call OnOffLocker); otherwise it stays locked.
    void HideWindow(bool unblock);
    virtual void OnOffLocker() {}

    // `dimAlpha`: the dimmer's opacity while the window shows.
    void SetParts(engine::Image* dimmer, engine::Transform* panel, float dimAlpha = 0.9f) {
        background = dimmer;
        window = panel;
        alpha = dimAlpha;
    }

protected:
    engine::Handle<engine::Image> background;
    engine::Handle<engine::Transform> window;

private:
    engine::Coroutine RaiseShowedLater();
    engine::Coroutine FinishHide(bool unblock);
    void StopAnimations();

    float alpha = 0.9f;
    engine::CoroutineId pending = 0;
};

