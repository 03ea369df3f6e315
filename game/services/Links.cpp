/*
 * Replaces the built-in addresses with those of the asset.
 */
#include "game/services/Links.h"

#include "engine/core/AssetReader.h"
#include "engine/core/Resources.h"

void Links::Load() {
    static bool loaded = false;
    if (loaded) return;
    // Set before loading, so a missing asset is not looked for again on later calls.
    loaded = true;
    const std::string name = "services/Links";
    auto json = engine::Resources::Load(name);
    if (!json) return;
    engine::AssetReader r(engine::Resources::PathOf(name), *json);
    androidStore = r.String("androidStore", androidStore);
    iosStore = r.String("iosStore", iosStore);
    privacyPolicy = r.String("privacyPolicy", privacyPolicy);
}
