#pragma once
#include "engine/core/Component.h"

// Starts the social SDK when its object starts, independently of consent, and reports the app's
// activation; the SDK covering the game pauses it.
class SocialSdkInit final : public engine::Component {
public:
    void Start() override;

private:
    static void InitCallback();
    static void OnHideUnity(bool isGameShown);
};
