#pragma once
#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// Keys of plain function listeners; shared by every listener type.
inline unsigned long long NextListenerId() {
    static unsigned long long next = 0;
    return ++next;
}

// One listener of an event. Two listeners are equal when they have the same key: the same
// object and member function (Bind), or the same instance of a plain function listener.
template <class... Args>
struct Listener {
    using Key = std::array<unsigned char, 24>;
    Key key{};
    std::function<void(Args...)> fn;
    // Set by Bind for engine Objects; the lifeline outlives its object, so holding it keeps
    // nothing alive and reading it costs no atomic count.
    std::shared_ptr<Lifeline> owner;
    bool alive() const { return !owner || owner->target; }

    Listener() = default;
    // A plain function listener gets a fresh key of its own.
    template <class F, class = std::enable_if_t<std::is_invocable_v<F, Args...> &&
                                                !std::is_same_v<std::decay_t<F>, Listener>>>
    Listener(F&& f) : fn(std::forward<F>(f)) {
        const unsigned long long id = NextListenerId();
        std::memcpy(key.data() + 16, &id, sizeof id);
    }
    bool operator==(const Listener& o) const { return key == o.key; }
};

// A member function of an object as a listener; if the object is an engine Object, the
// listener is skipped once the object is destroyed.
template <class C, class... Args>
typename Listener<Args...>::Key BindKey(C* object, void (C::*method)(Args...)) {
    typename Listener<Args...>::Key key{};
    static_assert(sizeof(method) <= 16);
    const void* o = object;
    std::memcpy(key.data(), &method, sizeof(method));
    std::memcpy(key.data() + 16, &o, sizeof(o));
    return key;
}

// The one stored copy of a member function pointer: a listener holding its address and the
// object stays within std::function's own buffer, so binding allocates nothing.
template <class M>
const M* InternMethod(M method) {
    static std::mutex guard;
    static std::deque<M> methods;  // a class has few listener methods; a deque keeps them in place
    const std::lock_guard<std::mutex> lock(guard);
    for (const M& m : methods)
        if (m == method) return &m;
    return &methods.emplace_back(method);
}

template <class C, class... Args>
Listener<Args...> Bind(C* object, void (C::*method)(Args...)) {
    Listener<Args...> l;
    l.key = BindKey(object, method);
    const auto* m = InternMethod(method);
    l.fn = [object, m](Args... a) { (object->*(*m))(a...); };
    if constexpr (std::is_base_of_v<Object, C>) {
        l.owner = static_cast<Object*>(object)->lifeline();
    }
    return l;
}

// A list of listeners run in the order they were added.
template <class... Args>
class Event {
public:
    using ListenerType = Listener<Args...>;

    void Add(ListenerType l) { listeners.push_back({std::move(l), false, false}); }
    // Removes the first listener equal to `l`.
    void Remove(const ListenerType& l) { Remove(l.key); }
    // The same for Bind(object, method), without making the listener.
    template <class C>
    void Remove(C* object, void (C::*method)(Args...)) {
        Remove(BindKey(object, method));
    }
    void Remove(const typename ListenerType::Key& key) {
        for (size_t i = 0; i < listeners.size(); ++i)
            if (!listeners[i].removed && listeners[i].listener.key == key) {
                if (running > 0) {
                    listeners[i].removed = true;
                    dirty = true;
                } else {
                    listeners.erase(listeners.begin() + static_cast<std::ptrdiff_t>(i));
                }
                return;
            }
    }
    // A sleeping listener keeps its place but is skipped until woken: for a step that has nothing
    // to do for a while (a pooled object), at the cost of a flag read a run. The latest one added
    // with this key is meant; it is looked for from the back.
    void SetAsleep(const typename ListenerType::Key& key, bool asleep) {
        for (size_t i = listeners.size(); i-- > 0;)
            if (!listeners[i].removed && listeners[i].listener.key == key) {
                listeners[i].asleep = asleep;
                return;
            }
    }
    template <class C>
    void SetAsleep(C* object, void (C::*method)(Args...), bool asleep) {
        SetAsleep(BindKey(object, method), asleep);
    }
    void Clear() {
        if (running > 0) {
            for (Slot& s : listeners) s.removed = true;
            dirty = true;
        } else {
            listeners.clear();
        }
    }
    size_t Count() const {
        size_t n = 0;
        for (const Slot& s : listeners) n += s.removed ? 0 : 1;
        return n;
    }

    // Listeners added while it runs wait for the next run; removed ones are skipped at once.
    void Run(Args... args) {
        const size_t n = listeners.size();
        ++running;
        for (size_t i = 0; i < n && i < listeners.size(); ++i) {
            if (listeners[i].removed || listeners[i].asleep) continue;
            const ListenerType& l = listeners[i].listener;
            if (!l.alive()) continue;
            l.fn(args...);  // a deque keeps `l` in place while listeners are added
        }
        if (--running == 0 && dirty) {
            std::erase_if(listeners, [](const Slot& s) { return s.removed; });
            dirty = false;
        }
    }
    void Invoke(Args... args) { Run(args...); }

private:
    struct Slot {
        ListenerType listener;
        bool removed;
        bool asleep;
    };
    std::deque<Slot> listeners;
    int running = 0;
    bool dirty = false;
};

}  // namespace engine
