#include "game/battle/BaloonMove.h"

#include "engine/tween/Tweens.h"

void BaloonMove::Start() {
    if (!point) return;
    // Linked to this object by the shortcut: the glide dies with the balloon.
    engine::Tweens::DOMove(transform(), point->position(), time);
}
