/*
 * Puts endGameMat on its object's renderer at start, if the completion flag is set and there is a
 * renderer.
 */
#include "game/skins/GrassChangeMat.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "game/skins/AfterGameMaterials.h"

void GrassChangeMat::StartObject() {
    if (!AfterGameMaterials::GameCompleted()) return;
    if (auto* r = GetComponent<engine::Renderer>()) r->SetSharedMaterial(endGameMat);
}
