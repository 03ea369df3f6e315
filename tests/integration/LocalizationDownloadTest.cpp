/*
 * Runs downloads against a local HTTP server, first through WebDownload alone and then through
 * LocalizationManager in a scene. The rule tested throughout is that a failed download leaves the
 * old table, on disk and in memory, as it was. The first group blocks on Wait, while the manager's
 * tests step frames until the log shows the outcome, because the result is taken over during a
 * frame.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/platform/WebDownload.h"
#include "game/localization/LocalizationManager.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestGame.h"

namespace {

const char* kExport = "/feeds/download/spreadsheets/Export";
const std::string kOld = "Key,EN\nbuy,Old\n";
const std::string kNew = "Key,EN,RU\nbuy,Buy,Купить\n";

struct DownloadCase {
    const char* name;
    LocalHttpServer::Response response;
    bool refused;
    bool succeeds;
};

// Each case runs the same test body; only the server's answer and the expected outcome differ.
class WebDownloadCases : public ::testing::TestWithParam<DownloadCase> {};

// The target file holds the old table unless the whole new body arrived.
TEST_P(WebDownloadCases, TargetIsReplacedOnlyBySuccess) {
    const DownloadCase& c = GetParam();
    LocalHttpServer server;
    server.Route("/loc", c.response);
    TempDir dir;
    const std::string target = dir.path + "/loc.csv";
    ASSERT_TRUE(engine::WriteFileAtomic(target, kOld));
    // The refused case aims at a closed port, so its response is never served.
    const std::string base =
        c.refused ? "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) : server.Base();
    // The limits are small to keep the cases quick. kNew is 31 bytes and passes the 64-byte cap,
    // while the oversized body of 65 is one byte over. A silent server is given up after 1 second,
    // well inside the 10 for the whole request.
    engine::WebDownload::Limits limits;
    limits.maxBytes = 64;
    limits.timeoutSeconds = 10;
    limits.stallSeconds = 1;
    auto d = engine::WebDownload::Start(base + "/loc", target, limits);
    d->Wait();
    ASSERT_TRUE(d->IsDone());
    EXPECT_EQ(d->Succeeded(), c.succeeds) << d->Error();
    EXPECT_EQ(*engine::ReadFile(target), c.succeeds ? c.response.body : kOld);
    EXPECT_EQ(d->Body(), c.succeeds ? c.response.body : "");
    // No partial file may stay beside the target, whatever the outcome.
    EXPECT_FALSE(engine::FileExists(target + ".download"));
    EXPECT_EQ(d->Error().empty(), c.succeeds);
}

LocalHttpServer::Response Body(std::string body) {
    LocalHttpServer::Response r;
    r.body = std::move(body);
    return r;
}
LocalHttpServer::Response Status(int status) {
    LocalHttpServer::Response r;
    r.status = status;
    r.body = "gone";
    return r;
}
// Promises 40 bytes but holds 9, so the client can tell the body is cut short only from the
// declared length.
LocalHttpServer::Response Truncated() {
    LocalHttpServer::Response r = Body("Key,EN\nbu");
    r.declaredLength = 40;
    return r;
}
LocalHttpServer::Response Stalled() {
    LocalHttpServer::Response r = Body("");
    r.declaredLength = 40;
    r.stall = true;
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    Server, WebDownloadCases,
    ::testing::Values(DownloadCase{"Success", Body(kNew), false, true},
                      DownloadCase{"NotFound", Status(404), false, false},
                      DownloadCase{"Refused", Body(kNew), true, false},
                      DownloadCase{"TruncatedBody", Truncated(), false, false},
                      DownloadCase{"OversizedBody", Body(std::string(65, 'x')), false, false},
                      DownloadCase{"EmptyBody", Body(""), false, false},
                      DownloadCase{"StalledServer", Stalled(), false, false}),
    [](const auto& p) { return std::string(p.param.name); });

// A sign-in page can arrive as a complete, successful response, so the status and length do not
// reveal it. The validator does: the body does not begin with "Key,", and no file is created.
TEST(WebDownloadTest, ValidatorCanRefuseABody) {
    LocalHttpServer server;
    server.Route("/loc", Body("<html>sign in</html>"));
    TempDir dir;
    auto d = engine::WebDownload::Start(server.Base() + "/loc", dir.path + "/loc.csv", {},
                                        [](const std::string& body) { return body.rfind("Key,", 0) == 0; });
    d->Wait();
    EXPECT_FALSE(d->Succeeded());
    EXPECT_EQ(d->Error(), "response is not usable");
    EXPECT_FALSE(engine::FileExists(dir.path + "/loc.csv"));
}

// The manager in a real scene: the download runs in the background and lands on the main thread.
class LocalizationDownloadTest : public ::testing::Test {
protected:
    // The manager keeps static state, so it is reset before and after each test. Clock and
    // language are pinned so that the machine's own settings do not matter; "en" selects the EN
    // column.
    void SetUp() override {
        LocalizationManager::ResetForTests();
        engine::Clock::SetOverride([] { return engine::Clock::FromLocal(2026, 5, 1, 9, 0, 0); });
        engine::SystemLanguageInfo::SetOverride("en");
        game = TestGame::Fresh();
        game->AddLevel("L0");
        game->LoadGameScene(1);
    }
    void TearDown() override {
        LocalizationManager::ResetForTests();
        engine::Clock::SetOverride({});
        engine::SystemLanguageInfo::SetOverride("");
    }
    void Spawn(const std::string& host) {
        engine::GameObject& o = engine::Runtime::CreateObject("Localization");
        // The object is inactive while its fields are set, so the manager has its table and host
        // before it is activated. The space and the & in fileID check that the query is escaped.
        o.SetActive(false);
        auto& m = o.AddComponent<LocalizationManager>();
        m.data = kOld;
        m.host = host;
        m.fileID = "sheet id&x";
        o.SetActive(true);
    }
    // Frames are stepped until the request has been picked up; a stuck one fails the test.
    bool StepUntil(const std::function<bool()>& done) {
        // Measured in real time, not frames, because the server answers at its own pace however
        // fast frames are stepped.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            game->Step(1);
        }
        return true;
    }
    std::unique_ptr<TestGame> game;
};

TEST_F(LocalizationDownloadTest, SuccessReplacesTableAndFileWithoutAnnouncingAChange) {
    LocalHttpServer server;
    server.Route(kExport, Body(kNew));
    engine::LogCapture log;
    Spawn(server.Base());
    int changes = 0;
    // Added after Spawn, so only what the download itself sets off is counted.
    LocalizationManager::OnChangeLanguage.Add(engine::Listener<int32_t>([&](int32_t) { ++changes; }));
    ASSERT_TRUE(StepUntil([&] { return log.Contains(engine::LogLevel::Info, "Localization Downloaded"); }));
    EXPECT_EQ(server.LastTarget(), std::string(kExport) + "?key=sheet%20id%26x&exportFormat=csv&gid=0");
    EXPECT_EQ(LocalizationManager::Word("buy"), "Buy");
    // kOld has one language column and kNew has two, so this shows that the whole table was
    // exchanged, not just one word.
    EXPECT_EQ(LocalizationManager::loc->langs.size(), 2u);
    EXPECT_EQ(*engine::ReadFile(game->dataDir.path + "/loc.csv"), kNew);
    EXPECT_EQ(changes, 0);
}

TEST_F(LocalizationDownloadTest, FailureKeepsTheTableAndLogsWhy) {
    LocalHttpServer server;  // no route: 404
    engine::LogCapture log;
    Spawn(server.Base());
    // Only the start of the line is matched; the reason that follows is left open.
    ASSERT_TRUE(StepUntil([&] {
        for (const auto& l : log.Lines())
            if (l.text.rfind("Localization download failed: ", 0) == 0) return true;
        return false;
    }));
    EXPECT_EQ(LocalizationManager::Word("buy"), "Old");
    EXPECT_FALSE(engine::FileExists(game->dataDir.path + "/loc.csv"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "Localization Downloaded"));
}

TEST_F(LocalizationDownloadTest, UnsetHostOrSheetMeansNoRequest) {
    LocalHttpServer server;
    server.Route(kExport, Body(kNew));
    // The sheet is still set by Spawn, so the empty host alone must be enough to prevent the
    // request.
    Spawn("");
    game->Step(5);
    EXPECT_EQ(server.Requests(), 0);
    EXPECT_EQ(LocalizationManager::Word("buy"), "Old");
}

}  // namespace
