/*
 * If the network is unreachable when StartObject runs, the window opens and checking is set.
 * UpdateObject then polls until the network is back, closes the window and stops polling.
 */
#include "game/services/InternetCheker.h"

#include "engine/core/Log.h"
#include "engine/platform/Reachability.h"

void InternetCheker::Awake() { RegisterUpdate(); }

bool InternetCheker::IsHaveInternet() { return engine::Reachability::IsReachable(); }

void InternetCheker::StartObject() {
    if (IsHaveInternet()) return;
    engine::Log::Info("No internet connection");
    if (window) window->SetActive(true);
    checking = true;
}

void InternetCheker::UpdateObject() {
    if (!checking || !IsHaveInternet()) return;
    checking = false;
    if (window) window->SetActive(false);
}
