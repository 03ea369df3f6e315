/*
 * Checks AudioSource with and without a recording back end, and AudioClip::Synth by its samples.
 * With the back end set to null, a sound lasts as long as its clip and isPlaying tells when it has
 * ended. With RecordingBackend installed, the plays, stops and volumes a source asks for are kept
 * in lists and compared. Volume changes are looked for after a Runtime step, since the source
 * sends them as frames pass.
 */
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Records what sources ask of the back end.
class RecordingBackend final : public AudioBackend {
public:
    struct Call {
        std::string clip;
        // The volume as handed over, with the source's own volume and the one-shot's scale already
        // multiplied in.
        float volume;
        bool loop;
    };
    std::vector<Call> plays;
    std::vector<int> stops;
    std::vector<std::pair<int, float>> volumes;
    // The voice number is the count of plays so far. The first is 1, so 0 is never handed out and
    // IsPlaying can turn it down.
    int Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) override {
        plays.push_back({clip->name, volume, loop});
        return static_cast<int>(plays.size());
    }
    void Stop(int voice) override { stops.push_back(voice); }
    // A voice counts as playing until a Stop for it is recorded. Clip lengths play no part, so
    // here sounds do not end by themselves.
    bool IsPlaying(int voice) const override {
        return voice > 0 && std::find(stops.begin(), stops.end(), voice) == stops.end();
    }
    void SetVolume(int voice, float volume) override { volumes.emplace_back(voice, volume); }
};

// The back end and the master volume belong to Audio as a whole and outlast a test, so both are
// set to known values before each one, and the back end is cleared again afterwards.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        Audio::SetBackend(nullptr);
        Audio::volume = 1;
        clip = AudioClip::Synth("death", SynthKind::Falling, 600, 0.5f);
        source = &Runtime::CreateObject("archer").AddComponent<AudioSource>();
    }
    void TearDown() override { Audio::SetBackend(nullptr); }
    std::shared_ptr<AudioClip> clip;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, SilentBackendPlaysForTheClipLength) {
    EXPECT_FALSE(source->isPlaying());
    source->clip = clip;
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Runtime::StepSeconds(0.4f);
    EXPECT_TRUE(source->isPlaying());
    Runtime::StepSeconds(0.2f);
    EXPECT_FALSE(source->isPlaying());

    source->PlayOneShot(AudioClip::Synth("hit", SynthKind::Noise, 2000, 0.1f));
    // A one-shot counts for isPlaying too, although it is not the source's own clip.
    EXPECT_TRUE(source->isPlaying());
    Runtime::StepSeconds(0.15f);
    EXPECT_FALSE(source->isPlaying());

    source->loop = true;
    source->Play();
    // Two seconds are four lengths of the 0.5 s clip.
    Runtime::StepSeconds(2);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, TimeScaleDoesNotStretchSounds) {
    source->clip = clip;
    Runtime::Step();
    // Game time stands still at scale 0, yet the 0.5 s clip must be over after 0.6 s: sounds run
    // on unscaled time.
    Time::SetTimeScale(0);
    source->Play();
    Runtime::StepSeconds(0.6f);
    EXPECT_FALSE(source->isPlaying());
    Time::SetTimeScale(1);
}

TEST_F(AudioSourceTest, DisablingMissingClipsAndVolumeReachTheBackend) {
    auto owned = std::make_unique<RecordingBackend>();
    // Taken before ownership moves to Audio, as owned is empty afterwards. The object itself stays
    // where it is.
    RecordingBackend& b = *owned;
    Audio::SetBackend(std::move(owned));

    source->Play();  // no clip: nothing
    source->PlayOneShot(nullptr);
    EXPECT_TRUE(b.plays.empty());

    source->clip = clip;
    source->volume = 0.5f;
    source->Play();
    source->PlayOneShot(clip, 0.5f);
    ASSERT_EQ(b.plays.size(), 2u);
    EXPECT_FLOAT_EQ(b.plays[0].volume, 0.5f);
    // The source's 0.5 times the one-shot's 0.5.
    EXPECT_FLOAT_EQ(b.plays[1].volume, 0.25f);

    source->mute = true;
    Runtime::Step();
    // Muting sends 0 to each of the two voices, the clip's and the one-shot's, and stops neither.
    ASSERT_EQ(b.volumes.size(), 2u);
    EXPECT_FLOAT_EQ(b.volumes[0].second, 0);
    EXPECT_FLOAT_EQ(b.volumes[1].second, 0);
    Runtime::Step();
    EXPECT_EQ(b.volumes.size(), 2u);  // unchanged volume is not sent again

    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    // Disabling stops both voices, one-shot included, in the order they were started.
    EXPECT_EQ(b.stops, (std::vector<int>{1, 2}));
}

TEST(AudioClipTest, SynthIsRepeatableDistinctPerKindAndLeavesRandomAlone) {
    Random::InitState(5);
    const float expected = Random::value();
    // Seeding again and drawing after the clips are made must give the first value once more; a
    // single draw inside Synth would shift it.
    Random::InitState(5);
    const SynthKind kinds[] = {SynthKind::Blip, SynthKind::Falling, SynthKind::Rising, SynthKind::Noise,
                               SynthKind::Coin};
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (SynthKind k : kinds) clips.push_back(AudioClip::Synth("c", k, 880, 0.25f, 22050));
    EXPECT_EQ(Random::value(), expected);

    for (size_t i = 0; i < clips.size(); ++i) {
        const auto& c = *clips[i];
        // 0.25 s at 22050 samples a second is 5512.5, cut down to whole samples.
        EXPECT_EQ(c.samples.size(), 5512u);
        EXPECT_NEAR(c.length(), 0.25f, 1e-3f);
        int peak = 0;
        for (int16_t s : c.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        // About a tenth of the 16-bit range, enough to rule out a clip that is nearly silent.
        EXPECT_GT(peak, 3000) << i;
        // Soft edges: no click at either end.
        EXPECT_LT(std::abs(c.samples.front()), 200);
        EXPECT_LT(std::abs(c.samples.back()), 2000);
        EXPECT_EQ(c.samples, AudioClip::Synth("c", kinds[i], 880, 0.25f, 22050)->samples);
        // Comparing with the earlier clips alone covers each pair once.
        for (size_t j = 0; j < i; ++j) EXPECT_NE(c.samples, clips[j]->samples) << i << " vs " << j;
    }
}

TEST(AudioClipTest, BadSynthArgumentsGiveASilentClipAndALogLine) {
    LogCapture log;
    auto c = AudioClip::Synth("broken", SynthKind::Blip, 440, -1);
    // The clip itself still exists, so a caller can use it without a null check.
    EXPECT_TRUE(c->samples.empty());
    EXPECT_EQ(c->length(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "AudioClip broken: no duration or frequency, made silent"));
    auto r = AudioClip::Synth("rate", SynthKind::Blip, 440, 0.1f, 5);
    // A rate of 5 is replaced by 44100 instead of being used.
    EXPECT_EQ(r->sampleRate, 44100);
}

}  // namespace
