#pragma once
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/flow/InitObject.h"

namespace engine {
class Camera;
class RenderTexture;
}  // namespace engine
class UISkinsDawer;
class WindowAnimations;

// One preview model per skin on a turntable, and the skins' preview pictures drawn into their
// render textures by the real renderer, a few skins a frame.
class SkinsViewer final : public InitObject {
public:
    static inline engine::Handle<SkinsViewer> Instance;

    engine::Handle<engine::Transform> holder;  // the turntable
    std::vector<engine::Handle<engine::GameObject>> towers;  // entry i: skin i
    engine::Handle<UISkinsDawer> drawer;
    engine::Handle<WindowAnimations> window;
    engine::Handle<engine::Camera> camera;  // draws the pictures; never draws by itself
    float rotateSpeed = 1;                  // degrees per second
    engine::Handle<engine::GameObject> skinsPreview;  // models, lights and camera
    bool inited = false;

    void Awake() override;
    void OnDestroy() override;
    void UpdateObject() override;

    // The viewer, found in the scene (inactive objects too) when none registered yet.
    static SkinsViewer* GetInstance();
    void Init();
    void RenderImage(int i, engine::RenderTexture* texture);
    void Rotate();

private:
    engine::Coroutine RenderSkins();
    bool WindowOpen() const;

    engine::CoroutineId renderSkins = 0;
};
