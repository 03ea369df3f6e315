/*
 * Runs a pooled burst of coin icons in stages. CreateExpodion gathers coins from spare or the
 * template and scatters them around the center, Wait sends them to the counter a second later, and
 * each coin then gets two timers: ArriveAfter raises the shown amount and RemoveAfter puts the
 * coin back into spare. The amount climbs by rough steps, so Wait sets the exact balance at the
 * end. The flags sent and counted tell these overlapping coroutines who returns the coins in pool
 * and whether that balance already stands.
 */
#include "game/rewards/CoinExploder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/NonAllocString.h"
#include "game/rewards/UIMoneyDisplay.h"
#include "game/save/AbstractSavesDataObject.h"

namespace {
float RewardFloat() {
    const LevelManager* level = GameManager::CurrentLevel.get();
    return level ? level->rewardCoins * level->multiply : 0.0f;
}
int32_t Reward() { return GameManager::CurrentLevel ? GameManager::CurrentLevel->RewardCoins() : 0; }
int32_t Points() {
    AbstractSavesDataObject* saves = GameManager::GameData ? GameManager::GameData->main.saves : nullptr;
    return saves ? saves->GetPref(Prefs::Points).AsInt() : 0;
}
}  // namespace

// The burst's own draws: a picture must not change how the next battles play out, so it leaves
// the game's random source alone.
float CoinExploder::Draw01() {
    // An xorshift step: a non-zero state never becomes zero, while a zero state would stay zero
    // for good, so the seed in draws must not be 0.
    draws ^= draws << 13;
    draws ^= draws >> 17;
    draws ^= draws << 5;
    // The top 24 bits fit a float exactly, so the largest result stays below 1.
    return static_cast<float>(draws >> 8) / static_cast<float>(1u << 24);
}

engine::Vector2 CoinExploder::DrawInCircle() {
    // The square root spreads the points evenly over the area: a draw of 0.25 gives radius 0.5,
    // and that inner disc is a quarter of the circle.
    const float r = std::sqrt(Draw01());
    const float a = Draw01() * 2.0f * engine::Mathf::PI;
    return {r * std::cos(a), r * std::sin(a)};
}

int32_t CoinExploder::ArrivalStep(float reward, int32_t count) {
    if (count <= 0) return 1;
    // A reward of 520 over 26 coins gives 20 * 0.5 = 10 a coin, 260 in all. A reward of 10 gives
    // 0.19, cut to 0 and raised to 1, so the counter still moves.
    const auto step = static_cast<int32_t>(std::ceil(reward) / static_cast<float>(count) * 0.5f);
    return step == 0 ? 1 : step;
}

void CoinExploder::ExplodeCoins() {
    if (!gameObject().activeInHierarchy()) return;
    StartCoroutine(CreateExpodion());
}

void CoinExploder::ShowCount(int32_t amount) {
    if (coinsCountT)
        coinsCountT->text = NonAllocString::instance().Append(UIMoneyDisplay::FormatNumber(amount)).ToString();
}

engine::RectTransform* CoinExploder::TakeCoin() {
    while (!spare.empty()) {
        engine::Handle<engine::RectTransform> kept = std::move(spare.back());
        spare.pop_back();
        if (kept && !kept->IsDestroying()) return kept.get();
    }
    if (!coinTemplate) return nullptr;
    return engine::Instantiate(*coinTemplate, &transform()).GetComponent<engine::RectTransform>();
}

engine::Coroutine CoinExploder::CreateExpodion() {
    counted = false;
    // A burst started before the last one sent its coins off takes those over.
    if (!sent)
        for (engine::Handle<engine::RectTransform>& c : pool)
            if (c) spare.push_back(std::move(c));
    pool.clear();
    sent = false;
    for (int32_t i = 0; i < count; ++i) {
        engine::RectTransform* made = TakeCoin();
        if (!made) break;
        made->gameObject().SetActive(false);
        pool.emplace_back(made);
        // The first coin alone, then five a frame.
        if (i % 5 == 0) co_await engine::NextFrame();
    }
    // The reward is in the balance already, so counting starts from what was there before: 1500
    // points with a reward of 100 start at 1400.
    coinsCount = Points() - Reward();
    for (size_t i = 0; i < pool.size(); ++i) {
        engine::RectTransform* c = pool[i].get();
        if (c && center) {
            const engine::Vector2 from = center->anchoredPosition;
            c->anchoredPosition = from;
            c->transform().SetLocalScale(engine::Vector3(0));
            const engine::Vector2 to = from + DrawInCircle() * spread + offcet;
            engine::Tweens::DOAnchorPos(*c, to, 0.3f);
            // Draws from 0.5 up clamp to full size; the others give scales from 0.5 to 1.
            const float scale = std::clamp(Draw01() + 0.5f, 0.0f, 1.0f);
            engine::Tweens::DOScale(c->transform(), engine::Vector3(scale), 0.2f);
            c->gameObject().SetActive(true);
        }
        if (i % 5 == 0) co_await engine::NextFrame();
    }
    StartCoroutine(Wait());
}

engine::Coroutine CoinExploder::Wait() {
    // Kept apart because the arrivals change coinsCount, while the final amount must build on the
    // starting one.
    const int32_t startMoney = coinsCount;
    co_await engine::WaitForSeconds(1.0f);
    for (engine::Handle<engine::RectTransform>& h : pool) {
        engine::RectTransform* c = h.get();
        if (!c) continue;
        const float d = 0.2f + Draw01() * 1.8f;
        if (coin) {
            const engine::Vector2 target = coin->screenPosition();
            // Linked to the coin's object and targeting it, so the tween never outlives the coin.
            engine::Tweens::To([c] { return c->screenPosition(); }, [c](engine::Vector2 p) { c->SetScreenPosition(p); },
                               target, d)
                ->SetEase(engine::Ease::Linear)
                .SetTarget(c)
                .SetLink(c->gameObject());
        }
        StartCoroutine(ArriveAfter(d));
        // The coin is hidden 0.1 s before its arrival is counted; with d at least 0.2 the delay
        // stays positive.
        StartCoroutine(RemoveAfter(d - 0.1f, h));
    }
    // From here RemoveAfter returns the coins. Were sent still false, the next burst would also
    // take them from pool, and the same coin could enter spare twice.
    sent = true;
    co_await engine::WaitForSeconds(2.0f);
    if (coin) PulseCoins(coin->transform());
    counted = true;
    ShowCount(Reward() + startMoney);
}

engine::Coroutine CoinExploder::ArriveAfter(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    if (coin) PulseCoins(coin->transform());
    // A coin landing with the final count (a flight of the full 2 s) must not undo it.
    if (counted) co_return;
    coinsCount += ArrivalStep(RewardFloat(), count);
    ShowCount(coinsCount);
}

engine::Coroutine CoinExploder::RemoveAfter(float seconds, engine::Handle<engine::RectTransform> c) {
    co_await engine::WaitForSeconds(seconds);
    if (!c) co_return;
    // The flight targets the RectTransform and the scale tween the transform, so both are cleared
    // before the coin is reused.
    engine::Tweens::Kill(c.get());
    engine::Tweens::Kill(&c->transform());
    // Home: hidden and kept for the next burst.
    c->gameObject().SetActive(false);
    spare.push_back(std::move(c));
}

void CoinExploder::PulseCoins(engine::Transform& coin) {
    if (coin.localScale().x > 1) return;
    engine::Tweens::Kill(&coin);
    // A killed pulse can leave an in-between scale, so the new one starts from 1 and the size
    // doesn't drift.
    coin.SetLocalScale(engine::Vector3(1));
    engine::Tweens::DOPunchScale(coin, engine::Vector3(1.0f / 3.0f), 0.2f, 10, 1);
}
