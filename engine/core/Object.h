#pragma once
#include <memory>
#include <string>

namespace engine {

class Object;

// Shared by an object and every handle to it; cleared when the object is destroyed.
struct Lifeline {
    Object* target = nullptr;
};

// Base of scene objects and components: a name and a lifeline that handles watch.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;

    const std::shared_ptr<Lifeline>& lifeline() const { return life; }
    bool IsDestroying() const { return destroying; }

private:
    friend class Runtime;
    friend struct LifecycleAccess;
    std::shared_ptr<Lifeline> life;
    bool destroying = false;  // Destroy was called; removal happens at the end of the frame
};

// A weak reference that reads as empty once its target is destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) { Reset(target); }
    Handle(T& target) { Reset(&target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) {
        Reset(other.get());
    }

    T* get() const { return life && life->target ? ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }

    void Reset(T* target = nullptr) {
        ptr = target;
        life = target ? static_cast<const Object*>(target)->lifeline() : nullptr;
    }

private:
    std::shared_ptr<Lifeline> life;
    T* ptr = nullptr;
};

}  // namespace engine
