// The settings dialog's frame, run headless from the sample layouts: the page it opens at by
// command (else the one seen last), pages turned by keys storing before the next one reads,
// dialog-box mode entered and left once however the openings nest, the pause a disguise
// keeps, the settings-closed message after every close, and the menu commands that open it.
#include "app/hooks.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "app/window_services.h"
#include "base/log.h"
#include "base/path.h"
#include "platform/win32/file.h"
#include "platform/window/window.h"
#include "system/layer/save_notify.h"
#include "system/settings/settings_dialog.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class SettingsFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        halvex::paths::set_program_folder(platform::wide_from_utf8(testing_env::source_dir() + "/data"));
        dir_ = testing_env::make_temp_dir("settings_frame");
        set_log_file_path(platform::wide_from_utf8(dir_ + "/test.log"));
        halvex::system::settings_page_index = 0;
        halvex::app::set_window_device(&device);
        halvex::system::set_settings_page_procedure(126, [this](dialog::dialog_t&, const dialog::message_t& m) -> long {
            if (m.message == dialog::msg::init_dialog) pages.push_back("open sound");
            if (m.message == dialog::msg::destroy) pages.push_back("store sound");
            return 0;
        });
    }
    void TearDown() override
    {
        halvex::system::set_settings_page_procedure(126, {});
        halvex::app::set_window_device(nullptr);
        halvex::app::set_window_disguise(nullptr);
        halvex::app::pause_flag = 0;
        halvex::system::settings_page_index = 0;
        platform::window::reset_queue();
        set_log_file_path(L"");
        halvex::paths::set_program_folder(L"");
    }
    // The settings-closed messages waiting for the main window (the others go).
    static int closed_messages()
    {
        int n = 0;
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            n += m.message == halvex::app::settings_closed_message;
        return n;
    }
    static void post_key(UINT vk, UINT message = WM_KEYDOWN) { PostMessageA(nullptr, message, vk, 0); }
    std::string log() const { return testing_env::read_file_bytes(dir_ + "/test.log"); }

    std::string dir_;
    // The device's dialog-box modes, and a disguise that is shown.
    struct device_double_t final : halvex::app::window_device_t {
        std::vector<bool> modes;
        HRESULT answer = S_OK;
        void reset_device() override {}
        HRESULT set_dialog_box_mode(bool on) override
        {
            modes.push_back(on);
            return answer;
        }
        void poll_input() override {}
        void accelerator_key(UINT) override {}
    } device;
    struct shown_disguise_t final : halvex::app::window_disguise_t {
        std::optional<LRESULT> filter(HWND, UINT, WPARAM, LPARAM) override { return std::nullopt; }
        bool enabled() override { return true; }
        bool exists() override { return true; }
        void create() override {}
        int quit_question() override { return 2; }
        int show_command(int show) override { return show; }
        void resize() override {}
    } disguise;
    std::vector<bool>& modes = device.modes;
    std::vector<std::string> pages;
};

TEST_F(SettingsFrame, OpensAtTheCommandsPageElseAtTheOneSeenLast)
{
    const struct {
        int command;
        int page;
    } cases[] = {{41011, 4}, {41013, 1}, {12345, 1}, {41012, 0}, {0, 0}, {41014, 3}, {41015, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        halvex::system::open_settings_dialog(c.command);
        EXPECT_EQ(halvex::system::settings_page_index, c.page);
        EXPECT_EQ(closed_messages(), 1) << "the main window hears of every close";
    }
    // Only the sound page's opening showed it.
    EXPECT_EQ(pages, (std::vector<std::string>{"open sound", "store sound", "open sound", "store sound"}));
}

TEST_F(SettingsFrame, PagesTurnedByKeysStoreBeforeTheNextOpens)
{
    // Ctrl+Tab to the message page, Ctrl+Shift+Tab back to sound, then Escape closes.
    post_key(0x11);
    post_key(0x09);
    post_key(0x10);
    post_key(0x09);
    post_key(0x10, WM_KEYUP);
    post_key(0x11, WM_KEYUP);
    post_key(0x1B);
    halvex::system::open_settings_dialog(41012);
    EXPECT_EQ(pages, (std::vector<std::string>{"open sound", "store sound", "open sound", "store sound"}));
    EXPECT_EQ(halvex::system::settings_page_index, 0);
    EXPECT_EQ(log().find("dialog\\119.json"), std::string::npos) << "the message page's layout reads";
}

TEST_F(SettingsFrame, NestedOpeningsEnterAndLeaveDialogBoxModeOnce)
{
    bool nested = false;
    halvex::system::set_settings_page_procedure(126, [&](dialog::dialog_t&, const dialog::message_t& m) -> long {
        if (m.message == dialog::msg::init_dialog && !nested) {
            nested = true;
            EXPECT_EQ(halvex::app::dialog_box_depth, 1);
            halvex::system::open_settings_dialog(41012);
            EXPECT_EQ(halvex::app::pause_flag, 1) << "the outer dialog still holds the game";
            EXPECT_EQ(closed_messages(), 1) << "the inner close is told at once";
        }
        return 0;
    });
    halvex::system::open_settings_dialog(41012);
    EXPECT_EQ(modes, (std::vector<bool>{true, false}));
    EXPECT_EQ(halvex::app::dialog_box_depth, 0);
    EXPECT_EQ(halvex::app::pause_flag, 0);
    EXPECT_FALSE(halvex::app::dialog_flag);
    EXPECT_EQ(closed_messages(), 1);
    const std::string text = log();
    EXPECT_NE(text.find("EnableDialogBox(true): warning: S_FALSE"), std::string::npos) << text;
    EXPECT_NE(text.find("EnableDialogBox(false): warning: S_FALSE"), std::string::npos) << text;
}

TEST_F(SettingsFrame, ADisguiseKeepsThePauseAndAFailingDeviceIsLogged)
{
    halvex::app::set_window_disguise(&disguise);
    device.answer = E_FAIL;
    halvex::system::open_settings_dialog(41012);
    EXPECT_EQ(halvex::app::pause_flag, 1);
    EXPECT_EQ(closed_messages(), 1) << "the dialog opened anyway";
    const std::string text = log();
    EXPECT_NE(text.find("EnableDialogBox(true): error: "), std::string::npos) << text;
    EXPECT_NE(text.find("EnableDialogBox(false): error: "), std::string::npos) << text;
}

TEST_F(SettingsFrame, TheMenuCommandsOpenTheDialog)
{
    for (int command = 41011; command <= 41015; ++command) {
        SCOPED_TRACE(command);
        halvex::system::save_load_menu_command(command, 0, 0);
        EXPECT_EQ(halvex::system::settings_pages[halvex::system::settings_page_index].command, command);
        EXPECT_EQ(closed_messages(), 1);
    }
    EXPECT_EQ(modes.size(), 10u);
}

} // namespace
