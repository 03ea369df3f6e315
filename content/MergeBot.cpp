#include "content/MergeBot.h"

#include <algorithm>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/Bastion.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/merge/Merger.h"
#include "game/merge/UIBuyPitButton.h"
#include "game/merge/UIButtons.h"
#include "game/save/AbstractSavesDataObject.h"

namespace content {

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr int kSettleFrames = 40;   // the merge view glides into place before the first touch
constexpr int kHoldFrames = 6;      // longer than the board's pick-up time
constexpr int kCarryFrames = 12;
constexpr int kRestFrames = 10;     // the archer hovers over its target before release
constexpr int kMaxFailures = 6;

int Points() {
    GameDataObject* config = GameManager::GameData;
    return config && config->main.saves ? config->main.saves->GetPref(Prefs::Points).AsInt() : 0;
}

bool Screen(const Vector3& world, Vector2& out) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    const Vector3 s = cam->WorldToScreenPoint(world);
    if (s.z <= 0) return false;
    out = Vector2(s.x, s.y);
    return true;
}

// The middle of an archer's body, where a finger would press it.
Vector3 BodyOf(const ArrowmanData& unit) {
    if (const auto* body = unit.GetComponent<engine::CapsuleCollider>())
        return unit.transform().TransformPoint(body->center);
    return unit.transform().position() + Vector3(0, 1, 0);
}

// The middle of a cell's top, where a dragged archer is let go.
Vector3 CellTop(const Merger& board, engine::Vector2Int cell) {
    const engine::Transform* holder = board.Holder();
    const Vector3 local(board.cellSize * static_cast<float>(cell.x), 0, board.cellSize * static_cast<float>(cell.y));
    return holder ? holder->TransformPoint(local) : local;
}

// Where a finger lets go to drop on `unit`: the first of a few points on it, middle first, where
// the board sees that archer under the pointer and not one standing in front of it.
bool DropPoint(const Merger& board, const ArrowmanData& unit, Vector2& out) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    const Vector3 body = BodyOf(unit);
    const Vector3 up = body - unit.transform().position();
    for (const float f : {0.0f, 0.5f, 0.8f, -0.5f}) {
        Vector2 at;
        if (!Screen(body + up * f, at)) continue;
        float distance = 0;
        if (board.ArcherUnder(cam->ScreenPointToRay(Vector3(at.x, at.y, 0)), distance) == &unit) {
            out = at;
            return true;
        }
    }
    return Screen(CellTop(board, unit.pos), out);
}

int CrewPower(Merger& board) {
    int power = 0;
    for (const auto& h : board.unitPoses)
        if (h) power += h->GetPower(false);
    return power;
}

// On screen: shown and not moved out of sight.
bool Shown(const engine::Button* b) {
    if (!b || !b->gameObject().activeInHierarchy() || !b->interactable) return false;
    const auto corners = b->GetComponent<engine::RectTransform>()->GetWorldCorners();
    const Vector2 mid = (corners[0] + corners[2]) * 0.5f;
    return mid.x >= 0 && mid.y >= 0 && mid.x <= static_cast<float>(engine::Screen::width) &&
           mid.y <= static_cast<float>(engine::Screen::height);
}

engine::Button* StartButton(const UIButtons& buttons) {
    for (engine::Button* b : buttons.gameObject().GetComponentsInChildren<engine::Button>(true))
        if (b->gameObject().name == "StartButton") return b;
    return nullptr;
}

template <class T>
T* Find() {
    return engine::Runtime::FindObjectOfType<T>();
}

}  // namespace

void MergeBot::Begin() {
    counts = Counts{};
    wait = kSettleFrames;
    frames = 0;
    failures = 0;
    adsAsked = 0;
    drag = Drag::None;
    from = nullptr;
    onto = nullptr;
}

void MergeBot::Press(const char* what) { engine::Log::Info(std::string("autoplay: presses ") + what); }

bool MergeBot::Step(LevelManager&) {
    ++frames;
    Merger* board = Merger::Instance.get();
    if (drag != Drag::None) {
        DriveDrag();
        return false;
    }
    // The first level starts its battle by itself.
    if (CameraFollow::Instance && CameraFollow::Instance->GetMode() != CameraMode::Merge) {
        if (board) counts.power = CrewPower(*board);
        pressedPanel = true;
        return true;
    }
    if (--wait > 0) return false;
    auto* buttons = Find<UIButtons>();
    // A finger presses only what is on screen: the merge tutorial hides buttons for a while.
    const bool canBuy = buttons && Shown(buttons->buyButton.get());
    const bool canStart = !buttons || Shown(StartButton(*buttons));
    // A board that never settles is left after a minute: the battle is what counts.
    const bool giveUp = frames > 60 * 60;
    if (board && !giveUp) {
        if (board->buyButtonActive && adsAsked < 3) {
            if (auto* pit = Find<UIBuyPitButton>()) {
                ++adsAsked;
                Press("the pit button");
                pit->Buy();
                wait = 20;
                return false;
            }
        }
        if (canBuy && board->IsCanPlaceUnit() && Points() >= board->UnitCost()) {
            const int before = board->GetUnitsCount();
            Press("buy");
            buttons->BuyUnit();
            if (board->GetUnitsCount() > before) ++counts.bought;
            wait = 8;
            return false;
        }
        // Merging trades two archers for one stronger: worth it when the board has no room left.
        if (board->isActiveAndEnabled() && (!board->IsCanPlaceUnit() || !canStart) && failures < kMaxFailures &&
            PickPair() && StartDrag())
            return false;
    }
    if (!canStart && !giveUp) return false;
    if (board) counts.power = CrewPower(*board);
    Press("start");
    pressedPanel = buttons != nullptr;
    // As a tap does: every listener of the button hears it (the lessons wait for it too).
    if (engine::Button* start = buttons ? StartButton(*buttons) : nullptr) start->onClick.Run();
    else if (buttons) buttons->StartGame();
    return true;
}

bool MergeBot::PickPair() {
    Merger* board = Merger::Instance.get();
    std::vector<ArrowmanData*> units;
    for (const auto& h : board->unitPoses)
        if (h) units.push_back(h.get());
    // Nearest the camera first (it looks along +x), so the archer pressed is not hidden by another.
    std::sort(units.begin(), units.end(), [](const ArrowmanData* a, const ArrowmanData* b) {
        return a->transform().position().x < b->transform().position().x;
    });
    for (size_t i = 0; i < units.size(); ++i)
        for (size_t j = 0; j < units.size(); ++j)
            if (i != j && units[i]->level == units[j]->level && Merger::UnitOfLevel(units[i]->level + 1)) {
                from = units[i];
                onto = units[j];
                return true;
            }
    return false;
}

bool MergeBot::StartDrag() {
    Vector2 at;
    if (!from || !Screen(BodyOf(*from), at)) return false;
    engine::Input::PointerDown(at);
    mergesBefore = GameManager::GameData && GameManager::GameData->main.saves
                       ? GameManager::GameData->main.saves->GetPref(Prefs::MergeCount).AsInt()
                       : 0;
    drag = Drag::Hold;
    dragFrame = 0;
    return true;
}

void MergeBot::DriveDrag() {
    Merger* board = Merger::Instance.get();
    ++dragFrame;
    Vector2 at;
    switch (drag) {
        case Drag::None: break;
        case Drag::Press: break;
        case Drag::Hold:
            if (dragFrame < kHoldFrames) break;
            if (!board || !board->selectedUnit) {
                if (dragFrame < kHoldFrames * 3) break;
                // Nothing came up under the finger.
                if (from && Screen(BodyOf(*from), at)) engine::Input::PointerUp(at);
                ++failures;
                drag = Drag::Settle;
                dragFrame = 0;
                break;
            }
            if (board->selectedUnit.get() != from.get()) {
                // Another archer came up: carry it to a partner of its own level, or back home.
                from = board->selectedUnit.get();
                onto = nullptr;
                for (const auto& h : board->unitPoses)
                    if (h && h->level == from->level) onto = h.get();
            }
            drag = Drag::Carry;
            dragFrame = 0;
            break;
        case Drag::Carry: {
            const bool aimed = board && (onto ? DropPoint(*board, *onto, at)
                                              : Screen(CellTop(*board, from ? from->pos : engine::Vector2Int(0, 0)), at));
            if (!aimed) {
                drag = Drag::Settle;
                break;
            }
            Vector2 start;
            engine::Vector3 p = engine::Input::mousePosition();
            start = Vector2(p.x, p.y);
            const float f = std::min(1.0f, 1.0f / static_cast<float>(std::max(1, kCarryFrames - dragFrame)));
            engine::Input::PointerMove(start + (at - start) * f);
            if (dragFrame >= kCarryFrames + kRestFrames) {
                engine::Input::PointerUp(at);
                drag = Drag::Settle;
                dragFrame = 0;
            }
            break;
        }
        case Drag::Settle:
            if (dragFrame < 12) break;
            {
                const int merges = GameManager::GameData && GameManager::GameData->main.saves
                                       ? GameManager::GameData->main.saves->GetPref(Prefs::MergeCount).AsInt()
                                       : 0;
                if (merges > mergesBefore) ++counts.merged;
                else ++failures;
            }
            drag = Drag::None;
            wait = 4;
            break;
    }
}

}  // namespace content
