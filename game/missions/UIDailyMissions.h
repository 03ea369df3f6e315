#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace engine {
struct Template;
class Button;
class RectTransform;
class VerticalLayoutGroup;
}  // namespace engine
class DailyMissions;
class UIMissionItem;
class WindowAnimations;

// The missions window's list: one item per quest of the set; while the window is open, items
// catch up with their counters, done quests pay and fly into the chest.
class UIDailyMissions final : public engine::Component {
public:
    engine::Handle<DailyMissions> missions;
    engine::Handle<WindowAnimations> window;
    const engine::Template* item = nullptr;  // builds one item with its UIMissionItem
    engine::Handle<engine::Transform> holder;
    engine::Handle<engine::RectTransform> chest;
    std::vector<engine::Handle<UIMissionItem>> items;
    engine::Handle<engine::GameObject> timer;
    engine::Handle<engine::Button> closeBtn;
    engine::Handle<engine::VerticalLayoutGroup> verticalGroup;

    void Init();
    void UpdateVisual(bool checkComplete);
    void UpdateVisual() { UpdateVisual(true); }

private:
    engine::Coroutine Animate(engine::Handle<UIMissionItem> claimed);
};
