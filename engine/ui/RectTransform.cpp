/*
 * Works out where an element lies from its anchors, pivot and offsets. Nothing is cached: rect and
 * LocalToScreen climb the parents on each call, so a changed parent takes effect at once.
 * LocalMatrix is one step of that climb, and the screen queries use the product of the steps or
 * its inverse.
 */
#include "engine/ui/RectTransform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

Affine Translate2(Vector2 t) {
    Affine m(1);
    m[2] = glm::vec3(t, 1);
    return m;
}

// The rotation about z and the x, y scale of a transform as one 2D map.
Affine RotateScale(const Transform& t) {
    // The columns of the map are where the scaled x and y axes land after the rotation; their z is
    // dropped.
    const Vector3 x = t.localRotation() * Vector3(t.localScale().x, 0, 0);
    const Vector3 y = t.localRotation() * Vector3(0, t.localScale().y, 0);
    Affine m(1);
    m[0] = glm::vec3(x.x, x.y, 0);
    m[1] = glm::vec3(y.x, y.y, 0);
    return m;
}

}  // namespace

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

bool RectTransform::IsCanvasRoot() const {
    const Canvas* c = GetComponent<Canvas>();
    return c && c->IsRoot();
}

Rect RectTransform::rect() const {
    if (IsCanvasRoot()) {
        // Pixels divided by the scale factor are canvas units: 2484 pixels at a factor of 2 make
        // 1242, centred on the origin.
        const float s = GetComponent<Canvas>()->scaleFactor();
        const float w = static_cast<float>(Screen::width) / s, h = static_cast<float>(Screen::height) / s;
        return {-w * 0.5f, -h * 0.5f, w, h};
    }
    // Without a parent RectTransform the anchors span nothing and sizeDelta alone is the size.
    Vector2 parentSize{0, 0};
    if (const RectTransform* p = parentRect()) {
        const Rect pr = p->rect();
        parentSize = {pr.width, pr.height};
    }
    // Anchors 0 to 1 in a parent 400 wide with a sizeDelta of -20 give 380.
    const Vector2 s = (anchorMax - anchorMin) * parentSize + sizeDelta;
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

void RectTransform::SetSize(Vector2 size) {
    Vector2 parentSize{0, 0};
    if (const RectTransform* p = parentRect()) parentSize = p->size();
    sizeDelta = size - (anchorMax - anchorMin) * parentSize;
}

void RectTransform::SetAnchor(Vector2 anchor, Vector2 position) {
    // The size depends on the anchors' span, so it has to be read before they change.
    const Vector2 s = size();
    anchorMin = anchorMax = anchor;
    sizeDelta = s;
    anchoredPosition = position;
}

void RectTransform::Stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {0, 0};
    sizeDelta = {-2 * inset, -2 * inset};
}

Affine RectTransform::LocalMatrix(const Rect& parent) const {
    const Vector2 lo{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
    const Vector2 hi{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
    // Between stretched anchors the pivot picks the point by its fraction; when they meet, lo
    // equals hi and the pivot has no effect here.
    const Vector2 anchorPoint = lo + (hi - lo) * pivot;
    // Rotation and scale act first, about the pivot at the origin; the other order would swing the
    // offset round too.
    return Translate2(anchorPoint + anchoredPosition) * RotateScale(transform());
}

Affine RectTransform::LocalToScreen() const {
    if (IsCanvasRoot()) {
        const float s = GetComponent<Canvas>()->scaleFactor();
        Affine scale(1);
        scale[0][0] = scale[1][1] = s;
        return Translate2({Screen::width * 0.5f, Screen::height * 0.5f}) * scale;
    }
    const RectTransform* p = parentRect();
    if (!p) return LocalMatrix({0, 0, 0, 0});
    return p->LocalToScreen() * LocalMatrix(p->rect());
}

std::array<Vector2, 4> RectTransform::GetWorldCorners() const {
    const Affine m = LocalToScreen();
    const Rect r = rect();
    auto at = [&](float x, float y) { return Vector2(m * glm::vec3(x, y, 1)); };
    return {at(r.x, r.y), at(r.x, r.yMax()), at(r.xMax(), r.yMax()), at(r.xMax(), r.y)};
}

Vector2 RectTransform::screenPosition() const {
    return Vector2(LocalToScreen() * glm::vec3(0, 0, 1));
}

void RectTransform::SetScreenPosition(Vector2 screen) {
    const RectTransform* p = parentRect();
    if (!p || IsCanvasRoot()) return;
    Vector2 local;
    if (!p->ScreenPointToLocal(screen, local)) return;
    const Affine now = LocalMatrix(p->rect());
    // The third column is where the pivot is now in the parent's space, so the difference is the
    // move still to make.
    anchoredPosition += local - Vector2(now[2]);
}

bool RectTransform::ScreenPointToLocal(Vector2 screen, Vector2& local) const {
    const Affine m = LocalToScreen();
    const float det = glm::determinant(m);
    if (std::fabs(det) < 1e-10f) return false;
    local = Vector2(glm::inverse(m) * glm::vec3(screen, 1));
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 local;
    return ScreenPointToLocal(screen, local) && rect().Contains(local);
}

}  // namespace engine
