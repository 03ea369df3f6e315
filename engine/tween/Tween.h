#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class GameObject;

enum class LoopType { Restart, Yoyo };

// What a tweener animates. Begin reads the start value once, when the tween starts playing (after
// its delay); Apply writes the value for an eased progress (overshooting eases leave [0, 1]).
class TweenDriver {
public:
    virtual ~TweenDriver() = default;
    // Drivers come from SmallBlocks; the virtual destructor gives back the right size.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
    virtual void Begin(bool relative) = 0;  // `relative`: the end value is an offset from the start
    virtual void Apply(float progress) = 0;
    virtual bool Alive() const { return true; }  // false once the animated object is gone
};

class Tween;
using TweenRef = std::shared_ptr<Tween>;  // safe to keep after the tween ended: it reads inactive

// One tween or sequence, advanced once per frame after Update and coroutines, before LateUpdate.
//
// Frame rule: a tween only moves in frames that began after it was created. One made during frame N
// (in Update, a coroutine, or another tween's callback) first moves in frame N+1, by that frame's
// delta; one made between two Runtime::Step calls moves in the next Step.
//
// Life: a tween plays its delay, then its loops, runs OnComplete once and is killed (OnKill). Killing
// is safe from any callback, its own included; a dead tween ignores every call, never writes again and
// lets go of its callbacks at the end of the frame's tween pass. A tween linked to an object dies as
// soon as that object is marked for destruction. Runtime::Reset drops every tween without running
// callbacks (linked ones have already died with their objects).
//
// Sequences own their children: a child is driven only by its sequence, so Pause, Play, SetUpdate
// and Complete on it do nothing (Kill stops it), and an endless child plays once. A sequence has no
// ease of its own; its children keep theirs. A sequence can't change once it
// started playing. Time inside a sequence follows its loops: Restart rewinds its children (last to
// first, so the earliest start value wins), Yoyo plays them backwards. Sequence callbacks run each
// time the playhead crosses them while playing, in either direction, and on Complete.
class Tween final : public std::enable_shared_from_this<Tween> {
    struct Key {
        explicit Key() = default;
    };

public:
    Tween(Key, std::unique_ptr<TweenDriver> animated, float seconds, bool sequence);
    ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // A playing tween of `seconds` over `animated` (may be null: a pure timer).
    static TweenRef Create(std::unique_ptr<TweenDriver> animated, float seconds);
    static TweenRef CreateSequence();
    static TweenRef CreateCall(float delay, std::function<void()> fn);  // `fn` runs before OnComplete

    Tween& SetEase(Ease value);
    // Timing is fixed once the tween moved or joined a sequence. A delay plays once, before the
    // first loop; every loop replays from the same start value.
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);  // -1 endless
    Tween& SetRelative(bool value = true);      // the end value is an offset from the start value
    Tween& SetUpdate(bool unscaledTime);        // true: Time::unscaledDeltaTime, ignores the time scale
    Tween& SetTarget(const void* value);        // the key of Tweens::Kill(target)
    Tween& SetLink(GameObject& object);         // killed when `object` is destroyed; keeps playing while
                                                // it is inactive
    Tween& OnStart(std::function<void()> fn);   // after the delay, once the start value is read
    Tween& OnUpdate(std::function<void()> fn);  // after each move
    Tween& OnStepComplete(std::function<void()> fn);  // at the end of every loop
    Tween& OnComplete(std::function<void()> fn);      // once, after the last loop
    Tween& OnKill(std::function<void()> fn);          // once, when it dies (see Life above)
    Tween& Pause();
    Tween& Play();

    // Sequence building (warns and ignores on a plain tween or once the sequence started). A child
    // must be fresh: not yet played, not in another sequence.
    Tween& Append(const TweenRef& child);             // after everything so far
    Tween& Join(const TweenRef& child);               // with the last appended, joined or inserted
    Tween& Insert(float at, const TweenRef& child);   // at `at` seconds from the sequence's start
    Tween& AppendInterval(float seconds);             // a pause after everything so far
    Tween& AppendCallback(std::function<void()> fn);  // runs after everything so far
    Tween& InsertCallback(float at, std::function<void()> fn);
    // The same for a child configured inline: seq->Append(Tweens::DOMoveX(t, 1, 0.2f)->SetEase(...)).
    Tween& Append(Tween& child);
    Tween& Join(Tween& child);
    Tween& Insert(float at, Tween& child);

    // complete: jump to the end value and run OnComplete first (an endless tween shows the end of
    // a forward loop).
    void Kill(bool complete = false);
    void Complete();
    bool IsActive() const { return !killed; }
    bool IsPlaying() const { return !killed && !paused; }
    bool IsSequence() const { return isSequence; }
    float Elapsed() const;   // seconds played after the delay, all loops together
    float Duration() const;  // one loop
    int CompletedLoops() const;
    const void* Target() const { return target; }

private:
    friend class TweenSystem;

    struct Entry {
        double at = 0;
        TweenRef tween;                  // a child, or
        std::function<void()> callback;  // a sequence callback
    };

    bool Endless() const { return loops < 0 && duration > 0; }
    double Span() const;  // delay plus every loop; infinite when endless
    void Advance(float dt);
    void Goto(double t, bool fire);
    void ApplyAt(long long loopIndex, double q, bool fire);
    void MoveChildren(double to, bool fire);
    void Finish();
    bool Place(double at, const TweenRef& child);
    bool Contains(const Tween* other) const;
    bool LinkAlive() const;
    bool Editable(const char* what) const;
    bool TimingFixed() const;
    void Release();  // drops driver, callbacks and children: nothing can call into game code any more

    std::unique_ptr<TweenDriver> driver;
    std::vector<Entry> entries;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
    std::function<void()> action;  // a delayed call's own function, before OnComplete
    Handle<GameObject> link;
    const void* target = nullptr;
    double duration = 0;
    double delay = 0;
    double position = -1;  // seconds since the start, delay included; -1 before the first move
    double cursor = -1;    // a sequence's playhead inside the current loop; -1 before its start
    double lastPlaced = 0;
    long long loop = 0;
    int loops = 1;
    int createdFrame = 0;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    bool isSequence = false;
    bool relative = false;
    bool unscaled = false;
    bool paused = false;
    bool killed = false;
    bool started = false;
    bool finishing = false;
    bool nested = false;
    bool linked = false;
};

namespace Tweens {
// Kills every running tween whose target is `target` (never matches null); returns how many.
// Children inside sequences are not searched.
int Kill(const void* target, bool complete = false);
void KillAll();     // runs their OnKill
int ActiveCount();  // running tweens and sequences, children not counted
}  // namespace Tweens

}  // namespace engine
