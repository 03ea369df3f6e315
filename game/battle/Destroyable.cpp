/*
 * Demolish knocks the current layer loose, then advances layer and clears canBoom; the level's
 * OnChangeTurn event sets canBoom again through ResetBoom. Start hooks up that event and, if there
 * is an intact model, shows it in place of the pieces until the first blast swaps them.
 */
#include "game/battle/Destroyable.h"

#include <algorithm>

#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

void Destroyable::Start() {
    size_t most = 0;
    for (const DestroyableLayers& l : layers) most = std::max(most, l.rigidbodies.size());
    // Sized for the largest layer: layers of 4, 9 and 6 parts reserve 9.
    partsRoom.reserve(most);
    if (LevelManager* level = GameManager::CurrentLevel.get())
        level->OnChangeTurn.Add(engine::Bind(this, &Destroyable::ResetBoom));
    if (fullMesh) {
        for (const engine::Handle<engine::MeshRenderer>& r : renderers)
            if (r) r->SetEnabled(false);
        fullMesh->SetActive(true);
        isRendererOn = false;
    }
}

void Destroyable::OnDestroy() {
    if (LevelManager* level = GameManager::CurrentLevel.get())
        level->OnChangeTurn.Remove(engine::Bind(this, &Destroyable::ResetBoom));
}

void Destroyable::Demolish(engine::Vector3 explodePosition) {
    // After the last of three layers, layer is 3 and further blasts do nothing.
    if (!canBoom || layer < 0 || layer >= static_cast<int>(layers.size())) return;
    if (!isRendererOn) {
        for (const engine::Handle<engine::MeshRenderer>& r : renderers)
            if (r) r->SetEnabled(true);
        if (fullMesh) fullMesh->SetActive(false);
        isRendererOn = true;
    }
    for (const engine::Handle<engine::GameObject>& o : toDestroy)
        if (o) o->SetActive(false);

    // Copied: a listener of OnDestroyLayer may change the layers. Into the kept room, which a
    // listener demolishing again does without.
    std::vector<engine::Handle<engine::Rigidbody>> parts = std::move(partsRoom);
    const std::vector<engine::Handle<engine::Rigidbody>>& list = layers[static_cast<size_t>(layer)].rigidbodies;
    parts.assign(list.begin(), list.end());
    for (const engine::Handle<engine::Rigidbody>& handle : parts) {
        if (engine::Rigidbody* body = handle.get()) {
            engine::Transform& t = body->transform();
            // Detached before localScale is read below, so the shrink starts from the scale the
            // part has on its own.
            t.SetParent(nullptr, true);
            // Must come before the push, as a kinematic body does not respond to forces.
            body->isKinematic = false;
            body->AddExplosionForce(5, explodePosition + explosionOffcet, 10);
            // The tween is linked to the part's object and dies with it, so the pointer holds.
            engine::GameObject* piece = &body->gameObject();
            // After the 5 s delay and a shrink of 5 to 15 s, a part is switched off 10 to 20 s
            // after the blast. The random length keeps parts from vanishing together.
            engine::Tweens::DOScale(t, t.localScale() * 0.001f, engine::Random::Range(5.0f, 15.0f))
                ->SetDelay(5)
                .OnComplete([piece] { piece->SetActive(false); });
        }
        // Outside the handle check, so empty entries raise it too.
        OnDestroyLayer.Run();
    }
    partsRoom = std::move(parts);
    // Changed only after the loop, so listeners still see this layer's number and canBoom true.
    canBoom = false;
    layer += 1;
}

void Destroyable::ResetBoom() {
    canBoom = true;
}

void Destroyable::SetLayers(std::vector<DestroyableLayers> list) {
    // layer keeps its value, and a layer larger than the reserved room makes Demolish's copy grow.
    layers = std::move(list);
}
