#pragma once
#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class DemoFixer;

// Ends a scripted camera sequence once its clip has played: the clip's length (at the time
// scale of the start) after the start, its DemoFixer hands everything back.
class DemoEndWaiter final : public engine::Component {
public:
    engine::AnimationClip clip;
    engine::Handle<DemoFixer> fixer;

    void Start() override;

private:
    engine::Coroutine EndLater(float seconds);
};
