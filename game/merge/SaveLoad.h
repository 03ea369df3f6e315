#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Merger;

// Keeps the board's archers in Prefs::Saves as JSON between levels and runs: replaces the
// archers the level placed with the saved ones when the level is made, and writes the board back
// after every change.
class SaveLoad final : public engine::Component {
public:
    struct Unit {
        engine::Vector2Int pos{0, 0};  // cell x, cell z
        int level = 0;
    };
    struct SaveData {
        std::vector<Unit> units;
    };

    static inline engine::Handle<SaveLoad> Instance;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    void Save();
    engine::Coroutine SaveProcess();
    engine::Coroutine Load();
    // False when the text does not parse; the board is then left as it is.
    bool LoadFromFile(const std::string& json);
    void Clear();

    static std::string ToJson(const SaveData& data);
    static bool FromJson(const std::string& text, SaveData& out);  // false when unparsable

private:
    Merger* Board() const;
};
