/*
 * Sorts the skin ids into an open and a locked list, and builds the worn skin's tower and podiums
 * into the scene. StartObject loads the open ids from the store, then puts on the stored skin;
 * SetSkin tears down the old objects, builds the new ones and records the choice. The podiums
 * become the active objects of the merge board's pits, and a hook set in Awake gives the board the
 * offsets of the skin worn at that moment. LoadList reads the authored skins from an asset.
 */
#include "game/skins/BastionSkinsManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/AssetReader.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "game/flow/GameManager.h"
#include "game/merge/Merger.h"
#include "game/save/AbstractSavesDataObject.h"

namespace {

AbstractSavesDataObject* Store() { return GameManager::GameData ? GameManager::GameData->main.saves : nullptr; }

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    // Blank text has no first character to cut from, so it leaves here; otherwise the cut keeps
    // everything from the first to the last non-blank character.
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// A list of [x, y, z]; a malformed entry is named and counts as zero.
std::vector<engine::Vector3> Vectors(const engine::AssetReader& r, const std::string& field) {
    std::vector<engine::Vector3> out;
    const nlohmann::json& list = r.Node().at(field);
    if (!list.is_array()) {
        r.Error(field, "must be a list of [x, y, z]");
        return out;
    }
    for (const auto& v : list) {
        if (v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number())
            out.emplace_back(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
        else {
            r.Error(field, "must be a list of [x, y, z]");
            // The zero keeps the later entries at their own index; dropping the bad one would
            // shift them all down.
            out.emplace_back(0);
        }
    }
    return out;
}

}  // namespace

void BastionSkinsManager::Awake() {
    Instance = this;
    // A larger pit takes the worn skin's podium offsets.
    Merger::UpdateWithSkin = [](Merger& board) {
        // The hook captures nothing and looks Instance up on each call, so it follows the current
        // manager and the skin worn then.
        BastionSkinsManager* skins = Instance.get();
        if (!skins || skins->skinsList.empty()) {
            board.UpdatePits();
            return;
        }
        // SetSkin stores only a valid index or 0, and the list is not empty here, so the index
        // holds.
        const SkinObject& s = skins->skinsList[static_cast<size_t>(skins->currentSkin)];
        board.UpdatePits(&s.podiums.offcets, &s.podiums.personsOffcet);
    };
}

void BastionSkinsManager::OnDestroy() {
    // A newer manager may have taken over Instance and set its own hook, which must then survive
    // this one's end.
    if (Instance.get() == this) Merger::UpdateWithSkin = nullptr;
}

void BastionSkinsManager::StartObject() {
    LoadSkins();
    AbstractSavesDataObject* saves = Store();
    SetSkin(saves ? saves->GetPref(Prefs::BastionSkin).AsInt() : 0);
}

void BastionSkinsManager::LoadSkins() {
    openedSkins.clear();
    notOpened.clear();
    openedSkins.reserve(20);
    notOpened.reserve(20);
    // All ids start out locked; AddSkin then moves the open ones across.
    for (int i = 0; i < static_cast<int>(skinsList.size()); ++i) notOpened.push_back(i);
    AbstractSavesDataObject* saves = Store();
    const std::string text = saves ? Trim(saves->GetPref(Prefs::OpenedSkins).AsString()) : "";
    // Blank text or the word NULL counts as no record yet: skin 0 is opened and, if there is a
    // store, written out as [0].
    if (text.empty() || text == "NULL") {
        AddSkin(0, true);
        return;
    }
    auto stored = FromJson(text);
    if (!stored) {
        // Skin 0 is always open; the others the text held cannot be told, so the text stays
        // in the store untouched for a later fix rather than being overwritten.
        engine::Log::Warning("BastionSkinsManager: OpenedSkins \"" + text + "\" is damaged, only skin 0 is open");
        AddSkin(0, false);
        return;
    }
    // Walking the list's own ids rather than the stored ones passes over duplicates and ids that
    // no longer exist: with four skins, a stored [3,0,3,9] opens 0, then 3.
    for (int id = 0; id < static_cast<int>(skinsList.size()); ++id)
        if (std::find(stored->begin(), stored->end(), id) != stored->end()) AddSkin(id, false);
}

// Moves an id from the locked list to the open one. An id that is already open changes nothing and
// is not saved again. Reading back a stored list passes save as false, since the store already
// holds it.
void BastionSkinsManager::AddSkin(int id, bool save) {
    if (std::find(openedSkins.begin(), openedSkins.end(), id) != openedSkins.end()) return;
    openedSkins.push_back(id);
    std::erase(notOpened, id);
    if (save) Save();
}

void BastionSkinsManager::Save() {
    AbstractSavesDataObject* saves = Store();
    if (!saves) return;
    saves->SetPref(Prefs::OpenedSkins, ToJson(openedSkins));
    saves->Save();
}

int BastionSkinsManager::NotUsedSkinID() const {
    if (notOpened.empty()) return -1;
    // The draw is a position in the list, not an id: with notOpened {2, 5}, a draw of 1 gives skin
    // 5.
    return notOpened[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(notOpened.size())))];
}

// Puts on a skin without checking that it is open; that is up to the caller. An id out of range,
// such as 7 with five skins, becomes 0, and 0 is then also what gets recorded.
void BastionSkinsManager::SetSkin(int id) {
    if (id < 0 || id >= static_cast<int>(skinsList.size())) {
        // An empty list gets no warning, as it has no skin 0 to fall back to either.
        if (!skinsList.empty())
            engine::Log::Warning("BastionSkinsManager: skin " + std::to_string(id) + " does not exist, wearing skin 0");
        id = 0;
    }
    currentSkin = id;
    // Clearing must come first: it destroys whatever the mergers and tower handles point to, and
    // CreateNewSkin fills those same handles.
    ClearOldSkin();
    CreateNewSkin();
    if (AbstractSavesDataObject* saves = Store()) saves->SetPref(Prefs::BastionSkin, static_cast<int32_t>(id));
}

void BastionSkinsManager::ClearOldSkin() {
    for (auto& m : mergers)
        if (m) engine::Runtime::Destroy(*m);
    mergers.clear();
    if (tower) engine::Runtime::Destroy(*tower);
    tower = nullptr;
}

void BastionSkinsManager::CreateNewSkin() {
    // With no skins currentSkin is still 0, which would index past the end below.
    if (skinsList.empty()) return;
    const SkinObject& s = skinsList[static_cast<size_t>(currentSkin)];
    if (s.tower.template_) {
        engine::GameObject& t = engine::Instantiate(*s.tower.template_, engine::Vector3{0, 0, 0},
                                                    engine::Quaternion{1, 0, 0, 0}, &transform());
        // Set once the tower hangs under this object, so the authored values count from the
        // bastion and not from the world.
        t.transform().SetLocalPosition(s.tower.position);
        t.transform().SetLocalEulerAngles(s.tower.rotation);
        tower = &t;
    }
    mergers.clear();
    Merger* board = merger.get();
    engine::Transform* holder = board ? board->Holder() : nullptr;
    // Without a board or its holder the tower still stands, but no podium is built and no offsets
    // are passed on.
    if (!holder) return;
    // A skin with more podiums than the board has pits: the extra ones are not built.
    const size_t count = std::min(s.podiums.podiumLevels.size(), board->pits.size());
    for (size_t i = 0; i < count; ++i) {
        const engine::Template* podium = s.podiums.podiumLevels[i];
        // LoadList keeps a null for a name it could not find, so podium i still belongs to pit i;
        // such a pit is passed over.
        if (!podium) continue;
        engine::GameObject& p = engine::Instantiate(*podium, holder);
        p.transform().SetLocalPosition(engine::Vector3(0));
        p.transform().SetLocalRotation(engine::Quaternion{1, 0, 0, 0});
        p.transform().SetLocalScale(engine::Vector3(1));
        board->pits[i].activeObject = &p;
        mergers.emplace_back(&p);
    }
    // Comes after the loop, so the board updates its pits with the new podiums already in place.
    board->UpdatePits(&s.podiums.offcets, &s.podiums.personsOffcet);
}

std::string BastionSkinsManager::ToJson(const std::vector<int>& ids) { return nlohmann::json(ids).dump(); }

// All or nothing: "[0,2]" gives {0, 2}, while "[0,1.5]" or a cut-off "[0," gives nothing, which
// lets LoadSkins tell damaged text from a list.
std::optional<std::vector<int>> BastionSkinsManager::FromJson(const std::string& text) {
    // The false turns exceptions off: text that does not parse yields a discarded value, which is
    // no array and so fails the next test.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_array()) return std::nullopt;
    std::vector<int> ids;
    for (const auto& e : j) {
        if (!e.is_number_integer()) return std::nullopt;
        ids.push_back(e.get<int>());
    }
    return ids;
}

// A missing asset gives an empty list, which the other methods accept. A wrong template name is
// reported but its skin is kept, with a null template that CreateNewSkin skips.
std::vector<SkinObject> BastionSkinsManager::LoadList() {
    std::vector<SkinObject> list;
    const std::string name = "skins/Skins";
    auto json = engine::Resources::Load(name);
    if (!json) {
        engine::Log::Error("BastionSkinsManager: " + engine::Resources::PathOf(name) + " is missing");
        return list;
    }
    engine::AssetReader root(engine::Resources::PathOf(name), *json);
    for (const engine::AssetReader& r : root.Array("skins")) {
        SkinObject s;
        s.name = r.String("name");
        s.icon = r.String("icon");
        const engine::AssetReader tower = r.Child("tower");
        const std::string towerName = tower.String("template");
        s.tower.template_ = engine::Templates::Find(towerName);
        if (!s.tower.template_) tower.Error("template", "names no template \"" + towerName + "\"");
        s.tower.position = tower.Vec3("position", s.tower.position);
        s.tower.rotation = tower.Vec3("rotation", s.tower.rotation);
        const engine::AssetReader podiums = r.Child("podiums");
        for (const std::string& p : podiums.Strings("podiumLevels")) {
            const engine::Template* t = engine::Templates::Find(p);
            if (!t) podiums.Error("podiumLevels", "names no template \"" + p + "\"");
            s.podiums.podiumLevels.push_back(t);
        }
        // Vectors reads the field with at(), which throws on a missing key, hence the check.
        // Without the field the default offsets of PodiumOptions stay.
        if (podiums.Has("offcets")) s.podiums.offcets = Vectors(podiums, "offcets");
        if (podiums.Has("personsOffcet")) s.podiums.personsOffcet = Vectors(podiums, "personsOffcet");
        const engine::AssetReader preview = r.Child("preview");
        s.preview.localPos = preview.Vec3("localPos", s.preview.localPos);
        s.preview.localRot = preview.Vec3("localRot", s.preview.localRot);
        s.preview.localScale = preview.Vec3("localScale", s.preview.localScale);
        s.chest.scaleDivider = r.Child("chest").Float("scaleDivider", s.chest.scaleDivider);
        // File order fixes the ids, so reordering or removing skins in the asset changes what the
        // ids in a player's store refer to.
        list.push_back(std::move(s));
    }
    return list;
}
