/*
 * Reads the command line into an Options and holds the two texts that explain it. Parse walks the
 * arguments once, from left to right, and stops at the first problem, whose text it returns. Its
 * result has three meanings for the caller: nothing means go on, an empty string asks for the
 * help, and other text is an error to show with the usage.
 */
#include "app/Options.h"

#include <cstdlib>
#include <cstring>

namespace {
// Accepts the text only if strtol used all of it: "12" passes, "12x" stops at the x and fails, and
// an empty text fails because end never leaves s. A sign is allowed, so callers check the range
// themselves. The out value is written even on failure.
bool ToInt(const char* s, long& out) {
    char* end = nullptr;
    out = std::strtol(s, &end, 10);
    return end && *end == '\0' && end != s;
}
}  // namespace

const char* Options::Usage() {
    return "usage: volley [--headless] [--frames N] [--seed S] [--data-dir D] [--save-backend prefs|json]\n"
           "              [--platform editor|android|ios|other] [--autoplay N] [--screenshot FILE]\n"
           "              [--screenshots DIR] [--language en|ru|uk] [--report] [--level N] [--assets DIR] [--check-assets]\n"
           "              [--spawn-spawns N]\n";
}

// Printed straight after Usage, so the leading newline leaves a blank line between the two.
const char* Options::Help() {
    return "\n"
           "  --headless            no window; stepped 1/60 s frames, deterministic for a seed\n"
           "  --frames N            run N frames, then exit\n"
           "  --seed S              seed of the random source (default 1)\n"
           "  --data-dir D          the data folder\n"
           "  --save-backend B      prefs (prefs.db, default) or json (Save.json)\n"
           "  --platform P          the platform-dependent paths to take (default editor)\n"
           "  --autoplay N          a bot plays N tries\n"
           "  --level N             start at level N (1-based)\n"
           "  --language L          stands in for the device's language\n"
           "  --screenshot FILE     with --frames N: write the last frame as a PNG\n"
           "  --screenshots DIR     the named moments of a first level as PNGs\n"
           "  --report              summarise the data folder's analytics and exit\n"
           "  --assets DIR          read the assets from DIR\n"
           "  --check-assets        print every asset problem, exit 1 if any\n"
           "  --spawn-spawns N      level design: N random key points for the level of --level, printed as\n"
           "                        the level file's \"keyPoints\" line (from the middle of the field)\n";
}

// Fields set before a problem is found keep their new values, so the Options is meant for use only
// when nothing is returned. A flag given twice takes its last value.
std::optional<std::string> Options::Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as a
        // flag. Returns null when the flag is the last argument.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) return nullptr;
            (void)what;
            return argv[++i];
        };
        long n = 0;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--check-assets") {
            o.checkAssets = true;
        } else if (a == "--report") {
            o.report = true;
        } else if (a == "--level") {
            const char* v = value(a.c_str());
            // The null test comes first because ToInt needs a real string. Zero is refused here
            // since a level of 0 stands for "keep the saved one".
            if (!v || !ToInt(v, n) || n < 1) return a + " needs a level number from 1";
            o.level = static_cast<int>(n);
        } else if (a == "--spawn-spawns") {
            const char* v = value(a.c_str());
            // Zero points is a valid request: the default of -1 is what marks the flag as absent.
            if (!v || !ToInt(v, n) || n < 0 || n > 100) return a + " needs a number of points from 0 to 100";
            o.spawnSpawns = static_cast<int>(n);
        } else if (a == "--frames" || a == "--seed" || a == "--autoplay") {
            const char* v = value(a.c_str());
            // One check serves all three flags; the comparisons below then pick the field.
            if (!v || !ToInt(v, n) || n < 0) return a + " needs a whole number";
            if (a == "--frames") o.frames = static_cast<int>(n);
            if (a == "--seed") o.seed = static_cast<unsigned>(n);
            if (a == "--autoplay") o.autoplay = static_cast<int>(n);
        } else if (a == "--data-dir" || a == "--save-backend" || a == "--platform" || a == "--screenshot" ||
                   a == "--screenshots" || a == "--language" || a == "--assets") {
            const char* v = value(a.c_str());
            if (!v) return a + " needs a value";
            if (a == "--data-dir") o.dataDir = v;
            if (a == "--save-backend") {
                o.saveBackend = v;
                // Checked only when the flag is given, so the empty default, which keeps the
                // configuration's choice, passes without an error.
                if (o.saveBackend != "prefs" && o.saveBackend != "json") return "--save-backend is prefs or json";
            }
            if (a == "--platform") {
                o.platform = v;
                if (o.platform != "editor" && o.platform != "android" && o.platform != "ios" && o.platform != "other")
                    return "--platform is editor, android, ios or other";
            }
            if (a == "--screenshot") o.screenshot = v;
            if (a == "--screenshots") o.screenshots = v;
            if (a == "--language") o.language = v;
            if (a == "--assets") o.assets = v;
        } else if (a == "--help" || a == "-h") {
            // An empty problem makes main print usage and help to stdout and exit with 0. A bad
            // flag standing before --help is reported instead, as parsing stops there.
            return std::string();
        } else {
            return "unknown flag " + a;
        }
    }
    return std::nullopt;
}
