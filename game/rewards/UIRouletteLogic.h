#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

enum class SectorType : int32_t { X2 = 0, X3 = 1, X4 = 2, Chest = 3 };

// One slice of a roulette wheel, between two needle angles in degrees.
struct Sector {
    SectorType sectorType = SectorType::X2;
    float leftAngle = 0;
    float rightAngle = 0;
};

// The reward roulette of the win window: a needle swings over one of three wheel layouts; the ad
// button offers the reward multiplied by the sector under the needle, the no-thanks button the
// plain reward. The two buttons call GetRewardButtons(true) and GetRewardButtons(false).
class UIRouletteLogic final : public engine::Component {
public:
    engine::Handle<engine::GameObject> variant4GM, variant5GM, variant6GM;
    engine::Handle<engine::RectTransform> pointerParent;  // its local z rotation is the needle angle
    engine::Handle<engine::GameObject> noThanksBtn;
    engine::Handle<engine::GameObject> nextBtn;
    engine::Handle<engine::Text> text;        // the plain reward
    engine::Handle<engine::Text> buttonText;  // the multiplied reward on the ad button
    std::vector<Sector> variant4sectors, variant5sectors, variant6sectors;
    engine::TweenRef rotationTween;
    int32_t selectedVariant = 4;
    bool _playerPressedSomeButton = false;
    bool reciveAd = false;

    SectorType currentSectorType() const { return sectorType; }

    void OnEnable() override;
    void OnDestroy() override;

    void GetRewardButtons(bool playAd);
    void StopRotation();
    int32_t ChangeRouletteButton(SectorType type);

    // The first sector with leftAngle < z < rightAngle, or null (on a boundary or outside all).
    static const Sector* SectorAt(const std::vector<Sector>& sectors, float z);
    // The plain reward times the sector's factor; 0 for a chest.
    static int32_t MultipliedReward(int32_t base, SectorType type);
    // What the level's multiply is multiplied by; 1 for a chest.
    static float Factor(SectorType type);

private:
    void PlayAD();
    void NoAd();
    void OnRewardRecieved();
    void OnRewardHidden();
    void UpdateSector();
    void HideParent();
    const std::vector<Sector>& Shown() const;
    engine::Coroutine ShowNoThanksLater();

    SectorType sectorType = SectorType::X2;
};
