#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"

// A chance draw that never gives the same outcome more than `randomClamp` times in a row: the
// draw that would make the run longer is inverted. Run lengths are kept per subclass name for
// the life of the program, so the rule holds across levels (nothing is saved).
class ControlledRandom : public engine::Component {
public:
    int32_t activeCount = 0;     // length of the current run of positive outcomes
    int32_t notActiveCount = 0;  // length of the current run of negative outcomes
    int32_t randomClamp = 3;     // longest run allowed
    static inline std::map<std::string, std::vector<int32_t>> randoms;

    // One draw: positive with probability `chance`; calls OnActive once with the outcome.
    void Init(float chance, const std::string& scriptName);

protected:
    virtual void OnActive(bool state) { (void)state; }
};
