// The system page on its sample layout: the machine's texts, the drive list, the detailed view
// over the log, and the copy of the log; login values given to the program never reach it.
#include "app/settings.h"
#include "base/log.h"
#include "base/path.h"
#include "base/system_info.h"
#include "menu/dialog/layout.h"
#include "platform/win32/file.h"
#include "system/settings/system_page.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class recording_clipboard_t final : public halvex::system::clipboard_t {
public:
    bool set_text(const std::string& text) override
    {
        copies.push_back(text);
        return true;
    }
    std::vector<std::string> copies;
};

class SystemPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        halvex::paths::set_program_folder(platform::wide_from_utf8(testing_env::source_dir() + "/data"));
        log_ = testing_env::make_temp_dir("system_page") + "/test.log";
        set_log_file_path(platform::wide_from_utf8(log_));
        halvex::system::set_clipboard(&clipboard_);
    }
    void TearDown() override
    {
        halvex::system::set_clipboard(nullptr);
        halvex::app::set_login_params(0, nullptr);
        set_log_file_path(L"");
        halvex::paths::set_program_folder(L"");
    }
    static dialog::template_t layout()
    {
        dialog::template_t t;
        EXPECT_TRUE(dialog::load_layout("dialog\\117.json", t));
        return t;
    }
    std::string log_;
    recording_clipboard_t clipboard_;
};

TEST(SystemTexts, ClockAndVersion)
{
    EXPECT_EQ(halvex::system::clock_text(360000), "3.60GHz");
    EXPECT_EQ(halvex::system::clock_text(99999), "999.99MHz");
    EXPECT_EQ(halvex::system::clock_text(100000), "1.00GHz");
    EXPECT_EQ(halvex::system::clock_text(0), "0.00MHz");
    EXPECT_EQ(halvex::system::driver_version_text(0x0001000200030004ull), "1.02.03.0004");
}

TEST_F(SystemPage, TheDetailedViewShowsTheLogAndRestoresTheSummary)
{
    log_printf("a line of the log");
    dialog::dialog_t page(layout(), halvex::system::system_page_proc);
    page.open(0);
    const auto& info = system_information_text();
    EXPECT_EQ(page.text(1217), info.processor_name);
    EXPECT_EQ(page.text(1220), info.os_text);
    EXPECT_FALSE(page.item(1230)->visible);
    EXPECT_NE(page.text(1230).find("a line of the log"), std::string::npos);
    const dialog::control_t* drives = page.item(1356);
    for (std::size_t i = 0; i < drives->items.size(); ++i)
        EXPECT_TRUE(info.drive_flags[drives->items[i].data] & 1) << drives->items[i].text;
    std::vector<std::pair<bool, bool>> before;
    for (const auto& c : page.controls())
        before.emplace_back(c.visible, c.enabled);
    page.set_check(1228, true);
    page.command(1228);
    EXPECT_TRUE(page.item(1230)->visible);
    for (const int id : {1217, 1220, 1218, 1219, 1356, 1221, 1222, 1223, 1224, 1225, 1226, 1227})
        EXPECT_FALSE(page.item(id)->visible) << id;
    page.set_check(1228, false);
    page.command(1228);
    std::vector<std::pair<bool, bool>> after;
    for (const auto& c : page.controls())
        after.emplace_back(c.visible, c.enabled);
    EXPECT_EQ(after, before) << "switching the view back restores exactly the summary";
}

TEST_F(SystemPage, CopyPutsTheStoredLogOnTheClipboardWithoutLoginValues)
{
    const char* argv[] = {"vellory", "password=hunter2", "user=someone"};
    halvex::app::set_login_params(3, argv);
    log_printf("before the copy");
    dialog::dialog_t page(layout(), halvex::system::system_page_proc);
    page.open(0);
    page.command(1229);
    ASSERT_EQ(clipboard_.copies.size(), 1u);
    EXPECT_EQ(clipboard_.copies[0], testing_env::read_file_bytes(log_)) << "the bytes as they are stored";
    EXPECT_EQ(clipboard_.copies[0].find("hunter2"), std::string::npos);
    EXPECT_EQ(page.text(1230).find("hunter2"), std::string::npos);

    set_log_file_path(platform::wide_from_utf8(log_ + ".missing"));
    page.command(1229);
    EXPECT_EQ(clipboard_.copies.size(), 1u) << "no log copies nothing";
}

} // namespace
