#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"

namespace engine {

// A load in progress. Progress stops at 0.9 until activation is allowed.
class AsyncOperation final {
public:
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
};

// Scenes registered by build index, each made by a builder. A load takes effect at the end of
// the frame: every object not marked persistent is destroyed and the builder runs.
class SceneManager final {
public:
    using Builder = std::function<void()>;
    using Preload = std::function<void()>;  // runs off the main thread during an async load

    static void Register(int buildIndex, const std::string& name, Builder builder, Preload preload = {});
    static void LoadScene(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static int ActiveSceneIndex();  // -1 before the first load
    static std::string ActiveSceneName();
    static Event<int>& SceneLoaded();  // after a scene was built, with its index

    // Headless runs wait for background work at the end of the frame that started it, so the
    // frame a scene arrives on does not depend on the machine's speed.
    static void SetWaitForBackgroundWork(bool wait);

    // Called by the runtime at the end of a frame.
    static void ProcessPending();
    static void Clear();
};

}  // namespace engine
