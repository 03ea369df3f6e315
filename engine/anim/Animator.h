#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// A skeletal animator's state for the renderer to read: per layer a weight, the state playing
// and its normalized time, plus named parameters. No skeleton maths here.
class Animator final : public Component {
public:
    Animator();

    float speed = 1;  // multiplies how fast normalized time runs

    // Stable across runs and builds (32-bit FNV-1a), so it may be computed in static initialisers.
    static int StringToHash(const std::string& text);

    void Update() override;

    int layerCount() const { return static_cast<int>(layers.size()); }
    // Room for layers up to `count`, made ahead so that the first play on one allocates nothing.
    void ReserveLayers(int count) { layers.reserve(static_cast<size_t>(std::max(count, 0))); }
    // Layers come into being when first named; a new layer's weight is 0, layer 0's is 1.
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;

    // Starts `stateName` on the layer (-1 means layer 0) at the given normalized time.
    void Play(const std::string& stateName, int layer = -1, float normalizedTime = 0);
    const std::string& CurrentState(int layer) const;  // "" when nothing played on it
    int CurrentStateHash(int layer) const;             // 0 when nothing played on it
    float GetNormalizedTime(int layer) const;          // 1 per cycle, keeps counting past 1
    // How many seconds one cycle of a state lasts at speed 1; states default to 1 s.
    void SetStateLength(const std::string& stateName, float seconds);

    // Makes a parameter ahead, unset (it reads 0 / false): its first set then allocates nothing.
    void ReserveParameter(int hash) { parameters.try_emplace(hash); }
    void SetFloat(const std::string& param, float value) { SetFloat(StringToHash(param), value); }
    void SetFloat(int hash, float value);
    float GetFloat(const std::string& param) const { return GetFloat(StringToHash(param)); }
    float GetFloat(int hash) const;
    void SetInteger(const std::string& param, int value) { SetInteger(StringToHash(param), value); }
    void SetInteger(int hash, int value);
    int GetInteger(const std::string& param) const { return GetInteger(StringToHash(param)); }
    int GetInteger(int hash) const;
    void SetBool(const std::string& param, bool value) { SetBool(StringToHash(param), value); }
    void SetBool(int hash, bool value);
    bool GetBool(const std::string& param) const { return GetBool(StringToHash(param)); }
    bool GetBool(int hash) const;  // a set trigger reads as true
    void SetTrigger(const std::string& param) { SetBool(StringToHash(param), true); }
    void SetTrigger(int hash) { SetBool(hash, true); }
    void ResetTrigger(const std::string& param) { SetBool(StringToHash(param), false); }
    void ResetTrigger(int hash) { SetBool(hash, false); }

private:
    struct Layer {
        float weight = 0;
        std::string state;
        int stateHash = 0;
        float normalizedTime = 0;
    };
    // An unset parameter reads as 0 / false; each setter keeps the three views consistent.
    struct Parameter {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    Layer* LayerAt(int layer);  // grows the list; null (logged) for a negative index
    const Layer* FindLayer(int layer) const;

    std::vector<Layer> layers;
    std::unordered_map<int, Parameter> parameters;
    std::unordered_map<int, float> stateLengths;
};

}  // namespace engine
