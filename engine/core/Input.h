#pragma once
#include <string>

#include "engine/core/Math.h"

namespace engine {

enum class KeyCode { C, R, N, P, Space, Escape, Return, F1, F2, F3, F12, Count };

// One pointer (the mouse, a finger, or a test or bot injecting it) and a few keys.
// Injected changes are queued and applied at the start of a frame, one press or release per
// frame, so a press and release between two frames are both seen.
class Input final {
public:
    static bool GetMouseButtonDown(int button);  // went down this frame
    static bool GetMouseButton(int button);      // held
    static bool GetMouseButtonUp(int button);    // went up this frame
    static Vector3 mousePosition();              // pixels, origin bottom left
    static float GetAxis(const std::string& axis);  // "Mouse X", "Mouse Y": movement this frame
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    // Characters typed this frame, UTF-8; a backspace comes as '\b', Return as '\n'.
    static const std::string& inputString();

    static void PointerDown(Vector2 screen);
    static void PointerMove(Vector2 screen);
    static void PointerUp(Vector2 screen);
    static void KeyEvent(KeyCode key, bool down);
    static void TextEvent(const std::string& typed);

    static void BeginFrame();  // called by the runtime
    static void Reset();
};

}  // namespace engine
