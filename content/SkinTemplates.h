#pragma once
#include <vector>

#include "game/skins/SkinObject.h"

namespace content {

// The bastion skins of assets/skins/Skins.json: for each look a tower template
// "SkinTower.<look>" and one podium template per pit "SkinPodium.<look>.<pit>".
void RegisterSkinTemplates();

// The skins list for one scene, each skin with a fresh preview picture to draw into.
std::vector<SkinObject> SceneSkins();

}  // namespace content
