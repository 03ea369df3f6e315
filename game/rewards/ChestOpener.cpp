/*
 * Turns a pointer release into a chest opening, polling the input from the update registered in
 * Awake; KeyChest itself decides whether the chest may open.
 */
#include "game/rewards/ChestOpener.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/rewards/KeyChest.h"

void ChestOpener::Awake() { RegisterUpdate(); }

void ChestOpener::OnDestroy() { UnregisterUpdate(); }

void ChestOpener::UpdateObject() {
    if (!isActiveAndEnabled() || !camera || !engine::Input::GetMouseButtonUp(0)) return;
    const engine::Ray ray = camera->ScreenPointToRay(engine::Input::mousePosition());
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray.origin, ray.direction, hit)) return;
    if (!hit.collider) return;
    // The collider may sit on a child of the chest, hence the search up the hierarchy.
    if (KeyChest* chest = hit.collider->GetComponentInParent<KeyChest>()) chest->OpenChest();
}
