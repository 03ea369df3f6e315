#pragma once
#include <string>

namespace engine {

// A clip as content names it: what an Animation plays and how long it lasts, in seconds.
struct AnimationClip {
    std::string name;
    float length = 0;
};

}  // namespace engine
