/*
 * Rewrites the label once a second with the time left until local midnight.
 */
#include "game/missions/UITimer.h"

#include <cstdio>
#include <ctime>

#include "engine/ui/Text.h"

std::string UITimer::TimeLeft(engine::Clock::TimePoint now) {
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // At 10:30:15 this is 86400 - 37815 = 48585 s, shown as 13:29:45; midnight itself gives
    // 24:00:0.
    const int left = 24 * 3600 - (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    char out[32];
    std::snprintf(out, sizeof out, "%02d:%02d:%d", left / 3600, left / 60 % 60, left % 60);
    return out;
}

void UITimer::OnEnable() {
    // Ends the loop of an earlier enable, so two never run together.
    StopCoroutine(loop);
    loop = StartCoroutine(Tick());
}

engine::Coroutine UITimer::Tick() {
    for (;;) {
        if (timer) timer->text = TimeLeft(engine::Clock::Now());
        co_await engine::WaitForSecondsRealtime(1.0f);
    }
}
