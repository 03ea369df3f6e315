#pragma once
#include "engine/core/Component.h"

// The steps of a scripted camera sequence, called by the sequence's animation events: the
// battle's input, canvas and camera are held while it plays and handed back at its end. Each
// step does nothing unless a level, the battle camera and the UI canvas all exist.
class DemoFixer final : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

    // Both bastions' aim locked, the canvas off, the battle camera held where it is.
    void StartAnimation();
    // Everything handed back, the camera on the enemy's arrows; then this object goes.
    void EndAnimation();
    // The camera turns smoothly towards this object instead of following.
    void AddSmoothTarget();
    // The follower takes the camera back from the smooth look.
    static void DisableSmooth();

private:
    bool ended = false;
};
