#include "engine/platform/AdNetwork.h"

#include "engine/platform/DemoAdNetwork.h"

namespace engine {

namespace {
// Never destroyed: a network outliving the frame loop must not touch it at exit.
std::unique_ptr<AdNetwork>& Slot() {
    static auto* network = new std::unique_ptr<AdNetwork>();
    return *network;
}
}  // namespace

AdNetwork& AdNetwork::Current() {
    if (!Slot()) Slot() = std::make_unique<DemoAdNetwork>(DemoAdNetwork::Instant());
    return *Slot();
}

std::unique_ptr<AdNetwork> AdNetwork::Install(std::unique_ptr<AdNetwork> network) {
    std::unique_ptr<AdNetwork> previous = std::move(Slot());
    Slot() = network ? std::move(network) : std::make_unique<DemoAdNetwork>(DemoAdNetwork::Instant());
    return previous;
}

}  // namespace engine
