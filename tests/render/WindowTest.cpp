/*
 * Checks the path from SDL to the engine and back out to files and sound. The window tests push
 * hand-made SDL events into the queue, let `front->PollEvents()` translate them, and call
 * `Runtime::Step()` before reading `Input`, because button and key edges are looked at frame by
 * frame. The screenshot test goes the other way: it renders a small scene, saves it and decodes
 * the file with stb_image to look at single pixels. The audio test needs no window; it drives a
 * back end directly, then hands it to `Audio` and plays through a source.
 */
#include <SDL.h>

#include "tests/render/RenderFixture.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <filesystem>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/sdl/SdlAudioBackend.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Keeps every pause callback in order, so a test sees repeats as well as the final state.
class PauseProbe final : public Component {
public:
    std::vector<bool> pauses;
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

class WindowTest : public RenderTest {
protected:
    // SDL copies the event into its queue, so a local may be passed and changed or dropped
    // afterwards.
    void Push(SDL_Event e) { SDL_PushEvent(&e); }
    void PushMouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        // Zero marks an ordinary mouse, as opposed to SDL_TOUCH_MOUSEID, which the touch test uses
        // for the twin that must be ignored.
        e.button.which = 0;
        Push(e);
    }
    void PushWindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        Push(e);
    }
};

TEST_F(WindowTest, MouseGoesToThePointerWithTheOriginAtTheBottomLeft) {
    int winW = 0, winH = 0;
    SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &winW, &winH);
    ASSERT_GT(winW, 0);
    // SDL reports the mouse in window units while the game counts render pixels. With a window 400
    // wide and a screen 800 wide, sx is 2 and x = 40 becomes 80.
    const float sx = static_cast<float>(Screen::width) / static_cast<float>(winW);
    const float sy = static_cast<float>(Screen::height) / static_cast<float>(winH);
    // What the X server sent on its own (the pointer entering the window) goes first.
    SDL_PumpEvents();
    front->PollEvents();
    Runtime::Step();

    PushMouse(SDL_MOUSEBUTTONDOWN, 40, 100);
    ASSERT_TRUE(front->PollEvents());
    Runtime::Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_NEAR(Input::mousePosition().x, 40 * sx, 0.01f);
    // SDL counts y down from the top, the game up from the bottom: with a height of 780 and sy of
    // 1, 100 becomes 680.
    EXPECT_NEAR(Input::mousePosition().y, Screen::height - 100 * sy, 0.01f);

    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 60;
    move.motion.y = 90;
    Push(move);
    // The move and the release are taken in by one poll, so the step must show both the new
    // position and the button edge.
    PushMouse(SDL_MOUSEBUTTONUP, 60, 90);
    ASSERT_TRUE(front->PollEvents());
    Runtime::Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_NEAR(Input::mousePosition().y, Screen::height - 90 * sy, 0.01f);

    // A touch arrives in 0..1 of the window; its synthetic mouse twin is ignored.
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.75f;
    Push(finger);
    // The twin's x and y stay zero, so if it were taken as a real click the pointer would jump to
    // the top left corner and the position checks below would fail.
    SDL_Event twin{};
    twin.type = SDL_MOUSEBUTTONDOWN;
    twin.button.button = SDL_BUTTON_LEFT;
    twin.button.which = SDL_TOUCH_MOUSEID;
    Push(twin);
    ASSERT_TRUE(front->PollEvents());
    Runtime::Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_NEAR(Input::mousePosition().x, 0.25f * Screen::width, 0.01f);
    // The finger is 0.75 down from the top, which is 0.25 up from the bottom.
    EXPECT_NEAR(Input::mousePosition().y, 0.25f * Screen::height, 0.01f);
}

TEST_F(WindowTest, KeysMinimiseAndCloseReachTheGame) {
    auto& probe = Runtime::CreateObject("probe").AddComponent<PauseProbe>();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    Push(key);
    ASSERT_TRUE(front->PollEvents());
    Runtime::Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    // The symbol is still SDLK_SPACE here; it changes to F1 only after this event has been queued.
    // Both events then land in the same frame.
    key.type = SDL_KEYUP;
    Push(key);
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F1;
    Push(key);
    ASSERT_TRUE(front->PollEvents());
    Runtime::Step();
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F1));

    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);  // a repeat is not a second pause
    ASSERT_TRUE(front->PollEvents());
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(front->PollEvents());
    // No Runtime::Step runs after the window events, so the pause callbacks must come from
    // PollEvents itself.
    EXPECT_EQ(probe.pauses, (std::vector<bool>{true, false}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    // False from PollEvents is the signal to quit, which is why the earlier polls are asserted
    // true.
    EXPECT_FALSE(front->PollEvents());
}

TEST_F(WindowTest, ScreenshotIsAPngWithTheTopRowFirst) {
    MakeCamera({0, 6, -10}, {0, 0.5f, 0}, {0.55f, 0.25f, 0.6f, 1});
    MakeSun({50, -30, 0});
    MakePrimitive("Ground", PrimitiveType::Plane, {0, 0, 0}, {0.2f, 0.7f, 0.2f, 1}, {5, 1, 5});
    front->Render();
    const std::string path = (std::filesystem::temp_directory_path() / "volley_render_test.png").string();
    // The picture is saved before Swap, as OpenGL leaves the back buffer undefined after a swap.
    ASSERT_TRUE(front->SaveScreenshot(path));
    front->Swap();
    int w = 0, h = 0, n = 0;
    // The last argument forces four channels whatever the file holds, so the offsets below can
    // count 4 bytes per pixel.
    unsigned char* img = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(w, Screen::width);
    EXPECT_EQ(h, Screen::height);
    // The samples are column 2 of row 2, and the middle column of the third row from the end.
    // stb_image returns the top row first, so an upside-down file would swap sky and ground.
    const unsigned char* top = img + 4 * (2 * w + 2);
    const unsigned char* bottom = img + 4 * ((h - 3) * w + w / 2);
    // The camera's red of 0.55 is 0.55 * 255 = 140.25 as a byte.
    EXPECT_NEAR(top[0], 140, 3);           // the sky at the top
    EXPECT_GT(bottom[1], bottom[0] + 50);  // the ground at the bottom
    stbi_image_free(img);
    std::filesystem::remove(path);

    LogCapture log;
    EXPECT_FALSE(front->SaveScreenshot("/nonexistent/dir/shot.png"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Screenshot: cannot write /nonexistent/dir/shot.png"));
}

TEST(SdlAudioTest, FallsBackToTheDummyDriverAndTracksVoices) {
    // No sound card on the test machines; the back end must still come up.
    auto backend = SdlAudioBackend::Create();
    ASSERT_NE(backend, nullptr);
    auto clip = AudioClip::Synth("blip", SynthKind::Blip, 880, 2.0f, 22050);
    const int voice = backend->Play(clip, 0.5f, false);
    // Zero stands for no voice; the null clip and the empty clip below must both return it.
    EXPECT_NE(voice, 0);
    EXPECT_TRUE(backend->IsPlaying(voice));
    backend->SetVolume(voice, 0.1f);
    backend->Stop(voice);
    EXPECT_FALSE(backend->IsPlaying(voice));
    EXPECT_EQ(backend->Play(nullptr, 1, false), 0);
    EXPECT_EQ(backend->Play(std::make_shared<AudioClip>(), 1, false), 0);

    // Through a source, as the game plays it.
    Runtime::Reset();
    // Ownership moves to Audio here, so `backend` is empty from now on and the rest goes through
    // the source.
    Audio::SetBackend(std::move(backend));
    auto& source = Runtime::CreateObject("archer").AddComponent<AudioSource>();
    source.PlayOneShot(clip);
    EXPECT_TRUE(source.isPlaying());
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    // The runtime is reset first, so the source is gone before its back end is taken away.
    Runtime::Reset();
    Audio::SetBackend(nullptr);
}

}  // namespace
