#pragma once
#include <random>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

class ArrowmanData;
class LevelManager;

namespace content {

// Plays the merge phase like a player: buys while the coins last and a cell is free, drags one
// archer onto another of the same level while such a pair can merge, takes a pit when it is
// offered, then presses start. Buttons are pressed through their handlers; drags go through the
// injected pointer, so the board picks, drags and drops as it does for a finger.
class MergeBot final {
public:
    struct Counts {
        int bought = 0;
        int merged = 0;
        int power = 0;  // the crew's power when start was pressed
    };

    explicit MergeBot(uint32_t seed) : rng(seed) {}

    void Begin();
    // One frame of play; true once start has been pressed.
    bool Step(LevelManager& level);
    const Counts& Result() const { return counts; }
    // False when the scene had no merge panel, so the caller starts the battle itself.
    bool PressedPanel() const { return pressedPanel; }

private:
    enum class Drag { None, Press, Hold, Carry, Settle };

    bool StartDrag();
    void DriveDrag();
    bool PickPair();
    void Press(const char* what);

    std::mt19937 rng;
    Counts counts;
    int wait = 0;
    int frames = 0;
    int failures = 0;  // drags that did not merge
    int adsAsked = 0;
    Drag drag = Drag::None;
    int dragFrame = 0;
    engine::Handle<ArrowmanData> from;
    engine::Handle<ArrowmanData> onto;
    int mergesBefore = 0;
    bool pressedPanel = false;
};

}  // namespace content
