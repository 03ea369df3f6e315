/*
 * Switches the component's own object off when called.
 */
#include "game/battle/AnimationsEvents.h"

#include "engine/core/GameObject.h"

void AnimationsEvents::DisableGameobject() {
    gameObject().SetActive(false);
}
