/*
 * Keeps a list of clips and a clock for the one playing. Play selects a clip and wakes the
 * component, Update advances the clock until the clip ends or wraps, and a stopped component puts
 * its own hooks to sleep.
 */
#include "engine/anim/Animation.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void Animation::AddClip(const std::string& clipName, float length, bool loop) {
    // Written as a negation so that NaN is caught too.
    if (!(length >= 0)) {
        Log::Warning("Animation on '" + gameObject().name + "': clip '" + clipName + "' has length " +
                     std::to_string(length) + "; using 0");
        length = 0;
    }
    // A known name is updated in place, so names stay unique.
    for (Clip& c : clips)
        if (c.name == clipName) {
            c.length = length;
            c.loop = loop;
            return;
        }
    clips.push_back(Clip{clipName, length, loop});
    if (clip.empty()) clip = clipName;
}

bool Animation::HasClip(const std::string& clipName) const {
    return Find(clipName) != nullptr;
}

const Animation::Clip* Animation::Find(const std::string& clipName) const {
    for (const Clip& c : clips)
        if (c.name == clipName) return &c;
    return nullptr;
}

bool Animation::Play() {
    return Play(clip);
}

bool Animation::Play(const std::string& clipName) {
    // An unknown name leaves the current playback as it was.
    if (!Find(clipName)) {
        Log::Warning("Animation on '" + gameObject().name + "': no clip named '" + clipName + "'");
        return false;
    }
    clip = clipName;
    clipTime = 0;
    playing = true;
    // Undoes the sleep set in Update; without it the clock would stand still.
    SetHooksAsleep(false);
    return true;
}

void Animation::Stop() {
    playing = false;
    clipTime = 0;
}

void Animation::Update() {
    // Stopped: off the frame loop until the next Play.
    if (!playing) {
        SetHooksAsleep(true);
        return;
    }
    const Clip* c = Find(clip);
    if (!c) {  // the clip name was changed by hand to one that does not exist
        playing = false;
        return;
    }
    clipTime += Time::deltaTime();
    if (clipTime < c->length) return;
    if (c->loop && c->length > 0) {
        // Keeps the overshoot: 2.1 s into a 2 s loop becomes 0.1 s.
        clipTime = std::fmod(clipTime, c->length);
        return;
    }
    // A finished clip rests at its end, while Stop goes back to 0.
    clipTime = c->length;
    playing = false;
}

}  // namespace engine
