#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Leaves a ribbon behind a moving object: records the object's world position after every
// frame while emitting; a point lives `time` seconds of game time. Fixed capacity: once full
// the oldest point is overwritten, so a long-lived trail never allocates.
class TrailRenderer final : public Component {
public:
    struct Point {
        Vector3 position;
        float time;  // game time it was recorded
    };
    static constexpr int kCapacity = 256;

    TrailRenderer();

    float time = 0.5f;        // seconds a point lives
    float startWidth = 0.2f;  // at the object
    float endWidth = 0;       // at the oldest point
    Color color = Color::White();
    float minVertexDistance = 0.1f;  // a new point only after moving this far

    bool emitting() const { return isEmitting; }  // records points while true
    void SetEmitting(bool value);
    void LateUpdate() override;

    void Clear() { head = count = 0; }
    void AddPosition(const Vector3& world);  // records now, as a frame would
    // Live points, 0 = oldest. Points older than `time` are not counted.
    int positionCount() const;
    const Point& GetPoint(int i) const;
    Vector3 GetPosition(int i) const { return GetPoint(i).position; }
    // Width at a point of the given age in seconds, from startWidth (new) to endWidth (old).
    float WidthAtAge(float age) const;

private:
    int OldestLive() const;  // ring index offset of the first live point
    std::vector<Point> ring;
    int head = 0;   // next slot to write
    int count = 0;  // stored points, live or expired
    bool isEmitting = true;
};

}  // namespace engine
