/*
 * Init builds one hidden model per skin under the turntable, once the skins manager and holder
 * both exist, and each call restarts the drawing of the pictures if the object is active.
 * RenderSkins passes the skins in turn to RenderImage, which shows one model, renders it into that
 * skin's texture and hides it again. While the window is open, updates turn the holder.
 */
#include "game/skins/SkinsViewer.h"

#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/flow/WindowAnimations.h"
#include "game/skins/BastionSkinsManager.h"

void SkinsViewer::Awake() {
    Instance = this;
    RegisterUpdate();
}

void SkinsViewer::OnDestroy() { UnregisterUpdate(); }

SkinsViewer* SkinsViewer::GetInstance() {
    if (!Instance) Instance = engine::Runtime::FindObjectOfType<SkinsViewer>(true);
    return Instance.get();
}

bool SkinsViewer::WindowOpen() const { return window && window->isShowed; }

void SkinsViewer::Init() {
    BastionSkinsManager* skins = BastionSkinsManager::Instance.get();
    if (!inited && skins && holder) {
        inited = true;
        // Without a parent, whether the preview is active depends on its own switch alone.
        if (skinsPreview) skinsPreview->transform().SetParent(nullptr, true);
        if (engine::Transform* parent = holder->parent()) parent->gameObject().SetActive(true);
        for (const SkinObject& s : skins->skinsList) {
            engine::GameObject* model = nullptr;
            if (s.tower.template_) {
                model = &engine::Instantiate(*s.tower.template_, engine::Vector3{0, 0, 0}, engine::Quaternion{1, 0, 0, 0},
                                             holder.get());
                model->transform().SetLocalPosition(s.preview.localPos);
                model->transform().SetLocalEulerAngles(s.preview.localRot);
                model->transform().SetLocalScale(s.preview.localScale);
                model->SetActive(false);
                model->name = s.name;
            }
            // A skin without a template still adds an empty entry, so that index i stays skin i.
            towers.emplace_back(model);
        }
    }
    // A pass still under way is stopped first, so two never run side by side; the new one begins
    // again at skin 0.
    if (renderSkins) StopCoroutine(renderSkins);
    renderSkins = 0;
    if (gameObject().activeInHierarchy()) renderSkins = StartCoroutine(RenderSkins());
}

engine::Coroutine SkinsViewer::RenderSkins() {
    if (!WindowOpen()) co_await engine::NextFrame();
    BastionSkinsManager* skins = BastionSkinsManager::Instance.get();
    const int n = skins ? static_cast<int>(skins->skinsList.size()) : 0;
    for (int i = 0; i < n; ++i) {
        // Tested on each turn because the manager can be destroyed during a wait, which would
        // leave the skins pointer dangling.
        if (!BastionSkinsManager::Instance) co_return;
        RenderImage(i, skins->skinsList[static_cast<size_t>(i)].rnTexture.get());
        // Batches {0}, {1, 2, 3}, {4, 5, 6}, ...: a software renderer keeps its frame rate.
        if (i % 3 == 0) co_await engine::NextFrame();
    }
    renderSkins = 0;
}

// Does nothing for an index out of range, or without a camera or texture. The preview must be
// active for the render and gets its earlier state back afterwards; the model is hidden again so
// that it does not show in the next skin's picture.
void SkinsViewer::RenderImage(int i, engine::RenderTexture* texture) {
    if (i < 0 || i >= static_cast<int>(towers.size()) || !camera || !texture) return;
    const bool wasShown = skinsPreview && skinsPreview->activeSelf();
    if (skinsPreview) skinsPreview->SetActive(true);
    engine::GameObject* model = towers[static_cast<size_t>(i)].get();
    if (model) model->SetActive(true);
    camera->targetTexture = texture;
    camera->Render();
    if (model) model->SetActive(false);
    if (skinsPreview) skinsPreview->SetActive(wasShown);
}

void SkinsViewer::Rotate() {
    if (holder) holder->Rotate(engine::Vector3(0, rotateSpeed * engine::Time::deltaTime(), 0));
}

void SkinsViewer::UpdateObject() {
    if (isActiveAndEnabled() && WindowOpen()) Rotate();
}
