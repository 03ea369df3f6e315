// scene.json: the battle's scene objects built from it, beside the shipped units and projectiles.
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "content/BattleScene.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "fuzz/FuzzSupport.h"

namespace {
// A copy of the shipped assets whose scene.json each input replaces.
const std::string& Root() {
    // A static initialiser, so the assets are copied at the first input and the same folder serves
    // the later ones.
    static const std::string root = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "volley-fuzz-XXXXXX").string();
        const std::string dir = mkdtemp(pattern.data()) ? pattern : "/tmp/volley-fuzz-scene";
        // Overwriting lets the copy succeed in the fixed fallback folder when files are already
        // there.
        std::filesystem::copy(engine::Resources::Root(), dir,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        // Set after the copy, which still reads from the previous root.
        engine::Resources::SetRoot(dir);
        return dir;
    }();
    return root;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string root = Root();
    // The stream is a temporary and closes at the end of this statement, so the bytes are in the
    // file before the scene is built from it.
    std::ofstream(root + "/scene.json", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
    engine::LogCapture quiet;
    engine::Runtime::Reset();
    content::RegisterBattleTemplates();
    content::BuildBattleScene();
    engine::Runtime::StepFrames(2);
    engine::Runtime::Reset();
    return 0;
}
