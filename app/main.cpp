#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/Options.h"
#include "content/Content.h"
#include "content/Moments.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DemoAdNetwork.h"
#include "engine/platform/DemoAdOverlay.h"
#include "engine/platform/Files.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/sdl/SdlRumble.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/render/gl/GlFrontend.h"
#include "game/devtools/ScreenshoterInput.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/localization/LocalizationManager.h"
#include "game/rewards/KeyGenerator.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/save/GameDataLoader.h"
#include "game/services/AnalyticsReport.h"

namespace {

// The developer's screenshot key: the frame after C goes down is written into the data folder as
// the first free "screenshot-N.png".
class ScreenshotTool final {
public:
    void Listen() {
        ScreenshoterInput* input = ScreenshoterInput::Instance.get();
        if (!input || heard.get() == input) return;
        heard = input;
        input->keyDownEvent += engine::Listener<>([this] { wanted = true; });
    }
    void Save(engine::GlFrontend& front) {
        if (!wanted) return;
        wanted = false;
        std::error_code ec;
        std::string path;
        do {
            path = engine::DataFolder::Path() + "/screenshot-" + std::to_string(++count) + ".png";
        } while (std::filesystem::exists(path, ec));
        if (front.SaveScreenshot(path)) engine::Log::Info("Screenshot: " + path);
        else engine::Log::Warning("Screenshot: cannot write " + path);
    }

private:
    engine::Handle<ScreenshoterInput> heard;
    bool wanted = false;
    int count = 0;
};

const char* StageName(GameStage s) {
    switch (s) {
        case GameStage::StartWait: return "StartWait";
        case GameStage::Game: return "Game";
        case GameStage::EndWait: return "EndWait";
    }
    return "?";
}

// Prints one line per scene load and per change of the game stage.
class Narrator final {
public:
    Narrator() {
        engine::SceneManager::SceneLoaded().Add(engine::Listener<int>([](int index) {
            std::printf("scene %d %s\n", index, engine::SceneManager::ActiveSceneName().c_str());
            std::fflush(stdout);
        }));
    }
    void AfterFrame() {
        if (engine::SceneManager::ActiveSceneIndex() != GameManager::gameScene || !GameManager::Instance) return;
        if (known && GameManager::GameStage == last) return;
        known = true;
        last = GameManager::GameStage;
        std::printf("stage %s\n", StageName(last));
        std::fflush(stdout);
    }

private:
    bool known = false;
    GameStage last = GameStage::StartWait;
};

void Shutdown() {
    engine::Runtime::SendApplicationQuit();
    engine::FinishBackgroundWrites();
    engine::SceneManager::Clear();  // no background load may outlive main
    // The scene goes down with its objects and the timed sequences still waiting in it.
    engine::Runtime::Reset();
    engine::FinishBackgroundWrites();
}

// `--level N`: the saved level becomes N before the game scene loads, so only that level is built.
void JumpToLevel(int level) {
    if (level <= 0) return;
    content::EnsureGameAssets();  // the level list names templates
    GameDataObject* data = GameDataObject::GetData(true);
    AbstractSavesDataObject* saves = data ? data->main.saves : nullptr;
    const int count = data ? static_cast<int>(data->main.levelList.size()) : 0;
    if (!saves || level > count) {
        engine::Log::Error("--level " + std::to_string(level) + ": the game has " + std::to_string(count) +
                           " levels; the saved level is played");
        return;
    }
    saves->SetPref(Prefs::Level, PrefValue(level - 1));
    saves->SetPref(Prefs::CompletedLevels, PrefValue(level));  // the number the level text shows
}

// Fixed 1/60 s frames as fast as the machine allows.
int RunHeadless(const Options& o) {
    engine::Application::isHeadless = true;
    engine::SceneManager::SetWaitForBackgroundWork(true);
    engine::Log::SetQuiet(true);
    std::optional<Autoplay> bot;
    if (o.autoplay > 0) bot.emplace(o);
    const int frames = o.frames >= 0 ? o.frames : (bot ? -1 : 600);
    // The bot prints its own lines; a plain run tells the scenes and stages.
    std::optional<Narrator> narrator;
    if (!bot) narrator.emplace();
    long long stepped = 0;
    for (int f = 0; frames < 0 || f < frames; ++f) {
        engine::Runtime::Step();
        ++stepped;
        if (bot && !bot->AfterFrame()) break;
        if (narrator) narrator->AfterFrame();
    }
    if (bot) bot->PrintSummary(stepped);
    Shutdown();
    return 0;
}

// Real time in the window; with --frames or --screenshot the frames are stepped like a headless
// run, so a screenshot shows the same moment on every machine.
int RunWindow(const Options& o) {
    engine::GlFrontend front;
    if (!front.Open(0, 0, "Volley")) {
        std::fprintf(stderr, "no display: running headless\n");
        return RunHeadless(o);
    }
    engine::Application::isHeadless = false;
    // Ads that take their time to load and sometimes fail, as on a phone; taps rumble a controller.
    engine::AdNetwork::Install(std::make_unique<engine::DemoAdNetwork>());
    // The bot has no finger for the close button: its ads close themselves, as headless.
    if (o.autoplay == 0) engine::Runtime::CreateObject("DemoAd").AddComponent<engine::DemoAdOverlay>();
    engine::Haptics::Desktop().rumble = engine::SdlRumble::Make();
    const bool stepped = o.frames >= 0 || !o.screenshot.empty();
    if (stepped) engine::SceneManager::SetWaitForBackgroundWork(true);
    const int frames = o.frames >= 0 ? o.frames : (o.screenshot.empty() ? -1 : 180);
    // The bot plays in the window too, so a person can watch it.
    std::optional<Autoplay> bot;
    if (o.autoplay > 0) bot.emplace(o);
    int status = 0;
    float dt = 1.0f / 60.0f;
    ScreenshotTool shots;
    long long simulated = 0;
    for (int f = 0; frames < 0 || f < frames; ++f) {
        if (!front.PollEvents()) break;
        engine::Runtime::Step(stepped ? 1.0f / 60.0f : dt);
        ++simulated;
        if (bot && !bot->AfterFrame()) break;
        shots.Listen();
        front.Render();
        shots.Save(front);
        if (!o.screenshot.empty() && f == frames - 1 && !front.SaveScreenshot(o.screenshot)) status = 1;
        front.Swap();
        dt = front.WaitNextFrame();
    }
    if (bot) bot->PrintSummary(simulated);
    Shutdown();
    engine::Haptics::Desktop().rumble = nullptr;
    engine::SdlRumble::Close();
    front.Close();
    return status;
}

// `--screenshots DIR`: a picture of each named moment of a first level, in a window of a phone's
// proportions small enough for the README. Stepped frames, so every machine shows the same.
int RunScreenshots(const Options& o) {
    std::error_code ec;
    std::filesystem::create_directories(o.screenshots, ec);
    if (ec) {
        std::fprintf(stderr, "--screenshots: cannot make %s: %s\n", o.screenshots.c_str(), ec.message().c_str());
        return 1;
    }
    engine::GlFrontend front;
    if (!front.Open(360, 780, "Volley", false, true)) {
        std::fprintf(stderr, "--screenshots needs a display (xvfb-run works)\n");
        return 1;
    }
    engine::Application::isHeadless = false;
    engine::SceneManager::SetWaitForBackgroundWork(true);
    content::MomentTour tour([] { engine::Runtime::Step(1.0f / 60.0f); });
    int missed = 0;
    for (const content::MomentName& m : content::AllMoments()) {
        if (!tour.Reach(m.moment)) {
            std::printf("screenshot %s: not reached\n", m.name);
            ++missed;
            continue;
        }
        const std::string path = (std::filesystem::path(o.screenshots) / (std::string(m.name) + ".png")).string();
        front.Render();
        if (!front.SaveScreenshot(path)) ++missed;
        else std::printf("screenshot %s\n", path.c_str());
        front.Swap();
    }
    Shutdown();
    front.Close();
    return missed == 0 ? 0 : 1;
}

// The analytics of the data folder as a table on stdout and a win-rate chart next to them.
// `--spawn-spawns N`: the level's key generator makes N random points, printed as the level
// file's "keyPoints" field (positions from the generator at the middle of the field).
int RunSpawnSpawns(const Options& o) {
    engine::Application::isHeadless = true;
    engine::SceneManager::SetWaitForBackgroundWork(true);
    engine::Log::SetQuiet(true);
    // The level stands once the game scene has loaded.
    auto loads = std::make_shared<int>(0);
    engine::SceneManager::SceneLoaded().Add(engine::Listener<int>([loads](int index) {
        if (index == GameManager::gameScene) ++*loads;
    }));
    for (int f = 0; f < 600; ++f) {
        engine::Runtime::Step();
        if (*loads >= 1 && KeyGenerator::Instance && GameManager::CurrentLevel) break;
    }
    KeyGenerator* generator = KeyGenerator::Instance.get();
    if (!generator || !GameManager::CurrentLevel) {
        std::fprintf(stderr, "--spawn-spawns: no level with a key generator came up\n");
        Shutdown();
        return 1;
    }
    generator->SpawnSpawns(o.spawnSpawns);
    std::string line = "\"keyPoints\": [";
    char number[32];
    for (size_t i = 0; i < generator->points.size(); ++i) {
        const engine::Vector3 p = generator->points[i]->localPosition();
        std::snprintf(number, sizeof number, "%s[%.2f, %.2f, %.2f]", i ? ", " : "", p.x, p.y, p.z);
        line += number;
    }
    std::printf("%s],\n", line.c_str());
    std::fflush(stdout);
    std::fprintf(stderr, "%zu key points for %s: paste the line into assets/levels/%s.json\n",
                 generator->points.size(), GameManager::CurrentLevel->gameObject().name.c_str(),
                 GameManager::CurrentLevel->gameObject().name.c_str());
    Shutdown();
    return 0;
}

int RunReport() {
    const std::string folder = engine::DataFolder::Path();
    const std::string path = folder + "/analytics.jsonl";
    const auto text = engine::ReadFile(path);
    if (!text) {
        std::fprintf(stderr, "no analytics at %s (play a few levels first)\n", path.c_str());
        return 1;
    }
    const AnalyticsReport report = AnalyticsReport::FromJsonl(*text, path);
    std::fputs(report.Table().c_str(), stdout);
    const std::string chart = folder + "/analytics-winrate.svg";
    if (!engine::WriteFileAtomic(chart, report.WinRateSvg())) return 1;
    std::printf("chart: %s\n", chart.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (auto problem = Options::Parse(argc, argv, o)) {
        if (problem->empty()) {
            std::printf("%s%s", Options::Usage(), Options::Help());
            return 0;
        }
        std::fprintf(stderr, "%s\n%s", problem->c_str(), Options::Usage());
        return 2;
    }
    if (!o.assets.empty()) engine::Resources::SetRoot(o.assets);
    if (o.checkAssets) {
        engine::Log::SetQuiet(true);
        content::RegisterAll();
        const std::vector<std::string> problems = content::CheckAssets();
        for (const std::string& p : problems) std::printf("%s\n", p.c_str());
        std::printf("assets %s: %zu problem%s\n", engine::Resources::Root().c_str(), problems.size(),
                    problems.size() == 1 ? "" : "s");
        return problems.empty() ? 0 : 1;
    }
    if (!o.dataDir.empty()) engine::DataFolder::SetOverride(o.dataDir);
    // The pictures begin on a first level and end levels by force, the design tool jumps to a level:
    // never in the player's own save.
    std::string scratch;
    if (!o.screenshots.empty() || o.spawnSpawns >= 0) {
        scratch = (std::filesystem::temp_directory_path() / "volley-screenshots-XXXXXX").string();
        if (!mkdtemp(scratch.data())) {
            std::fprintf(stderr, "no temporary data folder\n");
            return 1;
        }
        engine::DataFolder::SetOverride(scratch);
    }
    if (o.report) return RunReport();
    // The game cannot run on a configuration it cannot read: say why and stop before a window opens.
    if (const std::vector<std::string> problems = GameDataLoader::CheckConfiguration(); !problems.empty()) {
        for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
        return 2;
    }
    GameDataLoader::saveBackendOverride = o.saveBackend;
    engine::Application::platform = o.platform;
    if (!o.language.empty()) {
        engine::SystemLanguageInfo::SetOverride(o.language);
        LocalizationManager::languageFromCommandLine = true;
    }
    engine::Random::InitState(o.seed);
    content::RegisterAll();
    JumpToLevel(o.level);
    engine::SceneManager::LoadScene(content::loadingScene);

    if (!scratch.empty()) {
        const int status = o.spawnSpawns >= 0 ? RunSpawnSpawns(o) : RunScreenshots(o);
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
        return status;
    }
    return o.headless ? RunHeadless(o) : RunWindow(o);
}
