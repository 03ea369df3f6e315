/*
 * Draws a ballistic arc as a row of dots and keeps them off the HUD. PrepareDots builds the dots
 * once; UpdateDots places them from a start and a velocity, then runs HideDotsUnderUI, which
 * records the camera view in seenFrom. UpdateObject compares that record with the current view and
 * repeats the check when it differs. Visibility has two levels: Show and Hide switch the shared
 * parent, the HUD check switches single dots.
 */
#include "game/battle/Trajectory.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/UITree.h"

void Trajectory::Awake() { RegisterUpdate(); }

void Trajectory::StartObject() {
    PrepareDots();
    Hide();
}

// Shown dots stay put while the camera travels (the volley, the turn change): check them
// against the HUD again whenever the view changed, so none ends up over a panel.
void Trajectory::UpdateObject() {
    if (!dotsParent || !dotsParent->activeInHierarchy()) return;
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    // Must be the same product that HideDotsUnderUI stores, or the comparison would not match and
    // the check would run every frame.
    const engine::Matrix4 view = cam->projectionMatrix() * cam->worldToCameraMatrix();
    if (view == seenFrom) return;
    HideDotsUnderUI();
}

void Trajectory::PrepareDots() {
    // A filled list ends the call, so repeated calls do not double the dots, and a dotsNumber
    // changed later has no effect.
    if (!dotsList.empty() || dotsNumber <= 0) return;
    engine::Transform* holder = dotsParent ? &dotsParent->transform() : &transform();
    if (!dotTemplate.build)
        engine::Log::Warning("Trajectory " + gameObject().name +
                             ": no dot template, the dots are empty objects");
    dotsList.reserve(static_cast<size_t>(dotsNumber));
    float a = dotMaxScale;
    for (int i = 0; i < dotsNumber; ++i) {
        engine::GameObject& dot = dotTemplate.build ? engine::Instantiate(dotTemplate, holder)
                                                    : engine::Runtime::CreateObject("Dot", holder);
        dot.transform().SetLocalScale(engine::Vector3(a));
        dotsList.emplace_back(dot.transform());
        // With 4 dots, a top scale of 1 and a minimum of 0 the sizes run 1, 0.75, 0.5, 0.25.
        if (a > dotMinScale) a -= dotMaxScale / static_cast<float>(dotsNumber);
    }
}

engine::Vector3 Trajectory::PointAt(const engine::Vector3& ballPos, const engine::Vector2& forceApplied,
                                    float t) {
    const float g = glm::length(engine::Physics::gravity);
    // Only gravity's length is used, as a straight downward pull. With a length of 10, force (20,
    // 10) at t = 1 gives 20 along x and 10 - 5 = 5 up; z stays.
    return {ballPos.x + forceApplied.x * t, ballPos.y + forceApplied.y * t - 0.5f * g * t * t, ballPos.z};
}

void Trajectory::UpdateDots(const engine::Vector3& ballPos, const engine::Vector2& forceApplied,
                            const std::vector<engine::Handle<engine::Transform>>& dots, float spacing) {
    for (size_t i = 0; i < dots.size(); ++i)
        if (dots[i])
            dots[i]->SetPosition(PointAt(ballPos, forceApplied, spacing * static_cast<float>(i + 1)));
}

void Trajectory::UpdateDots(const engine::Vector3& ballPos, const engine::Vector2& forceApplied) {
    // A preview asked for before its start call still gets its dots.
    PrepareDots();
    UpdateDots(ballPos, forceApplied, dotsList, dotSpacing);
    HideDotsUnderUI();
    if (dotsList.empty()) return;
    timeStamp = dotSpacing * static_cast<float>(dotsList.size());
    pos = PointAt(ballPos, forceApplied, timeStamp);
}

void Trajectory::HideDotsUnderUI() {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    // Each dot's circle on the screen, once, all from one look at the camera.
    const engine::Camera::ScreenProjection screen = cam->screenProjection();
    seenFrom = screen.lens * screen.view;
    const engine::Vector3 up = cam->transform().up();
    dotsOnScreen.clear();
    engine::Vector2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    bool anyInFront = false;
    for (const auto& dot : dotsList) {
        if (!dot) continue;
        const engine::Vector3 centre = dot->position();
        const engine::Vector3 s = screen.WorldToScreenPoint(centre);
        if (s.z <= 0) {
            // A dot behind the camera has no usable screen position; it is listed so that it gets
            // switched off, but stays out of the bounds.
            dotsOnScreen.push_back({&dot->gameObject(), engine::Vector2(0), 0, false});
            continue;
        }
        // Projects a point half the dot's height above its centre, along the camera's up, so the
        // radius comes out in screen units at that depth.
        const float r = glm::distance(engine::Vector2(s),
                                      engine::Vector2(screen.WorldToScreenPoint(centre + up * dot->lossyScale().y * 0.5f)));
        dotsOnScreen.push_back({&dot->gameObject(), engine::Vector2(s), r, true});
        lo = glm::min(lo, engine::Vector2(s.x - r, s.y - r));
        hi = glm::max(hi, engine::Vector2(s.x + r, s.y + r));
        anyInFront = true;
    }
    // The HUD's panels are see-through: a dot behind one, even partly, would show through it.
    if (anyInFront)
        for (const engine::UITree::ShownRect& e : engine::UITree::ShownRects()) {
            // Most panels are nowhere near the arc.
            if (hi.x < e.lo.x || lo.x > e.hi.x || hi.y < e.lo.y || lo.y > e.hi.y) continue;
            // Tests the square around the circle, edges included: a dot at x 100 with r 5 touches
            // a panel starting at 104, since 105 >= 104, if the heights overlap too.
            for (DotOnScreen& d : dotsOnScreen)
                if (d.shown && d.at.x + d.r >= e.lo.x && d.at.x - d.r <= e.hi.x && d.at.y + d.r >= e.lo.y &&
                    d.at.y - d.r <= e.hi.y)
                    d.shown = false;
        }
    // Switched once each, to where it ends up.
    for (const DotOnScreen& d : dotsOnScreen) d.dot->SetActive(d.shown);
}

void Trajectory::Show() {
    if (dotsParent) dotsParent->SetActive(true);
}

void Trajectory::Hide() {
    if (dotsParent) dotsParent->SetActive(false);
}
