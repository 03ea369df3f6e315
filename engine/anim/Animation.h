#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// Plays named clips of known length, one at a time, on game time.
class Animation final : public Component {
public:
    std::string clip;  // the clip Play() starts, and the one playing; the first added by default

    void AddClip(const std::string& clipName, float length, bool loop = false);  // seconds
    bool HasClip(const std::string& clipName) const;
    int GetClipCount() const { return static_cast<int>(clips.size()); }

    bool Play();                             // the default clip, from its start
    bool Play(const std::string& clipName);  // false (logged) for an unknown clip
    void Stop();
    bool isPlaying() const { return playing; }
    bool IsPlaying(const std::string& clipName) const { return playing && clip == clipName; }
    float time() const { return clipTime; }  // seconds into the current clip

    void Update() override;

private:
    struct Clip {
        std::string name;
        float length = 0;
        bool loop = false;
    };
    const Clip* Find(const std::string& clipName) const;

    std::vector<Clip> clips;
    bool playing = false;
    float clipTime = 0;
};

}  // namespace engine
