/*
 * Checks the game's assets and returns the problems found as lines of text, an empty list meaning
 * none. It parses the JSON files under the resource root, adds the loader's own configuration
 * check, then builds every registered template and collects what gets logged above info level.
 * Runtime and loader are reset before and after, so a call discards whatever world was running.
 */
#include <algorithm>
#include <filesystem>

#include "content/ArcherTemplates.h"
#include "content/BulletTemplates.h"
#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/platform/Files.h"
#include "game/save/GameDataLoader.h"
#include "game/save/GameDataObject.h"

namespace content {

namespace {

// Every JSON file under the root, so one no loader names yet is checked too.
void ParseEveryFile(std::vector<std::string>& problems) {
    // The error_code forms turn a listing failure into a reported problem instead of an exception;
    // files found before it are still parsed.
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(engine::Resources::Root(), ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".json") files.push_back(it->path());
    if (ec) problems.push_back(engine::Resources::Root() + ": cannot be listed: " + ec.message());
    // Directory order is unspecified, so sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::string problem;
        const std::optional<std::string> text = engine::ReadFile(f.string());
        if (!text)
            problems.push_back(f.string() + ": unreadable");
        else if (!engine::Resources::Parse(*text, problem))
            problems.push_back(f.string() + ": " + problem);
    }
}

}  // namespace

std::vector<std::string> CheckAssets() {
    engine::Runtime::Reset();
    GameDataLoader::ResetForTests();
    std::vector<std::string> problems;
    ParseEveryFile(problems);
    for (const std::string& p : GameDataLoader::CheckConfiguration())
        if (std::find(problems.begin(), problems.end(), p) == problems.end()) problems.push_back(p);

    // Building every template reports what only a build reads; no save store is touched.
    const std::string backend = GameDataLoader::saveBackendOverride;
    GameDataLoader::saveBackendOverride = "prefs";
    {
        // Must be in place before the assets load, so that messages from registration are caught
        // along with those from building.
        engine::LogCapture log;
        EnsureGameAssets();
        for (const std::string& name : engine::Templates::Names()) {
            engine::Instantiate(*engine::Templates::Find(name));
            engine::Runtime::StepFrames(0);
        }
        for (const engine::LogLine& line : log.Lines()) {
            if (line.level == engine::LogLevel::Info) continue;
            // A file that does not parse was named above already.
            if (std::find(problems.begin(), problems.end(), line.text) == problems.end()) problems.push_back(line.text);
        }
    }
    // Put back before the final reset, so the caller's choice of backend survives the check.
    GameDataLoader::saveBackendOverride = backend;
    engine::Runtime::Reset();
    GameDataLoader::ResetForTests();
    return problems;
}

}  // namespace content
