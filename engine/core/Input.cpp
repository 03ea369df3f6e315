/*
 * Turns injected pointer, key and text events into state that holds still for a frame. The
 * injecting calls only fill the queue and the pending fields. BeginFrame saves the current state
 * as the previous one, then applies what is waiting, and the queries read the two states or their
 * difference. It therefore has to run once per frame, ahead of the queries.
 */
#include "engine/core/Input.h"

#include <array>
#include <deque>

namespace engine {

namespace {

struct PointerEvent {
    enum class Kind { Down, Move, Up } kind;
    Vector2 pos;
};

struct State {
    std::deque<PointerEvent> queue;
    // KeyCode::Count is the array size, so it is not itself a valid index.
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keys{}, keysBefore{}, keysPending{};
    bool held = false, heldBefore = false;
    Vector2 pos{0, 0}, posBefore{0, 0};
    std::string typed, typedPending;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

bool Input::GetMouseButtonDown(int button) { return button == 0 && S().held && !S().heldBefore; }
bool Input::GetMouseButton(int button) { return button == 0 && S().held; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && !S().held && S().heldBefore; }
Vector3 Input::mousePosition() { return {S().pos.x, S().pos.y, 0}; }

// Moving 30 pixels right within a frame gives 3 for "Mouse X"; an unknown axis name gives 0.
float Input::GetAxis(const std::string& axis) {
    // The same scale as a desktop mouse axis: a tenth of the pixels moved.
    if (axis == "Mouse X") return (S().pos.x - S().posBefore.x) * 0.1f;
    if (axis == "Mouse Y") return (S().pos.y - S().posBefore.y) * 0.1f;
    return 0;
}

bool Input::GetKeyDown(KeyCode key) {
    auto i = static_cast<size_t>(key);
    return S().keys[i] && !S().keysBefore[i];
}
bool Input::GetKey(KeyCode key) { return S().keys[static_cast<size_t>(key)]; }

void Input::PointerDown(Vector2 screen) { S().queue.push_back({PointerEvent::Kind::Down, screen}); }
void Input::PointerMove(Vector2 screen) { S().queue.push_back({PointerEvent::Kind::Move, screen}); }
void Input::PointerUp(Vector2 screen) { S().queue.push_back({PointerEvent::Kind::Up, screen}); }
void Input::KeyEvent(KeyCode key, bool down) { S().keysPending[static_cast<size_t>(key)] = down; }
void Input::TextEvent(const std::string& typed) { S().typedPending += typed; }
const std::string& Input::inputString() { return S().typed; }

void Input::BeginFrame() {
    State& s = S();
    s.heldBefore = s.held;
    s.posBefore = s.pos;
    s.keysBefore = s.keys;
    // Copied rather than swapped: the pending array keeps the last reported state, so a held key
    // stays down without new events.
    s.keys = s.keysPending;
    // Typed text lasts one frame: the swap shows the new text, and the clear drops the old.
    s.typed.swap(s.typedPending);
    s.typedPending.clear();
    bool changed = false;
    while (!s.queue.empty()) {
        const PointerEvent e = s.queue.front();
        const bool isPress = e.kind != PointerEvent::Kind::Move;
        // With Down, Move, Up queued, this frame takes Down and Move and stops at Up, which stays
        // queued for the next frame.
        if (isPress && changed) break;  // one press or release per frame
        s.queue.pop_front();
        s.pos = e.pos;
        // A second Down while held moves the position but doesn't count as a change.
        if (e.kind == PointerEvent::Kind::Down && !s.held) s.held = changed = true;
        if (e.kind == PointerEvent::Kind::Up && s.held) {
            s.held = false;
            changed = true;
        }
    }
}

void Input::Reset() { S() = State{}; }

}  // namespace engine
