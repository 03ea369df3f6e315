/*
 * Checks the enemy hit clips as raw 16-bit samples, then has an archer killed in a running level
 * to see whether its audio source starts. The sample tests need only the clip list; the death test
 * runs once per value of the sound preference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "content/Sounds.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipBuilder.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/services/SoundsObject.h"
#include "tests/support/RealGame.h"

namespace {

using engine::AudioClip;
using engine::ClipBuilder;

const std::vector<std::shared_ptr<AudioClip>>& Clips() { return content::GameSounds().enemyHit.clips; }

TEST(GameSounds, EveryClipIsShortQuietAtItsEndsAndLeavesHeadroom) {
    ASSERT_GE(Clips().size(), 2u);
    for (const auto& clip : Clips()) {
        SCOPED_TRACE(clip->name);
        ASSERT_FALSE(clip->samples.empty());
        EXPECT_LE(clip->length(), 0.5f);
        const float peak = ClipBuilder::Peak(*clip);
        EXPECT_GT(peak, 0.3f);
        // Two clips at this peak add up to 0.92 of full scale, which leaves room for two hits at
        // the same moment.
        EXPECT_LE(peak, 0.46f);
        // No click where the sound starts or stops.
        EXPECT_LT(std::abs(clip->samples.front()), 330);
        // 330 of 32767 is about one percent of full scale.
        EXPECT_LT(std::abs(clip->samples.back()), 330);
        double sum = 0;
        for (int16_t s : clip->samples) sum += s;
        EXPECT_LT(std::abs(sum / static_cast<double>(clip->samples.size())), 0.01 * 32767);  // no offset
    }
}

TEST(GameSounds, TwoDeathsAtOnceDoNotClipAndTheVariantsDiffer) {
    const auto& a = Clips()[0]->samples;
    const auto& b = Clips()[1]->samples;
    EXPECT_NE(a, b);
    // Only the overlap is summed, since past the shorter clip's end the other plays alone. The sum
    // is an int, so 20000 + 20000 gives 40000 and fails instead of wrapping.
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        ASSERT_LT(std::abs(static_cast<int>(a[i]) + b[i]), 32767) << "sample " << i;
}

// The parameter is the value of the "sound off" preference: true means silence is expected.
class DeathSound : public ::testing::TestWithParam<bool> {};

TEST_P(DeathSound, AnArchersDeathPlaysUnlessTheSoundIsOff) {
    const bool soundOff = GetParam();
    RealGame game(1);
    LevelManager* level = game.StartAt(0);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(GameManager::GameData->sounds, &content::GameSounds());
    game.Saves().SetPref(Prefs::IsSoundOff, PrefValue(soundOff));
    ArrowmanData* archer = level->Enemy()->gameObject().GetComponentInChildren<ArrowmanData>();
    ASSERT_NE(archer, nullptr);
    auto* source = archer->gameObject().GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(archer->TakeDamage(1000000));
    // No frame is stepped after the damage, so the source must already be playing when TakeDamage
    // returns.
    EXPECT_EQ(source->isPlaying(), !soundOff);
}

INSTANTIATE_TEST_SUITE_P(SoundOnOff, DeathSound, ::testing::Values(false, true));

}  // namespace
