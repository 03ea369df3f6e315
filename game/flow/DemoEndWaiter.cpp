/*
 * Waits out the clip in a coroutine, then calls EndAnimation on the DemoFixer of its own object,
 * if present.
 */
#include "game/flow/DemoEndWaiter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/flow/DemoFixer.h"

void DemoEndWaiter::Start() {
    fixer = GetComponent<DemoFixer>();
    StartCoroutine(EndLater(clip.length * engine::Time::timeScale()));
}

engine::Coroutine DemoEndWaiter::EndLater(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    if (fixer) fixer->EndAnimation();
}
