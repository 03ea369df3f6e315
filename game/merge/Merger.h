#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/render/Material.h"
#include "game/flow/InitObject.h"
#include "game/flow/TweaksEvent.h"

namespace engine {
class Camera;
class ParticleEffect;
class Renderer;
class Transform;
}  // namespace engine
class ArrowmanData;
class CostList;

// One pit of the board: a rectangle of cells and the object that shows it.
struct MergetPit {
    engine::Handle<engine::GameObject> activeObject;  // shown only while the pit is current
    engine::Vector2 XSize{0, 0};                      // lowest and highest cell x
    engine::Vector2 ZSize{0, 0};                      // lowest and highest cell z
    engine::Vector3 cameraOffcet{0, 0, 0};            // added to the merge view when current
};

// The merge board on the player's bastion: picking archers up through the camera, dragging them
// over the current pit, dropping them into a cell or onto an archer of the same level to merge,
// placing bought archers and opening larger pits. Archers stand at cellSize x cell in the frame of
// the holder (the parent of `persons`); `persons` itself is the cell grid.
class Merger final : public InitObject {
public:
    static inline engine::Handle<Merger> Instance;
    // The bastion skins plug in here: NextPit refreshes the pits with the worn skin's offsets.
    static inline std::function<void(Merger&)> UpdateWithSkin;

    engine::Handle<engine::Camera> camera;
    float pickupTime = 0;  // seconds the pointer has been held over an archer
    engine::Handle<engine::Transform> persons;
    engine::Handle<engine::Renderer> cellSelect;
    std::vector<engine::Handle<ArrowmanData>> unitPoses;  // the dragged archer is not in it
    engine::Handle<engine::ParticleEffect> particles;
    float cellSize = 2;
    int currentPit = 0;
    std::vector<MergetPit> pits;  // smallest first
    float jointScale = 1;
    float jointTime = 0.5f;    // seconds
    float jointVibrato = 10;  // used truncated
    std::optional<std::vector<engine::Vector2Int>> cells;  // built on first use
    engine::Vector3 selectedUnitStartPos{0, 0, 0};
    engine::Vector3 currentUnitPos{0, 0, 0};  // pointer over the board, in the frame of `persons`
    engine::Handle<ArrowmanData> selectedUnit;
    Template::Tweaks::Event<> OnByUnit;
    Template::Tweaks::Event<> OnMerge;
    engine::Handle<CostList> costList;
    bool buyButtonActive = false;
    engine::MaterialPropertyBlock _materialPropertyBlock;
    int currentLevel = 0;
    bool pressOnUI = false;  // the held press began on a UI element, so it picks nothing

    void Awake() override;
    void OnDestroy() override;
    void StartObject() override;
    void UpdateObject() override;

    void Init();
    int GetUnitsCount() const;
    bool IsCanPlaceUnit();
    // The price of the next archer: the board's own cost list, else the scene's, else 100 coins.
    int UnitCost() const;
    void AddUnit(bool withoutCost);
    ArrowmanData* CreateData(const engine::Template& unit, engine::Vector3 localPosition, engine::Quaternion rotation,
                             engine::Transform& parent, engine::Vector2Int cell, bool loadPitFromSave);
    // A skin's podium offsets (entry i for pit i), or none.
    void UpdatePits(const std::vector<engine::Vector3>* offcets = nullptr,
                    const std::vector<engine::Vector3>* personsOffcet = nullptr);
    void NextPit();
    void Clear();
    engine::Vector2Int GetUnitPos(engine::Transform& node);
    void SetPos(ArrowmanData& data);

    void PickUpDrag();
    void Drop();
    void Move();
    engine::Vector3 GetPos() const;
    engine::Vector2Int GetRoundedPos() const;
    ArrowmanData* GetUnitOver() const;
    // The archer whose body the ray meets first and how far along; none when that is the dragged one.
    ArrowmanData* ArcherUnder(const engine::Ray& ray, float& distance) const;
    void GetCurrentPit();
    void CheckPitBuy(const ArrowmanData& unit, bool loadPitFromSave);
    engine::Transform* Holder() const;  // the parent of `persons`, where the archers stand
    // The archer template of a unit level: the first of the game data's units with that level.
    static const engine::Template* UnitOfLevel(int level);

private:
    void BuildCells();
    void RemoveGone();
    engine::Coroutine JumpAnimation(engine::Handle<ArrowmanData> unit);
    const MergetPit* Pit() const;

    engine::Color highlight{0, 0, 0, 0};  // the colour the highlight shows now
};
