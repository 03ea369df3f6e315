#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/TextLabel.h"

namespace engine {

// Draws TextLabels with the UI font baked by stb_truetype, plus the inline sprites:
// 15 a gold coin, 14 the "ad" mark (a rounded box with a play triangle), any other a square.
// Coordinates are drawable pixels, origin bottom left.
class TextRenderer final {
public:
    struct Box {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };

    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Loads the font; false (logged once) when none is found: labels are then skipped.
    bool Init();
    void Release();  // GL objects; call while the context is current
    bool hasFont() const;

    // Labels in the order given (the caller sorts them).
    void Draw(const std::vector<const TextLabel*>& labels, int screenWidth, int screenHeight);
    // Where a label's ink box would go, false when it is not drawn (no font, no camera for a
    // world-space label, behind the camera).
    bool Measure(const TextLabel& label, Box& out);

    // Tried first when set (tests); then the UI's own face (Font::FindFont).
    static inline std::string fontOverride;
    static std::string FindFont();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
