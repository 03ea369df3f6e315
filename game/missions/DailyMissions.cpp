/*
 * Keeps one set of quests in the store as JSON and replaces it when the day changes, the text is
 * unreadable or a rewarded ad skips the wait. Quests do not count events themselves: each
 * remembers a counter's value from when the set was made and measures how far that counter has
 * moved since. A new set is built from the presets in rotation, announced through InitQuests and
 * then saved. Restored sets are announced too, but their starting values are left alone.
 */
#include "game/missions/DailyMissions.h"

#include <nlohmann/json.hpp>

#include "engine/core/AssetReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/Clock.h"
#include "game/flow/GameManager.h"
#include "game/missions/UIChest.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/services/AnalyticsManager.h"

namespace {

AbstractSavesDataObject* Store() { return GameManager::GameData ? GameManager::GameData->main.saves : nullptr; }

int32_t Counter(Prefs key) {
    AbstractSavesDataObject* s = Store();
    return s ? s->GetPref(key).AsInt() : 0;
}

// The share of the target covered since the start: from 10 to 13 with a target of 5 gives 0.6. The
// result is not clamped, so a counter past the target gives more than 1.
float Progress(int32_t from, int32_t to, int32_t value) {
    // A target of zero has nothing left to reach.
    if (value <= 0) return 1.0f;
    return static_cast<float>(to - from) / static_cast<float>(value);
}

// CompletedLevels is the upper bound, so a type numbered above it would be refused both from saves
// and from presets.
bool KnownType(int32_t t) { return t >= 0 && t <= static_cast<int32_t>(QuestType::CompletedLevels); }

int Today() { return engine::Clock::LocalDayOfMonth(engine::Clock::Now()); }

}  // namespace

Prefs Quest::CounterOf(QuestType type) {
    switch (type) {
        case QuestType::EnemyKilled: return Prefs::EnemyKilled;
        case QuestType::HeadShotsCount: return Prefs::HeadShotsCount;
        case QuestType::BalloonsDead: return Prefs::BalloonsDead;
        case QuestType::HorsesKilled: return Prefs::HorsesKilled;
        case QuestType::BombUseCount: return Prefs::BombUseCount;
        case QuestType::MergeCount: return Prefs::MergeCount;
        case QuestType::CompletedLevels: return Prefs::CompletedLevels;
    }
    // Reached only by a number outside the cases above; it then counts as EnemyKilled.
    return Prefs::EnemyKilled;
}

// Fixes the baseline at the counter's present value, so earlier play does not count. Running it on
// a restored quest would wipe its progress, which is why only GenerateQuests calls it.
void Quest::Init() {
    prefs = CounterOf(type);
    startValue = Counter(prefs);
    lastValue = startValue;
}

float Quest::Check() const { return Progress(startValue, Counter(prefs), value); }

// Measures up to lastValue instead of the live counter. Right after Init both stored values are
// equal, so a positive target gives 0 here.
float Quest::CheckOld() const { return Progress(startValue, lastValue, value); }

void DailyMissions::StartObject() { Init(); }

void DailyMissions::Init() {
    saves = Store();
    if (!saves) {
        engine::Log::Error("Orvald: Saves Not Found");
        return;
    }
    // Up to two completed levels there are no quests, and the chest bar is refreshed without a
    // set.
    if (saves->GetPref(Prefs::CompletedLevels).AsInt() <= 2) {
        quests.reset();
        if (UIChest::Instance) UIChest::Instance->UpdateBar(*this);
    } else {
        const std::string text = saves->GetPref(Prefs::QuestsSave).AsString();
        if (!text.empty() && text != "NULL") {
            // Read even when the day has changed, because GenerateQuests needs the old set's index
            // to choose the next one.
            quests = FromJson(text);
            if (!quests) engine::Log::Warning("DailyMissions: QuestsSave is damaged, a new set is made");
        }
        // A set is kept only if it was readable and its stored day matches today's.
        if (Today() != saves->GetPref(Prefs::LastDay).AsInt() || !quests) {
            CreateNewQuests();
        } else {
            // CreateNewQuests announces its own set; a restored one has to be announced here.
            InitQuests.Run();
            if (UIChest::Instance) UIChest::Instance->UpdateBar(*this);
        }
    }
    // The object switches itself off once set up, whichever branch ran.
    gameObject().SetActive(false);
}

void DailyMissions::CreateNewQuests() {
    // Looks the store up again, since this can run before Init has found one.
    if (!saves) saves = Store();
    if (!saves) return;
    saves->SetPref(Prefs::LastDay, static_cast<int32_t>(Today()));
    GenerateQuests();
    InitQuests.Run();
    // Saved after the listeners have run, so changes they make to the set are stored as well.
    Save();
}

void DailyMissions::GenerateQuests() {
    if (questsPresets.empty()) {
        engine::Log::Warning("DailyMissions: no quest presets");
        quests.reset();
        return;
    }
    // Presets are taken in turn: with three of them, last 0 leads to 1, and last 2 leads to 3,
    // which wraps to 0. Without an old set the first preset is used, and a negative index from a
    // save also falls back to it.
    int32_t index = quests ? quests->last + 1 : 0;
    if (index < 0 || index >= static_cast<int32_t>(questsPresets.size())) index = 0;
    QuestsHolder next;
    const QuestsHolder& preset = questsPresets[static_cast<size_t>(index)];
    // The quests are copied, so resetting flags and starting values leaves the preset intact for
    // its next turn.
    next.quests = preset.quests;
    for (Quest& q : next.quests) {
        q.completed = false;
        q.rewarded = false;
    }
    next.reward = preset.reward;
    next.moneyGetted = false;
    next.last = index;
    quests = std::move(next);
    // Runs on the stored set, giving each quest its counter and today's starting value.
    for (Quest& q : quests->quests) q.Init();
}

void DailyMissions::Save() {
    if (!saves) saves = Store();
    // Without a set nothing is written, and the text already in the store remains.
    if (!saves || !quests) return;
    saves->SetPref(Prefs::QuestsSave, ToJson(*quests));
    saves->Save();
}

void DailyMissions::Skip() {
    // The reward callback only sets this flag and the hidden callback acts on it, so it must be
    // down before the ad starts.
    reciveAd = false;
    engine::Handle<DailyMissions> self = this;
    AnalyticsManager::ShowRewardedAndInvokeCallbacks(
        "SKIP_QUESTS_TIMER",
        [self] {
            if (self) self->OnSkipReward();
        },
        [self] {
            if (self) self->OnSkipHidden();
        });
}

void DailyMissions::OnSkipReward() { reciveAd = true; }

void DailyMissions::OnSkipHidden() {
    // An ad closed without a reward leaves the current set running.
    if (!reciveAd) return;
    CreateNewQuests();
    InitQuests.Run();
    // The chest reads the new set, so this has to follow its creation.
    if (UIChest::Instance) UIChest::Instance->UpdateBar(*this);
    UpdateVisuals.Run();
    if (UIChest::Instance) UIChest::Instance->ResetAnimation();
    reciveAd = false;
}

std::string DailyMissions::ToJson(const QuestsHolder& holder) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Quest& q : holder.quests) {
        nlohmann::ordered_json j;
        // A quest without a name is written as null, which FromJson reads back as no name.
        j["questDisplayName"] = q.questDisplayName ? nlohmann::ordered_json(*q.questDisplayName) : nullptr;
        j["type"] = static_cast<int32_t>(q.type);
        j["prefs"] = static_cast<int32_t>(q.prefs);
        j["startValue"] = q.startValue;
        j["value"] = q.value;
        j["reward"] = q.reward;
        j["completed"] = q.completed;
        j["rewarded"] = q.rewarded;
        j["lastValue"] = q.lastValue;
        list.push_back(std::move(j));
    }
    nlohmann::ordered_json out;
    out["quests"] = std::move(list);
    out["reward"] = holder.reward;
    out["moneyGetted"] = holder.moneyGetted;
    out["last"] = holder.last;
    return out.dump();
}

namespace {

// A member that is missing keeps its default; one of the wrong type makes the text unreadable.
template <class T>
bool Read(const nlohmann::json& o, const char* name, T& out) {
    // An explicit null counts as missing and keeps the default too.
    auto it = o.find(name);
    if (it == o.end() || it->is_null()) return true;
    if constexpr (std::is_same_v<T, bool>) {
        // No conversion is made: 1 is not accepted for a flag, nor 1.5 or "3" for a number.
        if (!it->is_boolean()) return false;
    } else {
        if (!it->is_number_integer()) return false;
    }
    out = it->get<T>();
    return true;
}

}  // namespace

std::optional<QuestsHolder> DailyMissions::FromJson(const std::string& text) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    // A syntax error gives a discarded value, which is no object, so this one test also covers
    // text that is not JSON.
    if (!j.is_object()) return std::nullopt;
    QuestsHolder h;
    if (!Read(j, "reward", h.reward) || !Read(j, "moneyGetted", h.moneyGetted) || !Read(j, "last", h.last))
        return std::nullopt;
    auto list = j.find("quests");
    // A missing or null list is accepted and gives a set with no quests; one broken entry, in
    // contrast, rejects the whole text.
    if (list != j.end() && !list->is_null()) {
        if (!list->is_array()) return std::nullopt;
        for (const auto& e : *list) {
            if (!e.is_object()) return std::nullopt;
            Quest q;
            auto name = e.find("questDisplayName");
            // A name of the wrong type is dropped rather than making the set unreadable.
            if (name != e.end() && name->is_string()) q.questDisplayName = name->get<std::string>();
            // A missing type stays 0, which KnownType accepts.
            int32_t type = 0, prefs = static_cast<int32_t>(Quest::CounterOf(QuestType::EnemyKilled));
            if (!Read(e, "type", type) || !Read(e, "prefs", prefs) || !Read(e, "startValue", q.startValue) ||
                !Read(e, "value", q.value) || !Read(e, "reward", q.reward) || !Read(e, "completed", q.completed) ||
                !Read(e, "rewarded", q.rewarded) || !Read(e, "lastValue", q.lastValue) || !KnownType(type))
                return std::nullopt;
            q.type = static_cast<QuestType>(type);
            // The counter follows the type; a stored number that is no counter is not trusted.
            q.prefs = Quest::CounterOf(q.type);
            (void)prefs;
            h.quests.push_back(std::move(q));
        }
    }
    return h;
}

std::vector<QuestsHolder> DailyMissions::LoadPresets() {
    std::vector<QuestsHolder> presets;
    const std::string name = "missions/QuestsPresets";
    auto json = engine::Resources::Load(name);
    if (!json) {
        engine::Log::Error("DailyMissions: " + engine::Resources::PathOf(name) + " is missing");
        // The caller gets an empty list; with no presets GenerateQuests warns and leaves the
        // player without quests.
        return presets;
    }
    engine::AssetReader root(engine::Resources::PathOf(name), *json);
    for (const engine::AssetReader& set : root.Array("questsPresets")) {
        QuestsHolder h;
        h.reward = set.Int("reward", 0);
        for (const engine::AssetReader& q : set.Array("quests")) {
            Quest quest;
            quest.questDisplayName = q.String("questDisplayName");
            // The default of -1 lies outside the known range, so a quest with no type is reported
            // and dropped like one with a wrong type, while the rest of its set is kept.
            const int type = q.Int("type", -1);
            if (!KnownType(type)) {
                q.Error("type", "is no quest type");
                continue;
            }
            quest.type = static_cast<QuestType>(type);
            quest.prefs = Quest::CounterOf(quest.type);
            quest.value = q.Int("value", 1);
            quest.reward = q.Int("reward", 0);
            h.quests.push_back(std::move(quest));
        }
        // Sets left without quests are dropped, so positions in the result count only the usable
        // ones and can differ from those in the asset.
        if (h.quests.empty()) {
            set.Error("quests", "has no usable quest");
            continue;
        }
        presets.push_back(std::move(h));
    }
    return presets;
}
