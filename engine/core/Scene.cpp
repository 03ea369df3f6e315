/*
 * Keeps a table of scene builders by index and swaps scenes at one point, ProcessPending.
 * LoadScene and LoadSceneAsync only note a request in the shared State. ProcessPending handles the
 * plain request first, then the async one once its preload has finished and activation is allowed.
 * Both end in Build, which unloads the old objects, runs the builder and fires the loaded event.
 */
#include "engine/core/Scene.h"

#include <future>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {

struct Entry {
    std::string name;
    SceneManager::Builder builder;
    SceneManager::Preload preload;
};

struct AsyncLoad {
    int index = -1;
    std::shared_ptr<AsyncOperation> op;
    std::future<void> work;
};

struct State {
    std::map<int, Entry> scenes;
    int active = -1;
    int pending = -1;
    std::unique_ptr<AsyncLoad> async;
    Event<int> loaded;
    bool waitForWork = false;
};

State& S() {
    static State s;
    return s;
}

void Build(int index) {
    State& s = S();
    auto it = s.scenes.find(index);
    // An unknown index leaves the current scene and its objects as they are.
    if (it == s.scenes.end()) {
        Log::Error("scene " + std::to_string(index) + " is not registered");
        return;
    }
    Runtime::UnloadSceneObjects();
    s.active = index;
    Runtime::BeginBuild();
    it->second.builder();
    Runtime::EndBuild();
    s.loaded.Run(index);
}

}  // namespace

void SceneManager::Register(int buildIndex, const std::string& name, Builder builder, Preload preload) {
    S().scenes[buildIndex] = Entry{name, std::move(builder), std::move(preload)};
}

void SceneManager::LoadScene(int buildIndex) { S().pending = buildIndex; }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    State& s = S();
    auto load = std::make_unique<AsyncLoad>();
    load->index = buildIndex;
    load->op = std::make_shared<AsyncOperation>();
    auto it = s.scenes.find(buildIndex);
    if (it != s.scenes.end() && it->second.preload)
        load->work = std::async(std::launch::async, it->second.preload);
    auto op = load->op;
    // There is one slot, so a newer load replaces an older one. The future of std::async waits in
    // its destructor, so this line blocks while a replaced preload is still running.
    s.async = std::move(load);
    return op;
}

int SceneManager::ActiveSceneIndex() { return S().active; }

std::string SceneManager::ActiveSceneName() {
    auto it = S().scenes.find(S().active);
    return it == S().scenes.end() ? std::string() : it->second.name;
}

Event<int>& SceneManager::SceneLoaded() { return S().loaded; }

void SceneManager::ProcessPending() {
    State& s = S();
    if (s.pending >= 0) {
        const int index = s.pending;
        // Cleared before Build, so a LoadScene made by the builder or a loaded handler survives
        // until the next call.
        s.pending = -1;
        Build(index);
    }
    if (!s.async) return;
    AsyncLoad& a = *s.async;
    if (s.waitForWork && a.work.valid()) a.work.wait();
    const bool ready =
        !a.work.valid() || a.work.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    if (!ready) return;
    a.op->progress = 0.9f;
    if (!a.op->allowSceneActivation) return;
    if (a.work.valid()) a.work.get();
    // Emptied before Build for the same reason: a LoadSceneAsync made while building gets a free
    // slot.
    auto load = std::move(s.async);
    Build(load->index);
    load->op->progress = 1;
    load->op->isDone = true;
}

void SceneManager::SetWaitForBackgroundWork(bool wait) { S().waitForWork = wait; }

void SceneManager::Clear() {
    State& s = S();
    if (s.async && s.async->work.valid()) s.async->work.wait();
    s.scenes.clear();
    s.active = s.pending = -1;
    s.async.reset();
    s.loaded.Clear();
}

}  // namespace engine
