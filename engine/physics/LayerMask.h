#pragma once
#include <initializer_list>
#include <string>

namespace engine {

// The 32 physics layers by number and name; a mask has bit i set for layer i.
class LayerMask final {
public:
    static constexpr int LayerCount = 32;

    static int NameToLayer(const std::string& layerName);  // -1 when no layer has that name
    static std::string LayerToName(int layer);             // "" for unnamed or out of range
    // Unknown names are logged and leave no bit.
    static int GetMask(std::initializer_list<std::string> layerNames);
};

}  // namespace engine
