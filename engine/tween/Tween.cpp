/*
 * Plays timed animations, delayed calls and sequences from one list that the frame loop walks. The
 * factories add each new tween to it; Frame passes a time step to Advance, Goto moves the tween to
 * an absolute position and runs loops and callbacks, and ApplyAt either writes an eased value or
 * moves a sequence's children, which go through Goto in turn. A child leaves the list at the next
 * Compact and is then held by its sequence. Kill marks and notifies while Release drops the
 * contents later, so code that continues after a user callback first checks `killed`.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SmallBlocks.h"
#include "engine/core/Time.h"

namespace engine {

// Drives every top-level tween from the frame loop. Registered with the runtime by the first tween.
class TweenSystem final : public System {
public:
    static TweenSystem& Get() {
        static TweenSystem system;
        return system;
    }

    void Add(const TweenRef& t) {
        if (!registered) {
            Runtime::AddSystem(this);
            registered = true;
            // A busy volley's shakes, fades and shrinking projectiles fit from the start.
            tweens.reserve(1024);
        }
        tweens.push_back(t);
    }

    void Frame() override {
        const int frame = Time::frameCount();
        const float dt = Time::deltaTime(), unscaledDt = Time::unscaledDeltaTime();
        // Tweens made by callbacks land past `n` and wait for the next frame anyway.
        for (size_t i = 0, n = tweens.size(); i < n; ++i) {
            // Refers to the tween itself, not to its list slot: a callback may create tweens and
            // make the vector reallocate, which moves the slots but not the tweens.
            Tween& t = *tweens[i];
            // A tween created in frame 7 is skipped in frame 7 and first moves in frame 8.
            if (t.killed || t.nested || t.paused || t.createdFrame >= frame) continue;
            t.Advance(t.unscaled ? unscaledDt : dt);
        }
        Compact();
    }

    // Children are passed over here; a linked child notices the loss of its object in its own
    // Goto. OnKill may add tweens during the loop, hence the index and the fixed count.
    void OnObjectDestroyed(GameObject& object) override {
        for (size_t i = 0, n = tweens.size(); i < n; ++i) {
            Tween& t = *tweens[i];
            if (!t.killed && !t.nested && t.linked && t.link.get() == &object) t.Kill();
        }
    }

    // Reset: objects are already gone, so no callback may run.
    void Clear() override {
        for (auto& t : tweens) t->Release();
        tweens.clear();
    }

    // Dead tweens stay listed until here, so nothing is freed while one of its callbacks runs.
    void Compact() {
        // Releasing comes before erasing because a callback may hold a handle to its own tween.
        // Erasing alone would leave that cycle alive.
        for (size_t i = 0; i < tweens.size(); ++i)
            if (tweens[i]->killed && !tweens[i]->nested) tweens[i]->Release();
        // Nested tweens are dropped without Release, since their sequence still plays them.
        std::erase_if(tweens, [](const TweenRef& t) { return t->killed || t->nested; });
    }

    // Tweens that callbacks create during the loop lie past `n` and are neither killed nor
    // counted, even when they share the target.
    int KillTarget(const void* target, bool complete) {
        if (!target) return 0;
        int count = 0;
        for (size_t i = 0, n = tweens.size(); i < n; ++i) {
            Tween& t = *tweens[i];
            if (!t.killed && !t.nested && t.target == target) {
                ++count;
                t.Kill(complete);
            }
        }
        return count;
    }

    void KillAll() {
        for (size_t i = 0, n = tweens.size(); i < n; ++i)
            if (!tweens[i]->nested) tweens[i]->Kill();
    }

    int ActiveCount() const {
        int count = 0;
        for (const TweenRef& t : tweens)
            if (!t->killed && !t->nested) ++count;
        return count;
    }

    std::vector<TweenRef> tweens;
    bool registered = false;
};

Tween::Tween(Key, std::unique_ptr<TweenDriver> animated, float seconds, bool sequence)
    : driver(std::move(animated)), duration(std::max(0.0f, seconds)), isSequence(sequence) {
    createdFrame = Time::frameCount();
}

Tween::~Tween() = default;

// Blocks are returned by size, so drivers have to be allocated and freed through this pair.
void* TweenDriver::operator new(std::size_t size) { return SmallBlocks::Take(size); }
void TweenDriver::operator delete(void* block, std::size_t) noexcept { SmallBlocks::Give(block); }

TweenRef Tween::Create(std::unique_ptr<TweenDriver> animated, float seconds) {
    // The constructor is public so that allocate_shared can call it, but the private Key keeps
    // outside code from doing so. Tween and reference count share one small block.
    auto t = std::allocate_shared<Tween>(SmallBlockAllocator<Tween>{}, Key{}, std::move(animated), seconds, false);
    TweenSystem::Get().Add(t);
    return t;
}

TweenRef Tween::CreateSequence() {
    auto t = std::allocate_shared<Tween>(SmallBlockAllocator<Tween>{}, Key{}, nullptr, 0.0f, true);
    TweenSystem::Get().Add(t);
    return t;
}

// A tween with no length whose delay is the whole wait. On its own, it reaches its end when the
// delay has passed and Finish runs the function; with a delay of 0 that is its first move.
TweenRef Tween::CreateCall(float delaySeconds, std::function<void()> fn) {
    auto t = std::allocate_shared<Tween>(SmallBlockAllocator<Tween>{}, Key{}, nullptr, 0.0f, false);
    t->delay = std::max(0.0f, delaySeconds);
    t->action = std::move(fn);
    TweenSystem::Get().Add(t);
    return t;
}

Tween& Tween::SetEase(Ease value) {
    ease = value;
    return *this;
}

// Place has already counted a child's delay and loops in the sequence's duration, so changing them
// afterwards would put the two out of step. Warns for children only; a tween that has already
// moved ignores the change silently.
bool Tween::TimingFixed() const {
    if (nested) Log::Warning("Tween: a child's timing is fixed once it is in a sequence");
    return nested || position >= 0;
}

Tween& Tween::SetDelay(float seconds) {
    if (!TimingFixed()) delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (TimingFixed()) return *this;
    // Any negative count means endless and 0 becomes 1.
    loops = count < 0 ? -1 : std::max(1, count);
    loopType = type;
    return *this;
}

Tween& Tween::SetRelative(bool value) {
    // The flag is read once, by Begin at the start, so a later change could have no effect.
    if (!started) relative = value;
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
    unscaled = unscaledTime;
    return *this;
}

Tween& Tween::SetTarget(const void* value) {
    target = value;
    return *this;
}

Tween& Tween::SetLink(GameObject& object) {
    if (killed) return *this;
    link = Handle<GameObject>(object);
    linked = true;
    return *this;
}

// A dead tween keeps no callbacks: one capturing its own handle would never be freed.
Tween& Tween::OnStart(std::function<void()> fn) {
    if (!killed) onStart = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (!killed) onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
    if (!killed) onStepComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (!killed) onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
    if (!killed) onKill = std::move(fn);
    return *this;
}

Tween& Tween::Pause() {
    paused = true;
    return *this;
}

Tween& Tween::Play() {
    paused = false;
    return *this;
}

// Position leaves -1 on the first move, so a sequence still waiting in its delay already counts as
// started.
bool Tween::Editable(const char* what) const {
    if (!isSequence) {
        Log::Warning(std::string("Tween: ") + what + " needs a sequence");
        return false;
    }
    if (killed || position >= 0) {
        Log::Warning(std::string("Tween: ") + what + " on a sequence that already started or died");
        return false;
    }
    return true;
}

// Searches nested sequences as well. Place uses it to refuse a child that already holds this
// sequence, which would otherwise recurse without end.
bool Tween::Contains(const Tween* other) const {
    for (const Entry& e : entries)
        if (e.tween && (e.tween.get() == other || e.tween->Contains(other))) return true;
    return false;
}

bool Tween::Place(double at, const TweenRef& child) {
    if (!Editable("adding a tween")) return false;
    if (!child || child.get() == this || child->killed || child->nested || child->position >= 0 ||
        child->Contains(this)) {
        Log::Warning("Tween: a sequence only takes a fresh tween that is in no other sequence");
        return false;
    }
    if (child->loops < 0) {
        Log::Warning("Tween: endless loops inside a sequence play once");
        child->loops = 1;
    }
    // From here on Frame skips the child, even before Compact takes it off the list.
    child->nested = true;
    at = std::max(0.0, at);
    entries.push_back({at, child, {}});
    // Grows only when the child ends later than everything so far. In a sequence of 1 s, a 0.5 s
    // child placed at 0.8 extends it to 1.3, while one placed at 0.2 leaves it at 1.
    duration = std::max(duration, at + child->Span());
    return true;
}

Tween& Tween::Append(const TweenRef& child) {
    // Read before Place, which may extend the duration. Appending 1 s and then 2 s, then joining
    // 0.5 s, puts the last two both at 1 and makes the sequence 3 s long.
    const double at = duration;
    if (Place(at, child)) lastPlaced = at;
    return *this;
}

Tween& Tween::Join(const TweenRef& child) {
    Place(lastPlaced, child);
    return *this;
}

Tween& Tween::Insert(float at, const TweenRef& child) {
    if (Place(at, child)) lastPlaced = std::max(0.0f, at);
    return *this;
}

Tween& Tween::Append(Tween& child) {
    return Append(child.shared_from_this());
}
Tween& Tween::Join(Tween& child) {
    return Join(child.shared_from_this());
}
Tween& Tween::Insert(float at, Tween& child) {
    return Insert(at, child.shared_from_this());
}

Tween& Tween::AppendInterval(float seconds) {
    if (Editable("AppendInterval")) duration += std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::AppendCallback(std::function<void()> fn) {
    // The null tween marks the entry as a callback. lastPlaced stays put, so a later Join still
    // lines up with the last placed tween.
    if (Editable("AppendCallback")) entries.push_back({duration, nullptr, std::move(fn)});
    return *this;
}

Tween& Tween::InsertCallback(float at, std::function<void()> fn) {
    if (!Editable("InsertCallback")) return *this;
    const double when = std::max(0.0f, at);
    entries.push_back({when, nullptr, std::move(fn)});
    duration = std::max(duration, when);
    return *this;
}

// A delay of 0.5 with three loops of 2 s gives 6.5. With no duration the loop count is ignored and
// the delay alone remains, even for a negative count.
double Tween::Span() const {
    if (Endless()) return std::numeric_limits<double>::infinity();
    return delay + (duration > 0 ? duration * loops : 0.0);
}

float Tween::Elapsed() const {
    return static_cast<float>(std::max(0.0, position - delay));
}
float Tween::Duration() const {
    return static_cast<float>(duration);
}
int Tween::CompletedLoops() const {
    if (position < 0) return 0;
    if (!Endless() && position >= Span()) return duration > 0 ? loops : 1;
    return static_cast<int>(loop);
}

bool Tween::LinkAlive() const {
    const GameObject* o = link.get();
    return o && !o->IsDestroying();
}

void Tween::Advance(float dt) {
    // The max turns the unplayed position of -1 into 0, so the first step is not a second short.
    double t = std::max(position, 0.0) + dt;
    // Frame steps in float don't add up exactly: 60 steps of 1/60 must finish a one-second tween.
    const double span = Span();
    if (t > span - 1e-5) t = span;
    Goto(t, true);
}

// Moves to an absolute time in either direction; a looping parent uses this to rewind its
// children. `fire` lets sequence callbacks run and is false for silent rewinds.
void Tween::Goto(double t, bool fire) {
    if (killed) return;
    if (linked && !LinkAlive()) {
        Kill();
        return;
    }
    const double span = Span();
    t = std::clamp(t, 0.0, span);
    // The initial -1 differs from 0, so a first move to 0 still gets through and can start, or
    // even finish, a tween of no length.
    if (t == position) return;
    const double previous = position;
    position = t;

    if (t < delay) {
        // Rewound into the delay by a looping sequence: show the start again.
        if (started) {
            loop = 0;
            ApplyAt(0, 0, false);
            cursor = -1;
        }
        return;
    }
    if (!started) {
        started = true;
        // Begin reads the start value here, after the delay, so changes made to the object while
        // waiting are taken into account.
        if (driver && driver->Alive()) driver->Begin(relative);
        if (onStart) {
            onStart();
            if (killed) return;
        }
    }

    const double p = t - delay;
    long long goal = 0;
    double q = 0;
    if (duration > 0) {
        // Splits the time into a loop index and a place within that loop. With three loops of 2 s,
        // p = 4.5 gives loop 2 at 0.5. At p = 6 the index would be 3, so it is held at loop 2 with
        // q = 2, showing the end and not a new start.
        goal = static_cast<long long>(std::floor(p / duration));
        q = p - static_cast<double>(goal) * duration;
        if (!Endless() && goal >= loops) {
            goal = loops - 1;
            q = duration;
        }
    }
    if (goal > loop) {
        // A huge step over tiny loops: the skipped loops would look the same anyway.
        loop = std::max(loop, goal - 1000);
        while (loop < goal) {
            // Plays each passed loop to its end, so a long frame doesn't skip the sequence
            // callbacks or OnStepComplete of the loops it crosses.
            ApplyAt(loop, duration, fire);
            if (killed) return;
            if (onStepComplete) {
                onStepComplete();
                if (killed) return;
            }
            ++loop;
            // Rewinds silently, then puts the playhead back before the start so that callbacks at
            // time 0 fire again. Yoyo needs neither, as its next loop begins where this one ended.
            if (loopType == LoopType::Restart) {
                ApplyAt(loop, 0, false);
                if (killed) return;
                cursor = -1;
            }
        }
    } else if (goal < loop) {
        loop = goal;
    }
    ApplyAt(loop, q, fire);
    if (killed) return;
    if (onUpdate) {
        onUpdate();
        if (killed) return;
    }

    // True only on the move that reaches the end.
    if (t >= span && previous < span) {
        if (onStepComplete) {
            onStepComplete();
            if (killed) return;
        }
        // A child is not killed at its end, because a looping sequence may rewind and play it
        // again. Its OnComplete can therefore run once per pass.
        if (!nested) {
            Finish();
        } else if (onComplete) {
            onComplete();
        }
    }
}

void Tween::ApplyAt(long long loopIndex, double q, bool fire) {
    // Odd loops of a yoyo run backwards: with a duration of 2, q = 0.5 maps to 1.5.
    const double mapped = loopType == LoopType::Yoyo && (loopIndex & 1) ? duration - q : q;
    if (isSequence) {
        MoveChildren(mapped, fire);
        return;
    }
    if (!driver || !driver->Alive()) return;
    // Without a duration there is nothing to divide by, so the end value is written at once.
    const float progress = duration > 0 ? static_cast<float>(mapped / duration) : 1.0f;
    driver->Apply(EaseValue(ease, progress));
}

void Tween::MoveChildren(double to, bool fire) {
    const bool forward = to >= cursor;
    // The entries can't change under this loop: Editable refuses additions once the sequence has
    // moved.
    const size_t n = entries.size();
    for (size_t k = 0; k < n; ++k) {
        // Backwards in reverse order, so where children share a property the earliest one wins.
        Entry& e = entries[forward ? k : n - 1 - k];
        if (e.tween) {
            Tween& child = *e.tween;
            const double local = to - e.at;
            // A child the playhead hasn't reached is left alone, so its start value isn't read
            // early. One that has moved is sent back to 0 when the playhead passes before it.
            if (child.killed || (local < 0 && child.position < 0)) continue;
            child.Goto(std::max(local, 0.0), fire);
        } else if (fire && e.callback) {
            // The point arrived at counts and the point left doesn't, so stopping exactly on a
            // callback fires it once. Moving 0.4 to 0.5 fires one at 0.5; moving on to 0.6
            // doesn't.
            const bool crossed = forward ? cursor < e.at && e.at <= to : to <= e.at && e.at < cursor;
            if (crossed) e.callback();
        }
        if (killed) return;
    }
    cursor = to;
}

void Tween::Finish() {
    // Keeps Complete, when called from the action or OnComplete, from entering Finish a second
    // time.
    finishing = true;
    if (action) {
        action();
        if (killed) return;
    }
    if (onComplete) {
        onComplete();
        if (killed) return;
    }
    Kill();
}

void Tween::Complete() {
    if (killed || nested || finishing) return;
    if (Endless()) {
        // Makes sure the tween has started, so Begin has read the start value before the end of a
        // loop is applied. Goto can't be used for the jump itself, as the span is infinite.
        if (position < delay) Goto(delay, true);
        if (killed) return;
        loop = 0;
        ApplyAt(0, duration, true);
        if (killed) return;
        position = Span();
    } else {
        Goto(Span(), true);
        // Goto finishes it unless it was already standing at its end.
    }
    if (!killed && !finishing) Finish();
}

void Tween::Kill(bool complete) {
    if (killed) return;
    // While the tween is finishing, Complete returns at once and this becomes a plain kill.
    if (complete && !nested) {
        Complete();
        if (killed) return;
    }
    // Set before any callback runs, so a Kill from OnKill returns at the first test and OnKill
    // runs once. Children die before the sequence's own OnKill.
    killed = true;
    for (Entry& e : entries)
        if (e.tween) e.tween->Kill();
    if (onKill) onKill();
}

// Runs no callbacks. Handles kept by game code stay valid and read as inactive, while clearing the
// functions frees whatever they captured.
void Tween::Release() {
    killed = true;
    driver.reset();
    onStart = onUpdate = onStepComplete = onComplete = onKill = action = nullptr;
    for (Entry& e : entries)
        if (e.tween) e.tween->Release();
    entries.clear();
}

namespace Tweens {

int Kill(const void* target, bool complete) {
    return TweenSystem::Get().KillTarget(target, complete);
}
void KillAll() {
    TweenSystem::Get().KillAll();
}
int ActiveCount() {
    return TweenSystem::Get().ActiveCount();
}

}  // namespace Tweens

}  // namespace engine
