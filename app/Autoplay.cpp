#include "app/Autoplay.h"

#include <cstdio>
#include <string>

#include "content/BattleBot.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

int RunAutoplay(const Options& o) {
    engine::Application::isHeadless = true;
    engine::SceneManager::SetWaitForBackgroundWork(true);
    engine::Log::SetQuiet(true);

    content::BotSkill skill;
    content::BattleBot bot(o.seed, skill);
    int played = 0, wins = 0, losses = 0;
    // Enough for every level to reach its own frame limit, plus loading and the end windows.
    const long long limit = static_cast<long long>(o.autoplay) * (bot.frameLimit + 1200) + 3600;
    for (long long frame = 0; played < o.autoplay && frame < limit; ++frame) {
        engine::Runtime::Step();
        bot.AfterFrame();
        const auto r = bot.TakeReport();
        if (!r) continue;
        ++played;
        const bool won = r->result == content::BattleBot::Result::Win;
        (won ? wins : losses) += 1;
        std::printf("level %d name=%s result=%s turns=%d arrows=%d headshots=%d%s\n", played, r->name.c_str(),
                    won ? "win" : "lose", r->turns, r->arrows, r->headshots, r->timedOut ? " timeout=1" : "");
        std::fflush(stdout);
    }
    if (played < o.autoplay) {
        engine::Log::Warning("autoplay: stopped after " + std::to_string(played) + " of " +
                             std::to_string(o.autoplay) + " levels; the game never reached the rest");
        losses += o.autoplay - played;
    }
    std::printf("summary levels=%d wins=%d losses=%d\n", o.autoplay, wins, losses);
    std::fflush(stdout);
    engine::Runtime::SendApplicationQuit();
    engine::SceneManager::Clear();
    return 0;
}
