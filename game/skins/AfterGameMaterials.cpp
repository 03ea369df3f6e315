/*
 * Swaps the scenery's materials and the fog colour at start if the stored completion flag is set;
 * otherwise the authored look stays.
 */
#include "game/skins/AfterGameMaterials.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/flow/GameManager.h"
#include "game/save/AbstractSavesDataObject.h"

bool AfterGameMaterials::GameCompleted() {
    const GameDataObject* config = GameManager::GameData;
    // No config or no store counts as not completed.
    return config && config->main.saves && config->main.saves->GetPref(Prefs::GameCompleted).AsBool();
}

void AfterGameMaterials::StartObject() {
    if (!GameCompleted()) return;
    // The order matters: treeWood goes to slot 0 and tree to slot 1.
    for (auto& r : treesR)
        if (r) r->materials = {treeWood, tree};
    engine::RenderSettings::fogColor = fog;
    // A missing renderer is passed over, as a failed material change would be.
    if (floorR) floorR->SetSharedMaterial(floor);
    if (grassR) grassR->SetSharedMaterial(grass);
    if (floorR) floorR->SetSharedMaterial(floor);
}
