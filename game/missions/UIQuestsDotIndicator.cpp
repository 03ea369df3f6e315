/*
 * Decides twice a second whether the missions dot shows, and also when the set raises InitQuests;
 * hiding the window switches it off until the next check.
 */
#include "game/missions/UIQuestsDotIndicator.h"

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/flow/WindowAnimations.h"
#include "game/missions/DailyMissions.h"

void UIQuestsDotIndicator::Connect(WindowAnimations& window) {
    if (missions) missions->InitQuests += engine::Bind(this, &UIQuestsDotIndicator::Check);
    window.OnHide += engine::Bind(this, &UIQuestsDotIndicator::HideDot);
    StartCoroutine(Loop());
}

void UIQuestsDotIndicator::Check() {
    bool waiting = false;
    // Asks the live counter, not completed, so the dot can appear before the window has updated
    // its item.
    if (missions && missions->quests)
        for (const Quest& q : missions->quests->quests) waiting = waiting || (q.Check() >= 1.0f && !q.rewarded);
    if (dot && dot->activeSelf() != waiting) dot->SetActive(waiting);
}

void UIQuestsDotIndicator::HideDot() {
    if (dot) dot->SetActive(false);
}

engine::Coroutine UIQuestsDotIndicator::Loop() {
    for (;;) {
        Check();
        co_await engine::WaitForSeconds(0.5f);
    }
}
