#pragma once
#include <string>

// The addresses the game opens: the store pages the rate-us window sends a rating to and the
// privacy policy the consent window links to. Settings, read from the asset services/Links.
struct Links final {
    static inline std::string androidStore = "market://details?id=quillfen";
    static inline std::string iosStore;
    static inline std::string privacyPolicy;

    static void Load();  // once a run; a missing asset or field keeps the value above
};
