#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/AssetReader.h"
#include "engine/core/GameObject.h"
#include "game/battle/CameraShake.h"

class SelectedBullet;

namespace content {

// Registers one template per projectile of assets/bullets.json (named after the entry's
// "name") and remembers the table for FillSelectedBullet.
void RegisterBulletTemplates();
// Builds from an already parsed table (tests); `file` names it in messages.
void RegisterBulletTemplates(const std::string& file, const nlohmann::json& table);

// SelectedBullet.bullets from the table: by bullet id (0 arrow, 1 bomb), then weapon type.
void FillSelectedBullet(SelectedBullet& selected);
int BulletPoolCount();  // projectiles made per bullet id and weapon type

engine::GameObject& BuildArrow(const engine::AssetReader& r);
engine::GameObject& BuildBomb(const engine::AssetReader& r);
CameraShake::ShakeOptions ReadShake(const engine::AssetReader& r);

}  // namespace content
