/*
 * Builds tweens by pairing a duration with a driver that knows how to write one property. A
 * driver's Begin settles the start value and, where that applies, a relative end; Apply then turns
 * progress into a value and writes it. ValueDriver and FloatDriver work through callbacks. The
 * other drivers hold a handle to a Transform and dereference it untested in Begin and Apply, so
 * Alive must be true before either runs. The Transform shortcuts also set the tween's target and
 * link it to the object.
 */
#include "engine/tween/Tweens.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SmallBlocks.h"

namespace engine {

namespace {

// Unclamped, so overshooting eases overshoot the value too.
float Interp(float a, float b, float t) {
    return a + (b - a) * t;
}
Vector2 Interp(const Vector2& a, const Vector2& b, float t) {
    return a + (b - a) * t;
}
Vector3 Interp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}
Color Interp(const Color& a, const Color& b, float t) {
    return {Interp(a.r, b.r, t), Interp(a.g, b.g, t), Interp(a.b, b.b, t), Interp(a.a, b.a, t)};
}
// A quaternion and its negative are the same rotation, so b is flipped when the dot product is
// negative to take the shorter arc. Normalizing keeps rounding from leaving a result that is not a
// unit rotation.
Quaternion Interp(const Quaternion& a, const Quaternion& b, float t) {
    const Quaternion near = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(glm::slerp(a, near, t));
}

// Lands exactly on the end value, where a + (b - a) * 1 could be off by a rounding step.
template <class T>
T Between(const T& a, const T& b, float t) {
    // Only an exact 1 takes the shortcut. An ease that overshoots to 1.1 still goes through
    // Interp, giving about 11 between 0 and 10.
    return t == 1.0f ? b : Interp(a, b, t);
}

// The Offset overloads turn a relative end into an absolute one, which can only happen in Begin,
// once the start is known.
float Offset(float from, float by) {
    return from + by;
}
Vector2 Offset(const Vector2& from, const Vector2& by) {
    return from + by;
}
Vector3 Offset(const Vector3& from, const Vector3& by) {
    return from + by;
}
Color Offset(const Color& from, const Color& by) {
    return {from.r + by.r, from.g + by.g, from.b + by.b, from.a + by.a};
}
// The product applies `by` first and `from` after it, so a relative rotation turns about the
// object's own axes as they stood at the start.
Quaternion Offset(const Quaternion& from, const Quaternion& by) {
    return glm::normalize(from * by);
}

// A value reached through a getter and a setter.
template <class T>
class ValueDriver final : public TweenDriver {
public:
    // Both ends begin as `end`, so with no getter a tween that is not relative hands out the end
    // value from its first Apply on.
    ValueDriver(std::function<T()> g, std::function<void(T)> s, T end)
        : get(std::move(g)), set(std::move(s)), from(end), to(end) {}
    void Begin(bool relative) override {
        if (get) from = get();
        // Overwrites the amount with the absolute end: a start of 3 and a relative 5 give 8. A
        // second relative Begin would add the value current by then on top.
        if (relative) to = Offset(from, to);
    }
    void Apply(float progress) override {
        if (set) set(Between(from, to, progress));
    }

private:
    std::function<T()> get;
    std::function<void(T)> set;
    T from, to;
};

class FloatDriver final : public TweenDriver {
public:
    FloatDriver(float a, float b, std::function<void(float)> fn) : from(a), to(b), onValue(std::move(fn)) {}
    // The start was fixed at creation, so nothing is read here; a relative tween from 2 to 5 ends
    // at 7.
    void Begin(bool relative) override {
        if (relative) to = from + to;
    }
    void Apply(float progress) override {
        if (onValue) onValue(Between(from, to, progress));
    }

private:
    float from, to;
    std::function<void(float)> onValue;
};

// A transform's property; the handle keeps it from writing to a destroyed transform.
template <class T>
class TransformDriver final : public TweenDriver {
public:
    using Getter = T (*)(const Transform&);
    using Setter = void (*)(Transform&, const T&);
    // The accessors are plain function pointers and carry no state: whatever they need beyond the
    // Transform has to be in their type, as the axis is in WorldAxis<0>.
    TransformDriver(Transform& t, Getter g, Setter s, T end)
        : target(t), get(g), set(s), from(end), to(end) {}
    bool Alive() const override { return static_cast<bool>(target); }
    void Begin(bool relative) override {
        from = get(*target);
        if (relative) to = Offset(from, to);
    }
    void Apply(float progress) override { set(*target, Between(from, to, progress)); }

private:
    Handle<Transform> target;
    Getter get;
    Setter set;
    T from, to;
};

using VectorGetter = Vector3 (*)(const Transform&);
using VectorSetter = void (*)(Transform&, const Vector3&);

// Adds a decaying sine to the start value. The accessors decide which vector is punched, so scale
// and position share this class.
class PunchDriver final : public TweenDriver {
public:
    PunchDriver(Transform& t, VectorGetter g, VectorSetter s, Vector3 amount, int swings, float elastic)
        : target(t),
          get(g),
          set(s),
          punch(amount),
          vibrato(std::max(1, swings)),
          elasticity(Mathf::Clamp01(elastic)) {}
    bool Alive() const override { return static_cast<bool>(target); }
    // The motion returns to where it began, so a relative flag has no end to change.
    void Begin(bool) override { start = get(*target); }
    void Apply(float progress) override {
        // Past 1 the factor 1 - t would turn negative and the swings would grow again, so an
        // overshooting ease is cut off here.
        const float t = Mathf::Clamp01(progress);
        if (t >= 1) {
            set(*target, start);
            return;
        }
        // The sine makes `vibrato` full periods, and 1 - t shrinks them. With vibrato 10 and
        // elasticity 0.5, t = 0.025 is a positive peak at 0.975 of the punch, and t = 0.075 is a
        // negative one at 0.5 * 0.925 = 0.4625 on the other side.
        float swing = std::sin(2 * Mathf::PI * static_cast<float>(vibrato) * t);
        if (swing < 0) swing *= elasticity;
        set(*target, start + punch * (swing * (1 - t)));
    }

private:
    Handle<Transform> target;
    VectorGetter get;
    VectorSetter set;
    Vector3 punch;
    int vibrato;
    float elasticity;
    Vector3 start{0, 0, 0};
};

// Every camera shake makes one of these; kept blocks spare the heap.
using ShakePoints = std::vector<Vector3, SmallBlockAllocator<Vector3>>;

// Plays back a path drawn beforehand, so Apply uses no random numbers and the same progress gives
// the same offset. The path needs at least two points; ShakePath makes three or more.
class ShakeDriver final : public TweenDriver {
public:
    ShakeDriver(Transform& t, ShakePoints path, bool snap)
        : target(t), points(std::move(path)), snapping(snap) {}
    bool Alive() const override { return static_cast<bool>(target); }
    void Begin(bool) override { start = target->localPosition(); }
    void Apply(float progress) override {
        const float t = Mathf::Clamp01(progress);
        // This return also guards the lookup below: at t = 1 the index would be the last point,
        // and i + 1 would lie past the end.
        if (t >= 1) {
            target->SetLocalPosition(start);
            return;
        }
        // With 11 points, t = 0.25 gives along = 2.5, which is halfway between points 2 and 3.
        const float along = t * static_cast<float>(points.size() - 1);
        const size_t i = static_cast<size_t>(along);
        Vector3 v = start + Interp(points[i], points[i + 1], along - static_cast<float>(i));
        // Rounds the final position, not the offset, so a start off the whole units still snaps.
        // The last step writes the start unrounded.
        if (snapping) v = Vector3(Mathf::Round(v.x), Mathf::Round(v.y), Mathf::Round(v.z));
        target->SetLocalPosition(v);
    }

private:
    Handle<Transform> target;
    ShakePoints points;  // offsets from the start at even times; zero at both ends
    bool snapping;
    Vector3 start{0, 0, 0};
};

// A unit vector. Draws too close to zero are thrown away because dividing by their length would
// blow up rounding errors; after 16 of those a fixed axis ends the loop.
Vector3 RandomDirection() {
    for (int i = 0; i < 16; ++i) {
        const Vector3 v = Random::insideUnitSphere();
        const float len = glm::length(v);
        if (len > 1e-3f) return v / len;
    }
    return Vector3(1, 0, 0);
}

ShakePoints ShakePath(float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    // Vibrato counts per second: 10 over 0.5 seconds gives 5 segments and 6 points. The minimum of
    // 2 leaves one point between the ends, so even a very short shake moves.
    const int segments = std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
    const float maxTurn = Mathf::Clamp(randomness, 0.0f, 180.0f);
    ShakePoints points(static_cast<size_t>(segments) + 1, Vector3(0));
    Vector3 dir = RandomDirection();
    // The first and last points are skipped and keep the zero they were filled with, which makes
    // the path leave from and return to the start without a jump.
    for (int k = 1; k < segments; ++k) {
        if (k > 1) {
            // Roughly back where it came from, turned by up to `randomness` degrees.
            const Vector3 back = -dir;
            // The cross product gives an axis at right angles to `back`, so the turn angle is the
            // full angle away from straight back.
            Vector3 axis = glm::cross(back, RandomDirection());
            // A random direction nearly parallel to `back` yields no usable axis, so up is tried
            // instead. That fails too when `back` is itself vertical, and then the x axis is at
            // right angles to it.
            if (glm::length(axis) < 1e-3f) axis = glm::cross(back, Vector3(0, 1, 0));
            if (glm::length(axis) < 1e-3f) axis = Vector3(1, 0, 0);
            dir = glm::normalize(AngleAxis(Random::Range(-maxTurn, maxTurn), axis) * back);
        }
        // With 5 segments the inner points get 0.8, 0.6, 0.4 and 0.2 of the strength.
        const float fade = fadeOut ? 1 - static_cast<float>(k) / static_cast<float>(segments) : 1;
        points[static_cast<size_t>(k)] = dir * (strength * fade);
    }
    return points;
}

// T is deduced from `to` alone, since the accessor types depend on it. A float end therefore
// selects TransformDriver<float>, and the accessors must match that type exactly, which is why the
// setters take even a float by const reference.
template <class T>
TweenRef OnTransform(Transform& t, typename TransformDriver<T>::Getter get,
                     typename TransformDriver<T>::Setter set, T to, float duration) {
    TweenRef tween = Tween::Create(std::make_unique<TransformDriver<T>>(t, get, set, to), duration);
    tween->SetTarget(&t).SetLink(t.gameObject());
    return tween;
}

template <int Axis>
float WorldAxis(const Transform& t) {
    return t.position()[Axis];
}
// Reads the position afresh on each write and replaces one component, so tweens on different axes,
// or other code moving the object, do not undo each other.
template <int Axis>
void SetWorldAxis(Transform& t, const float& v) {
    Vector3 p = t.position();
    p[Axis] = v;
    t.SetPosition(p);
}
template <int Axis>
float LocalAxis(const Transform& t) {
    return t.localPosition()[Axis];
}
// The same read and replace in the parent's space.
template <int Axis>
void SetLocalAxis(Transform& t, const float& v) {
    Vector3 p = t.localPosition();
    p[Axis] = v;
    t.SetLocalPosition(p);
}

Vector3 WorldPosition(const Transform& t) {
    return t.position();
}
void SetWorldPosition(Transform& t, const Vector3& v) {
    t.SetPosition(v);
}
Vector3 LocalPosition(const Transform& t) {
    return t.localPosition();
}
void SetLocalPosition(Transform& t, const Vector3& v) {
    t.SetLocalPosition(v);
}
Vector3 LocalScale(const Transform& t) {
    return t.localScale();
}
void SetLocalScale(Transform& t, const Vector3& v) {
    t.SetLocalScale(v);
}
Quaternion WorldRotation(const Transform& t) {
    return t.rotation();
}
void SetWorldRotation(Transform& t, const Quaternion& q) {
    t.SetRotation(q);
}
Quaternion LocalRotation(const Transform& t) {
    return t.localRotation();
}
void SetLocalRotation(Transform& t, const Quaternion& q) {
    t.SetLocalRotation(q);
}

}  // namespace

namespace Tweens {

TweenRef To(std::function<float()> get, std::function<void(float)> set, float to, float duration) {
    return Tween::Create(std::make_unique<ValueDriver<float>>(std::move(get), std::move(set), to), duration);
}
TweenRef To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to, float duration) {
    return Tween::Create(std::make_unique<ValueDriver<Vector2>>(std::move(get), std::move(set), to),
                         duration);
}
TweenRef To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to, float duration) {
    return Tween::Create(std::make_unique<ValueDriver<Vector3>>(std::move(get), std::move(set), to),
                         duration);
}
TweenRef To(std::function<Quaternion()> get, std::function<void(Quaternion)> set, Quaternion to,
            float duration) {
    return Tween::Create(std::make_unique<ValueDriver<Quaternion>>(std::move(get), std::move(set), to),
                         duration);
}
TweenRef To(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration) {
    return Tween::Create(std::make_unique<ValueDriver<Color>>(std::move(get), std::move(set), to), duration);
}

TweenRef Float(float from, float to, float duration, std::function<void(float)> onValue) {
    return Tween::Create(std::make_unique<FloatDriver>(from, to, std::move(onValue)), duration);
}

TweenRef DelayedCall(float delay, std::function<void()> fn) {
    return Tween::CreateCall(delay, std::move(fn));
}

TweenRef Sequence() {
    return Tween::CreateSequence();
}

TweenRef DOMove(Transform& t, Vector3 to, float d) {
    return OnTransform(t, WorldPosition, SetWorldPosition, to, d);
}
TweenRef DOMoveX(Transform& t, float to, float d) {
    return OnTransform(t, WorldAxis<0>, SetWorldAxis<0>, to, d);
}
TweenRef DOMoveY(Transform& t, float to, float d) {
    return OnTransform(t, WorldAxis<1>, SetWorldAxis<1>, to, d);
}
TweenRef DOMoveZ(Transform& t, float to, float d) {
    return OnTransform(t, WorldAxis<2>, SetWorldAxis<2>, to, d);
}
TweenRef DOLocalMove(Transform& t, Vector3 to, float d) {
    return OnTransform(t, LocalPosition, SetLocalPosition, to, d);
}
TweenRef DOLocalMoveX(Transform& t, float to, float d) {
    return OnTransform(t, LocalAxis<0>, SetLocalAxis<0>, to, d);
}
TweenRef DOLocalMoveY(Transform& t, float to, float d) {
    return OnTransform(t, LocalAxis<1>, SetLocalAxis<1>, to, d);
}
TweenRef DOLocalMoveZ(Transform& t, float to, float d) {
    return OnTransform(t, LocalAxis<2>, SetLocalAxis<2>, to, d);
}
TweenRef DOScale(Transform& t, Vector3 to, float d) {
    return OnTransform(t, LocalScale, SetLocalScale, to, d);
}
TweenRef DOScale(Transform& t, float uniform, float d) {
    return DOScale(t, Vector3(uniform), d);
}
// The angles become a single quaternion before the tween is made, so the path is one arc and the
// three angles are not animated separately.
TweenRef DORotate(Transform& t, Vector3 euler, float d) {
    return DORotateQuaternion(t, Euler(euler), d);
}
TweenRef DOLocalRotate(Transform& t, Vector3 euler, float d) {
    return DOLocalRotateQuaternion(t, Euler(euler), d);
}
TweenRef DORotateQuaternion(Transform& t, Quaternion to, float d) {
    return OnTransform(t, WorldRotation, SetWorldRotation, to, d);
}
TweenRef DOLocalRotateQuaternion(Transform& t, Quaternion to, float d) {
    return OnTransform(t, LocalRotation, SetLocalRotation, to, d);
}

// Linear replaces the default ease because PunchDriver shapes the motion itself; another ease
// would bunch the swings together in time.
TweenRef DOPunchScale(Transform& t, Vector3 punch, float d, int vibrato, float elasticity) {
    TweenRef tween = Tween::Create(
        std::make_unique<PunchDriver>(t, LocalScale, SetLocalScale, punch, vibrato, elasticity), d);
    tween->SetEase(Ease::Linear).SetTarget(&t).SetLink(t.gameObject());
    return tween;
}

TweenRef DOPunchPosition(Transform& t, Vector3 punch, float d, int vibrato, float elasticity) {
    TweenRef tween = Tween::Create(
        std::make_unique<PunchDriver>(t, LocalPosition, SetLocalPosition, punch, vibrato, elasticity), d);
    tween->SetEase(Ease::Linear).SetTarget(&t).SetLink(t.gameObject());
    return tween;
}

// The path is finished before the tween exists and is moved into the driver. Only the start
// position is left for Begin to read.
TweenRef DOShakePosition(Transform& t, float d, float strength, int vibrato, float randomness, bool snapping,
                         bool fadeOut) {
    auto path = ShakePath(d, strength, vibrato, randomness, fadeOut);
    TweenRef tween = Tween::Create(std::make_unique<ShakeDriver>(t, std::move(path), snapping), d);
    tween->SetEase(Ease::Linear).SetTarget(&t).SetLink(t.gameObject());
    return tween;
}

}  // namespace Tweens

}  // namespace engine
