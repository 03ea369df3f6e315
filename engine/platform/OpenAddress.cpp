/*
 * Checks an address, then hands it to an installed override or starts xdg-open with it, without
 * waiting for the program to finish.
 */
#include "engine/platform/OpenAddress.h"

#include <spawn.h>
#include <sys/wait.h>

#include <vector>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {

namespace {
std::function<void(const std::string&)>& Override() {
    static std::function<void(const std::string&)> opener;
    return opener;
}

// A leading '-' would be taken by the opener as an option rather than an address.
bool Acceptable(const std::string& address) {
    if (address.empty() || address[0] == '-') return false;
    for (unsigned char c : address)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}
}  // namespace

bool OpenAddress::Open(const std::string& address) {
    if (!Acceptable(address)) {
        Log::Warning("Open address refused: \"" + address + "\"");
        return false;
    }
    if (Override()) {
        Override()(address);
        return true;
    }
    // The opener's exit is not waited for: earlier openers are reaped without blocking here.
    static std::vector<pid_t> openers;
    // With WNOHANG, waitpid returns 0 while the child still runs, so that one stays listed. One
    // that has exited is reaped and dropped, which keeps finished openers from piling up as
    // zombies.
    std::erase_if(openers, [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; });
    std::string program = "xdg-open";
    std::string arg = address;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("Open address failed: no xdg-open for \"" + address + "\"");
        return false;
    }
    openers.push_back(pid);
    return true;
}

void OpenAddress::SetOverride(std::function<void(const std::string&)> opener) { Override() = std::move(opener); }

}  // namespace engine
