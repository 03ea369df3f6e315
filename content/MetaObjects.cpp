#include "content/MetaObjects.h"

#include "engine/core/Runtime.h"
#include "game/flow/GameManager.h"
#include "game/flow/Initer.h"
#include "game/localization/LocalizationManager.h"
#include "game/missions/DailyMissions.h"
#include "game/services/InternetCheker.h"
#include "game/services/RateUsWindow.h"

namespace content {

void BuildMetaObjects() {
    engine::GameObject& meta = engine::Runtime::CreateObject("Meta");
    // Inactive while the fields are set, so every creation hook sees them.
    meta.SetActive(false);
    auto& initer = meta.AddComponent<Initer>();

    engine::GameObject& lang = engine::Runtime::CreateObject("Localization", &meta.transform());
    auto& loc = lang.AddComponent<LocalizationManager>();
    LocalizationManager::LoadSettings(loc);
    loc.gameManager = GameManager::Instance;

    engine::GameObject& missionsObject = engine::Runtime::CreateObject("DailyMissions", &meta.transform());
    auto& missions = missionsObject.AddComponent<DailyMissions>();
    static const std::vector<QuestsHolder> presets = DailyMissions::LoadPresets();
    missions.questsPresets = presets;
    initer.startables.push_back(&missions);

    engine::GameObject& net = engine::Runtime::CreateObject("InternetCheker", &meta.transform());
    initer.startables.push_back(&net.AddComponent<InternetCheker>());

    RateUsWindow::LoadSettings();
    engine::Runtime::CreateObject("RateUsWindow", &meta.transform()).AddComponent<RateUsWindow>();

    meta.SetActive(true);
}

}  // namespace content
