/*
 * Draws a chance, corrects it by the run lengths remembered under the given name, and reports it
 * through the virtual OnActive.
 */
#include "game/rewards/ControlledRandom.h"

#include "engine/core/Random.h"

void ControlledRandom::Init(float chance, const std::string& scriptName) {
    auto found = randoms.find(scriptName);
    if (found != randoms.end() && found->second.size() >= 2) {
        activeCount = found->second[0];
        notActiveCount = found->second[1];
    }
    const bool positive = engine::Random::value() <= chance;
    if (positive) {
        activeCount += 1;
        notActiveCount = 0;
    } else {
        notActiveCount += 1;
        activeCount = 0;
    }
    // With randomClamp 3 and three positives stored, a fourth makes activeCount 4, so false is
    // reported and both counts are stored as 0.
    if (activeCount > randomClamp) {
        OnActive(false);
        activeCount = 0;
    } else if (notActiveCount > randomClamp) {
        OnActive(true);
        notActiveCount = 0;
    } else {
        OnActive(positive);
    }
    randoms[scriptName] = {activeCount, notActiveCount};
}
