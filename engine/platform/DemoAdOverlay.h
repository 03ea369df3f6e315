#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class DemoAdNetwork;
class GameObject;
class Image;
class Text;
class Button;

// Draws the demo network's ad over the whole window while it shows: a card, a countdown ring
// to the reward, then a close button. It covers every touch, so the game below stays
// untouched. While it exists the player closes the ad; without it ads close themselves.
//
//   Runtime::CreateObject("DemoAd").AddComponent<DemoAdOverlay>();  // persistent by itself
class DemoAdOverlay final : public Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    bool visible() const;  // the ad is on screen
    Button* closeButton() const { return close.get(); }
    Button* card() const { return cardButton.get(); }

private:
    DemoAdNetwork* Network() const;  // the current network when it is the demo one
    void Build();

    DemoAdNetwork* attached = nullptr;
    Handle<GameObject> canvas;
    Handle<Image> ring;
    Handle<Text> count;
    Handle<Text> status;
    Handle<Image> check;
    Handle<Button> close;
    Handle<Button> cardButton;
    Handle<Image> chest;
    float shownFor = 0;
    bool wasShowing = false;
};

}  // namespace engine
