// The operation guide's layout, its fades on the real-time clock, the key texts of its cells,
// the pad name rewrites and the manual window's confirm and cancel.
#include "app/hooks.h"
#include "app/settings.h"
#include "base/path.h"
#include "base/text.h"
#include "battle/keycfg/keycfg.h"
#include "battle/main/released_input.h"
#include "battle/system/interface.h"
#include "battle/system/presentation.h"
#include "battle/text/bt_text.h"
#include "battle/text/bt_text_table.h"
#include "core/core.h"
#include "graphics/device/application.h"
#include "graphics/input/di_application.h"
#include "interface/hud/key_text.h"
#include "interface/hud/operation_guide.h"
#include "platform/win32/file.h"
#include "testing/skip_key.h"
#include "testing/temp_env.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace halvex::Interface {
namespace {

using data::KEYCFG;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// The guide's battle texts in English, over the sample's key and pad names.
battle::bt_text_table_t guide_texts()
{
    auto t = battle::bt_text_table_t::sample();
    t.set(0, 397, {"Control", "What", "Keyboard", "Pad"});
    t.set(0, 398, {"Confirm", "Act", "", ""});
    t.set(0, 399, {"Wait", "Stay", "", ""});
    t.set(0, 400, {"Move", "Step", "Arrows", "D-pad"});
    t.set(0, 401, {"Turn", "Face", "", ""});
    t.set(0, 409, {"Guide", "Open", "F2", ""});
    const char* const wide[] = {"Ａ", "Ｂ", "Ｘ", "Ｙ", "ＬＢ", "ＲＢ", "ＢＡＣＫ", "ＳＴＡＲＴ", "Ｌ３", "Ｒ３"};
    for (int id = 0; id < 10; ++id)
        t.set(7, id, {to_multibyte(to_wide(wide[id], -1, 65001))});
    return t;
}

class OperationGuide : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_rect_ = visible_screen_rect;
        saved_scale_ = display_scale;
        visible_screen_rect = {0, 0, 1280, 720};
        display_scale = 1.0;
        texts_ = guide_texts();
        battle::set_bt_text_source(&texts_);
        forget_pad_name_rewrites();
        saved_keys_ = data::key_config();
        KEYCFG& keys = data::key_config() = KEYCFG::make_empty();
        keys.command1 = KEYCFG::binding_t::make(DIK_LSHIFT, 4);     // Shift, LB
        keys.command2[0] = KEYCFG::binding_t::make(DIK_Z, 0);       // Z, A
        keys.command2[1] = KEYCFG::binding_t::make(DIK_RETURN, -1); // Enter
        keys.pairs[0][0] = KEYCFG::binding_t::make(DIK_C, 3);       // code 3: C, Y
        keys.fixed_keys = {DIK_LEFT, DIK_UP, DIK_RIGHT, DIK_DOWN, 0, 0, 0, 0};
        install_operation_guide();
        set_operation_guide_clock(&clock);
        now = 50.0;
    }
    void TearDown() override
    {
        close_operation_guides();
        set_operation_guide_clock(nullptr);
        set_operation_guide_panels(nullptr);
        set_input_guide_text(nullptr);
        di_application().current_pad.number = -1;
        data::key_config() = saved_keys_;
        forget_pad_name_rewrites();
        battle::set_bt_text_source(nullptr);
        visible_screen_rect = saved_rect_;
        display_scale = saved_scale_;
    }
    struct test_clock_t final : operation_guide_clock_t {
        double now() override { return OperationGuide::now; }
    } clock;
    // One drawn frame of the scenario scene after `seconds` of real time.
    static void frame(double seconds)
    {
        now += seconds;
        std::erase_if(operation_guides(), [](const auto& panel) { return update_operation_guide(*panel); });
    }
    static std::string text(int command, int device, int mode, bool first_only = false)
    {
        return key_text(command, device, mode, first_only).str();
    }

    static inline double now = 0;
    battle::bt_text_table_t texts_;
    KEYCFG saved_keys_;
    RECT saved_rect_{};
    double saved_scale_ = 1.0;
};

TEST_F(OperationGuide, TheTableIsCentredAndPlacedByItsShareOfTheFreeHeight)
{
    struct {
        const char* name;
        double scale;
        RECT canvas;
        float placement;
        float left, top, width, height, thick, thin;
    } const cases[] = {
        {"a 1280 x 720 canvas, NaN placement", 1.0, {0, 0, 1280, 720}, nan, 72, 110, 1136, 520, 3, 1},
        {"at the top", 1.0, {0, 0, 1280, 720}, 0.0f, 72, 0, 1136, 520, 3, 1},
        {"a 1920 x 1080 canvas in a wider window", 1.5, {100, 0, 2020, 1080}, 0.5f, 208, 150, 1704, 780, 5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        display_scale = c.scale;
        visible_screen_rect = c.canvas;
        const manual_draw_t panel(c.placement, 0.0);
        EXPECT_EQ(panel.left, c.left);
        EXPECT_EQ(panel.top, c.top);
        EXPECT_EQ(panel.width, c.width);
        EXPECT_EQ(panel.height, c.height);
        EXPECT_EQ(panel.right - panel.left, c.width);
        EXPECT_EQ(panel.thick_width, c.thick) << "the outline";
        EXPECT_EQ(panel.thin_width, c.thin) << "the grid";
        // Three column lines and twelve row lines, each set one strip.
        ASSERT_EQ(panel.grid[0].size(), 6u);
        ASSERT_EQ(panel.grid[1].size(), 24u);
        EXPECT_EQ(panel.grid[0][0].x, panel.left + panel.name_width);
        EXPECT_EQ(panel.grid[0][1].y, panel.bottom);
        EXPECT_EQ(panel.grid[0][2].y, panel.bottom) << "the second line runs back up";
        EXPECT_EQ(panel.grid[0][4].x, panel.left + panel.name_width + 2 * panel.column_width);
        EXPECT_EQ(panel.grid[1][23].y, panel.bottom - panel.row_height);
        EXPECT_EQ(panel.outline.front().x, panel.outline.back().x) << "closed";
    }
}

TEST_F(OperationGuide, QuadsAndLinesTakeThePanelsAlpha)
{
    manual_draw_t panel(nan, 0.0);
    ASSERT_EQ(panel.quad_vertices.size(), 12u);
    EXPECT_EQ(panel.quad_indices.size(), 18u);
    EXPECT_EQ(panel.quad_vertices[0].colour, 0xB300000Eu) << "the header band";
    EXPECT_EQ(panel.quad_vertices[4].colour, 0xB3113172u) << "the name column";
    EXPECT_EQ(panel.quad_vertices[8].colour, 0xB3222121u) << "the body";
    panel.alpha = 0.5;
    panel.set_alpha();
    EXPECT_EQ(panel.quad_vertices[0].colour, 0x5900000Eu) << "0xB3 × 0.5, truncated";
    EXPECT_EQ(panel.line_colour, 0x7FFFFFFFu);
}

TEST_F(OperationGuide, AGuideShownWithoutAFadeIsOpaqueAtOnce)
{
    set_operation_guide(true, nan, 0.0);
    ASSERT_EQ(operation_guides().size(), 1u);
    const auto panel = operation_guides().front();
    EXPECT_TRUE(is_operation_guide());
    EXPECT_EQ(panel->alpha, 1.0);
    EXPECT_FALSE(panel->fading);
    EXPECT_EQ(panel->top, 110.0f) << "55 % of the free height down";
    frame(1.0);
    EXPECT_EQ(operation_guides().size(), 1u);
}

TEST_F(OperationGuide, HidingFadesOutOnTheRealTimeClockAndFasterWhileSkipping)
{
    struct {
        const char* name;
        bool skip;
        double half_way; // seconds to half the alpha
    } const cases[] = {{"plain", false, 0.25}, {"skip held", true, 0.05}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        close_operation_guides();
        testing_env::skip_key_t skip_key;
        skip_key.down = c.skip;
        set_operation_guide(true, nan, 0.0);
        const auto panel = operation_guides().front();
        frame(0.1);
        set_operation_guide(false, nan, 0.5);
        EXPECT_FALSE(is_operation_guide()) << "hidden at once for the scripts";
        frame(0.0); // the fade's first update starts its clock
        frame(c.half_way);
        EXPECT_NEAR(panel->alpha, 0.5, 1e-9);
        EXPECT_EQ(operation_guides().size(), 1u) << "still fading";
        frame(c.half_way);
        EXPECT_TRUE(operation_guides().empty()) << "gone after its fade";
        EXPECT_EQ(panel->alpha, 0.0);
    }
}

TEST_F(OperationGuide, ShowingTwiceLeavesTheFirstFadingOutBehindTheSecond)
{
    set_operation_guide(true, nan, 0.2);
    frame(0.0);
    frame(0.2);
    const auto first = operation_guides().front();
    EXPECT_EQ(first->alpha, 1.0) << "faded in";
    set_operation_guide(true, 0.3f, 0.2);
    ASSERT_EQ(operation_guides().size(), 2u);
    const auto second = operation_guides().back();
    EXPECT_FALSE(first->shown);
    EXPECT_TRUE(second->shown);
    frame(0.0);
    frame(0.1);
    EXPECT_NEAR(first->alpha, 0.5, 1e-9);
    EXPECT_NEAR(second->alpha, 0.5, 1e-9);
    frame(0.1);
    ASSERT_EQ(operation_guides().size(), 1u);
    EXPECT_EQ(operation_guides().front(), second);
    EXPECT_TRUE(is_operation_guide());
    // A dungeon run's start or end hides every guide at once.
    interface_t::set_operation_guide();
    EXPECT_FALSE(is_operation_guide());
    frame(0.0);
    EXPECT_TRUE(operation_guides().empty());
}

TEST_F(OperationGuide, KeyTextsNameTheBoundKeysAndRelatedCommands)
{
    struct {
        int command, device, mode;
        bool first_only;
        const char* expected;
    } const cases[] = {
        {398, 0, 1, false, "Confirm"},
        {398, 1, 1, false, "Act"},
        {398, 2, 1, false, "Z / Enter"},
        {398, 2, 1, true, "Z"},
        {398, 3, 1, false, "A"},
        {399, 2, 0, false, "C"},
        {399, 2, 1, false, "Shift / C + Confirm"},   // the guide names the related command
        {399, 2, 2, false, "Shift / C + Z / Enter"}, // the script function gives its keys
        {401, 2, 1, false, "Shift + Move"},
        {401, 2, 2, false, "Shift + Arrows"}, // the arrow keys: the battle text
        {401, 3, 2, false, "LB + D-pad"},
        {402, 2, 1, false, "-"}, // unbound
        {405, 2, 1, false, "Esc"},
        {405, 3, 1, false, "-"},
        {409, 2, 1, false, "F2"},
        {409, 3, 1, false, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " device " + std::to_string(c.device) + " mode " +
                     std::to_string(c.mode) + (c.first_only ? " first only" : ""));
        EXPECT_EQ(text(c.command, c.device, c.mode, c.first_only), c.expected);
    }
    // The script function reaches the same texts.
    EXPECT_EQ(input_guide_text(399, 2, 2, false), "Shift / C + Z / Enter");
}

TEST_F(OperationGuide, MovedDirectionKeysAreNamedInTheOrderUpLeftDownRight)
{
    KEYCFG& keys = data::key_config();
    keys.fixed_keys = {DIK_A, DIK_W, DIK_D, DIK_S, 0, 0, 0, 0};
    EXPECT_EQ(text(401, 2, 2), "Shift + WASD") << "one-letter names run together";
    keys.fixed_keys = {DIK_HOME, DIK_PRIOR, DIK_END, DIK_NEXT, 0, 0, 0, 0};
    EXPECT_EQ(text(401, 2, 2), "Shift + (Page Up / Home / Page Down / End)");
    EXPECT_EQ(text(400, 2, 0), "Page Up / Home / Page Down / End") << "without a related command, no brackets";
    EXPECT_EQ(text(400, 3, 0), "D-pad") << "the pad always has the battle text";
}

TEST_F(OperationGuide, AnAttachedPadGetsItsButtonNamesRewritten)
{
    const std::string full_width_a = to_multibyte(to_wide("Ａ", -1, 65001));
    EXPECT_EQ(text(398, 3, 1), "A") << "no pad attached";
    di_application().current_pad.number = 0;
    EXPECT_EQ(text(398, 3, 1), full_width_a);
    EXPECT_EQ(text(398, 2, 1), "Z / Enter") << "the keyboard's texts stay";
}

// A copy of the sample's pad names whose pattern 2 does not compile ("X(").
TEST_F(OperationGuide, ARewriteThatDoesNotCompileIsLeftOutWithAWarning)
{
    battle::set_bt_text_source(nullptr);
    const std::string dir = testing_env::make_temp_dir("guide_rewrites");
    std::filesystem::create_directories(dir + "/data");
    std::filesystem::copy_file(testing_env::binary_dir() + "/tests/interface/btTextBadRewrite.dat",
                               dir + "/data/btText.dat");
    paths::set_program_folder(platform::wide_from_utf8(dir));
    battle::bt_text_reset();
    ::testing::internal::CaptureStderr();
    std::wstring rewritten;
    EXPECT_NO_THROW(rewritten = rewrite_pad_names(L"A / B / X / Y"));
    const std::string log = ::testing::internal::GetCapturedStderr();
    paths::set_program_folder(L"");
    battle::bt_text_reset();
    EXPECT_EQ(rewritten, L"Ａ / Ｂ / X / Ｙ") << "the other rewrites still apply";
    EXPECT_NE(log.find("rewrite_pad_names: warning: pattern 2"), std::string::npos) << log;
    EXPECT_EQ(rewrite_pad_names(L"X"), L"X") << "built once: no second warning";
}

class ManualWindow : public OperationGuide {
protected:
    void SetUp() override
    {
        OperationGuide::SetUp();
        sounds.clear();
        set_box_sound(&heard);
        release_keys();
    }
    void TearDown() override
    {
        release_keys();
        set_box_sound(nullptr);
        OperationGuide::TearDown();
    }
    static void release_keys()
    {
        release_all_input();
        di_application().pad_state.state = {};
        di_application().pad_state.prev = {};
    }
    void offer_input()
    {
        inputter::state_t state;
        core.inputters.input_all(state);
    }

    static inline std::vector<std::string> sounds;
    struct heard_t final : box_sound_t {
        void play(const char* name) override { sounds.push_back(name); }
    } heard;
    core::core_t core;
};

TEST_F(ManualWindow, AConfirmOrACancelClosesItWithItsSound)
{
    struct {
        const char* name;
        int key;    // a DirectInput key, or −1
        int button; // a mouse button, or −1
        const char* sound;
    } const cases[] = {
        {"Enter", DIK_RETURN, -1, "se001"},   {"numpad Enter", DIK_NUMPADENTER, -1, "se001"},
        {"F2", DIK_F2, -1, "se001"},          {"left button", -1, 0, "se001"},
        {"Escape", DIK_ESCAPE, -1, "se002"},  {"Space", DIK_SPACE, -1, "se002"},
        {"Backspace", DIK_BACK, -1, "se002"}, {"right button", -1, 1, "se002"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sounds.clear();
        release_keys();
        int ended = 0;
        std::weak_ptr<manual_t> window = manual_t::create(core, [&ended] { ++ended; });
        ASSERT_FALSE(window.expired()) << "held by the core";
        const std::weak_ptr<manual_t::drawer_t> drawer = window.lock()->drawer;
        EXPECT_EQ(drawer.lock()->alpha, 1.0) << "fully shown at once";
        offer_input();
        EXPECT_EQ(ended, 0) << "nothing pressed yet";
        if (c.key >= 0) di_application().keyboard_state[c.key] = 0x80;
        if (c.button >= 0) di_application().mouse_state.buttons[c.button] = 0x80;
        offer_input();
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(sounds, std::vector<std::string>{c.sound});
        EXPECT_TRUE(core.input_blocked()) << "input rests for a quarter of a second";
        core.update(core::frame_context_t{}); // the end of the frame lets the window go
        EXPECT_TRUE(window.expired());
        EXPECT_TRUE(drawer.expired()) << "the panel leaves with the window";
    }
}

TEST_F(ManualWindow, PadButtonTwoCancels)
{
    int ended = 0;
    const auto window = make_manual(core, [&ended] { ++ended; });
    di_application().pad_state.state.rgbButtons[2] = 0x80; // X cancels
    offer_input();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(sounds, std::vector<std::string>{"se002"});
}

// A second run in the same process installs its hooks anew: its exit still lets go of the panels
// left open, before the graphics go.
TEST_F(OperationGuide, EveryRunsExitClosesThePanelsLeftOpen)
{
    for (int run = 0; run < 2; ++run) {
        app::clear_startup_hooks();
        install_operation_guide();
        operation_guides().push_back(nullptr);
        app::run_exit();
        EXPECT_TRUE(operation_guides().empty()) << "run " << run;
    }
    app::clear_startup_hooks();
}

} // namespace
} // namespace halvex::Interface
