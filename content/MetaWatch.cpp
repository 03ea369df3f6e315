#include "content/MetaWatch.h"

#include <algorithm>
#include <utility>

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

bool TutorEnd() {
    const GameDataObject* config = GameManager::GameData;
    return config && config->main.saves && config->main.saves->GetPref(Prefs::TutorEnd).AsBool();
}

}  // namespace

void MetaWatch::BeginLevel(int levelNumber) {
    number = levelNumber;
    frames = 0;
    std::fill(std::begin(shown), std::end(shown), false);
    chestsOpened = 0;
}

void MetaWatch::AfterFrame() {
    // The lessons and the set take their places when the level starts.
    if (++frames == 2) {
        first = engine::Runtime::FindObjectOfType<FirstLevelTutor>();
        mergeLesson = engine::Runtime::FindObjectOfType<MergeTutor>();
        bomb = engine::Runtime::FindObjectOfType<BombLevelTutor>();
        missions = engine::Runtime::FindObjectOfType<DailyMissions>(true);
        mergeDone = TutorEnd();
    }
    if (frames < 2) return;
    Tutorials();
    Missions();
    Chests();
    Skins();
}

void MetaWatch::EndLevel(bool won) {
    if (!won) return;
    for (int l : {First, Shoot, Bomb})
        if (shown[l]) Say(std::string("tutorial name=") + kLessonNames[l] + " level=" + std::to_string(number) + " state=done");
}

std::vector<std::string> MetaWatch::TakeLines() { return std::exchange(lines, {}); }

void MetaWatch::Say(const std::string& line) { lines.push_back(line); }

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
            Say(std::string("tutorial name=") + kLessonNames[l] + " level=" + std::to_string(number) + " state=shown");
        }
    // The lesson only shows while it is not done, so the store is read only once it showed.
    if (!mergeDone && shown[Merge] && TutorEnd()) {
        mergeDone = true;
        if (shown[Merge]) Say("tutorial name=merge level=" + std::to_string(number) + " state=done");
    }
}

void MetaWatch::Missions() {
    if (!missions || !missions->quests) return;
    const QuestsHolder& set = *missions->quests;
    std::string names;
    for (const Quest& q : set.quests)
        names += (names.empty() ? "" : ",") + q.questDisplayName.value_or("?") + ":" + std::to_string(q.value);
    if (names != questSet) {
        questSet = names;
        questDone.assign(set.quests.size(), false);
        questClaimed.assign(set.quests.size(), false);
        for (size_t i = 0; i < set.quests.size(); ++i) {
            questDone[i] = set.quests[i].Check() >= 1.0f;
            questClaimed[i] = set.quests[i].rewarded;
        }
        chestPaid = set.moneyGetted;
        Say("missions level=" + std::to_string(number) + " set=" + std::to_string(set.last) + " quests=" + names +
            " reward=" + std::to_string(set.reward));
    }
    for (size_t i = 0; i < set.quests.size(); ++i) {
        const Quest& q = set.quests[i];
        const std::string what = "mission level=" + std::to_string(number) + " quest=" + q.questDisplayName.value_or("?");
        if (!questDone[i] && q.Check() >= 1.0f) {
            questDone[i] = true;
            Say(what + " state=done");
        }
        if (!questClaimed[i] && q.rewarded) {
            questClaimed[i] = true;
            Say(what + " state=claimed coins=" + std::to_string(q.reward));
        }
    }
    if (!chestPaid && set.moneyGetted) {
        chestPaid = true;
        Say("missions level=" + std::to_string(number) + " chest=opened coins=" + std::to_string(set.reward));
    }
}

void MetaWatch::Chests() {
    const ChestsGenerator* generator = ChestsGenerator::Instance.get();
    if (!generator || generator->onOpened.size() <= chestsOpened) return;
    chestsOpened = generator->onOpened.size();
    // Each opening makes its card at once; the newest card is this chest's.
    const UIChestsOpener* screen = engine::Runtime::FindObjectOfType<UIChestsOpener>();
    const UIChestItem* card = nullptr;
    if (screen && screen->cards)
        for (const UIChestItem* c : screen->cards->gameObject().GetComponentsInChildren<UIChestItem>()) card = c;
    std::string line = "chest level=" + std::to_string(number) + " n=" + std::to_string(chestsOpened);
    if (!card) line += " reward=unknown";
    else if (card->mult == -1) line += " reward=skin skin=" + std::to_string(generator->tower);
    else line += " reward=coins coins=" + std::to_string(card->Coins());
    Say(line);
}

void MetaWatch::Skins() {
    const BastionSkinsManager* manager = BastionSkinsManager::Instance.get();
    if (!manager) return;
    // Looked at every frame: only a change builds the line, so a still frame allocates nothing.
    if (skinsSeen && manager->openedSkins == ownedSeen && manager->currentSkin == wornSeen) return;
    skinsSeen = true;
    ownedSeen = manager->openedSkins;
    wornSeen = manager->currentSkin;
    std::vector<int> owned = manager->openedSkins;
    std::sort(owned.begin(), owned.end());
    std::string now = "owned=";
    for (size_t i = 0; i < owned.size(); ++i) now += (i ? "," : "") + std::to_string(owned[i]);
    now += " worn=" + std::to_string(manager->currentSkin);
    if (now == skins) return;
    skins = now;
    Say("skins level=" + std::to_string(number) + " " + now);
}

}  // namespace content
