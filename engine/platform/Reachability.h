#pragma once
#include <functional>

namespace engine {

// Whether the device has a network: any interface that is up and running, is not the
// loopback and carries an address. Tests inject the answer.
class Reachability final {
public:
    static bool IsReachable();
    static void SetOverride(std::function<bool()> probe);  // empty: the system's interfaces
};

}  // namespace engine
