#pragma once
#include <map>
#include <memory>

#include "app/Options.h"

namespace content {
class BattleBot;
}

// `--autoplay N`: a bot plays N levels, in the window or headless, and prints one line per level
// and a summary. Call AfterFrame after every engine frame until it returns false.
class Autoplay final {
public:
    explicit Autoplay(const Options& o);
    ~Autoplay();

    bool AfterFrame();  // false once N levels were played or the frame budget is spent
    void PrintSummary(long long framesSimulated);

private:
    std::unique_ptr<content::BattleBot> bot;
    int levels = 0, played = 0, wins = 0, losses = 0;
    long long frame = 0, limit = 0;
    std::map<int, int> tries;  // plays so far by level number
};
