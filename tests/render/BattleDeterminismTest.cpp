// Drawing is only reading: a level played by the bot with the same seed gives the same battle
// whether every frame is rendered and read back in the window or nothing is drawn at all.
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "content/BattleBot.h"
#include "engine/core/Application.h"
#include "game/battle/Arrow.h"
#include "game/battle/Bastion.h"
#include "game/battle/BastionMans.h"
#include "game/battle/BombAdder.h"
#include "tests/render/BattleGameFixture.h"

using namespace engine;

namespace {

struct BattleLog {
    std::optional<content::BattleBot::LevelReport> report;
    std::vector<std::array<int, 2>> turns;        // frame, turn
    std::vector<std::array<float, 4>> arrowEnds;  // frame, position
    uint64_t digest = 0;                          // every object's world position when the level ended
    int framesDrawn = 0;
};

uint64_t PositionsDigest() {
    uint64_t h = 1469598103934665603ull;
    for (GameObject* o : Runtime::Objects()) {
        const Vector3 p = o->transform().position();
        for (int i = 0; i < 3; ++i) {
            uint32_t bits;
            std::memcpy(&bits, &p[i], sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        }
    }
    return h;
}

// Plays the level at `levelIndex` with the bot until its report; draws and reads back every
// frame when `front` is given.
void Play(unsigned seed, int levelIndex, GlFrontend* front, BattleLog& log) {
    BombAdder::BombsCount = 0;
    Input::Reset();
    RealGame game(seed);
    Application::isHeadless = front == nullptr;
    LevelManager* level = levelIndex == 0 ? game.WaitForLevel() : game.StartAt(levelIndex);
    ASSERT_NE(level, nullptr);
    content::BattleBot bot(seed, content::BotSkill{});
    int frame = 0;
    BattleLog* out = &log;
    const int* now = &frame;
    level->OnChangeTurn.Add(Listener<>([out, now, level] {
        out->turns.push_back({*now, static_cast<int>(level->turn)});
    }));
    for (Bastion* side : {level->Player(), level->Enemy()})
        side->GetMans()->OnThrowBullet.Add(Listener<Arrow&, int>([out, now](Arrow& thrown, int) {
            // Pooled arrows fly again: each listener reports its own flight only.
            auto done = std::make_shared<bool>(false);
            thrown.OnEnd.Add(Listener<Arrow&>([out, now, done](Arrow& a) {
                if (*done) return;
                *done = true;
                const Vector3 p = a.transform().position();
                out->arrowEnds.push_back({static_cast<float>(*now), p.x, p.y, p.z});
            }));
        }));

    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    for (; frame < 60 * 60 * 3 && !log.report; ++frame) {
        Runtime::Step();
        bot.AfterFrame();
        if (auto r = bot.TakeReport()) {
            log.report = r;
            log.digest = PositionsDigest();
        }
        if (!front) continue;
        front->Render();
        if (frame % 10 == 0) front->ReadPixels(rgba, w, h);
        front->Swap();
        ++log.framesDrawn;
    }
    Application::isHeadless = true;
}

class BattleDeterminismTest : public BattleRenderTest {};

TEST_F(BattleDeterminismTest, WindowedAndHeadlessRunsOfALevelGiveTheSameBattle) {
    BattleLog headless, windowed;
    Play(2, 0, nullptr, headless);
    Play(2, 0, front, windowed);
    ASSERT_TRUE(headless.report && windowed.report) << "a run never finished its level";
    EXPECT_GT(windowed.framesDrawn, 600);

    const auto& a = *headless.report;
    const auto& b = *windowed.report;
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.result, b.result);
    EXPECT_EQ(a.turns, b.turns);
    EXPECT_EQ(a.arrows, b.arrows);
    EXPECT_EQ(a.headshots, b.headshots);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.timedOut, b.timedOut);
    EXPECT_EQ(headless.turns, windowed.turns);
    EXPECT_EQ(headless.arrowEnds, windowed.arrowEnds);
    EXPECT_EQ(headless.digest, windowed.digest);

    // A battle worth comparing: several turns each way and a volley's worth of arrows.
    EXPECT_GE(a.turns, 3);
    EXPECT_GE(headless.turns.size(), 6u);
    EXPECT_GE(headless.arrowEnds.size(), static_cast<size_t>(a.arrows));
}

}  // namespace
