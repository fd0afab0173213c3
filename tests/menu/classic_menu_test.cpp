// The classic text menu: cursor moves over disabled rows, keys and their lock, focus
// messages, wheel notches, the help balloon, layout, a derived menu, and a golden picture.
#include "app/settings.h"
#include "base/log.h"
#include "base/path.h"
#include "device_fixture.h"
#include "menu/balloon/balloon.h"
#include "menu/classic/menu.h"
#include "menu/classic/menu_state.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <stdexcept>

namespace {

struct message_t {
    const CMenu* menu;
    int message;
    std::intptr_t argument;
    bool operator==(const message_t&) const = default;
};
std::vector<message_t> messages;
// Messages that the test wants answered non-zero.
std::vector<int> handled;

int record(CMenu* menu, int message, std::intptr_t argument, std::intptr_t)
{
    // Per-frame and drawing messages would drown the ones under test.
    if (message == 15 || message == 16 || message == 17 || message == 18 || message == 19) return 0;
    messages.push_back({menu, message, argument});
    return std::find(handled.begin(), handled.end(), message) != handled.end();
}

std::vector<int> numbers(const CMenu* menu)
{
    std::vector<int> out;
    for (const auto& m : messages)
        if (m.menu == menu) out.push_back(m.message);
    return out;
}

class ClassicMenu : public menu_test::DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        open(1280, 720);
        messages.clear();
        handled.clear();
        auto& st = classic_menu::state();
        st.key_lock = false;
        st.last_key = 0;
        st.part = 0;
        st.highlight_time = 0.0;
        di().mouse_state.wheel_divisor = 120;
        di().mouse_state.wheel_step = 60;
        di().mouse_state.wheel_rest = 59;
        menu_test::scripted().pointer = POINT{-1000, -1000};
        reset_classic_frame_metrics();
        LoadMenuFrames("frame.png");
    }
    void TearDown() override
    {
        const std::vector<CMenu*> left = menu_list();
        for (CMenu* m : left)
            delete m;
        ReleaseMenuFrames();
        DeviceTest::TearDown();
    }
    // One frame of input; the keys and buttons then become the previous poll.
    void step(double seconds = 1.0 / 60)
    {
        UpdateMenus(seconds);
        std::copy(std::begin(di().keyboard_state), std::end(di().keyboard_state), di().keyboard_prev);
        std::copy(std::begin(di().mouse_state.buttons), std::end(di().mouse_state.buttons),
                  di().mouse_state.buttons_prev);
        di().mouse_state.wheel = 0;
    }
    void press(int code)
    {
        key(code, true);
        step();
        key(code, false);
        step();
    }
    CMenu* open_menu(std::vector<int> row_flags, DWORD flags = 0, int y = CMenu::centred)
    {
        CMenu* menu = CMenu::Open(new CMenu(), y, 30, record, 7, flags);
        for (std::size_t i = 0; i < row_flags.size(); ++i) {
            const std::string text = "Row " + std::to_string(i);
            CMenuItem item;
            item.flags = row_flags[i];
            item.text = text.c_str();
            menu->AddItem(item);
        }
        return menu;
    }
};

TEST_F(ClassicMenu, TheCursorSkipsDisabledRowsAndWrapsOnlyWhenAsked)
{
    constexpr int D = CMenuItem::flag_disabled;
    const struct {
        const char* name;
        std::vector<int> rows;
        DWORD flags;
        int start, step, expected;
    } cases[] = {
        {"down over a disabled row", {0, D, 0}, 0, 0, 1, 2},
        {"up over a disabled row", {0, D, 0}, 0, 2, -1, 0},
        {"down on the last row stays", {0, 0, 0}, 0, 2, 1, 2},
        {"down on the last row wraps", {0, 0, 0}, CMenu::flag_wrap, 2, 1, 0},
        {"wrap lands on the first enabled row", {D, 0, 0}, CMenu::flag_wrap, 2, 1, 1},
        {"a disabled end turns round from the start", {0, 0, D}, 0, 1, 1, 0},
        {"all disabled: the cursor stays", {D, D, D}, 0, 1, 1, 1},
        {"all disabled with wrap: stays", {D, D, D}, CMenu::flag_wrap, 1, 1, 1},
        {"a page down clamps", {0, 0, 0, 0}, 0, 1, 10, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMenu* m = open_menu(c.rows, c.flags);
        ASSERT_NE(m, nullptr);
        m->current = c.start;
        EXPECT_EQ(m->MoveCursor(c.step), 1);
        EXPECT_EQ(m->current, c.expected);
        m->flags |= CMenu::flag_inactive;
        EXPECT_EQ(m->MoveCursor(c.step), 0) << "an inactive menu does not move";
        delete m;
    }
}

TEST_F(ClassicMenu, ReturnConfirmsEscapeCancelsAndAKeyHeldAtOpeningWaitsForRelease)
{
    key(DIK_RETURN, true);
    step();
    CMenu* m = open_menu({0, CMenuItem::flag_disabled, 0});
    m->SetFocus();
    messages.clear();
    step();
    step();
    EXPECT_TRUE(numbers(m).empty()) << "Return was held when the menu opened";
    key(DIK_RETURN, false);
    step();
    press(DIK_RETURN);
    EXPECT_EQ(messages, (std::vector<message_t>{{m, 1, 0}}));
    messages.clear();
    press(DIK_DOWN);
    EXPECT_EQ(m->current, 2) << "the disabled row is skipped";
    EXPECT_EQ(numbers(m), (std::vector<int>{10, 14}));
    messages.clear();
    m->current = 1; // a disabled row cannot be confirmed
    press(DIK_RETURN);
    EXPECT_TRUE(numbers(m).empty());
    press(DIK_ESCAPE);
    EXPECT_EQ(messages, (std::vector<message_t>{{m, 2, 1}}));
    messages.clear();
    handled = {10};
    m->current = 0;
    press(DIK_DOWN);
    EXPECT_EQ(m->current, 0) << "a handled down skips the move";
}

TEST_F(ClassicMenu, FocusMovesWithTheMessagesInOrder)
{
    CMenu* a = open_menu({0, 0});
    CMenu* b = open_menu({0, 0});
    a->SetFocus();
    messages.clear();
    b->current = 1;
    b->SetFocus();
    EXPECT_EQ(messages, (std::vector<message_t>{{a, 21, std::intptr_t(b)}, {a, 14, -1}, {b, 22, 1}, {b, 14, 1}}));
    messages.clear();
    handled = {21, 22};
    a->SetFocus();
    EXPECT_EQ(messages, (std::vector<message_t>{{b, 21, std::intptr_t(a)}, {a, 22, 0}}))
        << "handled 21 and 22 skip their 14";
    delete a;
    EXPECT_EQ(focused_menu(), b) << "the newest usable menu takes the focus";
}

TEST_F(ClassicMenu, EveryWheelNotchSendsOneRow)
{
    CMenu* m = open_menu(std::vector<int>(40, 0));
    m->SetFocus();
    const struct {
        LONG wheel;
        int rows;
    } notches[] = {{120, -1}, {120, -1}, {-120, 1}, {-120, 1}, {120, -1}, {240, -2}, {-240, 2}};
    for (const auto& n : notches) {
        SCOPED_TRACE(n.wheel);
        messages.clear();
        di().mouse_state.wheel = n.wheel;
        step();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.front().message, 13);
        EXPECT_EQ(messages.front().argument, n.rows);
    }
}

TEST_F(ClassicMenu, TheHelpBalloonAppearsAfterBalloonTime)
{
    halvex::app::shell_settings().BalloonTime = 500;
    CMenu* m = CMenu::Open(new CMenu(), CMenu::centred, 30, record, 0, 0);
    ASSERT_NE(m, nullptr);
    CMenuItem item;
    item.text = "Load";
    item.help = "Loads a saved game";
    m->AddItem(item);
    item.text = "Quit";
    item.help = nullptr;
    m->AddItem(item);
    m->SetFocus();
    m->MoveCursor(0);
    step(0.4);
    EXPECT_EQ(menu_help_balloon(), nullptr) << "0.4 s of 0.5";
    step(0.2);
    ASSERT_NE(menu_help_balloon(), nullptr);
    EXPECT_EQ(menu_help_balloon()->body, "Loads a saved game");
    m->MoveCursor(1);
    EXPECT_EQ(menu_help_balloon(), nullptr) << "a row change removes it";
    step(1.0);
    EXPECT_EQ(menu_help_balloon(), nullptr) << "the second row has no help";
}

TEST_F(ClassicMenu, LayoutKeepsTheFrameOnTheCanvas)
{
    auto* m = new CMenu();
    m->frames[1] = m->frames[2] = m->frames[3] = nullptr;
    m->width = 200;
    m->height = 700;
    m->x = 100;
    m->y = 0;
    m->Layout();
    EXPECT_EQ(m->inner.top, 0) << "no pictures, no margins";
    classic_menu::state().metrics[1] = 30;
    for (int i = 1; i <= 3; ++i)
        m->frames[i] = classic_menu::state().frames[i];
    m->Layout();
    EXPECT_EQ(m->margin_top, 30);
    EXPECT_EQ(m->inner.top, 30) << "moved up to -10, then raised to the top margin";
    for (int i = 1; i <= 3; ++i)
        m->frames[i] = nullptr;
    reset_classic_frame_metrics();
    delete m;

    CMenu* three = open_menu({});
    CMenuItem item;
    item.text = "one\ntwo\nthree";
    three->AddItem(item);
    EXPECT_EQ(three->row_height, int(3.8 * three->font->size));
    EXPECT_EQ(three->lines_per_row, 3);
}

TEST_F(ClassicMenu, RowsOutOfRangeThrowAndAllMenusHiddenAnswers)
{
    EXPECT_EQ(AllMenusHidden(), 1) << "no menus";
    CMenu* m = open_menu({0, 0});
    EXPECT_EQ(AllMenusHidden(), 0);
    EXPECT_THROW(m->GetItem(2), std::out_of_range);
    EXPECT_THROW(m->ItemAt(-1), std::out_of_range);
    EXPECT_EQ(&m->GetItem(-1), m->ItemAt(0));
    RECT r;
    EXPECT_EQ(m->GetItemRect(&r, 5), 0);
    m->flags |= CMenu::flag_hidden;
    EXPECT_EQ(AllMenusHidden(), 1);
}

TEST_F(ClassicMenu, ARefusedOpenDeletesTheMenu)
{
    handled = {0};
    auto* m = new CMenu();
    EXPECT_EQ(CMenu::Open(m, 0, 30, record, 0, 0), nullptr);
    EXPECT_TRUE(menu_list().empty());
    EXPECT_EQ(numbers(m), (std::vector<int>{0, 20}));
}

TEST_F(ClassicMenu, AMainFrameOfTheWrongSizeIsLoggedAndLeavesTheMetricsAtZero)
{
    const std::string dir = testing_env::make_temp_dir("main_frame");
    testing_env::make_temp_dir("main_frame/data");
    const std::string folder = dir + "/data";
    halvex::paths::set_program_folder(platform::wide_from_utf8(dir));
    const bool was_logging = log_enabled;
    log_enabled = true;
    for (const std::size_t size : {std::size_t(60), std::size_t(63), std::size_t(65)}) {
        SCOPED_TRACE(size);
        const std::string log = dir + "/frame" + std::to_string(size) + ".log";
        set_log_file_path(platform::wide_from_utf8(log));
        testing_env::write_file_bytes(folder + "/mainFrame.dat", std::string(size, '\x05'));
        reset_classic_frame_metrics();
        const int* m = classic_frame_metrics();
        EXPECT_EQ(std::count(m, m + 16, 0), 16);
        EXPECT_NE(testing_env::read_file_bytes(log).find("error: mainFrame size error. 64 != " + std::to_string(size)),
                  std::string::npos);
    }
    set_log_file_path(L"");
    log_enabled = was_logging;
    testing_env::write_file_bytes(folder + "/mainFrame.dat", std::string(64, '\x01'));
    reset_classic_frame_metrics();
    EXPECT_EQ(classic_frame_metrics()[15], 0x01010101);
    // New frame pictures bring their measures along: no reset by hand.
    testing_env::write_file_bytes(folder + "/mainFrame.dat", std::string(64, '\x02'));
    LoadMenuFrames("frame.png");
    EXPECT_EQ(classic_frame_metrics()[15], 0x02020202);
    ReleaseMenuFrames();
    // Another program folder has measures of its own, or none.
    halvex::paths::set_program_folder(platform::wide_from_utf8(testing_env::make_temp_dir("no_main_frame")));
    EXPECT_EQ(classic_frame_metrics()[15], 0);
    reset_classic_frame_metrics();
}

// A callback that deletes its menu (as a message box does) on the given message.
int closing_on = -1;
int close_menu(CMenu* menu, int message, std::intptr_t, std::intptr_t)
{
    if (message == closing_on) delete menu;
    return 0;
}

TEST_F(ClassicMenu, ACallbackMayDeleteItsMenuDuringInputAndDrawing)
{
    const struct {
        int message;
        int key;
    } cases[] = {{10, DIK_DOWN}, {9, DIK_UP}, {14, DIK_DOWN}, {1, DIK_RETURN}, {17, 0}, {15, 0}, {16, 0}, {18, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        closing_on = c.message;
        CMenu* m = CMenu::Open(new CMenu(), 100, 30, close_menu, 0, 0);
        for (const char* text : {"a", "b", "c"}) {
            CMenuItem item;
            item.text = text;
            m->AddItem(item);
        }
        m->current = 1;
        m->SetFocus();
        step(); // the key lock goes
        if (c.key) key(c.key, true);
        step();
        if (c.key) key(c.key, false);
        step();
        DrawMenus();
        EXPECT_TRUE(menu_list().empty());
        EXPECT_EQ(focused_menu(), nullptr);
    }
    closing_on = -1;
}

// Row 1 draws right-aligned about its left edge: the rows area clips it all away.
int align_second_row(CMenu* menu, int message, std::intptr_t argument, std::intptr_t)
{
    if (message == 16) menu->cursor_flags = reinterpret_cast<const CMenuRowDraw*>(argument)->index == 1 ? 2 : 0;
    return 0;
}

TEST_F(ClassicMenu, RowTextsDrawWithTheCursorFlagsOfTheirRow)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    CMenu* menu =
        CMenu::Open(new CMenu(), 200, 30, align_second_row, 0, CMenu::flag_no_edges | CMenu::flag_no_background);
    ASSERT_TRUE(menu);
    for (const char* text : {"Shown text", "Clipped text"}) {
        CMenuItem item;
        item.flags = CMenuItem::flag_no_highlight;
        item.text = text;
        menu->AddItem(item);
    }
    DrawMenus();
    const std::vector<std::uint32_t> shot = pixels();
    auto lit = [&](int row) {
        RECT r;
        EXPECT_EQ(menu->GetItemRect(&r, row), 1);
        int n = 0;
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = menu->inner.left; x < menu->inner.right; ++x)
                n += (shot[std::size_t(y) * width + std::size_t(x)] & 0xFFFFFF) != 0;
        return n;
    };
    EXPECT_GT(lit(0), 20) << "the first row's text is drawn left-aligned";
    EXPECT_EQ(lit(1), 0) << "the second row's text ends at the left edge of the rows area";
}

// The scenario's choice menu adds one word and its own callback.
struct select_menu_t : CMenu {
    int choice = -1;
    static int events(CMenu* menu, int message, std::intptr_t argument, std::intptr_t)
    {
        if (message == 1) static_cast<select_menu_t*>(menu)->choice = int(argument);
        return 0;
    }
};

TEST_F(ClassicMenu, ADerivedMenuOpensWithItsOwnCallbackAndDraws)
{
    clear_to_pattern();
    auto* s = new select_menu_t();
    ASSERT_EQ(CMenu::Open(s, 200, 30, select_menu_t::events, 0, 0), s);
    const char* texts[] = {"First choice", "Second choice (disabled)", "Third choice", "Fourth", "Fifth", "Sixth"};
    for (int i = 0; i < 6; ++i) {
        CMenuItem item;
        item.text = texts[i];
        item.flags = i == 1 ? CMenuItem::flag_disabled : 0;
        item.colour = i == 1 ? 0xFF808080 : 0xFFFFFFFF;
        item.help = i == 2 ? "The third" : nullptr;
        s->AddItem(item);
    }
    s->height = 100; // fewer rows fit than there are: thumb and arrows
    s->Layout();
    s->SetFocus();
    step(); // no key held since opening: the key lock goes
    press(DIK_DOWN);
    EXPECT_EQ(s->current, 2);
    step(1.0);
    ASSERT_NE(menu_help_balloon(), nullptr);
    DrawMenus();
    DrawBalloons();
    EXPECT_NE(s->flags & CMenu::flag_drawn, 0u);
    EXPECT_GT(s->thumb_rect.bottom, s->thumb_rect.top) << "rows hidden below: a thumb";
    EXPECT_GT(s->down_rect.bottom, s->down_rect.top);
    EXPECT_TRUE(golden::matches("../menu/classic_menu", pixels(), int(width), int(height)));
    press(DIK_RETURN);
    EXPECT_EQ(s->choice, 2);
}

} // namespace
