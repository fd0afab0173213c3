// The whole program in this process, headless, on the sample data. The frame-rate label is
// drawn only when a debug setting asks for it. Alt+Enter switches the screen mode and resets
// the device, and the frame after the switch is the frame before it: the render targets and
// textures made before come back, and the Enter of the key press does not also turn the page.
#include "app/application.h"
#include "app/hooks.h"
#include "app/main/subsystems.h"
#include "app/main_window.h"
#include "app/screenshot.h"
#include "app/settings.h"
#include "app/shell.h"
#include "golden/golden.h"
#include "graphics/shell_hooks.h"
#include "platform/input/dinput.h"
#include "script/message/message_log.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace halvex::app;

namespace {

double now = 0.0;

// Runs frames on the test's clock, handling window messages between them as the main loop does.
void run_frames(int count, double step)
{
    for (int i = 0; i < count; ++i) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message != WM_QUIT && !translate_accelerator(msg)) DispatchMessageA(&msg);
        now += step;
        run_frame_now();
    }
}

back_buffer_t frame()
{
    back_buffer_t b;
    EXPECT_TRUE(read_back_buffer(b));
    return b;
}

// Pixels that differ by more than a little; on a difference both pictures are kept.
::testing::AssertionResult same_picture(const back_buffer_t& before, const back_buffer_t& after, const char* name)
{
    if (before.width != after.width || before.height != after.height)
        return ::testing::AssertionFailure() << "the frame is " << after.width << "x" << after.height << ", it was "
                                             << before.width << "x" << before.height;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < before.rgba.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(int(before.rgba[i + c]) - int(after.rgba[i + c])) > 3) {
                ++differing;
                break;
            }
    if (differing == 0) return ::testing::AssertionSuccess();
    const std::string folder = testing_env::binary_dir() + "/golden-failures/";
    golden::write_png(folder + name + ".before.png", before.rgba, before.width, before.height);
    golden::write_png(folder + name + ".after.png", after.rgba, after.width, after.height);
    return ::testing::AssertionFailure() << differing << " pixels changed; the pictures are in " << folder << name
                                         << ".before.png and .after.png";
}

void key(SDL_Scancode code, SDL_Keycode sym, bool down, Uint16 mod)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    platform::input::feed_event(&e);
}

// Alt and Enter go down as the keyboard reports them, and the window gets its system key.
void press_alt_enter()
{
    key(SDL_SCANCODE_LALT, SDLK_LALT, true, KMOD_LALT);
    key(SDL_SCANCODE_RETURN, SDLK_RETURN, true, KMOD_LALT);
    PostMessageA(main_window, WM_SYSKEYDOWN, VK_RETURN, 1 << 29);
}

void release_alt_enter()
{
    key(SDL_SCANCODE_RETURN, SDLK_RETURN, false, KMOD_LALT);
    key(SDL_SCANCODE_LALT, SDLK_LALT, false, 0);
}

} // namespace

// The program starts once for the suite and ends after it.
class WholeProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        register_subsystems();
        options_t options;
        options.data = testing_env::binary_dir() + "/bin";
        // Straight to the harbour's first page, past the title.
        const char* const params[] = {"vellory", "scene=harbour"};
        set_login_params(2, params);
        register_shell_steps(options);
        started = run_startup();
        application().set_clock([] { return now; });
    }
    static void TearDownTestSuite()
    {
        run_exit();
        set_login_params(0, nullptr);
    }
    void SetUp() override { ASSERT_TRUE(started) << "the program did not start"; }

    static inline bool started = false;
};

TEST_F(WholeProgram, TheFrameRateLabelIsADebugDisplayOffUnlessTheSettingAsksForIt)
{
    // Counts the lines drawn; static, so that it outlives the case should an assertion end it.
    struct counter_t final : halvex::graphic::overlay_text_drawer_t {
        int drawn = 0;
        void draw(const char*) override { ++drawn; }
    };
    static counter_t counter;
    counter.drawn = 0;
    const int& drawn = counter.drawn;
    halvex::graphic::set_overlay_text_drawer(&counter);
    EXPECT_EQ(shell_settings().DebugFrameRate, 0u) << "off by default";
    run_frames(3, 1.0 / 60);
    EXPECT_EQ(drawn, 0);
    shell_settings().DebugFrameRate = 1;
    run_frames(3, 1.0 / 60);
    EXPECT_EQ(drawn, 3);
    shell_settings().DebugFrameRate = 0;
    halvex::graphic::set_overlay_text_drawer(nullptr);
}

TEST_F(WholeProgram, AltEnterShowsTheSamePictureAfterTheDeviceResetAndLeavesThePageAlone)
{
    // Four seconds: the first page is typed out and waits for the player. Then the clock
    // stands, so that frames only differ by what the switch does.
    run_frames(240, 1.0 / 60);
    run_frames(2, 0.0);
    const back_buffer_t before = frame();
    ASSERT_GT(before.width, 0);
    const std::size_t pages = GetMessageLog().entries.size();

    press_alt_enter();
    run_frames(2, 0.0);
    EXPECT_FALSE(windowed_flag) << "Alt+Enter switched to full screen";
    EXPECT_TRUE(same_picture(before, frame(), "alt_enter_full_screen"));
    // Time runs while Enter is held and after it is let go: the page stays.
    run_frames(30, 1.0 / 60);
    release_alt_enter();
    run_frames(30, 1.0 / 60);
    EXPECT_EQ(GetMessageLog().entries.size(), pages) << "the Enter of Alt+Enter turned the page";

    run_frames(2, 0.0);
    const back_buffer_t full_screen = frame();
    press_alt_enter();
    run_frames(2, 0.0);
    EXPECT_TRUE(windowed_flag) << "pressed again, back to the window";
    EXPECT_TRUE(same_picture(full_screen, frame(), "alt_enter_window"));
    release_alt_enter();
    run_frames(2, 1.0 / 60);

    // Enter alone is the player's and turns the page: the count above can tell.
    key(SDL_SCANCODE_RETURN, SDLK_RETURN, true, 0);
    run_frames(10, 1.0 / 60);
    key(SDL_SCANCODE_RETURN, SDLK_RETURN, false, 0);
    run_frames(60, 1.0 / 60);
    EXPECT_GT(GetMessageLog().entries.size(), pages);
}
