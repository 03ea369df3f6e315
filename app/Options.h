#pragma once
#include <optional>
#include <string>

// The command line of `volley`.
struct Options {
    bool headless = false;
    int frames = -1;  // -1: run until the window closes (headless: a default length)
    unsigned seed = 1;
    std::string dataDir;
    std::string saveBackend;  // "prefs" or "json"; empty keeps the configuration's choice
    std::string platform = "editor";
    int autoplay = 0;
    int level = 0;  // 1-based level to start at, as the level text shows; 0 keeps the saved one
    std::string screenshot;
    std::string screenshots;  // a folder for the pictures of the named moments of a first level
    bool report = false;       // summarise analytics.jsonl of the data folder and exit
    std::string language;      // a language code that stands in for the device's ("ru", "uk", "en")
    std::string assets;        // the asset folder; empty: beside the installed binary, else the source tree's
    bool checkAssets = false;  // check every asset, print each problem, exit
    int spawnSpawns = -1;      // level design: print this many random key points for the level, exit

    // Nothing on success, else the message to print before exiting with status 2.
    static std::optional<std::string> Parse(int argc, char** argv, Options& out);
    static const char* Usage();
    static const char* Help();  // one line per flag, for --help
};
