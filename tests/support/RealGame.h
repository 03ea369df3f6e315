#pragma once
#include <memory>
#include <optional>

#include "content/BattleBot.h"
#include "tests/support/TempDir.h"

class AbstractSavesDataObject;
class LevelManager;

// The game as `volley` runs it: the packaged assets and configuration, the loading scene, and
// a real preference store in a temporary data folder. Time is stepped in 1/60 s frames.
class RealGame final {
public:
    // `tutorialsDone`: the store says the merge and shoot tutorials were finished, so the first
    // level has its merge phase; otherwise the game meets a newcomer.
    explicit RealGame(unsigned seed, bool tutorialsDone = false);
    ~RealGame();
    RealGame(const RealGame&) = delete;
    RealGame& operator=(const RealGame&) = delete;

    // Steps until the game scene holds a level (not yet started); null if it never does.
    LevelManager* WaitForLevel(int maxFrames = 2000);
    // Reloads the game scene at level index `index` of the level list and waits for it, with the
    // merge and shoot tutorials done; a fresh game without it meets them as a newcomer.
    LevelManager* StartAt(int index);
    AbstractSavesDataObject& Saves();
    void Step(int frames = 1);
    // Steps with the bot until it reports the end of a level; nothing when `maxFrames` pass first.
    std::optional<content::BattleBot::LevelReport> Play(content::BattleBot& bot, int maxFrames = 60 * 60 * 10);
    // Steps with the bot until `done` holds; false when `maxFrames` pass first.
    template <class F>
    bool PlayUntil(content::BattleBot& bot, F done, int maxFrames = 60 * 60 * 5) {
        for (int f = 0; f < maxFrames; ++f) {
            if (done()) return true;
            Step();
            bot.AfterFrame();
        }
        return done();
    }

    TempDir dataDir;
};

// A bot that hardly ever misses.
content::BotSkill SharpSkill();
