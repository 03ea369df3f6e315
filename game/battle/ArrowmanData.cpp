/*
 * Keeps an archer's numbers and decides what a hit does to them. TakeDamage is the centre: a hit
 * survived plays the hit animation and wears down the armour through RemoveWear, while a fatal one
 * marks the archer dead, starts the fade, records the kill and raises OnDeath. A broken armour
 * piece leaves the wear list and falls as a physics object on the body FallingBody provides. The
 * Arrowman on the same object handles the visible side, and on a merge board Awake also registers
 * the unit in its cell.
 */
#include "game/battle/ArrowmanData.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/battle/Arrowman.h"
#include "game/flow/GameManager.h"
#include "game/merge/Merger.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/services/AudioSourcePlayer.h"
#include "game/services/SoundsObject.h"

void ArrowmanData::Awake() {
    if (!man) man = GetComponent<Arrowman>();
    // An archer inside a merge board registers in its cell.
    if (Merger* board = GetComponentInParent<Merger>(true)) {
        // Stored before SetPos, so the board receives data that already carries its cell.
        pos = board->GetUnitPos(transform());
        board->SetPos(*this);
    }
}

int ArrowmanData::GetArrows() const {
    const Arrowman* m = man.get();
    const int bullet = m ? m->GetBullets() : 0;
    // Only bullet id 1 counts bombs; other ids, or a missing man, give the arrow count.
    return bullet == 1 ? bombsCount : arrowsCount;
}

std::vector<engine::MeshRenderer*> ArrowmanData::GetWear() const {
    return gameObject().GetComponentsInChildren<engine::MeshRenderer>(true);
}

int ArrowmanData::GetPower(bool addBonus) const {
    const GameDataObject* config = GameManager::GameData;
    // The bonus needs both the configuration and its afterGameOptions; without either, the plain
    // power is returned.
    if (addBonus && config && config->afterGameOptions) return power + config->afterGameOptions->powerBonus;
    return power;
}

bool ArrowmanData::TakeDamage(int damage) {
    if (isDead || godMode) return false;
    health -= damage;
    if (health > 0) {
        if (man) man->DamageAnim();
        // Armour loses one point per survived hit, whatever the damage: 5 damage on 8 health
        // leaves 3 and takes a single point.
        RemoveWear();
        return false;
    }
    // Set before the fade and the listeners, so a Death they lead to finds the archer dead and its
    // TakeDamage(100) changes nothing.
    isDead = true;
    if (man) man->ChangeColor();
    GameDataObject* config = GameManager::GameData;
    if (config && config->main.saves) config->main.saves->AddToPref(Prefs::EnemyKilled, PrefValue(1));
    if (soundPlayer && config && config->sounds) soundPlayer->Play(config->sounds->enemyHit.GetRandomClip());
    // A failing listener must not stop the death.
    try {
        OnDeath.Run();
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("ArrowmanData: OnDeath listener failed: ") + e.what());
    } catch (...) {
        engine::Log::Warning("ArrowmanData: OnDeath listener failed");
    }
    return true;
}

void ArrowmanData::DevideHeath(float devider) {
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(devider > 0)) {
        engine::Log::Warning("ArrowmanData: health divider " + std::to_string(devider) + " on \"" +
                             gameObject().name + "\" is not positive; health kept");
        return;
    }
    // Dividing never kills: 10 / 3 rounds to 3, while 1 / 4 rounds to 0 and is raised to 1.
    health = std::max(1, engine::Mathf::RoundToInt(static_cast<float>(health) / devider));
}

void ArrowmanData::AddToAll(float addToArrows, float addToHealth) {
    // Both amounts are added, not multiplied, and rounded: 5 health plus 2.6 gives 8.
    health = engine::Mathf::RoundToInt(static_cast<float>(health) + addToHealth);
    arrowsCount = engine::Mathf::RoundToInt(static_cast<float>(arrowsCount) + addToArrows);
}

void ArrowmanData::RemoveWear() {
    if (wear.empty()) return;
    Wear& piece = wear.front();
    piece.health -= 1;
    if (piece.health > 0) return;
    if (engine::GameObject* mesh = piece.mesh.get()) {
        // Detached with its world pose kept, and before FallingBody, which reads the local pose as
        // a world one.
        mesh->transform().SetParent(nullptr, true);
        engine::Rigidbody& body = FallingBody(piece, *mesh);
        const engine::Transform& t = transform();
        // Pushes the piece up and to the archer's left, with a random part of up to the same
        // factor of 10.
        body.AddForce(10.0f * (t.up() - t.right()) + 10.0f * engine::Random::insideUnitSphere(),
                      engine::ForceMode::Impulse);
        body.AddTorque(10.0f * engine::Random::insideUnitSphere(), engine::ForceMode::Impulse);
    }
    // Out of the list before its listeners run, so they see the armour as it now is. Swapped to
    // the back and into a kept slot: moving a piece's event would allocate.
    for (size_t i = 0; i + 1 < wear.size(); ++i) swap(wear[i], wear[i + 1]);
    swap(wear.back(), removedWear);
    wear.pop_back();
    removedWear.OnDestroy.Run();
}

bool ArrowmanData::IsWearBody(const engine::Rigidbody& body) const {
    // Compares identity against pieces still worn; one that has come off is no longer in the list.
    for (const Wear& w : wear)
        if (w.body.get() == &body) return true;
    return false;
}

engine::Rigidbody& ArrowmanData::FallingBody(Wear& piece, engine::GameObject& mesh) {
    engine::Rigidbody* body = piece.body.get();
    if (!body) return mesh.AddComponent<engine::Rigidbody>();
    // The kept body takes the piece's place in the world, and the piece sits square on it: the
    // same pose, shape and mass as a body on the piece itself.
    engine::Transform& carrier = body->transform();
    engine::Transform& t = mesh.transform();
    carrier.SetParent(nullptr, false);
    carrier.SetLocalPosition(t.localPosition());
    carrier.SetLocalRotation(t.localRotation());
    // Unit scale on the carrier leaves the piece's own local scale as its world scale.
    carrier.SetLocalScale(engine::Vector3(1));
    t.SetParent(&carrier, false);
    t.SetLocalPosition(engine::Vector3(0));
    t.SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    // Enabled last, once carrier and piece are in place, so the simulation starts from the final
    // pose.
    body->SetEnabled(true);
    return *body;
}
