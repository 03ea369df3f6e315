/*
 * Runs the board on which archers are bought, dragged and merged. In a frame PickUpDrag turns the
 * pointer into currentUnitPos and may fill selectedUnit, Drop acts on a release, and Move eases
 * the carried archer and the cell highlight. Cell lookups clamp the pointer to the current pit in
 * GetPos and compare the result with the cells of the archers listed in unitPoses; an archer
 * leaves that list when lifted and re-enters it when settled. The pit index follows the larger of
 * the field and the stored MaxPit, and the cached cells must be reset when it changes.
 */
#include "game/merge/Merger.h"

#include <algorithm>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/tween/Tweens.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/Bastion.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/Player_Bastion.h"
#include "game/flow/GameManager.h"
#include "game/merge/CostList.h"
#include "game/merge/SaveLoad.h"
#include "game/save/AbstractSavesDataObject.h"

namespace {

using engine::Vector2Int;
using engine::Vector3;

AbstractSavesDataObject* Saves() {
    GameDataObject* config = GameManager::GameData;
    return config ? config->main.saves : nullptr;
}

// Without game data or a save store this gives 0, so callers see no points, no completed levels
// and pit 0.
int IntPref(Prefs key) {
    AbstractSavesDataObject* s = Saves();
    return s ? s->GetPref(key).AsInt() : 0;
}

// A missing store reads as a tutorial that has not ended.
bool TutorEnd() {
    AbstractSavesDataObject* s = Saves();
    return s && s->GetPref(Prefs::TutorEnd).AsBool();
}

// A cell's y holds the board's z: the point (1.2, 0, -0.8) becomes cell (1, -1).
Vector2Int RoundCell(const Vector3& p) {
    return {engine::Mathf::RoundToInt(p.x), engine::Mathf::RoundToInt(p.z)};
}

// Targets for the highlight in Move: green over a free cell or an archer of equal level, red over
// one of another level, clear while nothing is carried.
const engine::Color kGreen{0, 1, 0, 1};
const engine::Color kRed{1, 0, 0, 1};
const engine::Color kClear{0, 0, 0, 0};

}  // namespace

void Merger::Awake() {
    RegisterUpdate();
    Instance = this;
    _materialPropertyBlock = engine::MaterialPropertyBlock{};
}

void Merger::OnDestroy() {
    // Another board may have put itself in Instance since; that one must stay.
    if (Instance.get() == this) Instance = nullptr;
}

void Merger::StartObject() { Init(); }

void Merger::UpdateObject() {
    if (!isActiveAndEnabled()) return;
    // On the frame of release PickUpDrag leaves currentUnitPos alone, so Drop works with the last
    // place the pointer was held. Move runs last and, with nothing carried any more, starts fading
    // the highlight at once.
    PickUpDrag();
    Drop();
    Move();
}

const MergetPit* Merger::Pit() const {
    if (currentPit < 0 || currentPit >= static_cast<int>(pits.size())) return nullptr;
    return &pits[static_cast<size_t>(currentPit)];
}

engine::Transform* Merger::Holder() const { return persons ? persons->parent() : nullptr; }

const engine::Template* Merger::UnitOfLevel(int level) {
    GameDataObject* config = GameManager::GameData;
    if (!config) return nullptr;
    // A template without a level counts as level 0. Drop relies on the null result past the
    // highest level to refuse a merge.
    for (const engine::Template* t : config->units)
        if (t && t->data.is_object() && t->data.value("level", 0) == level) return t;
    return nullptr;
}

void Merger::Init() {
    camera = engine::Camera::main();
    currentLevel = IntPref(Prefs::CompletedLevels);
    GetCurrentPit();
    UpdatePits();
    // The offset is added to the view, not assigned, so a second Init on the same camera would
    // shift it again.
    if (CameraFollow* follow = CameraFollow::Instance.get(); follow && !follow->cameras.empty())
        if (const MergetPit* pit = Pit()) follow->cameras[0].pos += pit->cameraOffcet;
    // Disabling the component makes UpdateObject return early, which stops all dragging.
    if (!TutorEnd() && IntPref(Prefs::CompletedLevels) == 1) SetEnabled(false);
}

void Merger::GetCurrentPit() {
    AbstractSavesDataObject* s = Saves();
    const int m = IntPref(Prefs::MaxPit);
    // The larger pit wins: with the field at 2 and 1 stored, 2 is stored; with the field at 0 and
    // 1 stored, the field becomes 1.
    if (m < currentPit) {
        if (s) s->SetPref(Prefs::MaxPit, PrefValue(static_cast<int32_t>(currentPit)));
    } else {
        currentPit = m;
    }
    const int last = static_cast<int>(pits.size()) - 1;
    if (last >= 0 && currentPit > last) {
        // A save from a board with more pits: the largest pit this board has.
        engine::Log::Warning("Merger: stored pit " + std::to_string(currentPit) + " is beyond the board's " +
                             std::to_string(pits.size()) + " pits; using pit " + std::to_string(last));
        // The field alone is lowered; the stored MaxPit keeps its larger value here.
        currentPit = last;
    }
}

void Merger::UpdatePits(const std::vector<Vector3>* offcets, const std::vector<Vector3>* personsOffcet) {
    GetCurrentPit();
    engine::Transform* holder = Holder();
    for (size_t i = 0; i < pits.size(); ++i) {
        engine::GameObject* object = pits[i].activeObject.get();
        if (!object) continue;
        const bool current = static_cast<int>(i) == currentPit;
        object->SetActive(current);
        if (!current || (!offcets && !personsOffcet)) continue;
        // The holder's x starts again from 0, while its y and z and the pit object's position are
        // the base that the offsets are added to.
        if (holder) holder->SetLocalPosition(Vector3(0, holder->localPosition().y, holder->localPosition().z));
        if (offcets && i < offcets->size()) object->transform().SetLocalPosition(object->transform().localPosition() + (*offcets)[i]);
        if (holder && personsOffcet && i < personsOffcet->size()) holder->SetLocalPosition(holder->localPosition() + (*personsOffcet)[i]);
    }
}

int Merger::GetUnitsCount() const {
    return static_cast<int>(std::count_if(unitPoses.begin(), unitPoses.end(), [](const auto& h) { return bool(h); }));
}

void Merger::BuildCells() {
    // The list is kept until Clear or NextPit resets it. With no valid pit it stays an empty list,
    // so nothing can be placed.
    if (cells) return;
    cells.emplace();
    const MergetPit* pit = Pit();
    if (!pit) return;
    // Both ends are included: XSize (-1, 1) and ZSize (0, 1) give x of -1, 0, 1 and z of 0, 1, six
    // cells in all.
    for (int x = static_cast<int>(pit->XSize.x); static_cast<float>(x) < pit->XSize.y + 1; ++x)
        for (int z = static_cast<int>(pit->ZSize.x); static_cast<float>(z) < pit->ZSize.y + 1; ++z) cells->push_back({x, z});
}

void Merger::RemoveGone() {
    std::erase_if(unitPoses, [](const engine::Handle<ArrowmanData>& h) { return !h; });
}

bool Merger::IsCanPlaceUnit() {
    BuildCells();
    for (const Vector2Int& c : *cells) {
        const bool taken = std::any_of(unitPoses.begin(), unitPoses.end(),
                                       [&](const auto& h) { return h && h->pos == c; });
        if (!taken) return true;
    }
    return false;
}

int Merger::UnitCost() const {
    const CostList* list = costList ? costList.get() : CostList::Instance.get();
    return list ? list->GetCost() : 100;
}

void Merger::AddUnit(bool withoutCost) {
    // The searches below read h->pos without a null check, so handles of destroyed archers must be
    // gone first.
    RemoveGone();
    const int cost = UnitCost();
    BuildCells();
    AbstractSavesDataObject* s = Saves();
    const int points = IntPref(Prefs::Points);
    if ((points >= cost || withoutCost) && cells->size() >= unitPoses.size()) {
        std::vector<Vector2Int> free;
        for (const Vector2Int& c : *cells)
            if (std::none_of(unitPoses.begin(), unitPoses.end(), [&](const auto& h) { return h->pos == c; }))
                free.push_back(c);
        GameDataObject* config = GameManager::GameData;
        const engine::Template* first = config && !config->units.empty() ? config->units.front() : nullptr;
        engine::Transform* holder = Holder();
        if (!free.empty() && first && holder) {
            Vector2Int c = free[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(free.size())))];
            // During the tutorial at level 2 the archer goes to cell (0, 0) instead of the random
            // one, unless a listed archer stands there.
            if (currentLevel == 2 && !TutorEnd() &&
                std::none_of(unitPoses.begin(), unitPoses.end(), [](const auto& h) { return h->pos == Vector2Int(0, 0); }))
                c = {0, 0};
            ArrowmanData* unit = CreateData(*first, Vector3(cellSize * static_cast<float>(c.x), 0, cellSize * static_cast<float>(c.y)),
                                            engine::Quaternion(1, 0, 0, 0), *holder, c, false);
            if (unit) {
                StartCoroutine(JumpAnimation(unit));
                // Payment comes after the archer exists, so a template that makes none costs
                // nothing.
                if (!withoutCost && s) s->SubToPref(Prefs::Points, PrefValue(static_cast<int32_t>(cost)));
                // Free archers count too, so they move the next price along the cost curve. The
                // cost was read above, before this change.
                if (s) s->AddToPref(Prefs::BuyCount, PrefValue(1));
                OnByUnit.Run();
            }
        } else if (!first) {
            engine::Log::Error("Merger: the game data lists no archer units; nothing to buy");
        }
    }
    // The board and the store are saved even when nothing was bought.
    if (SaveLoad::Instance) SaveLoad::Instance->Save();
    if (s) s->Save();
}

// Takes a handle, not a plain pointer, so the body can test whether the archer still exists.
engine::Coroutine Merger::JumpAnimation(engine::Handle<ArrowmanData> unit) {
    if (unit && unit->man) unit->man->PlayAnim(0, "Jumping");
    co_await engine::NextFrame();
}

ArrowmanData* Merger::CreateData(const engine::Template& unit, Vector3 localPosition, engine::Quaternion rotation,
                                 engine::Transform& parent, Vector2Int cell, bool loadPitFromSave) {
    engine::GameObject& o = engine::Instantiate(unit, Vector3(0), rotation, &parent);
    auto* data = o.GetComponent<ArrowmanData>();
    if (!data) {
        engine::Log::Error("Merger: the unit template \"" + unit.name + "\" makes no archer; left out");
        engine::Runtime::Destroy(o);
        return nullptr;
    }
    data->pos = cell;
    engine::Transform& t = o.transform();
    t.SetLocalPosition(localPosition);
    // Grows into the template's own size, which tells the levels apart.
    const Vector3 size = t.localScale();
    // The size must be read before this line, or the tween would grow the archer to zero.
    t.SetLocalScale(Vector3(0));
    engine::Tweens::DOScale(t, size, 0.5f)->SetLink(o);
    if (data->man) data->man->AutoInit();
    if (particles) {
        // Uses the world position, so it has to follow SetLocalPosition for the burst to appear at
        // the new archer.
        particles->transform().SetPosition(t.position());
        particles->Play();
    }
    CheckPitBuy(*data, loadPitFromSave);
    return data;
}

void Merger::CheckPitBuy(const ArrowmanData& unit, bool loadPitFromSave) {
    const int p = loadPitFromSave ? IntPref(Prefs::MaxPit) : currentPit;
    // Level 6 on pit 0 or level 8 on pit 1 raises the flag. Other pairs, such as level 8 on pit 0,
    // leave it as it was; it is not cleared here.
    if ((unit.level == 6 && p == 0) || (unit.level == 8 && p == 1)) buyButtonActive = true;
}

void Merger::NextPit() {
    // May step past the last pit. With three pits, going from 2 to 3 hides them all in the loop;
    // GetCurrentPit, reached through UpdatePits, then brings the index back to 2 and pit 2 is
    // shown again.
    ++currentPit;
    for (size_t i = 0; i < pits.size(); ++i) {
        engine::GameObject* object = pits[i].activeObject.get();
        if (!object) continue;
        const bool current = static_cast<int>(i) == currentPit;
        object->SetActive(current);
        if (current) {
            engine::Tweens::DOPunchScale(object->transform(), Vector3(jointScale * 0.1f, 0, jointScale * 0.1f), jointTime,
                                         static_cast<int>(jointVibrato), 1)
                ->SetLink(*object);
            break;
        }
    }
    if (UpdateWithSkin) UpdateWithSkin(*this);
    else UpdatePits();
    // Written after the refresh, so the value stored is the one left once the index was limited to
    // the board.
    if (AbstractSavesDataObject* s = Saves()) s->SetPref(Prefs::MaxPit, PrefValue(static_cast<int32_t>(currentPit)));
    // The cached cells belong to the previous pit; the next BuildCells takes the new ranges.
    cells.reset();
}

// Forgets the archers without destroying their objects.
void Merger::Clear() {
    unitPoses.clear();
    cells.reset();
    BuildCells();
}

// Overwrites currentUnitPos as a side effect, and the result is clamped to the current pit. With
// cellSize 2, a node at x 4.1 and z -2 gives (2.05, -1) and so cell (2, -1), if the pit reaches
// that far.
Vector2Int Merger::GetUnitPos(engine::Transform& node) {
    // The node stands at cellSize x cell in the holder; its cell is that position in grid units.
    currentUnitPos = cellSize != 0 ? node.localPosition() / cellSize : node.localPosition();
    return GetRoundedPos();
}

void Merger::SetPos(ArrowmanData& data) { unitPoses.emplace_back(&data); }

Vector3 Merger::GetPos() const {
    Vector3 p(currentUnitPos.x, selectedUnitStartPos.y + 1, currentUnitPos.z);
    if (const MergetPit* pit = Pit()) {
        // std::clamp needs its low bound not above its high one; the max keeps that true for a
        // reversed range by shrinking it to its first value. With XSize (-2, 2), a pointer at 3.4
        // becomes 2.
        p.x = std::clamp(p.x, pit->XSize.x, std::max(pit->XSize.x, pit->XSize.y));
        p.z = std::clamp(p.z, pit->ZSize.x, std::max(pit->ZSize.x, pit->ZSize.y));
    }
    return p;
}

Vector2Int Merger::GetRoundedPos() const { return RoundCell(GetPos()); }

// The carried archer was taken off unitPoses when lifted, so it does not find itself here.
ArrowmanData* Merger::GetUnitOver() const {
    const Vector2Int c = GetRoundedPos();
    for (const auto& h : unitPoses)
        if (h && h->pos == c) return h.get();
    return nullptr;
}

// While an archer is carried this moves currentUnitPos with the pointer; otherwise it times the
// hold over an archer and lifts it. Where a press began is noted before the lock check, so a press
// made while locked is still known as one on the UI.
void Merger::PickUpDrag() {
    // A press on a button must not lift the archer under it, as a press there does not aim.
    if (engine::Input::GetMouseButtonDown(0)) {
        const engine::Vector3 at = engine::Input::mousePosition();
        pressOnUI = Player_Bastion::UIRaycaster && Player_Bastion::UIRaycaster({at.x, at.y});
    }
    if (const auto* bastion = GetComponent<Bastion>(); bastion && bastion->Locker()) return;
    if (!engine::Input::GetMouseButton(0)) {
        pickupTime = 0;
        pressOnUI = false;
        return;
    }
    if (pressOnUI && !selectedUnit) {
        pickupTime = 0;
        return;
    }
    if (!camera) camera = engine::Camera::main();
    if (!camera || !persons) return;
    const engine::Ray ray = camera->ScreenPointToRay(engine::Input::mousePosition());
    engine::RaycastHit hit;
    if (selectedUnit) {
        static const int surface = engine::LayerMask::GetMask({"ArrowsPlayer", "Default"});
        const bool onSurface = engine::Physics::Raycast(ray.origin, ray.direction, hit, engine::Physics::Infinity, surface);
        // Dropping one archer on another is the gesture that merges: the archer under the
        // pointer names the cell, not the floor seen past its body.
        float archerDistance = 0;
        // The nearer hit decides: an archer at distance 8 in front of floor at 9 names the cell.
        // If neither is hit, currentUnitPos keeps its last value.
        if (const ArrowmanData* under = ArcherUnder(ray, archerDistance); under && (!onSurface || archerDistance <= hit.distance)) {
            currentUnitPos = Vector3(static_cast<float>(under->pos.x), 0, static_cast<float>(under->pos.y));
        } else if (onSurface) {
            const Vector3 p = persons->InverseTransformPoint(hit.point);
            currentUnitPos = Vector3(p.x, 0, p.z);
        }
        return;
    }
    static const int archers = engine::LayerMask::GetMask({"Player"});
    if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, engine::Physics::Infinity, archers)) {
        pickupTime = 0;
        return;
    }
    pickupTime += engine::Time::deltaTime();
    // The hold must last over 0.05 seconds, and leaving the archers resets it. At 0.016 seconds a
    // frame, three frames make 0.048 and the fourth, at 0.064, lifts.
    if (!(pickupTime > 0.05f)) return;
    ArrowmanData* unit = hit.collider ? hit.collider->gameObject().GetComponentInParent<ArrowmanData>() : nullptr;
    if (!unit) return;
    selectedUnit = unit;
    selectedUnitStartPos = unit->transform().localPosition();
    const Vector2Int from = unit->pos;
    // Frees the cell for lookups, while unit->pos keeps the starting cell so that Drop can send
    // the archer back.
    std::erase_if(unitPoses, [&](const auto& h) { return h && h->pos == from; });
    const Vector3 p = persons->InverseTransformPoint(hit.point);
    currentUnitPos = Vector3(p.x, 0, p.z);
    if (unit->man) {
        unit->man->PlayAnim(2, "Falling");
        unit->man->StartTransition(2);
    }
    // Puts the highlight straight on the cell; Move would otherwise slide it over from where it
    // was last used.
    if (cellSelect) {
        const Vector2Int c = GetRoundedPos();
        cellSelect->transform().SetLocalPosition(Vector3(static_cast<float>(c.x), 0.01f, static_cast<float>(c.y)));
    }
}

ArrowmanData* Merger::ArcherUnder(const engine::Ray& ray, float& distance) const {
    static const int archers = engine::LayerMask::GetMask({"Player"});
    engine::RaycastHit hit;
    // On a miss the distance is left untouched, so callers must not read it after a null result.
    if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, engine::Physics::Infinity, archers)) return nullptr;
    distance = hit.distance;
    ArrowmanData* unit = hit.collider ? hit.collider->gameObject().GetComponentInParent<ArrowmanData>() : nullptr;
    // Through the carried archer itself the floor decides, as it did before it was lifted.
    return unit == selectedUnit.get() ? nullptr : unit;
}

void Merger::Move() {
    const float dt = engine::Time::deltaTime();
    engine::Color target = kClear;
    if (ArrowmanData* unit = selectedUnit.get()) {
        const Vector3 p = GetPos();
        // Covers a share of the remaining way: at 0.02 seconds a frame, a fifth of it. The clamp
        // keeps a frame longer than 0.1 seconds from overshooting.
        const float t = engine::Mathf::Clamp01(dt * 10);
        engine::Transform& tr = unit->transform();
        // Scaling by cellSize turns grid units into the holder's frame. It scales the lift as
        // well: with cellSize 2 and a start height of 0, the archer is carried at height 2.
        tr.SetLocalPosition(engine::Lerp(tr.localPosition(), p * cellSize, t));
        const engine::Quaternion tilt =
            engine::Euler(engine::Input::GetAxis("Mouse X") * 10, 0, engine::Input::GetAxis("Mouse Y") * 10);
        tr.SetRotation(engine::Slerp(tr.rotation(), tilt, t));
        if (cellSelect) {
            const Vector2Int c = RoundCell(p);
            engine::Transform& h = cellSelect->transform();
            // The highlight is placed in plain cell units, without cellSize, unlike the archer
            // above.
            h.SetLocalPosition(engine::Lerp(h.localPosition(), Vector3(static_cast<float>(c.x), 0.01f, static_cast<float>(c.y)), t));
        }
        const ArrowmanData* over = GetUnitOver();
        target = over && over->level != unit->level ? kRed : kGreen;
    }
    if (!cellSelect) return;
    cellSelect->GetPropertyBlock(_materialPropertyBlock);
    // Starts from the colour now in the renderer's block, so a change of target midway fades on
    // without a jump. This runs with nothing carried too, which is how the highlight disappears.
    highlight = engine::Color::Lerp(_materialPropertyBlock.GetColor("_BaseColor"), target, dt * 3);
    _materialPropertyBlock.SetColor("_BaseColor", highlight);
    cellSelect->SetPropertyBlock(_materialPropertyBlock);
}

void Merger::Drop() {
    if (!engine::Input::GetMouseButtonUp(0) || !selectedUnit) return;
    ArrowmanData* unit = selectedUnit.get();
    Vector2Int c = GetRoundedPos();
    ArrowmanData* over = GetUnitOver();
    // Two archers of level 3 become one of level 4 in the cell of the one that was lying there. An
    // archer of another level, or a level with no successor, sends the carried one back to its
    // starting cell.
    if (over && over->level == unit->level) {
        if (const engine::Template* next = UnitOfLevel(unit->level + 1)) {
            engine::Transform* parent = over->transform().parent();
            const Vector3 at(cellSize * static_cast<float>(over->pos.x), 0, cellSize * static_cast<float>(over->pos.y));
            CreateData(*next, at, over->transform().rotation(), parent ? *parent : *Holder(), over->pos, false);
            // Matches by identity rather than by cell, since the new archer has the same cell as
            // the one it replaces and must not be dropped with it.
            std::erase_if(unitPoses, [&](const auto& h) { return !h || h.get() == over || h.get() == unit; });
            if (AbstractSavesDataObject* s = Saves()) s->AddToPref(Prefs::MergeCount, PrefValue(1));
            engine::Runtime::Destroy(over->gameObject());
            engine::Runtime::Destroy(unit->gameObject());
            selectedUnit = nullptr;
            // Marks the merge as done: the tutorial return and the settling below are both
            // skipped, but OnMerge and the save still run.
            unit = nullptr;
        } else {
            c = unit->pos;
        }
    } else if (over) {
        c = unit->pos;
    }
    // The cell and the list entry are set at once while the tweens take 0.2 seconds, so lookups
    // and saves need not wait for the landing.
    const auto settle = [this](ArrowmanData& u, Vector2Int cell) {
        if (u.man) u.man->Fall();
        engine::Transform& tr = u.transform();
        engine::Tweens::DOLocalMove(tr, Vector3(cellSize * static_cast<float>(cell.x), 0, cellSize * static_cast<float>(cell.y)), 0.2f)
            ->SetLink(u.gameObject());
        engine::Tweens::DOLocalRotate(tr, Vector3(0), 0.2f)->SetLink(u.gameObject());
        u.pos = cell;
        unitPoses.emplace_back(&u);
    };
    // A unit still set here means no merge took place. This way out runs neither OnMerge nor the
    // save.
    if (unit && currentLevel == 2 && !TutorEnd()) {
        // While the merge tutorial runs only a merge counts; anything else goes back.
        settle(*unit, unit->pos);
        selectedUnit = nullptr;
        pickupTime = 0;
        return;
    }
    if (unit) settle(*unit, c);
    pickupTime = 0;
    selectedUnit = nullptr;
    // Runs after a plain move or a return as well as after a merge, so listeners cannot take it as
    // proof of one. The list is complete again by now, ahead of the save.
    OnMerge.Run();
    if (SaveLoad::Instance) SaveLoad::Instance->Save();
}
