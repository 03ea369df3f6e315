/*
 * Turns what the bot reports into text lines on stdout, keeps the win and loss tally and tells the
 * frame loop when to stop. After each engine frame the bot acts first; then its settled level,
 * chest report and meta lines are taken and printed, in that order. The closing summary reads the
 * counters gathered on the way, so it belongs after the last frame.
 */
#include "app/Autoplay.h"

#include <cstdio>
#include <string>

#include "content/BattleBot.h"
#include "engine/core/Log.h"

// With 3 levels and a frameLimit of 1000 the budget is 3 * 2200 + 3600 = 10200 frames. The bot
// must exist first, since its frameLimit feeds the sum.
Autoplay::Autoplay(const Options& o) : bot(std::make_unique<content::BattleBot>(o.seed, content::BotSkill{})),
                                       levels(o.autoplay) {
    // Enough for every level to reach its own frame limit, plus loading and the end windows.
    limit = static_cast<long long>(levels) * (bot->frameLimit + 1200) + 3600;
}

// Defined here because destroying the unique_ptr needs the complete BattleBot, which the header
// only forward-declares.
Autoplay::~Autoplay() = default;

bool Autoplay::AfterFrame() {
    bot->AfterFrame();
    if (const auto r = bot->TakeSettled()) {
        ++played;
        const bool won = r->result == content::BattleBot::Result::Win;
        (won ? wins : losses) += 1;
        // A level number not met before starts at 0 in the map, so its first play prints try=1.
        const int attempt = ++tries[r->number];
        std::printf(
            "level %d try=%d name=%s result=%s turns=%d arrows=%d headshots=%d bought=%d merged=%d power=%d "
            "reward=%d coins=%d key=%d keys=%d keyballoon=%d%s\n",
            r->number, attempt, r->name.c_str(), won ? "win" : "lose", r->turns, r->arrows, r->headshots, r->bought,
            r->merged, r->power, r->reward, r->coins, r->key ? 1 : 0, r->keys, r->keyBalloon ? 1 : 0,
            r->timedOut ? " timeout=1" : "");
        std::fflush(stdout);
    }
    if (const auto c = bot->TakeChestReport()) {
        std::printf("chests after=%d opened=%d coins=%d skin=%d adkeys=%d\n", c->number, c->opened, c->coins, c->skin,
                    c->adKeys);
        std::fflush(stdout);
    }
    for (const std::string& line : bot->TakeMetaLines()) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    // The frame counter moves only while levels remain to be played.
    return played < levels && ++frame < limit;
}

void Autoplay::PrintSummary(long long framesSimulated) {
    // Tries that never got played are neither wins nor losses: the warning tells they are missing.
    if (played < levels)
        engine::Log::Warning("autoplay: stopped after " + std::to_string(played) + " of " + std::to_string(levels) +
                             " levels; the game never reached the rest");
    std::printf("summary tries=%d levels=%zu wins=%d losses=%d frames=%lld\n", played, tries.size(), wins, losses,
                framesSimulated);
    std::fflush(stdout);
}
