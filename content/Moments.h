#pragma once
#include <functional>
#include <string>
#include <vector>

namespace content {

// The moments of a level that show what the game looks like, in the order a person meets them.
enum class Moment { Merge, Aiming, Volley, Hit, Win, Lose, Options };

struct MomentName {
    Moment moment;
    const char* name;  // file name stem of its picture
};
const std::vector<MomentName>& AllMoments();

// Brings the running game to each moment in turn, with a person's touches: the merge board,
// "tap to start", a pull as the README describes held on screen, its volley in the air, the
// first hit's number, then a won and a lost level end (the crews fall to a stroke of fate: the
// fight itself is not what these pictures show), and the options window. Moments must be
// reached in order; the game must be on its first level's merge board.
class MomentTour final {
public:
    explicit MomentTour(std::function<void()> stepFrame) : step(std::move(stepFrame)) {}

    // Steps until `m` stands; false (with a log line naming it) when it cannot be reached.
    bool Reach(Moment m);

private:
    template <class F>
    bool StepUntil(F done, int limit);
    void Steps(int frames);
    bool StartBattle();
    void PullAsTheReadmeSays();
    bool Release();
    bool KillCrew(bool enemy);
    bool GoOn();

    std::function<void()> step;
    bool held = false;
};

}  // namespace content
