#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/platform/Clock.h"

namespace engine {
class Text;
}

// The countdown to the next local midnight, shown once every quest of the day is done.
class UITimer final : public engine::Component {
public:
    engine::Handle<engine::Text> timer;

    void OnEnable() override;

    // "13:29:45": hours and minutes with two digits, seconds without leading zeros.
    static std::string TimeLeft(engine::Clock::TimePoint now);

private:
    engine::Coroutine Tick();
    engine::CoroutineId loop = 0;
};
