#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/flow/InitObject.h"

namespace engine {
class RawImage;
}
class UISkinsDawer;

// The skins window's "watch an ad for a skin" button: a rewarded ad opens a random locked skin
// and shows it in the congratulations window.
class SkinsAd final : public InitObject {
public:
    engine::Handle<engine::GameObject> congratsWindow;
    engine::Handle<engine::RawImage> icon;  // shows the won skin's picture
    engine::Handle<UISkinsDawer> drawer;
    engine::Handle<engine::GameObject> GetSkin;  // the ad button's object
    bool reciveAd = false;

    void StartObject() override;

    void AddSkin();  // the ad button's action

private:
    void UpdateButton();
    void OnAdHidden();
};
