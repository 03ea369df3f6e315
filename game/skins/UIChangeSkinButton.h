#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class RawImage;
class RenderTexture;
}  // namespace engine
class SkinsWindow;

// One cell of the skins list: the skin's preview picture when it is open, a lock when not, and
// "coming soon" where the page has no skin.
class UIChangeSkinButton final : public engine::Component {
public:
    int skinID = 0;
    engine::Handle<SkinsWindow> skins;
    engine::Handle<engine::GameObject> comingSoon;
    engine::Handle<engine::GameObject> lockImage;
    engine::Handle<engine::GameObject> select;
    engine::Handle<engine::RawImage> icon;
    engine::Handle<engine::Button> btn;

    void CheckLock();  // open: picture and button on; locked: lock shown, button off
    void SetIcon(const engine::RenderTexture* texture);  // null also makes the icon transparent
    void SetComingSoon();
    void ActiveSkin();
};
