#pragma once
#include "engine/core/Component.h"

// On a test button: opens the ad network's mediation debugger.
class MediationDebuggerButton final : public engine::Component {
public:
    void OpenMediationDebugger();
};
