#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/flow/InitObject.h"
#include "game/flow/TweaksEvent.h"
#include "game/save/Prefs.h"

class AbstractSavesDataObject;

enum class QuestType : int32_t {
    EnemyKilled = 0,
    HeadShotsCount = 1,
    BalloonsDead = 2,
    HorsesKilled = 3,
    BombUseCount = 4,
    MergeCount = 5,
    CompletedLevels = 6,
};

// One quest: raise a stored counter by `value` from where it stood when the set was made.
struct Quest {
    std::optional<std::string> questDisplayName;
    QuestType type = QuestType::EnemyKilled;
    Prefs prefs = Prefs::Level;
    int32_t startValue = 0;
    int32_t value = 0;
    int32_t reward = 0;
    bool completed = false;
    bool rewarded = false;
    int32_t lastValue = 0;

    void Init();            // binds to the counter of `type` and starts from its value now
    float Check() const;    // (counter - startValue) / value; 1 or more is done
    float CheckOld() const;  // the same from lastValue, as the window last showed it

    static Prefs CounterOf(QuestType type);
};

// One set of quests and the chest that pays when all of them are claimed.
struct QuestsHolder {
    std::vector<Quest> quests;
    int32_t reward = 0;
    bool moneyGetted = false;
    int32_t last = 0;  // the preset this set came from
};

// The daily quest set: kept in the store, renewed when the day of the month changes or after a
// skip ad, taking the authored presets in turn.
class DailyMissions final : public InitObject {
public:
    AbstractSavesDataObject* saves = nullptr;
    Template::Tweaks::Event<> UpdateVisuals;
    Template::Tweaks::Event<> InitQuests;
    bool reciveAd = false;
    std::vector<QuestsHolder> questsPresets;
    std::optional<QuestsHolder> quests;

    void StartObject() override;

    void Init();
    void CreateNewQuests();
    void GenerateQuests();
    void Save();
    void Skip();

    // Compact JSON, members in declaration order; nothing for text that is not a set.
    static std::string ToJson(const QuestsHolder& holder);
    static std::optional<QuestsHolder> FromJson(const std::string& text);
    // The authored presets; logged and skipped entry by entry when malformed.
    static std::vector<QuestsHolder> LoadPresets();

private:
    void OnSkipReward();
    void OnSkipHidden();
};
