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
        pos = board->GetUnitPos(transform());
        board->SetPos(*this);
    }
}

int ArrowmanData::GetArrows() const {
    const Arrowman* m = man.get();
    const int bullet = m ? m->GetBullets() : 0;
    return bullet == 1 ? bombsCount : arrowsCount;
}

std::vector<engine::MeshRenderer*> ArrowmanData::GetWear() const {
    return gameObject().GetComponentsInChildren<engine::MeshRenderer>(true);
}

int ArrowmanData::GetPower(bool addBonus) const {
    const GameDataObject* config = GameManager::GameData;
    if (addBonus && config && config->afterGameOptions) return power + config->afterGameOptions->powerBonus;
    return power;
}

bool ArrowmanData::TakeDamage(int damage) {
    if (isDead || godMode) return false;
    health -= damage;
    if (health > 0) {
        if (man) man->DamageAnim();
        RemoveWear();
        return false;
    }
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
    if (!(devider > 0)) {
        engine::Log::Warning("ArrowmanData: health divider " + std::to_string(devider) + " on \"" +
                             gameObject().name + "\" is not positive; health kept");
        return;
    }
    health = std::max(1, engine::Mathf::RoundToInt(static_cast<float>(health) / devider));
}

void ArrowmanData::AddToAll(float addToArrows, float addToHealth) {
    health = engine::Mathf::RoundToInt(static_cast<float>(health) + addToHealth);
    arrowsCount = engine::Mathf::RoundToInt(static_cast<float>(arrowsCount) + addToArrows);
}

void ArrowmanData::RemoveWear() {
    if (wear.empty()) return;
    Wear& piece = wear.front();
    piece.health -= 1;
    if (piece.health > 0) return;
    if (engine::GameObject* mesh = piece.mesh.get()) {
        mesh->transform().SetParent(nullptr, true);
        engine::Rigidbody& body = mesh->AddComponent<engine::Rigidbody>();
        const engine::Transform& t = transform();
        body.AddForce(10.0f * (t.up() - t.right()) + 10.0f * engine::Random::insideUnitSphere(),
                      engine::ForceMode::Impulse);
        body.AddTorque(10.0f * engine::Random::insideUnitSphere(), engine::ForceMode::Impulse);
    }
    // Out of the list before its listeners run, so they see the armour as it now is.
    Wear removed = std::move(piece);
    wear.erase(wear.begin());
    removed.OnDestroy.Run();
}
