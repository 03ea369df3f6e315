#include <cstdio>

#include "app/Options.h"
#include "content/Content.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/DataFolder.h"
#include "game/flow/GameManager.h"
#include "game/save/GameDataLoader.h"

namespace {

const char* StageName(GameStage s) {
    switch (s) {
        case GameStage::StartWait: return "StartWait";
        case GameStage::Game: return "Game";
        case GameStage::EndWait: return "EndWait";
    }
    return "?";
}

// Headless: fixed 1/60 s frames, one line per scene load and per stage change.
int RunHeadless(const Options& o) {
    const int frames = o.frames >= 0 ? o.frames : 600;
    engine::SceneManager::SceneLoaded().Add(engine::Listener<int>([](int index) {
        std::printf("scene %d %s\n", index, engine::SceneManager::ActiveSceneName().c_str());
        std::fflush(stdout);
    }));
    bool stageKnown = false;
    GameStage last = GameStage::StartWait;
    for (int f = 0; f < frames; ++f) {
        engine::Runtime::Step();
        if (engine::SceneManager::ActiveSceneIndex() != GameManager::gameScene || !GameManager::Instance) continue;
        if (!stageKnown || GameManager::GameStage != last) {
            stageKnown = true;
            last = GameManager::GameStage;
            std::printf("stage %s\n", StageName(last));
            std::fflush(stdout);
        }
    }
    engine::Runtime::SendApplicationQuit();
    engine::SceneManager::Clear();  // no background load may outlive main
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (auto problem = Options::Parse(argc, argv, o)) {
        std::fprintf(stderr, "%s%s%s", problem->c_str(), problem->empty() ? "" : "\n", Options::Usage());
        return problem->empty() ? 0 : 2;
    }
    if (!o.dataDir.empty()) engine::DataFolder::SetOverride(o.dataDir);
    GameDataLoader::saveBackendOverride = o.saveBackend;
    engine::Application::platform = o.platform;
    engine::Random::InitState(o.seed);
    content::RegisterAll();
    engine::SceneManager::LoadScene(content::loadingScene);

    engine::Application::isHeadless = true;
    engine::SceneManager::SetWaitForBackgroundWork(true);
    if (!o.headless) std::fprintf(stderr, "the renderer is not built yet: running headless\n");
    engine::Log::SetQuiet(true);
    return RunHeadless(o);
}
