#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SmallBlocks.h"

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

    // Room for a few listeners at once, as the deque takes its first block: most events have
    // a few, and a pooled object's event then takes its first listeners in a frame without a heap
    // allocation.
    Event() { order.reserve(4); }
    // The entries point into the own store, so a copy points its own anew.
    Event(const Event& o) : store(o.store), order(o.order), dirty(o.dirty) { Repoint(); }
    Event(Event&& o) : store(std::move(o.store)), order(std::move(o.order)), dirty(o.dirty) { Repoint(); }
    Event& operator=(Event o) {
        store.swap(o.store);
        order.swap(o.order);
        std::swap(dirty, o.dirty);
        Repoint();
        return *this;
    }

    // Neither side's listeners move, so their entries stay valid; not while either runs.
    friend void swap(Event& a, Event& b) noexcept {
        a.store.swap(b.store);
        a.order.swap(b.order);
        std::swap(a.readyFirst, b.readyFirst);
        a.readyRest.swap(b.readyRest);
        std::swap(a.dirty, b.dirty);
    }

    void Add(ListenerType l) {
        store.push_back(std::move(l));
        order.push_back({&store.back(), 0});
        if (order.size() > 64 && readyRest.size() < (order.size() - 1) / 64) readyRest.push_back(0);
        SetReady(order.size() - 1);
    }
    // Removes the first listener equal to `l`.
    void Remove(const ListenerType& l) { Remove(l.key); }
    // The same for Bind(object, method), without making the listener.
    template <class C>
    void Remove(C* object, void (C::*method)(Args...)) {
        Remove(BindKey(object, method));
    }
    void Remove(const typename ListenerType::Key& key) {
        for (size_t i = 0; i < order.size(); ++i)
            if (!(order[i].flags & kRemoved) && order[i].listener->key == key) {
                if (running > 0) {
                    order[i].flags |= kRemoved;
                    SetReady(i);
                    dirty = true;
                } else {
                    store.erase(store.begin() + static_cast<std::ptrdiff_t>(i));
                    order.erase(order.begin() + static_cast<std::ptrdiff_t>(i));
                    Repoint();
                }
                return;
            }
    }
    // A sleeping listener keeps its place but is skipped until woken: for a step that has nothing
    // to do for a while (a pooled object), at the cost of a flag read a run. The latest one added
    // with this key is meant; it is looked for from the back.
    void SetAsleep(const typename ListenerType::Key& key, bool asleep) {
        for (size_t i = order.size(); i-- > 0;)
            if (!(order[i].flags & kRemoved) && order[i].listener->key == key) {
                order[i].flags = static_cast<unsigned char>(asleep ? order[i].flags | kAsleep : order[i].flags & ~kAsleep);
                SetReady(i);
                return;
            }
    }
    template <class C>
    void SetAsleep(C* object, void (C::*method)(Args...), bool asleep) {
        SetAsleep(BindKey(object, method), asleep);
    }
    void Clear() { KeepFirst(0); }
    // Drops every listener after the first `n`: an object reused from a pool keeps the ones it
    // was built with and loses those its last use added.
    void KeepFirst(size_t n) {
        if (running > 0) {
            for (size_t i = n; i < order.size(); ++i) {
                order[i].flags |= kRemoved;
                SetReady(i);
            }
            dirty = true;
        } else if (n < order.size()) {
            store.resize(n);  // erasing at the end leaves the others in place
            order.resize(n);
            Repoint();
        }
    }
    size_t Count() const {
        size_t n = 0;
        for (const Entry& e : order) n += (e.flags & kRemoved) ? 0 : 1;
        return n;
    }

    // Listeners added while it runs wait for the next run; removed ones are skipped at once.
    void Run(Args... args) {
        const size_t n = order.size();
        ++running;
        for (size_t i = 0;; ++i) {
            // A listener may add, remove, wake or put to sleep others: look again each time.
            const size_t end = std::min(n, order.size());
            i = NextReady(i, end);
            if (i >= end) break;
            const ListenerType& l = *order[i].listener;
            if (l.alive()) l.fn(args...);  // the deque keeps `l` in place while listeners are added
        }
        if (--running == 0 && dirty) {
            size_t kept = 0;
            for (size_t i = 0; i < order.size(); ++i) {
                if (order[i].flags & kRemoved) continue;
                if (kept != i) {
                    store[kept] = std::move(store[i]);
                    order[kept].flags = order[i].flags;
                }
                ++kept;
            }
            store.resize(kept);
            order.resize(kept);
            Repoint();
            dirty = false;
        }
    }
    void Invoke(Args... args) { Run(args...); }

private:
    static constexpr unsigned char kRemoved = 1, kAsleep = 2;
    // The walk's view of the listeners: a pointer and flags each, side by side, so skipping
    // sleeping and removed ones reads no listener.
    struct Entry {
        ListenerType* listener;
        unsigned char flags;
    };
    // The entries point at the listeners again after some moved (an erase in a deque may move
    // those before the gap as well as those after it), and the ready bits follow the entries.
    void Repoint() {
        auto it = store.begin();
        for (Entry& e : order) e.listener = &*it++;
        readyFirst = 0;
        readyRest.assign(order.size() > 64 ? (order.size() - 1) / 64 : 0, 0);
        for (size_t i = 0; i < order.size(); ++i) SetReady(i);
    }
    // Bit i of the ready words: order[i] is neither removed nor asleep. A run steps from one
    // ready listener to the next a word at a time, so a pool's hundreds of sleeping listeners
    // cost it little. The first word is kept inline: a small event allocates nothing for it.
    uint64_t& ReadyWord(size_t k) { return k == 0 ? readyFirst : readyRest[k - 1]; }
    void SetReady(size_t i) {
        const uint64_t bit = uint64_t{1} << (i % 64);
        uint64_t& w = ReadyWord(i / 64);
        w = order[i].flags ? w & ~bit : w | bit;
    }
    // The first ready index at or after `i`, or `end`.
    size_t NextReady(size_t i, size_t end) {
        if (i < end && !order[i].flags) return i;  // the next one is awake: no bits to look at
        while (i < end) {
            const uint64_t w = ReadyWord(i / 64) >> (i % 64);
            if (w) return std::min(end, i + static_cast<size_t>(std::countr_zero(w)));
            i = (i / 64 + 1) * 64;
        }
        return end;
    }
    // Both grow from kept blocks: listeners added mid-battle (a wave's archers joining their crew's
    // events) take blocks that events freed earlier, not the heap.
    std::deque<ListenerType, SmallBlockAllocator<ListenerType>> store;  // keeps each listener in place while more are added
    std::vector<Entry, SmallBlockAllocator<Entry>> order;               // parallel to `store`
    uint64_t readyFirst = 0;
    std::vector<uint64_t, SmallBlockAllocator<uint64_t>> readyRest;
    int running = 0;
    bool dirty = false;
};

}  // namespace engine
