#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "game/flow/InitObject.h"

// The dotted preview of a launch: dots placed along the flight of a point launched with a given
// velocity under the physics gravity, shrinking along the arc.
class Trajectory final : public InitObject {
public:
    int dotsNumber = 0;
    engine::Handle<engine::GameObject> dotsParent;
    engine::Template dotTemplate;  // one dot
    float dotSpacing = 0.1f;       // seconds of flight between two dots
    float dotMinScale = 0;
    float dotMaxScale = 1;
    std::vector<engine::Handle<engine::Transform>> dotsList;  // filled once
    engine::Vector3 pos{0, 0, 0};                             // the last point placed
    float timeStamp = 0;                                      // flight time of the last point placed
    engine::Matrix4 seenFrom{0};  // the camera's view and lens when the dots were last checked against the HUD

    void Awake() override;
    void StartObject() override;
    void UpdateObject() override;

    void PrepareDots();
    void UpdateDots(const engine::Vector3& ballPos, const engine::Vector2& forceApplied);
    // Places `dots` along the same arc; dot i sits at time (i + 1) x dotSpacing.
    static void UpdateDots(const engine::Vector3& ballPos, const engine::Vector2& forceApplied,
                           const std::vector<engine::Handle<engine::Transform>>& dots, float dotSpacing);
    // Dots that would sit under the HUD are switched off; the others on.
    void HideDotsUnderUI();
    void Show();
    void Hide();
    const std::vector<engine::Handle<engine::Transform>>& GetDots() const { return dotsList; }
    // The point of the arc at flight time t.
    static engine::Vector3 PointAt(const engine::Vector3& ballPos, const engine::Vector2& forceApplied,
                                   float t);

private:
    struct DotOnScreen {
        engine::GameObject* dot;  // valid for one HideDotsUnderUI call only
        engine::Vector2 at;
        float r;
        bool shown;  // in front of the camera and clear of the HUD so far
    };
    std::vector<DotOnScreen> dotsOnScreen;  // kept for its capacity
};
