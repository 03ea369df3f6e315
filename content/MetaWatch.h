#pragma once
#include <span>
#include <string>
#include <vector>

#include "engine/core/Object.h"

class DailyMissions;
class FirstLevelTutor;
class MergeTutor;
class BombLevelTutor;

namespace content {

// Watches what the meta features do while a bot plays and tells it as autoplay lines: lessons
// shown and done, daily missions done and claimed and their chest, each chest of the chest
// screen and what it held, the skins owned and the one worn.
class MetaWatch final {
public:
    MetaWatch();
    void BeginLevel(int number);  // a level scene stands; `number` is the one the player reads
    void AfterFrame();
    void EndLevel(bool won);
    // The lines told since the last call; they hold until the next line is told.
    std::span<const std::string> TakeLines();

private:
    enum Lesson { First, Shoot, Merge, Bomb, Lessons };

    void Tutorials();
    void Missions();
    void Chests();
    void Skins();
    // Written into a kept line, so telling one takes nothing from the heap once the room is there.
    void Say(const char* format, ...) __attribute__((format(printf, 2, 3)));

    static constexpr size_t kLineRoom = 160;  // characters each kept line starts with

    int number = 0;
    int frames = 0;
    engine::Handle<FirstLevelTutor> first;
    engine::Handle<MergeTutor> mergeLesson;
    engine::Handle<BombLevelTutor> bomb;
    engine::Handle<DailyMissions> missions;
    bool shown[Lessons] = {};  // in this level
    bool mergeDone = false;
    std::string questSet;            // the set last told, by its quests
    std::vector<bool> questDone, questClaimed;
    bool chestPaid = false;
    size_t chestsOpened = 0;         // of the chest screen standing now
    std::string skins;               // owned and worn, as last told
    bool skinsSeen = false;          // ownedSeen and wornSeen hold the last frame's
    std::vector<int> ownedSeen;
    int wornSeen = 0;
    std::string questNames;          // Missions' scratch
    std::vector<std::string> lines;  // the first `count` are told; the rest keep their room
    size_t count = 0;
};

}  // namespace content
