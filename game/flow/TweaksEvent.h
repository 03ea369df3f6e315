#pragma once
#include "engine/core/Event.h"

namespace Template::Tweaks {

// An event list with `e = e + listener`, `e = e - listener` and Run, over the engine's events.
template <class... T>
class Event final : public engine::Event<T...> {
public:
    using Listener = engine::Listener<T...>;
    friend Event& operator+(Event& e, Listener l) {
        e.Add(std::move(l));
        return e;
    }
    friend Event& operator-(Event& e, const Listener& l) {
        e.Remove(l);
        return e;
    }
    Event& operator+=(Listener l) { return *this + std::move(l); }
    Event& operator-=(const Listener& l) { return *this - l; }
};

}  // namespace Template::Tweaks
