#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/flow/InitObject.h"

namespace engine {
class Renderer;
class TextLabel;
class Transform;
}  // namespace engine
class ArrowmanData;

// Shows what a hit did where it happened: the archer flashes, its damage rises from it as a
// number and a head shot adds its own larger pop-up. The labels and flash slots are made at
// creation and reused, so a volley of hits makes no objects.
class HitFeedback final : public InitObject {
public:
    static engine::Handle<HitFeedback> Instance;
    static constexpr int kPopups = 24;
    static constexpr int kFlashes = 16;

    float lifetime = 1.0f;   // seconds a number stays up
    float rise = 1.4f;       // metres it climbs over its life
    float flashTime = 0.2f;  // seconds the archer takes to lose its flash
    float numberSize = 60;   // pixels
    float headShotSize = 64;
    std::string headShotText;  // in the level's language, taken once so a hit builds no text

    void Awake() override;
    void OnDestroy() override;
    void UpdateObject() override;

    // A hit of `damage` on `target` before it is applied; `headShot` pops the head-shot text too.
    static void Report(ArrowmanData& target, int damage, bool headShot);
    int popupsShown() const;  // numbers and pop-ups up now

private:
    struct Popup {
        engine::Handle<engine::TextLabel> label;
        engine::Vector3 from{0};
        engine::Color colour;
        float age = -1;  // below 0: free
        float size = 0;
        float delay = 0;  // seconds before it shows
    };
    struct Flash {
        std::vector<engine::Handle<engine::Renderer>> renderers;
        float age = -1;
    };

    void Show(ArrowmanData& target, int damage, bool headShot);
    void Pop(const engine::Vector3& at, const std::string& text, float size, const engine::Color& colour, float delay);
    void Collect(engine::Transform& t, std::vector<engine::Handle<engine::Renderer>>& out);

    std::array<Popup, kPopups> popups;
    std::array<Flash, kFlashes> flashes;
    int nextPopup = 0, nextFlash = 0;
};
