#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/flow/InitObject.h"
#include "game/skins/SkinObject.h"

class Merger;

// The player's bastion skins: which are open, which is worn, and the worn one built into the
// scene with its podiums handed to the merge board as the pits' objects.
class BastionSkinsManager final : public InitObject {
public:
    static inline engine::Handle<BastionSkinsManager> Instance;

    std::vector<SkinObject> skinsList;  // a skin's id is its index
    engine::Handle<Merger> merger;
    int currentSkin = 0;
    std::vector<engine::Handle<engine::GameObject>> mergers;
    engine::Handle<engine::GameObject> tower;
    std::vector<int> openedSkins;
    std::vector<int> notOpened;

    void Awake() override;
    void OnDestroy() override;
    void StartObject() override;

    void LoadSkins();
    void SetSkin(int id);
    int NotUsedSkinID() const;  // a random locked id, or -1 when all are open
    void AddSkin(int id, bool save);
    void Save();
    void ClearOldSkin();
    void CreateNewSkin();

    // Compact JSON array of ids, and back; nothing for text that is no array of integers.
    static std::string ToJson(const std::vector<int>& ids);
    static std::optional<std::vector<int>> FromJson(const std::string& text);
    // The authored skins, with their templates looked up by name.
    static std::vector<SkinObject> LoadList();
};
