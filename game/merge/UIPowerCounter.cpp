/*
 * Sums the power of both crews and feeds two labels from it. Twice a second UpdateObject writes
 * the current numbers and then has UpdateText take new totals, while on each enabled frame the
 * shown numbers move toward those totals. In the merge view the shown numbers are set to the
 * totals at once; in battle only the totals change and the shown numbers follow.
 */
#include "game/merge/UIPowerCounter.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/Bastion.h"
#include "game/battle/BastionMans.h"
#include "game/battle/CameraFollow.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/save/AbstractSavesDataObject.h"

namespace {

// Looks at direct children of persons only and appends to the list, so the caller has to clear it
// first.
void Collect(const Bastion* side, std::vector<engine::Handle<Arrowman>>& out) {
    if (!side || !side->persons) return;
    for (engine::Transform* child : side->persons->Children())
        if (Arrowman* man = child->gameObject().GetComponent<Arrowman>()) out.emplace_back(man);
}

// Drops the fraction: 12.9 is shown as 12.
std::string Whole(float v) { return std::to_string(static_cast<long long>(v)); }

}  // namespace

void UIPowerCounter::Awake() {
    RegisterUpdate();
    players.reserve(9);
    enemies.reserve(9);
}

int UIPowerCounter::Calculate(const std::vector<engine::Handle<Arrowman>>& list, bool bonus) {
    GameDataObject* config = GameManager::GameData;
    // The bonus needs both the caller's request and a completed game in the store; without a store
    // there is none.
    const bool addBonus = bonus && config && config->main.saves && config->main.saves->GetPref(Prefs::GameCompleted).AsBool();
    int sum = 0;
    // Emptied handles, dead archers and archers without data count as zero, so the sum falls as a
    // crew loses members.
    for (const auto& h : list)
        if (h && !h->death)
            if (ArrowmanData* data = h->GetData()) sum += data->GetPower(addBonus);
    return sum;
}

void UIPowerCounter::UpdateObject() {
    if (!isActiveAndEnabled()) return;
    const float dt = engine::Time::deltaTime();
    time += dt;
    // The labels are written before the new totals are taken, so a change shows up one refresh
    // later.
    if (time > 0.5f) {
        if (enemyT) enemyT->text = Whole(currentCalcEnemy);
        if (playerT) playerT->text = Whole(currentCalcPlayer);
        UpdateText();
        time = 0;
    }
    // Unclamped and truncated: a shown number above its target falls by at least one a frame.
    currentCalcEnemy = static_cast<float>(static_cast<long long>(
        currentCalcEnemy + (static_cast<float>(lastCalcEnemy) - currentCalcEnemy) * dt * 0.5f));
    // From 100 toward 40 with a frame of 0.02 s the step is -60 * 0.02 * 0.5 = -0.6, giving 99.4,
    // cut to 99. Once the number equals its target it stays there.
    currentCalcPlayer = static_cast<float>(static_cast<long long>(
        currentCalcPlayer + (static_cast<float>(lastCalcPlayer) - currentCalcPlayer) * dt * 0.5f));
}

void UIPowerCounter::UpdateText() {
    LevelManager* level = GameManager::CurrentLevel.get();
    if (!level) return;
    // A missing camera counts as the merge view.
    const bool merge = !CameraFollow::Instance || CameraFollow::Instance->GetMode() == CameraMode::Merge;
    if (!merge) {
        // Battle reads the lists the crews keep, and a side without a crew totals 0.
        const BastionMans* enemyCrew = level->enemy ? level->enemy->GetMans() : nullptr;
        const BastionMans* playerCrew = level->player ? level->player->GetMans() : nullptr;
        lastCalcEnemy = enemyCrew ? Calculate(enemyCrew->arrowmans, false) : 0;
        lastCalcPlayer = playerCrew ? Calculate(playerCrew->arrowmans, false) : 0;
        return;
    }
    players.clear();
    enemies.clear();
    Collect(level->player.get(), players);
    Collect(level->enemy.get(), enemies);
    lastCalcEnemy = Calculate(enemies, true);
    lastCalcPlayer = Calculate(players, false);
    // Setting both numbers equal leaves the smoothing later in the same frame no distance to
    // cover.
    currentCalcEnemy = static_cast<float>(lastCalcEnemy);
    currentCalcPlayer = static_cast<float>(lastCalcPlayer);
}
