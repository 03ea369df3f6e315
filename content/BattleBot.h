#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "content/MergeBot.h"
#include "content/MetaWatch.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Arrowman;
class BombLevelTutor;
class WindowAnimations;
class LevelManager;
class Player_Bastion;

namespace content {

// How well the bot plays.
struct BotSkill {
    float angleErrorDeg = 1.6f;  // spread of its elevation, degrees (normal)
    float blunderChance = 0.12f; // chance that a shot is badly misjudged
    float blunderDeg = 7;        // how far off a misjudged shot is, degrees either way
    bool useBombs = true;        // throws a bomb whenever one is ready
    float keyChance = 0.5f;      // chance that a turn goes for a hanging key balloon
    bool aimShort = false;       // drops every volley in front of its own bastion (to lose)
    int thinkFramesMin = 20;     // frames from the turn start to the touch
    int thinkFramesMax = 45;
    int holdFrames = 95;         // frames the pull is held still before release
};

// The pull that sends a point from `from` through `to` under gravity `g`, as elevation in
// degrees, with the full-strength launch velocity (a cos e, b sin e) + `extra`: the lowest arc at
// or above `minAngle`, else the elevation that comes closest.
float SolveElevation(engine::Vector3 from, engine::Vector3 to, float a, float b, engine::Vector2 extra, float g,
                     float minAngle, engine::Vector2 minForce, engine::Vector2 maxForce);

// Plays a level like a player: the merge phase (MergeBot), then on each player turn drags the
// pointer (injected input) with a pull solved from the preview's arc plus a human error; when the
// level ends it taps through the end windows: the roulette's ad or no-thanks button, then next,
// or restart after a loss.
class BattleBot final {
    using Vector2 = engine::Vector2;

public:
    enum class Result { Win, Lose };
    struct LevelReport {
        std::string name;
        Result result = Result::Lose;
        int turns = 0;      // volleys the player's crew fired
        int arrows = 0;     // projectiles the player's crew threw
        int headshots = 0;
        int frames = 0;
        bool timedOut = false;
        int number = 0;  // the level number the player reads (completed levels at its start)
        int bought = 0;  // archers bought in the merge phase
        int merged = 0;  // merges done in the merge phase
        int power = 0;   // the crew's power when the battle started
        int reward = 0;  // coins the end windows credited (0 until the level end is settled)
        int coins = 0;   // the balance once they did
        bool key = false;  // a key balloon was shot down
        int keys = 0;      // keys held when the level ended, that one counted
        bool keyBalloon = false;  // a key balloon hung over the field
    };
    // What the chest screen after a won level gave.
    struct ChestReport {
        int number = 0;  // the level it followed
        int opened = 0;
        int coins = 0;
        int skin = -1;   // the skin won, -1 for none
        int adKeys = 0;  // keys got from an ad
    };

    BattleBot(uint32_t seed, BotSkill skill);

    bool settleLevelEnd = true;   // press next / restart once a level ended
    int frameLimit = 60 * 60 * 8; // frames a level may run before it counts as lost

    // Call once after every engine frame.
    void AfterFrame();
    // The report of a level that ended since the last call.
    std::optional<LevelReport> TakeReport();
    // The same report once its end windows were settled and the next level loads, with the
    // reward they credited and the balance after it.
    std::optional<LevelReport> TakeSettled();
    // The chest screen's report, when the level it followed was left through it.
    std::optional<ChestReport> TakeChestReport();
    // What the meta features did since the last call, one line each (MetaWatch).
    std::span<const std::string> TakeMetaLines() { return watch.TakeLines(); }
    bool InBattle() const { return phase == Phase::Battle; }

private:
    enum class Phase { WaitLevel, Merge, StartGame, Battle, Ending };
    enum class Visiting { None, Missions, Skins, Closing };
    struct Drag {
        int step = -1;  // -1: none
        engine::Vector2 start{0, 0};
        engine::Vector2 end{0, 0};
    };
    struct Counters {
        int arrows = 0;
        int volleys = 0;
    };

    void BeginLevel(LevelManager& level);
    void Battle(LevelManager& level);
    void PlanShot(LevelManager& level, Player_Bastion& player);
    void DriveDrag();
    void EndLevel(bool won, bool timedOut);
    void SettleEnd();
    bool AnswerPrivacy();
    bool DriveTap();
    bool Visit();
    bool VisitMissions();
    bool VisitSkins();
    void Chests();
    void Tap(Vector2 at);
    float Normal(float sd);
    float Uniform(float lo, float hi);

    std::mt19937 rng;
    std::vector<Arrowman*> livingScratch;  // PlanShot's, kept for its room
    BotSkill skill;
    MergeBot merge;
    MetaWatch watch;
    Phase phase = Phase::WaitLevel;
    engine::Handle<LevelManager> current;
    int wait = 0;
    int framesInLevel = 0;
    int headshotsAtStart = 0;
    Drag drag;
    bool turnSeen = false;  // the current player turn has been answered
    engine::Handle<BombLevelTutor> lesson;  // the bomb lesson of this level's screen
    bool lessonPressed = false;             // the finger is down on the bomb the lesson points at
    std::shared_ptr<Counters> counters;
    LevelReport report;
    std::optional<LevelReport> ready;
    std::optional<LevelReport> settled;
    bool settling = false;  // the end windows were tapped; the report waits for the next level
    int pointsAtEnd = 0;
    int tapStep = -1;       // -1: no tap; 0: press; 1: release
    Vector2 tapAt{0, 0};
    bool rouletteChoice = false;  // the roulette's choice is made for this window
    bool inChests = false;        // the next button led to the chest screen
    bool adAsked = false;         // the chest screen's ad for keys was asked for
    int privacyFrames = 0;        // frames the consent window has been on screen
    int pointsAtChests = 0;
    ChestReport chests;
    std::optional<ChestReport> chestsReady;
    // Between battles: the missions window when its dot asks, the skins window for a new skin.
    Visiting visiting = Visiting::None;
    bool missionsVisited = false;  // this level
    bool skinsVisited = false;
    int visitFrames = 0;
    int visitWait = 0;
    int wantSkin = -1;           // a new skin, not worn yet
    std::vector<int> ownedSeen;  // the skins owned at the last look
    engine::Handle<WindowAnimations> visited;
};

}  // namespace content
