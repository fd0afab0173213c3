// The launcher's frame run headless from its sample layouts: tabs turned by keys and by the
// mouse, and Start and Quit by either.
#include "base/path.h"
#include "base/registry.h"
#include "graphics/device/display_settings.h"
#include "graphics/input/pad_settings.h"
#include "menu/dialog/layout.h"
#include "platform/win32/file.h"
#include "platform/window/window.h"
#include "system/launcher/launcher_dialog.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace halvex::system;

class LauncherFrame : public ::testing::Test {
public:
    void SetUp() override
    {
        halvex::paths::set_program_folder(platform::wide_from_utf8(testing_env::source_dir() + "/data"));
        dialog::template_t layout;
        ASSERT_TRUE(dialog::load_layout("dialog\\127.json", layout));
        frame = std::make_unique<dialog::dialog_t>(std::move(layout), launcher_dialog_proc);
    }
    void TearDown() override
    {
        frame.reset();
        display_settings_reset();
        pad_lists_reset();
        for (const char* name : {"PadState", "PadIdentity"})
            registry_delete_value(HKEY_CURRENT_USER, "main", name);
        halvex::paths::set_program_folder(L"");
    }
    int shown_page() const { return frame->page() ? frame->page()->id() : 0; }
    void click(int x, int y)
    {
        frame->mouse_down(x, y);
        frame->mouse_up(x, y);
    }
    void click_control(int id)
    {
        const dialog::control_t* c = frame->item(id);
        ASSERT_TRUE(c);
        click(c->rect.x + c->rect.w / 2, c->rect.y + c->rect.h / 2);
    }
    std::unique_ptr<dialog::dialog_t> frame;
};

TEST_F(LauncherFrame, TabsTurnByKeysAndByTheMouse)
{
    frame->open(0);
    EXPECT_EQ(shown_page(), launcher_news_page_id);
    frame->key(VK_TAB, false, true);
    EXPECT_EQ(shown_page(), 129) << "Ctrl+Tab: the settings page";
    ASSERT_TRUE(frame->page()->item(1349));
    EXPECT_EQ(frame->page()->item(1349)->items.size(), 2u) << "the page was set up";
    frame->key(VK_TAB, true, true);
    EXPECT_EQ(shown_page(), launcher_news_page_id) << "Ctrl+Shift+Tab back";

    const dialog::control_t* tab = frame->item(launcher_tab_id);
    ASSERT_TRUE(tab);
    // The second header follows the first (four double-byte characters wide).
    click(tab->rect.x + 64 + 10, tab->rect.y + 5);
    EXPECT_EQ(shown_page(), 129);
    click(tab->rect.x + 10, tab->rect.y + 5);
    EXPECT_EQ(shown_page(), launcher_news_page_id);
    EXPECT_FALSE(frame->ended());
}

TEST_F(LauncherFrame, StartAndQuitByKeysAndByTheMouse)
{
    struct {
        const char* name;
        int param;
        void (*act)(LauncherFrame&);
        int result;
    } cases[] = {
        {"Enter starts", 1, [](LauncherFrame& t) { t.frame->key(VK_RETURN); }, launcher_start},
        {"Escape quits", 0, [](LauncherFrame& t) { t.frame->key(VK_ESCAPE); }, launcher_quit},
        {"the Start button", 1, [](LauncherFrame& t) { t.click_control(dialog::id_ok); }, launcher_start},
        {"the Quit button", 0, [](LauncherFrame& t) { t.click_control(dialog::id_cancel); }, launcher_quit},
        {"the close box", 1,
         [](LauncherFrame& t) {
             t.frame->send({dialog::msg::close, 0, 0, 0});
         },
         launcher_quit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        frame->open(c.param);
        c.act(*this);
        EXPECT_TRUE(frame->ended());
        EXPECT_EQ(frame->result(), c.result);
        EXPECT_EQ(frame->page(), nullptr) << "the page went first";
    }
}

} // namespace
