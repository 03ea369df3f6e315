#pragma once
#include <memory>

#include "engine/core/Object.h"
#include "game/flow/InitObject.h"

namespace engine {
class Camera;
class RawImage;
class RectTransform;
class RenderTexture;
}  // namespace engine

// Gives the skins view camera a picture exactly the size of the on-screen preview.
class SkinsRendererTextureResizer final : public InitObject {
public:
    engine::Handle<engine::RectTransform> previewRect;
    engine::Handle<engine::Camera> camera;
    engine::Handle<engine::RawImage> image;

    void StartObject() override;

    engine::RenderTexture* texture() const { return target.get(); }

private:
    std::unique_ptr<engine::RenderTexture> target;
};
