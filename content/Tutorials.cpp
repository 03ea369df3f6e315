#include "content/Tutorials.h"

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include <glm/geometric.hpp>

#include "engine/physics/Physics.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/BastionMans.h"
#include "game/battle/Player_Bastion.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Initer.h"
#include "game/localization/LocalizedText.h"
#include "game/merge/Merger.h"
#include "game/tutorials/BombLevelTutor.h"
#include "game/tutorials/FirstLevelTutor.h"
#include "game/tutorials/MergeTutor.h"
#include "game/tutorials/ShootTutorial.h"

namespace content {

namespace {

using engine::Color;
using engine::Vector2;

const Color kInk{0.16f, 0.12f, 0.22f, 1};

engine::Transform* FindDeep(engine::Transform& root, const std::string& name) {
    if (root.gameObject().name == name) return &root;
    for (int i = 0; i < root.childCount(); ++i)
        if (engine::Transform* t = FindDeep(*root.GetChild(i), name)) return t;
    return nullptr;
}

template <class T>
T* FindDeep(engine::Transform& root, const std::string& name) {
    engine::Transform* t = FindDeep(root, name);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}

// Where the hand goes, in fractions of the screen (0..1, y up); false hides it for now.
using HandPath = std::function<bool(Vector2& from, Vector2& to)>;

// A hand that taps at `from` or drags from `from` to `to`, over and over.
class HintHand final : public engine::Component {
public:
    engine::Handle<engine::RectTransform> hand;
    engine::Handle<engine::Image> image;
    HandPath path;
    bool drag = false;
    float angle = 0;  // degrees the hand is turned from pointing straight up

    void OnEnable() override { clock = 0; }

    void LateUpdate() override {
        if (!hand || !path) return;
        Vector2 from, to;
        const bool shown = path(from, to);
        if (image) image->SetEnabled(shown);
        if (!shown) return;
        clock += engine::Time::unscaledDeltaTime();
        const float a = angle * engine::Mathf::Deg2Rad;
        const Vector2 back(std::sin(a), -std::cos(a));  // from the fingertip into the hand
        Vector2 at = from;
        float press = 0, alpha = 1;
        if (drag) {
            // Press, pull along the arc of a finger, hold, lift, again.
            const float t = std::fmod(clock, 2.2f);
            press = engine::Mathf::Clamp01(t / 0.25f);
            const float move = engine::Mathf::Clamp01((t - 0.3f) / 1.0f);
            const float eased = move * move * (3 - 2 * move);
            at = from + (to - from) * eased;
            if (t > 1.7f) alpha = 1 - engine::Mathf::Clamp01((t - 1.7f) / 0.4f);
        } else {
            press = 0.5f + 0.5f * std::sin(clock * 7);
        }
        hand->anchorMin = hand->anchorMax = at;
        // A press sinks the fingertip onto the point; lifted, it hovers a little away.
        hand->anchoredPosition = back * (1 - press) * 45.0f;
        const float s = 1 - 0.1f * press;
        hand->transform().SetLocalScale(engine::Vector3(s, s, 1));
        if (image) image->SetAlpha(alpha);
    }

private:
    float clock = 0;
};

engine::Image& Hand(engine::Transform& parent, float angle) {
    engine::Image& hand = engine::UI::CreateImage("Hand", parent, "hand", Color::White());
    engine::RectTransform& rt = hand.rectTransform();
    rt.sizeDelta = {300, 300};
    rt.pivot = {0.41f, 0.965f};  // the fingertip
    hand.transform().SetLocalEulerAngles({0, 0, angle});
    hand.raycastTarget = false;
    return hand;
}

HintHand& AddHand(engine::GameObject& hint, float angle, bool drag, HandPath path) {
    engine::Image& image = Hand(hint.transform(), angle);
    auto& h = hint.AddComponent<HintHand>();
    h.hand = &image.rectTransform();
    h.image = &image;
    h.angle = angle;
    h.drag = drag;
    h.path = std::move(path);
    return h;
}

// A short line on a dark pill, for the few words beside a hand.
void Caption(engine::Transform& parent, const std::string& key, Vector2 anchor) {
    engine::Image& pill = engine::UI::CreateImage("CaptionPill", parent, "pill", Color{kInk.r, kInk.g, kInk.b, 0.6f});
    pill.rectTransform().anchorMin = pill.rectTransform().anchorMax = anchor;
    pill.rectTransform().sizeDelta = {1000, 130};
    pill.raycastTarget = false;
    engine::Text& t = engine::UI::CreateText("Caption", parent, key, 64, Color::White());
    t.rectTransform().anchorMin = t.rectTransform().anchorMax = anchor;
    t.rectTransform().sizeDelta = {960, 110};
    t.enableWordWrapping = false;
    t.enableAutoSizing = true;  // longer languages shrink to the pill
    t.fontSizeMin = 34;
    t.outlineWidth = 0.09f;
    t.outlineColor = kInk;
    t.raycastTarget = false;
    LocalizedText::On(t);
}

engine::GameObject& Hint(const std::string& name, engine::Transform& canvas) {
    engine::GameObject& hint = engine::UI::CreateElement(name, canvas);
    hint.GetComponent<engine::RectTransform>()->Stretch();
    hint.SetActive(false);
    return hint;
}

HandPath At(Vector2 point) {
    return [point](Vector2& from, Vector2& to) {
        from = to = point;
        return true;
    };
}

// From the first archer on the board to the second one of the same level, as the camera sees them.
bool BetweenTwoArchers(Vector2& from, Vector2& to) {
    Merger* board = Merger::Instance.get();
    engine::Camera* cam = engine::Camera::main();
    if (!board || !cam || engine::Screen::width <= 0 || engine::Screen::height <= 0) return false;
    const ArrowmanData* a = nullptr;
    const ArrowmanData* b = nullptr;
    for (const auto& h : board->unitPoses) {
        if (!h) continue;
        if (!a) a = h.get();
        else if (!b && h->level == a->level) b = h.get();
    }
    if (!a || !b) return false;
    auto screen = [&](const ArrowmanData& u, Vector2& out) {
        const engine::Vector3 s = cam->WorldToScreenPoint(u.transform().position() + engine::Vector3(0, 1, 0));
        out = {s.x / static_cast<float>(engine::Screen::width), s.y / static_cast<float>(engine::Screen::height)};
        return s.z > 0;
    };
    return screen(*a, from) && screen(*b, to);
}

// Height of a flight launched from `from` with velocity `v` over `to` when it passes `to`'s x.
float Over(engine::Vector3 from, engine::Vector3 to, Vector2 v, float g) {
    const float t = (to.x - from.x) / v.x;
    return from.y + v.y * t - 0.5f * g * t * t - to.y;
}

// The full pull that drops the volley on the middle of the enemy crew: the high lob, or the flat
// shot. The arcs of the first levels are worked out from where the crews stand, so they win
// whatever the level's layout.
Vector2 WinningForce(const Player_Bastion& player, bool high) {
    LevelManager* level = GameManager::CurrentLevel.get();
    Bastion* enemy = level ? level->Enemy() : nullptr;
    const BastionMans* crew = enemy ? enemy->GetMans() : nullptr;
    engine::Vector3 target(0);
    int count = 0;
    if (crew)
        for (const auto& man : crew->arrowmans)
            if (man) {
                target += man->transform().position() + engine::Vector3(0, 1, 0);
                ++count;
            }
    const Vector2 extra = player.GetMans() ? player.GetMans()->forceOffcet : Vector2(0);
    auto launch = [&](float deg) {
        const float e = deg * engine::Mathf::Deg2Rad;
        return Vector2(engine::Mathf::Clamp(player.XOrt * std::fabs(player.maxForce.x) * std::cos(e), player.minForce.x, player.maxForce.x),
                       engine::Mathf::Clamp(player.YOrt * player.maxForce.y * std::sin(e), player.minForce.y, player.maxForce.y));
    };
    if (count == 0) return launch(45);
    target /= static_cast<float>(count);
    const float g = glm::length(engine::Physics::gravity);
    const float lo = player.minimumAngle + 1, hi = 88;
    // Walk from the steep end for the lob, from the flat end for the flat shot; the first crossing.
    const float step = high ? -0.25f : 0.25f;
    float prev = high ? hi : lo;
    float prevH = Over(player.trajectoryOffcet, target, launch(prev) + extra, g);
    for (float e = prev + step; e >= lo && e <= hi; e += step) {
        const float h = Over(player.trajectoryOffcet, target, launch(e) + extra, g);
        if ((prevH < 0) != (h < 0)) {
            float a = prev, b = e;
            for (int i = 0; i < 30; ++i) {
                const float m = 0.5f * (a + b);
                if ((Over(player.trajectoryOffcet, target, launch(m) + extra, g) < 0) == (prevH < 0)) a = m;
                else b = m;
            }
            return launch(0.5f * (a + b));
        }
        prev = e;
        prevH = h;
    }
    return launch(45);
}

}  // namespace

void BuildTutorials(engine::Transform& canvas, Initer& initer) {
    engine::Button* start = FindDeep<engine::Button>(canvas, "StartButton");
    engine::Button* buy = FindDeep<engine::Button>(canvas, "BuyButton");
    engine::Transform* weapons = FindDeep(canvas, "WeaponButtons");
    engine::Transform* battleButtons = FindDeep(canvas, "BattleButtons");

    if (auto* buttons = FindDeep<engine::RectTransform>(canvas, "MergeButtons"))
        canvas.gameObject().AddComponent<FirstLevelTutor>().buttons = buttons;

    // The aiming hand: a pull down and to the left from the middle of the field.
    engine::GameObject& aim = Hint("AimHint", canvas);
    AddHand(aim, 20, true, [](Vector2& from, Vector2& to) {
        from = {0.62f, 0.55f};
        to = {0.40f, 0.40f};
        return true;
    });
    Caption(aim.transform(), "tutor_shoot", {0.5f, 0.7f});
    auto& shoot = canvas.gameObject().AddComponent<ShootTutorial>();
    shoot.tutor = &aim;
    shoot.button = start;
    if (weapons) shoot.buttons = &weapons->gameObject();
    if (engine::Transform* side = FindDeep(canvas, "SideButtons")) shoot.sideButtons = &side->gameObject();
    shoot.gray = {0.62f, 0.62f, 0.66f, 1};
    // Heard after the crews are found and before the hint is drawn: its arcs fit this level.
    if (start) {
        engine::Handle<ShootTutorial> hint = &shoot;
        start->onClick.Add(engine::Listener<>([hint] {
            LevelManager* level = GameManager::CurrentLevel.get();
            auto* player = level ? dynamic_cast<Player_Bastion*>(level->Player()) : nullptr;
            if (!hint || !player) return;
            hint->force = hint->force1 = WinningForce(*player, true);
            hint->force1Later = WinningForce(*player, false);
        }));
    }

    // The merge lesson: the buy button first, then one archer onto the other.
    engine::GameObject& buyHint = Hint("BuyHint", canvas);
    AddHand(buyHint, 200, false, At({0.33f, 0.09f}));
    Caption(buyHint.transform(), "tutor_buy", {0.5f, 0.26f});
    engine::GameObject& mergeHint = Hint("MergeHint", canvas);
    AddHand(mergeHint, 20, true, BetweenTwoArchers);
    Caption(mergeHint.transform(), "tutor_merge", {0.5f, 0.26f});
    auto& merge = canvas.gameObject().AddComponent<MergeTutor>();
    merge.tutorBuy = &buyHint;
    merge.tutorMerge = &mergeHint;
    merge.startGameB = start;
    merge.buyB = buy;

    // The bomb lesson dims all but the bomb button, which a hand points at.
    engine::Image& fader = engine::UI::CreateImage("TutorialFader", canvas, "white", Color{0.02f, 0.02f, 0.06f, 0});
    fader.rectTransform().Stretch();
    fader.raycastTarget = false;
    // Drawn after the dimmer, the battle buttons stay bright above it.
    if (battleButtons) battleButtons->SetAsLastSibling();
    engine::GameObject& bombHint = Hint("BombHint", canvas);
    AddHand(bombHint, -60, false, At({0.85f, 0.43f}));
    Caption(bombHint.transform(), "tutor_bomb", {0.5f, 0.55f});
    auto& bomb = canvas.gameObject().AddComponent<BombLevelTutor>();
    if (engine::Transform* b = FindDeep(canvas, "BombButton")) {
        bomb.bombButton = &b->gameObject();
        bomb.bombBtn = b->gameObject().GetComponent<engine::Button>();
    }
    if (engine::Transform* a = FindDeep(canvas, "ArrowButton")) bomb.arrowButton = &a->gameObject();
    bomb.tutor = &bombHint;
    bomb.startButton = start;
    bomb.shootTutor = &shoot;
    bomb.fader = &fader;

    initer.startables.emplace_back(&shoot);
    initer.startables.emplace_back(&merge);
    initer.startables.emplace_back(&bomb);
}

}  // namespace content
