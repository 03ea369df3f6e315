#pragma once
#include <functional>
#include <string>

namespace engine {

// Opens an address (a web page, a store page) with the desktop's opener. The opener is started
// directly with the address as its one argument, never through a shell, so no character of the
// address is interpreted. Tests install a recorder instead.
class OpenAddress final {
public:
    // False (and a log line) for an empty address, one that starts with '-' or holds control
    // characters, or when the opener cannot be started.
    static bool Open(const std::string& address);
    static void SetOverride(std::function<void(const std::string&)> opener);  // empty: xdg-open
};

}  // namespace engine
