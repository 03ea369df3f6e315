#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// The cost curve of archers: entry k is the price of the archer bought when Prefs::BuyCount is k;
// past the end the last entry holds.
class CostList final : public engine::Component {
public:
    static inline engine::Handle<CostList> Instance;

    std::vector<int> cost;  // coins

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance.get() == this) Instance = nullptr;
    }

    int GetCost() const;
    static int GetCost(const std::vector<int>& table, int buyCount);
};
