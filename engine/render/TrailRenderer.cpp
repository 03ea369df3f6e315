#include "engine/render/TrailRenderer.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

TrailRenderer::TrailRenderer() : ring(kCapacity) {}

void TrailRenderer::SetEmitting(bool value) {
    isEmitting = value;
    if (value) SetHooksAsleep(false);
}

void TrailRenderer::LateUpdate() {
    // Dropping expired points each frame keeps the readers' scans short.
    count -= OldestLive();
    if (!isEmitting) {
        // Spent: off the frame loop until it emits or is given a point again.
        if (count == 0) SetHooksAsleep(true);
        return;
    }
    const Vector3 p = transform().position();
    if (count > 0) {
        const Point& last = ring[static_cast<size_t>((head + kCapacity - 1) % kCapacity)];
        if (glm::distance(last.position, p) < minVertexDistance) return;
    }
    AddPosition(p);
}

void TrailRenderer::AddPosition(const Vector3& world) {
    SetHooksAsleep(false);
    count -= OldestLive();
    ring[static_cast<size_t>(head)] = {world, Time::time()};
    head = (head + 1) % kCapacity;
    if (count < kCapacity) ++count;
}

int TrailRenderer::OldestLive() const {
    const float now = Time::time();
    int skip = 0;
    while (skip < count) {
        const Point& p = ring[static_cast<size_t>((head - count + skip + 2 * kCapacity) % kCapacity)];
        // A point stamped in the future (the clock was reset) counts as expired too.
        if (now - p.time <= time && p.time <= now + 1e-4f) break;
        ++skip;
    }
    return skip;
}

int TrailRenderer::positionCount() const {
    return count - OldestLive();
}

const TrailRenderer::Point& TrailRenderer::GetPoint(int i) const {
    const int first = head - count + OldestLive();
    return ring[static_cast<size_t>((first + i + 2 * kCapacity) % kCapacity)];
}

float TrailRenderer::WidthAtAge(float age) const {
    const float t = time > 0 ? Mathf::Clamp01(age / time) : 1.0f;
    return Mathf::LerpUnclamped(startWidth, endWidth, t);
}

}  // namespace engine
