#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/flow/TweaksEvent.h"

// One armour piece of an archer; comes off when its health runs out.
struct Wear {
    engine::Handle<engine::GameObject> mesh;
    int health = 2;
    Template::Tweaks::Event<> OnDestroy;  // raised when the piece comes off
};
