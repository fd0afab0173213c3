// The online account and the login: what "UserAccount" keeps (never the password), the site's
// reply read by its old rules, and logins by password and by token over a fake site.
#include "app/settings.h"
#include "base/http/url.h"
#include "base/registry.h"
#include "base/zip.h"
#include "platform/win32/memory.h"
#include "script/functions/online_functions.h"
#include "system/online/account.h"
#include "system/online/fake_site.h"
#include "system/online/loopback_site.h"
#include "system/online/online_port.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace halvex::system;

// The text "UserAccount" holds, unpacked; "" when there is none.
std::string stored_text()
{
    std::string record(4096, '\0');
    DWORD type = 0, size = 0;
    if (!registry_read_value(HKEY_CURRENT_USER, "main", "UserAccount", &type, record.data(), DWORD(record.size()),
                             &size))
        return "";
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(record.substr(0, 2), "ZF");
    DWORD length = 0;
    char* text = static_cast<char*>(ZipToByte(record.data(), size, &length, true));
    if (!text) return "(unreadable)";
    std::string out(text);
    LocalFree(text);
    return out;
}

class Account : public ::testing::Test {
protected:
    void SetUp() override { clear_account(); }
    void TearDown() override
    {
        end_login_worker();
        clear_account();
        app_pairs_clear();
    }
    static void app_pairs_clear() { halvex::app::set_login_result_pairs({}); }
    // Runs a login to its end and takes its answer, as the page's timer does.
    static login_reply_t finish(bool& connected)
    {
        EXPECT_TRUE(wait_for_login(5000));
        login_reply_t reply;
        EXPECT_TRUE(take_login_result(connected, reply));
        return reply;
    }
};

TEST_F(Account, TheNameIsStoredEscapedAndReadBackAfterARestart)
{
    struct {
        const char* name;
        const char* user;
        const char* escaped;
    } cases[] = {
        {"specials", "a&b=c d", "username=a%26b%3Dc%20d&token="},
        {"two-byte characters byte by byte", "\x83\x4c\x83\x89", "username=%83%4C%83%89&token="},
        {"plain", "player1", "username=player1&token="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store_account_user(c.user);
        EXPECT_EQ(stored_text(), c.escaped);
        EXPECT_EQ(stored_account().user, c.user);
    }
    clear_account();
    EXPECT_FALSE(account_exists());
    EXPECT_FALSE(registry_value_exists("main", "UserAccount"));
}

TEST_F(Account, ABrokenOrOverlongRecordCountsAsNone)
{
    const std::string garbage = "ZF not a record";
    registry_write_binary("main", "UserAccount", garbage.data(), DWORD(garbage.size()));
    EXPECT_FALSE(account_exists());
    const std::string huge(5000, 'x');
    registry_write_binary("main", "UserAccount", huge.data(), DWORD(huge.size()));
    EXPECT_FALSE(account_exists());
    registry_write_dword(7, "main", "UserAccount");
    EXPECT_FALSE(account_exists()) << "a number is no record";
}

TEST_F(Account, TheSitesReplyIsReadByItsOldRules)
{
    using pairs = login_pairs_t;
    struct {
        const char* name;
        std::string reply;
        int code;
        std::string message;
        pairs found;
    } cases[] = {
        {"bare line feeds",
         "100 Welcome back\nname=abc\nrank=\n",
         100,
         "Welcome back",
         {{"name", "abc"}, {"rank", ""}}},
        {"CR LF lines keep the line feed at the keys",
         "100 OK\r\nname=abc\r\nrank=\r\nlevel=3\r\n",
         100,
         "OK",
         {{"\nname", "abc"}, {"\nrank", ""}, {"\r\nlevel", "3"}}},
        {"an error code", "201 The password does not match\n", 201, "The password does not match", {}},
        {"an empty reply", "", -1, "Error", {}},
        {"a key without a value ends the list", "100 OK\nname=abc\nlost", 100, "OK", {{"name", "abc"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const login_reply_t r = parse_login_reply(c.reply);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.pairs, c.found);
    }
    std::string many = "100 OK\n";
    for (int i = 0; i < 200; ++i)
        many += "k" + std::to_string(i) + "=v\n";
    EXPECT_EQ(parse_login_reply(many).pairs.size(), 128u);
}

TEST_F(Account, ALoginSendsThePasswordOnceByHttpsPostAndKeepsOnlyTheToken)
{
    fake_site_t site;
    online_on_t online(site);
    store_account_user("a&b");
    site.answer = "100 Welcome\nname=abc\ntoken=t0k3n\n";
    ASSERT_TRUE(start_login("pa ss&word"));
    bool connected = false;
    const login_reply_t reply = finish(connected);
    EXPECT_TRUE(connected);
    EXPECT_EQ(reply.code, 100);
    EXPECT_TRUE(logged_in());

    ASSERT_EQ(site.requests().size(), 1u);
    const site_request_t sent = site.requests()[0];
    EXPECT_EQ(sent.verb, "POST");
    EXPECT_EQ(sent.url, "https://site.test/vellory_1/../login.html");
    EXPECT_EQ(sent.body, update_query_string() + "&username=a%26b&password=pa%20ss%26word");
    EXPECT_EQ(stored_text(), "username=a%26b&token=t0k3n") << "the token is kept, the password is not";
    EXPECT_STREQ(halvex::app::login_params("name"), "abc") << "the scripts read the site's pairs";

    // The start button logs in by the token, and sends no password.
    site.answer = "100 Welcome\n";
    EXPECT_TRUE(silent_login());
    ASSERT_EQ(site.requests().size(), 2u);
    EXPECT_EQ(site.requests()[1].body, update_query_string() + "&username=a%26b&token=t0k3n");
    EXPECT_EQ(halvex::app::login_params("name"), nullptr) << "a new login replaces the last one's pairs";

    // A changed name forgets the token and the login.
    store_account_user("someone else");
    EXPECT_FALSE(logged_in());
    EXPECT_EQ(stored_text(), "username=someone%20else&token=");
}

TEST_F(Account, ALoginAndASilentLoginGoOverHttpsToATrustedSite)
{
    loopback_server_t server(loopback_server_t::tls_t{});
    online_over_https_t online(server);
    server.route("POST /login.html", {"100 Welcome\nname=abc\ntoken=t0k3n\n"});
    store_account_user("player");
    ASSERT_TRUE(start_login("secret"));
    bool connected = false;
    EXPECT_EQ(finish(connected).code, 100);
    EXPECT_TRUE(connected);
    EXPECT_TRUE(logged_in());
    EXPECT_EQ(stored_text(), "username=player&token=t0k3n");

    server.route("POST /login.html", {"100 Welcome back\n"});
    EXPECT_TRUE(silent_login());
    const auto bodies = server.bodies();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0], update_query_string() + "&username=player&password=secret");
    EXPECT_EQ(bodies[1], update_query_string() + "&username=player&token=t0k3n") << "the silent login sends the token";
}

TEST_F(Account, ALoginToASiteWhoseCertificateIsNotTrustedFailsAndWritesNothing)
{
    loopback_server_t server(loopback_server_t::tls_t{});
    loopback_server_t trusted(loopback_server_t::tls_t{});
    online_over_https_t online(server, trusted);
    server.route("POST /login.html", {"100 Welcome\ntoken=t0k3n\n"});
    store_account_user("player");
    ASSERT_TRUE(start_login("secret"));
    bool connected = true;
    finish(connected);
    EXPECT_FALSE(connected) << "a certificate the client does not trust is no connection";
    EXPECT_FALSE(logged_in());
    EXPECT_EQ(stored_text(), "username=player&token=");
    EXPECT_FALSE(silent_login());
    EXPECT_TRUE(server.bodies().empty()) << "nothing reached the untrusted server";
}

TEST_F(Account, NothingIsSentWithoutConsentSiteAccountOrSecret)
{
    fake_site_t site;
    {
        online_on_t online(site, false);
        store_account_user("player");
        EXPECT_FALSE(start_login("secret")) << "no consent";
        EXPECT_FALSE(silent_login());
    }
    {
        online_on_t online(site);
        EXPECT_FALSE(start_login("")) << "no password typed and no token stored";
        clear_account();
        EXPECT_FALSE(start_login("secret")) << "no account";
        online_addresses().info_site.clear();
        store_account_user("player");
        EXPECT_FALSE(start_login("secret")) << "no site address";
    }
    EXPECT_TRUE(site.requests().empty());
}

TEST_F(Account, AFailedLoginLeavesTheStateAndANonHundredShowsTheSitesMessage)
{
    fake_site_t site;
    online_on_t online(site);
    store_account_user("player");
    site.reachable = false;
    ASSERT_TRUE(start_login("secret"));
    bool connected = true;
    finish(connected);
    EXPECT_FALSE(connected);
    EXPECT_FALSE(logged_in());

    site.reachable = true;
    site.answer = "202 Unknown user\n";
    ASSERT_TRUE(start_login("secret"));
    const login_reply_t reply = finish(connected);
    EXPECT_TRUE(connected);
    EXPECT_EQ(reply.message, "Unknown user");
    EXPECT_FALSE(logged_in());
}

TEST_F(Account, ALoginStillRunningWhenTheWaitGivesUpPublishesNothingHalfMade)
{
    fake_site_t site;
    online_on_t online(site);
    store_account_user("player");
    site.hold = true;
    site.answer = "100 OK\ntoken=late\n";
    ASSERT_TRUE(start_login("secret"));
    EXPECT_FALSE(wait_for_login(20));
    bool connected = false;
    login_reply_t reply;
    EXPECT_FALSE(take_login_result(connected, reply)) << "no answer yet";
    EXPECT_FALSE(logged_in());
    EXPECT_FALSE(start_login("again")) << "one login at a time";
    site.release();
    finish(connected);
    EXPECT_TRUE(logged_in());
    EXPECT_EQ(stored_account().token, "late");
}

} // namespace

namespace {

TEST_F(Account, TheScriptsSeeTheLoginAndReachTheSiteByTheTokenInAHeader)
{
    halvex::script::online_port_t& port = online_services_port();
    fake_site_t site;
    online_on_t online(site);
    store_account_user("player");
    EXPECT_FALSE(port.is_login());
    EXPECT_EQ(port.request_game_server("rank", "a=1"), "") << "no login, no request";
    EXPECT_TRUE(site.requests().empty());

    site.answer = "100 OK\ntoken=t0k\n";
    ASSERT_TRUE(start_login("secret"));
    bool connected = false;
    finish(connected);
    EXPECT_TRUE(port.is_login());
    site.answer = "rank 3";
    EXPECT_EQ(port.request_game_server("rank", "a=1"), "rank 3");
    const site_request_t sent = site.requests().back();
    EXPECT_EQ(sent.url, "https://site.test/vellory_1/rank?" + update_query_string() + "&a=1");
    EXPECT_EQ(sent.headers, "Authorization: Bearer t0k");
    EXPECT_EQ(sent.url.find("t0k"), std::string::npos) << "no secret in the address";

    registry_write_dword(0, "main", "ConnectNetwork");
    EXPECT_FALSE(port.is_login()) << "consent taken back";
    EXPECT_FALSE(port.check_update());
}

} // namespace
