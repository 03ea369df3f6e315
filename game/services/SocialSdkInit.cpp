/*
 * Activates the app at once if the SDK is already initialized; otherwise Init is given
 * InitCallback, which does so on success and only logs a failure. Both callbacks are static and
 * use no state of the component.
 */
#include "game/services/SocialSdkInit.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/SocialSdk.h"

void SocialSdkInit::Start() {
    engine::SocialSdk& social = engine::SocialSdk::Current();
    if (social.IsInitialized()) {
        social.ActivateApp();
        return;
    }
    social.Init(&SocialSdkInit::InitCallback, &SocialSdkInit::OnHideUnity);
}

void SocialSdkInit::InitCallback() {
    engine::SocialSdk& social = engine::SocialSdk::Current();
    if (social.IsInitialized())
        social.ActivateApp();
    else
        engine::Log::Info("Failed to Initialize the Social SDK");
}

// Sets the scale to exactly 0 or 1, so any other time scale in force before is not restored.
void SocialSdkInit::OnHideUnity(bool isGameShown) { engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f); }
