/*
 * Implements the colour blend and the rotation helpers. Euler and ToEuler share one angle order,
 * so a change to the product in one needs a matching change to the matrix entries read in the
 * other.
 */
#include "engine/core/Math.h"

namespace engine {

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// glm::angleAxis without the sine and cosine of a zero angle, which are the half angle itself
// and 1: the same quaternion, bit for bit, for the turns about one axis most callers make.
static Quaternion TurnAbout(float angle, const Vector3& axis) {
    const float half = angle * 0.5f;
    if (half == 0) return Quaternion(1.0f, axis * half);
    return glm::angleAxis(angle, axis);
}

Quaternion Euler(const Vector3& d) {
    const Vector3 r = d * Mathf::Deg2Rad;
    Quaternion qx = TurnAbout(r.x, Vector3(1, 0, 0));
    Quaternion qy = TurnAbout(r.y, Vector3(0, 1, 0));
    Quaternion qz = TurnAbout(r.z, Vector3(0, 0, 1));
    return qy * qx * qz;
}

static float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // A tiny negative angle plus 360 can round to 360 itself, which would leave the range;
    // anything this close becomes 0. An input of -90 gives 270.
    if (a >= 359.9999f) a = 0;
    return a;
}

Vector3 ToEuler(const Quaternion& q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row].
    auto at = [&](int row, int col) { return m[col][row]; };
    // Rounding can push the entry just past 1, where asin would return NaN.
    const float sx = Mathf::Clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Near x = ±90 degrees, y and z turn about the same line and can't be told apart, so z is
        // set to 0 and y takes the whole turn. Angles (90, 30, 10) come back as (90, 20, 0), the
        // same rotation.
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0;
    }
    return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * Mathf::Deg2Rad, glm::normalize(axis));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    // No direction to look along: return the identity (w comes first).
    if (glm::length(forward) < 1e-6f) return Quaternion(1, 0, 0, 0);
    Vector3 f = glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    // Forward parallel to up leaves no sideways direction, so z stands in for up, and if forward
    // lies along z too, right is simply x.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vector3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = Vector3(1, 0, 0);
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, Mathf::Clamp01(t)));
}

Quaternion QuatLerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    // q and -q are the same rotation; flipping the sign makes the blend take the shorter way.
    Quaternion bb = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(Quaternion(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
                                     a.z + (bb.z - a.z) * t));
}

}  // namespace engine
