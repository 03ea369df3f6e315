#pragma once
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/TweaksEvent.h"

// One armour piece of an archer; comes off when its health runs out.
struct Wear {
    engine::Handle<engine::GameObject> mesh;
    int health = 2;
    Template::Tweaks::Event<> OnDestroy;  // raised when the piece comes off
    // The body the piece falls with, made with the archer and off until then, on an empty object
    // of its own: a body on the piece itself would take its collider out of the archer's. Null
    // for a piece that gets one when it comes off.
    engine::Handle<engine::Rigidbody> body;

    // Moves no listener, so an armour list reorders without copying events.
    friend void swap(Wear& a, Wear& b) noexcept {
        std::swap(a.mesh, b.mesh);
        std::swap(a.health, b.health);
        swap(a.OnDestroy, b.OnDestroy);
        std::swap(a.body, b.body);
    }
};
