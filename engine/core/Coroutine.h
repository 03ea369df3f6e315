#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

using CoroutineId = uint64_t;

// What a suspended coroutine waits for.
struct WaitCondition {
    enum class Kind { NextFrame, GameTime, RealTime, Until };
    Kind kind = Kind::NextFrame;
    double at = 0;  // the time to reach, for GameTime and RealTime
    std::function<bool()> until;
};

// A timed sequence written as a C++20 coroutine; started and owned by a component.
class Coroutine final {
public:
    struct promise_type {
        WaitCondition wait;
        std::exception_ptr error;
        Coroutine get_return_object() { return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        // Frames come from SmallBlocks: starting a coroutine in a warm game does not touch the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using HandleType = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(HandleType h) : handle(h) {}
    Coroutine(Coroutine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            if (handle) handle.destroy();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    ~Coroutine() {
        if (handle) handle.destroy();
    }
    HandleType Release() { return std::exchange(handle, {}); }

private:
    HandleType handle;
};

namespace detail {
double GameTimeNow();
double RealTimeNow();
}  // namespace detail

struct WaitBase {
    WaitCondition condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::HandleType h) { h.promise().wait = condition; }
    void await_resume() const noexcept {}
};

// Resumes in the next frame.
struct NextFrame : WaitBase {
    NextFrame() { condition.kind = WaitCondition::Kind::NextFrame; }
};

// Resumes once the given seconds of scaled game time have passed.
struct WaitForSeconds : WaitBase {
    explicit WaitForSeconds(float seconds) {
        condition.kind = WaitCondition::Kind::GameTime;
        condition.at = detail::GameTimeNow() + seconds;
    }
};

// Resumes once the given seconds of unscaled time have passed.
struct WaitForSecondsRealtime : WaitBase {
    explicit WaitForSecondsRealtime(float seconds) {
        condition.kind = WaitCondition::Kind::RealTime;
        condition.at = detail::RealTimeNow() + seconds;
    }
};

// Resumes in the first frame in which the predicate holds (checked once per frame).
struct WaitUntil : WaitBase {
    explicit WaitUntil(std::function<bool()> predicate) {
        condition.kind = WaitCondition::Kind::Until;
        condition.until = std::move(predicate);
    }
};

}  // namespace engine
