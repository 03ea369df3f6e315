/*
 * Compares the state of the lessons, daily missions, chest screen and skins with what was last
 * told, and tells a line when something differs. BeginLevel resets what belongs to one level,
 * AfterFrame does the looking from the second frame on, and EndLevel adds the lessons that a win
 * completes. They share a pool of kept strings: Say fills the next one and TakeLines hands out
 * those filled so far. What was told about missions and skins outlives the level, so an unchanged
 * set is not told again.
 */
#include "content/MetaWatch.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "game/missions/DailyMissions.h"
#include "game/rewards/ChestsGenerator.h"
#include "game/rewards/UIChestItem.h"
#include "game/rewards/UIChestsOpener.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/skins/BastionSkinsManager.h"
#include "game/tutorials/BombLevelTutor.h"
#include "game/tutorials/FirstLevelTutor.h"
#include "game/tutorials/MergeTutor.h"
#include "game/tutorials/ShootTutorial.h"

namespace content {

namespace {

constexpr const char* kLessonNames[] = {"first", "shoot", "merge", "bomb"};

bool Shown(const engine::Handle<engine::GameObject>& o) { return o && o->activeInHierarchy(); }

// Missing game data or saves count as not done.
bool TutorEnd() {
    const GameDataObject* config = GameManager::GameData;
    return config && config->main.saves && config->main.saves->GetPref(Prefs::TutorEnd).AsBool();
}

}  // namespace

// A level's worth of lines, with room, made ahead: the bot tells a battle's end without the heap.
MetaWatch::MetaWatch() : lines(16) {
    // A longer line still fits, but its string then grows on the heap.
    for (std::string& line : lines) line.reserve(kLineRoom);
}

// Setting frames back to 0 makes AfterFrame look its objects up again. Lines not yet taken stay in
// the pool.
void MetaWatch::BeginLevel(int levelNumber) {
    number = levelNumber;
    frames = 0;
    std::fill(std::begin(shown), std::end(shown), false);
    chestsOpened = 0;
}

void MetaWatch::AfterFrame() {
    // The lessons and the set take their places when the level starts.
    if (++frames == 2) {
        // Looked up once a level: a lesson absent at this frame reads as not shown until the next
        // BeginLevel.
        first = engine::Runtime::FindObjectOfType<FirstLevelTutor>();
        mergeLesson = engine::Runtime::FindObjectOfType<MergeTutor>();
        bomb = engine::Runtime::FindObjectOfType<BombLevelTutor>();
        missions = engine::Runtime::FindObjectOfType<DailyMissions>(true);
        // Read before the first look, so a merge lesson finished in an earlier level is not told
        // as done again.
        mergeDone = TutorEnd();
    }
    // On the first frame the handles may still be those of the level before.
    if (frames < 2) return;
    Tutorials();
    Missions();
    Chests();
    Skins();
}

void MetaWatch::EndLevel(bool won) {
    if (!won) return;
    // Merge is left out because Tutorials tells its end from the saves, whatever the battle's
    // result.
    for (int l : {First, Shoot, Bomb})
        if (shown[l]) Say("tutorial name=%s level=%d state=done", kLessonNames[l], number);
}

std::span<const std::string> MetaWatch::TakeLines() {
    // The span points into the pool itself. The next Say may overwrite a string or move the whole
    // pool, so read the lines before anything else is told.
    const std::span<const std::string> told(lines.data(), count);
    count = 0;
    return told;
}

// Measures the text first, then writes it into a string of just that length. Formatting uses up an
// argument list, hence the copy for the second pass.
void MetaWatch::Say(const char* format, ...) {
    if (count == lines.size()) lines.emplace_back().reserve(kLineRoom);
    std::string& line = lines[count++];
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    // A formatting error gives a negative length, which becomes an empty line here.
    const int length = std::max(0, std::vsnprintf(nullptr, 0, format, args));
    line.resize(static_cast<size_t>(length));
    // The extra byte is the closing zero, which lands on the string's own terminator.
    std::vsnprintf(line.data(), line.size() + 1, format, again);
    va_end(again);
    va_end(args);
}

// Works out which lessons show now and tells each one the first time in a level; hiding and
// showing again adds nothing.
void MetaWatch::Tutorials() {
    bool now[Lessons] = {};
    // The first levels hide the merge buttons far off screen and start the battle by themselves.
    now[First] = first && first->buttons && first->buttons->anchoredPosition.x <= -10000;
    const ShootTutorial* hint = ShootTutorial::Instance.get();
    now[Shoot] = hint && !hint->isTutor && hint->level <= 2 && !hint->sprites.empty();
    now[Merge] = mergeLesson && (Shown(mergeLesson->tutorBuy) || Shown(mergeLesson->tutorMerge));
    now[Bomb] = bomb && Shown(bomb->tutor);
    for (int l = 0; l < Lessons; ++l)
        if (now[l] && !shown[l]) {
            shown[l] = true;
            Say("tutorial name=%s level=%d state=shown", kLessonNames[l], number);
        }
    // The lesson only shows while it is not done, so the store is read only once it showed.
    if (!mergeDone && shown[Merge] && TutorEnd()) {
        mergeDone = true;
        if (shown[Merge]) Say("tutorial name=merge level=%d state=done", number);
    }
}

// Knows a set by its quests' names and values: "a" with 3 and "b" with 5 give "a:3,b:5". Another
// text means another set, which is told whole; after that only changes of its quests and chest are
// told.
void MetaWatch::Missions() {
    if (!missions || !missions->quests) return;
    const QuestsHolder& set = *missions->quests;
    std::string& names = questNames;
    names.clear();
    for (const Quest& q : set.quests) {
        if (!names.empty()) names += ',';
        if (q.questDisplayName) names += *q.questDisplayName;
        else names += '?';
        names += ':';
        names += std::to_string(q.value);
    }
    if (names != questSet) {
        questSet = names;
        questDone.assign(set.quests.size(), false);
        questClaimed.assign(set.quests.size(), false);
        for (size_t i = 0; i < set.quests.size(); ++i) {
            // Progress the set already has is taken as known, so a quest done before this look
            // gets no line of its own.
            questDone[i] = set.quests[i].Check() >= 1.0f;
            questClaimed[i] = set.quests[i].rewarded;
        }
        chestPaid = set.moneyGetted;
        Say("missions level=%d set=%d quests=%s reward=%d", number, set.last, names.c_str(), set.reward);
    }
    for (size_t i = 0; i < set.quests.size(); ++i) {
        const Quest& q = set.quests[i];
        const char* name = q.questDisplayName ? q.questDisplayName->c_str() : "?";
        // Done and claimed are checked apart, so a quest that reached both since the last look
        // tells both, in that order.
        if (!questDone[i] && q.Check() >= 1.0f) {
            questDone[i] = true;
            Say("mission level=%d quest=%s state=done", number, name);
        }
        if (!questClaimed[i] && q.rewarded) {
            questClaimed[i] = true;
            Say("mission level=%d quest=%s state=claimed coins=%d", number, name, q.reward);
        }
    }
    if (!chestPaid && set.moneyGetted) {
        chestPaid = true;
        Say("missions level=%d chest=opened coins=%d", number, set.reward);
    }
}

// Compares the count of openings with the count last told: 2 against 1 tells a line with n=2.
void MetaWatch::Chests() {
    const ChestsGenerator* generator = ChestsGenerator::Instance.get();
    if (!generator || generator->onOpened.size() <= chestsOpened) return;
    chestsOpened = generator->onOpened.size();
    // Each opening makes its card at once; the newest card is this chest's.
    const UIChestsOpener* screen = engine::Runtime::FindObjectOfType<UIChestsOpener>();
    const UIChestItem* card = nullptr;
    if (screen && screen->cards)
        for (const UIChestItem* c : screen->cards->gameObject().GetComponentsInChildren<UIChestItem>()) card = c;
    if (!card) Say("chest level=%d n=%zu reward=unknown", number, chestsOpened);
    else if (card->mult == -1) Say("chest level=%d n=%zu reward=skin skin=%d", number, chestsOpened, generator->tower);
    else Say("chest level=%d n=%zu reward=coins coins=%d", number, chestsOpened, card->Coins());
}

void MetaWatch::Skins() {
    const BastionSkinsManager* manager = BastionSkinsManager::Instance.get();
    if (!manager) return;
    // Looked at every frame: only a change builds the line, so a still frame allocates nothing.
    if (skinsSeen && manager->openedSkins == ownedSeen && manager->currentSkin == wornSeen) return;
    // Needed because an empty list and skin 0 would equal the starting values and pass for already
    // seen.
    skinsSeen = true;
    ownedSeen = manager->openedSkins;
    wornSeen = manager->currentSkin;
    // Sorted in a copy, so the manager's order stays as it is and a mere reordering tells nothing.
    // Skins 2 and 0 with 2 worn give "owned=0,2 worn=2".
    std::vector<int> owned = manager->openedSkins;
    std::sort(owned.begin(), owned.end());
    std::string now = "owned=";
    for (size_t i = 0; i < owned.size(); ++i) now += (i ? "," : "") + std::to_string(owned[i]);
    now += " worn=" + std::to_string(manager->currentSkin);
    if (now == skins) return;
    skins = now;
    Say("skins level=%d %s", number, now.c_str());
}

}  // namespace content
