// The settings page's account rows: the name stored as typed, the password box never filled
// from anything kept and emptied by the login test, and the test's answers in boxes.
#include "base/path.h"
#include "menu/dialog/layout.h"
#include "platform/win32/file.h"
#include "platform/window/message_box.h"
#include "system/launcher/network_controls.h"
#include "system/launcher/settings_page.h"
#include "system/online/account.h"
#include "system/online/fake_site.h"
#include "testing/temp_env.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

using namespace halvex::system;

class recorded_boxes_t final : public platform::window::message_box_host_t {
public:
    struct shown_t {
        std::string text, caption;
    };
    std::vector<shown_t> shown;
    int answer = IDYES;
    int show(HWND, const char* text, const char* caption, UINT) override
    {
        shown.push_back({text ? text : "", caption ? caption : ""});
        return answer;
    }
};

constexpr const char* connect_failed_start = "\x83\x54\x81\x5b\x83\x6f\x81\x5b";
constexpr const char* login_ok_title = "\x83\x8d\x83\x4f\x83\x43\x83\x93\x82\xc9\x90\xac\x8c\xf7\x82\xb5\x82\xdc\x82"
                                       "\xb5\x82\xbd";
constexpr const char* logging_in = "\x83\x8d\x83\x4f\x83\x43\x83\x93\x92\x86\x82\xc5\x82\xb7\x81\x63";

class LoginRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        halvex::paths::set_program_folder(platform::wide_from_utf8(testing_env::source_dir() + "/data"));
        platform::window::set_message_box_host(&boxes);
        clear_account();
    }
    void TearDown() override
    {
        page.reset();
        end_login_worker();
        clear_account();
        platform::window::set_message_box_host(nullptr);
        halvex::paths::set_program_folder(L"");
    }
    dialog::dialog_t& open()
    {
        page.reset();
        dialog::template_t layout;
        EXPECT_TRUE(dialog::load_layout("dialog\\129.json", layout));
        page = std::make_unique<dialog::dialog_t>(std::move(layout), launcher_settings_page_proc);
        page->open(0);
        return *page;
    }
    void type_into(int id, const std::string& text)
    {
        page->set_text(id, text);
        page->command(id, dialog::code::en_change);
    }
    void settle()
    {
        for (int i = 0; i < 200 && login_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        page->advance(100);
    }
    recorded_boxes_t boxes;
    std::unique_ptr<dialog::dialog_t> page;
};

TEST_F(LoginRows, TheNameComesBackAfterARestartAndThePasswordNever)
{
    fake_site_t site;
    online_on_t online(site);
    open();
    EXPECT_TRUE(page->item(1290)->enabled) << "the account rows follow the consent";
    EXPECT_TRUE(page->item(1292)->password) << "the password box shows stars";
    type_into(1290, "player one");
    type_into(1292, "secret");
    open();
    EXPECT_EQ(page->text(1290), "player one");
    EXPECT_EQ(page->text(1292), "") << "nothing refills the password box";
}

TEST_F(LoginRows, TheLoginTestSendsTheTypedPasswordEmptiesTheBoxAndShowsTheSitesAnswer)
{
    fake_site_t site;
    online_on_t online(site);
    site.answer = "100 Welcome, player\ntoken=abc\n";
    site.hold = true;
    open();
    type_into(1290, "player");
    type_into(1292, "secret");
    page->command(1294);
    EXPECT_EQ(page->text(1292), "") << "the password left the box with the test";
    EXPECT_FALSE(page->item(1294)->enabled);
    EXPECT_EQ(page->item(1294)->caption, logging_in);
    site.release();
    settle();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Welcome, player");
    EXPECT_EQ(boxes.shown[0].caption, login_ok_title);
    EXPECT_TRUE(page->item(1294)->enabled);
    EXPECT_TRUE(logged_in());
}

TEST_F(LoginRows, WithoutConsentTheTestFailsAtOnceAndClearForgetsTheAccount)
{
    fake_site_t site;
    online_on_t online(site, false);
    open();
    EXPECT_FALSE(page->item(1290)->enabled);
    store_account_user("player");
    page->command(1294);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text.rfind(connect_failed_start, 0), 0u) << "the connection failure box";
    EXPECT_TRUE(site.requests().empty());

    boxes.answer = IDYES;
    page->command(1293);
    EXPECT_FALSE(account_exists());
    EXPECT_EQ(page->text(1290), "");
}

} // namespace
