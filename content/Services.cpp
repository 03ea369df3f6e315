/*
 * Prepares the game's services: fills in the shared sounds, routes star ratings to analytics, and
 * creates the object that carries the analytics and social components.
 */
#include "content/Services.h"

#include <cstdlib>

#include "content/Sounds.h"
#include "engine/core/Runtime.h"
#include "game/save/GameDataObject.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/RateUsWindow.h"
#include "game/services/SocialSdkInit.h"

namespace content {

namespace {
// getenv returns null for an unset variable, which a std::string cannot be built from, so null
// becomes an empty string.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
}  // namespace

void BuildServices() {
    // Sounds that are already set are kept, so repeated calls do not replace them.
    if (GameDataObject* data = GameDataObject::GetData(true); data && !data->sounds) data->sounds = &GameSounds();
    RateUsWindow::OnRateUsPressed = [](int32_t stars) { AnalyticsManager::OnRateUsPressed(stars); };
    engine::GameObject& services = engine::Runtime::CreateObject("AnalyticsManager");
    auto& gateway = services.AddComponent<AnalyticsManager>();
    gateway.MediationSdkKey = Env("VOLLEY_MEDIATION_SDK_KEY");
    gateway.AttributionDevKey = Env("VOLLEY_ATTRIBUTION_DEV_KEY");
    // With no value in the environment, the component keeps its own default id.
    if (const std::string id = Env("VOLLEY_APPSTORE_APP_ID"); !id.empty()) gateway.iosStoreAppId = id;
    // On the same object, so the app's activation is reported once per run.
    services.AddComponent<SocialSdkInit>();
}

}  // namespace content
