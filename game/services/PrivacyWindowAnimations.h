#pragma once
#include "engine/core/Object.h"
#include "game/flow/WindowAnimations.h"

// The consent window: the services object shows it while consent is pending, the options show it
// at any time. It holds the accept button and the link to the privacy policy.
class PrivacyWindowAnimations final : public WindowAnimations {
public:
    static inline engine::Handle<PrivacyWindowAnimations> Instance;

    void Awake() override;

    void OpenURL();
    void OnOffLocker() override;

private:
    engine::Coroutine EndDragNextFrame();
};
