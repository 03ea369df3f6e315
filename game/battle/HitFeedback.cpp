/*
 * Turns a reported hit into a flash on the archer and numbers rising above it. Report passes the
 * hit to the live Instance, Show fills a flash slot and calls Pop for the texts, and UpdateObject
 * ages both kinds of slot until they expire. Slots are taken in turn from fixed arrays, and an age
 * below 0 marks a free one.
 */
#include "game/battle/HitFeedback.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLabel.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/Arrowman.h"
#include "game/battle/Bastion.h"
#include "game/battle/BastionMans.h"
#include "game/localization/LocalizationManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

engine::Handle<HitFeedback> HitFeedback::Instance;

namespace {
constexpr engine::Color kOnEnemy{1.0f, 0.96f, 0.55f, 1};   // what the player did: warm and bright
constexpr engine::Color kOnPlayer{1.0f, 0.42f, 0.36f, 1};  // what the player took
constexpr engine::Color kHeadShot{1.0f, 0.72f, 0.12f, 1};

// A quick overshoot, then the settled size: reads as a pop rather than a fade-in.
float PopScale(float t) {
    // Starts at half size, passes 0.85 at 0.06 s, peaks at 1.2 at 0.12 s, and is back to 1.1 at
    // 0.18 s and 1.0 from 0.24 s on.
    if (t < 0.12f) return 0.5f + 0.7f * (t / 0.12f);
    if (t < 0.24f) return 1.2f - 0.2f * ((t - 0.12f) / 0.12f);
    return 1.0f;
}
}  // namespace

void HitFeedback::Awake() {
    Instance = this;
    RegisterUpdate();
    headShotText = LocalizationManager::Word("headshot").value_or("HEADSHOT!");
    for (Popup& p : popups) {
        engine::GameObject& o = engine::Runtime::CreateObject("HitNumber", &transform());
        auto& label = o.AddComponent<engine::TextLabel>();
        label.worldSpace = true;
        label.sortingOrder = -10;  // under every window
        label.outlineWidth = 0.07f;
        label.outlineColor = {0.16f, 0.12f, 0.22f, 1};
        label.text.reserve(16);
        o.SetActive(false);
        p.label = &label;
    }
    // An archer's own renderers (about 30) and those of the projectiles stuck in it.
    for (Flash& f : flashes) f.renderers.reserve(128);
}

void HitFeedback::OnDestroy() {
    // Cleared only if it still points here, so that a newer instance that took over is kept.
    if (Instance == this) Instance = nullptr;
}

void HitFeedback::Report(ArrowmanData& target, int damage, bool headShot) {
    if (Instance) Instance->Show(target, damage, headShot);
}

int HitFeedback::popupsShown() const {
    // A delayed pop-up counts from the moment Pop fills its slot, even while its label is still
    // hidden.
    return static_cast<int>(std::count_if(popups.begin(), popups.end(), [](const Popup& p) { return p.age >= 0; }));
}

// Walks the whole subtree and appends to out, so the caller has to clear the list first.
void HitFeedback::Collect(engine::Transform& t, std::vector<engine::Handle<engine::Renderer>>& out) {
    for (const auto& c : t.gameObject().Components())
        if (auto* r = dynamic_cast<engine::Renderer*>(c.get())) out.emplace_back(r);
    for (engine::Transform* child : t.Children()) Collect(*child, out);
}

void HitFeedback::Show(ArrowmanData& target, int damage, bool headShot) {
    // The hit is reported before its damage is applied, so a killing blow still shows; later hits
    // on the dead archer do not.
    if (target.isDead || target.godMode) return;
    Flash& f = flashes[static_cast<size_t>(nextFlash)];
    nextFlash = (nextFlash + 1) % kFlashes;
    // The slot may still be in use. Its old renderers must go dark before the list is cleared, or
    // nothing would lower their flash again.
    for (auto& r : f.renderers)
        if (r) r->flash = 0;
    f.renderers.clear();
    Collect(target.transform(), f.renderers);
    f.age = 0;

    LevelManager* level = GameManager::CurrentLevel.get();
    const BastionMans* crew = target.GetMan() ? target.GetMan()->GetMans() : nullptr;
    // A missing level, crew or enemy leaves this false, and the number takes the player's colour.
    const bool onEnemy = level && crew && level->Enemy() && crew == level->Enemy()->GetMans();
    const engine::Vector3 head = target.transform().position() + engine::Vector3(0, 2.4f, 0);
    // Negative damage is shown as "-0".
    Pop(head, "-" + std::to_string(std::max(damage, 0)), numberSize, onEnemy ? kOnEnemy : kOnPlayer, 0);
    if (headShot) Pop(head + engine::Vector3(0, 0.9f, 0), headShotText, headShotSize, kHeadShot, 0.05f);
}

void HitFeedback::Pop(const engine::Vector3& at, const std::string& text, float size, const engine::Color& colour,
                      float delay) {
    // After the last slot the index wraps to 0, so when all are busy the oldest pop-up is replaced
    // mid-flight.
    Popup& p = popups[static_cast<size_t>(nextPopup)];
    nextPopup = (nextPopup + 1) % kPopups;
    if (!p.label) return;
    p.from = at;
    p.colour = colour;
    p.size = size;
    p.age = 0;
    p.delay = delay;
    p.label->text = text;
    p.label->fontSize = size * PopScale(0);
    p.label->color = colour;
    p.label->transform().SetPosition(at);
    // With a delay the label is hidden, even if the reused slot was showing; UpdateObject turns it
    // on when the delay has passed.
    p.label->gameObject().SetActive(delay <= 0);
}

void HitFeedback::UpdateObject() {
    const float dt = engine::Time::deltaTime();
    for (Flash& f : flashes) {
        if (f.age < 0) continue;
        f.age += dt;
        // With flashTime at 0.2, an age of 0.05 gives k = 0.75. The age test comes first, so a
        // flashTime of 0 never reaches the division.
        const float k = f.age >= flashTime ? 0.0f : 1.0f - f.age / flashTime;
        for (auto& r : f.renderers)
            if (r) r->flash = k * 0.85f;
        // The slot is freed only after a zero flash was written to its renderers.
        if (k <= 0) f.age = -1;
    }
    for (Popup& p : popups) {
        if (p.age < 0 || !p.label) continue;
        p.age += dt;
        const float t = p.age - p.delay;
        if (t < 0) continue;
        if (t >= lifetime) {
            p.age = -1;
            p.label->gameObject().SetActive(false);
            continue;
        }
        if (!p.label->gameObject().activeSelf()) p.label->gameObject().SetActive(true);
        // Halfway, u = 0.5 gives 1 - 0.25 = 0.75 of the rise, or 1.05 of the default 1.4.
        const float u = t / lifetime;
        // Fast up at first, then it hangs and fades over the last third.
        p.label->transform().SetPosition(p.from + engine::Vector3(0, rise * (1 - (1 - u) * (1 - u)), 0));
        p.label->fontSize = p.size * PopScale(t);
        engine::Color c = p.colour;
        // 0.34 is what remains after 0.66, so alpha reaches 0 exactly at u = 1; at u = 0.83 it is
        // 0.5.
        c.a = u < 0.66f ? 1.0f : 1.0f - (u - 0.66f) / 0.34f;
        p.label->color = c;
    }
}
