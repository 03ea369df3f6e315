/*
 * Stores animation state as plain numbers. Play and the layer weight setter create layers on
 * demand, Update moves each played layer's normalized time on, and the getters read without
 * creating anything. States and parameters are keyed by the same text hash, so a caller can hash a
 * name once and pass the number.
 */
#include "engine/anim/Animator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// CurrentState returns a reference, so the empty answer needs an object that outlives the call.
const std::string kNoState;
}

Animator::Animator() {
    layers.push_back(Layer{1, "", 0, 0});
}

int Animator::StringToHash(const std::string& text) {
    uint32_t h = 2166136261u;
    // Unsigned bytes give the same hash whether plain char is signed or not.
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Animator::Update() {
    const float dt = Time::deltaTime() * speed;
    for (Layer& l : layers) {
        // Skips layers that exist but have never played a state.
        if (l.stateHash == 0 && l.state.empty()) continue;
        auto it = stateLengths.find(l.stateHash);
        const float length = it != stateLengths.end() ? it->second : 1.0f;
        // With speed 2, a 0.1 s frame and a 0.5 s state, time moves on by 0.4 of a cycle.
        if (length > 0) l.normalizedTime += dt / length;
    }
}

Animator::Layer* Animator::LayerAt(int layer) {
    if (layer < 0) {
        Log::Warning("Animator on '" + gameObject().name + "': no layer " + std::to_string(layer));
        return nullptr;
    }
    // Naming layer 3 when only layer 0 exists creates 1, 2 and 3. Growing may move the layers, so
    // a returned pointer must not be kept across calls.
    if (static_cast<size_t>(layer) >= layers.size()) layers.resize(static_cast<size_t>(layer) + 1);
    return &layers[static_cast<size_t>(layer)];
}

const Animator::Layer* Animator::FindLayer(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= layers.size()) return nullptr;
    return &layers[static_cast<size_t>(layer)];
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (Layer* l = LayerAt(layer)) l->weight = weight;
}

float Animator::GetLayerWeight(int layer) const {
    const Layer* l = FindLayer(layer);
    return l ? l->weight : 0.0f;
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    // Any negative layer means layer 0 here, so LayerAt's warning is not reached from Play.
    Layer* l = LayerAt(layer < 0 ? 0 : layer);
    if (!l) return;
    l->state = stateName;
    l->stateHash = StringToHash(stateName);
    l->normalizedTime = normalizedTime;
}

const std::string& Animator::CurrentState(int layer) const {
    const Layer* l = FindLayer(layer);
    return l ? l->state : kNoState;
}

int Animator::CurrentStateHash(int layer) const {
    const Layer* l = FindLayer(layer);
    return l ? l->stateHash : 0;
}

float Animator::GetNormalizedTime(int layer) const {
    const Layer* l = FindLayer(layer);
    return l ? l->normalizedTime : 0.0f;
}

void Animator::SetStateLength(const std::string& stateName, float seconds) {
    // Also rejects NaN; a length set earlier stays in force.
    if (!(seconds > 0)) {
        Log::Warning("Animator: state '" + stateName + "' needs a length above 0, got " +
                     std::to_string(seconds));
        return;
    }
    stateLengths[StringToHash(stateName)] = seconds;
}

void Animator::SetFloat(int hash, float value) {
    // The integer view truncates while the bool view tests for nonzero: 0.7 reads as 0 and as
    // true.
    parameters[hash] = Parameter{value, static_cast<int>(value), value != 0};
}

float Animator::GetFloat(int hash) const {
    auto it = parameters.find(hash);
    return it != parameters.end() ? it->second.f : 0.0f;
}

void Animator::SetInteger(int hash, int value) {
    parameters[hash] = Parameter{static_cast<float>(value), value, value != 0};
}

int Animator::GetInteger(int hash) const {
    auto it = parameters.find(hash);
    return it != parameters.end() ? it->second.i : 0;
}

void Animator::SetBool(int hash, bool value) {
    parameters[hash] = Parameter{value ? 1.0f : 0.0f, value ? 1 : 0, value};
}

bool Animator::GetBool(int hash) const {
    auto it = parameters.find(hash);
    return it != parameters.end() && it->second.b;
}

}  // namespace engine
