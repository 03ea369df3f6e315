/*
 * Maps layer names to numbers and back through one fixed table, built on first use, and combines
 * named layers into a bit mask by looking each name up in turn.
 */
#include "engine/physics/LayerMask.h"

#include <array>

#include "engine/core/Log.h"

namespace engine {

namespace {

const std::array<const char*, LayerMask::LayerCount>& Names() {
    static const std::array<const char*, LayerMask::LayerCount> names = [] {
        std::array<const char*, LayerMask::LayerCount> n{};
        n.fill("");
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        n[8] = "GroundArrows";
        n[9] = "Player";
        n[10] = "ArrowsPlayer";
        n[11] = "AllArrows";
        n[12] = "Enemie";
        return n;
    }();
    return names;
}

}  // namespace

int LayerMask::NameToLayer(const std::string& layerName) {
    // Unnamed slots hold "", so without this an empty name would match layer 3, the first unnamed
    // one.
    if (layerName.empty()) return -1;
    for (int i = 0; i < LayerCount; ++i)
        if (layerName == Names()[static_cast<size_t>(i)]) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= LayerCount) return "";
    return Names()[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string> layerNames) {
    unsigned mask = 0;
    for (const std::string& n : layerNames) {
        const int layer = NameToLayer(n);
        if (layer < 0) {
            Log::Warning("LayerMask: no layer named '" + n + "'");
            continue;
        }
        // The shift is unsigned so that layer 31 is valid too. "Default" and "Water" give 1 | 16 =
        // 17.
        mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

}  // namespace engine
