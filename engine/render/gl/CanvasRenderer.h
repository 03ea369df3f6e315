#pragma once
#include <memory>

namespace engine {

class UIMesh;

// Draws every canvas over what is on screen: walks the UI tree, lets each Graphic add its
// triangles, keeps the UI atlas texture current and sends one draw call per run of one
// texture (the atlas, or a RawImage's render texture). Reads the scene only.
class CanvasRenderer final {
public:
    CanvasRenderer();
    ~CanvasRenderer();
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    bool Init();     // needs a current GL context; false with a log line
    void Release();  // while the context is current
    void Draw(int screenWidth, int screenHeight);

    int lastDrawCalls() const;
    int lastVertices() const;
    const UIMesh& lastMesh() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
