#pragma once
#include "game/flow/InitObject.h"

// Thins out the children an object gathers during a long battle (hit markers): after 30 s,
// one child every half second while more than 20 remain.
class ArrowsRemover final : public InitObject {
public:
    float time = 0;
    float removeTime = 0;

    void Awake() override;
    void UpdateObject() override;
};
