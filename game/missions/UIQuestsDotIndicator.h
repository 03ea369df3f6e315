#pragma once
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

class DailyMissions;
class UIDailyMissions;
class WindowAnimations;

// The dot on the missions button: shown while a done quest waits to be claimed.
class UIQuestsDotIndicator final : public engine::Component {
public:
    engine::Handle<DailyMissions> missions;
    engine::Handle<UIDailyMissions> UImissions;
    engine::Handle<engine::GameObject> dot;

    // Subscribes to the set and the window; call once the fields are set.
    void Connect(WindowAnimations& window);
    void Check();
    void HideDot();

private:
    engine::Coroutine Loop();
};
