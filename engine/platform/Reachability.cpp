/*
 * Answers whether a network exists by walking the system's interface list up to the first one that
 * qualifies, unless an injected probe is set, whose answer then replaces the walk.
 */
#include "engine/platform/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace engine {

namespace {
std::function<bool()>& Override() {
    static std::function<bool()> probe;
    return probe;
}
}  // namespace

bool Reachability::IsReachable() {
    if (Override()) return Override()();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
        // The list can hold entries without an address, and reading their family would dereference
        // null.
        if (!i->ifa_addr) continue;
        const int family = i->ifa_addr->sa_family;
        const unsigned flags = i->ifa_flags;
        found = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) && (flags & IFF_RUNNING) &&
                !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return found;
}

void Reachability::SetOverride(std::function<bool()> probe) { Override() = std::move(probe); }

}  // namespace engine
