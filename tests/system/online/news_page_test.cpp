// The launcher's news page: its start address, the link rule, the error lines, the page as
// text, and the page itself over a fake site or the shipped local page.
#include "base/http/url.h"
#include "base/log.h"
#include "base/path.h"
#include "menu/dialog/layout.h"
#include "platform/win32/file.h"
#include "script/functions/online_functions.h"
#include "system/online/fake_site.h"
#include "system/online/news_page.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace halvex::system;

// Keeps the pages it is asked to open.
struct opener_t final : halvex::script::web_page_opener_t {
    std::vector<std::string> opened;
    bool open(const std::string& url) override
    {
        opened.push_back(url);
        return true;
    }
};

TEST(NewsPage, TheStartAddressCarriesTheQueryTheTitleOnlyLocallyAndNoAccount)
{
    const std::string query = update_query_string();
    EXPECT_EQ(news_start_address(true, "https://site.test/", "/game/doc/index.html", "Vellory"),
              "https://site.test/?" + query);
    EXPECT_EQ(news_start_address(false, "https://site.test/", "/game/doc/index.html", "Vel lory"),
              "/game/doc/index.html?" + query + "&title=Vel%20lory");
    for (bool network : {true, false})
        EXPECT_EQ(news_start_address(network, "https://site.test/", "/p", "x").find("account"), std::string::npos);

    // A description of escapes only: the address stops at 2084 characters or just before,
    // never inside an escape.
    const std::string address = news_start_address(false, "", "/p", std::string(3000, ' '));
    EXPECT_LE(address.size(), 2084u);
    EXPECT_GE(address.size(), 2082u);
    const std::size_t last = address.rfind('%');
    EXPECT_EQ(address.size() - last, 3u) << "the address ends on a whole escape: " << address.substr(last);
}

TEST(NewsPage, TheTitleEscapesEveryByteButTheKeptOnesInLowerCaseHex)
{
    EXPECT_EQ(escape_news_title("A-z_0.9~!*'()/:%"), "A-z_0.9~!*'()/:%");
    EXPECT_EQ(escape_news_title("a b&c=\x82\xa0"), "a%20b%26c%3d%82%a0");
    EXPECT_EQ(escape_news_title(std::string(5000, '&')).size(), 4095u) << "at most 4096 characters, whole escapes";
}

TEST(NewsPage, OnlyHttpAndHttpsLinksGoToTheUsersBrowser)
{
    struct {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://site.test/news", true}, {"http://site.test/", true},        {"mailto:someone@site.test", false},
        {"HTTPS://site.test/", false},    {"javascript:alert(1)", false},     {"file:///etc/passwd", false},
        {"https://site.test/a b", false}, {"https://site.test/\n--x", false}, {"", false},
    };
    opener_t opener;
    std::vector<std::string>& opened = opener.opened;
    halvex::script::set_web_page_opener(&opener);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(news_link_opens_outside(c.url), c.opens);
        opened.clear();
        EXPECT_EQ(open_news_link(c.url), c.opens);
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
    }
    halvex::script::set_web_page_opener(nullptr);
    EXPECT_FALSE(open_news_link("https://site.test/")) << "no opener (headless): nothing opened";
}

TEST(NewsPage, AFailedNavigationLogsItsStatusAndTheAddressWithoutItsQuery)
{
    EXPECT_EQ(news_error_lines(404, "https://user:pw@site.test/vellory_1/?product=vellory_1&token=abc#top"),
              (std::vector<std::string>{"[Infomation Navigate error]", "Status code: 404",
                                        "URL        : https://site.test/vellory_1/", ""}));
}

TEST(NewsPage, APageBecomesTextWithItsLinks)
{
    std::vector<news_link_t> links;
    const std::string text = news_page_text("<html><head><title>T</title><style>p{color:red}</style>"
                                            "<script>var a = '<b>';</script></head><body><!-- note -->"
                                            "<h1>News &amp; notes</h1><p>First   line<br>second &#x3042;&lt;</p>"
                                            "<ul><li><a href=\"https://site.test/a?x=1&amp;y=2\">Item A</a></li>"
                                            "<li><A HREF='mailto:x@site.test'>Mail</A></li><li><a name=top>no</a>"
                                            "</li></ul></body></html>",
                                            links);
    EXPECT_EQ(text, "News & notes\n\nFirst line\nsecond \xe3\x81\x82<\n\n- Item A\n- Mail\n- no");
    ASSERT_EQ(links.size(), 2u) << "an anchor without an address is no link";
    EXPECT_EQ(links[0].url, "https://site.test/a?x=1&y=2");
    EXPECT_EQ(links[0].text, "Item A");
    EXPECT_EQ(links[1].url, "mailto:x@site.test");
}

class NewsPageDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        halvex::paths::set_program_folder(platform::wide_from_utf8(testing_env::source_dir() + "/data"));
        log_path = testing_env::make_temp_dir("news_page_log") + "/test.log";
        set_log_file_path(platform::wide_from_utf8(log_path));
    }
    void TearDown() override
    {
        page.reset();
        halvex::script::set_web_page_opener(nullptr);
        set_log_file_path(L"");
        halvex::paths::set_program_folder(L"");
    }
    dialog::dialog_t& open()
    {
        dialog::template_t layout;
        EXPECT_TRUE(dialog::load_layout("dialog\\128.json", layout));
        page = std::make_unique<dialog::dialog_t>(std::move(layout), news_page_proc);
        page->open(0);
        return *page;
    }
    // Lets the page's timer take the worker's answer.
    void settle()
    {
        for (int i = 0; i < 200 && page->text(news_text_id) == loading_text(); ++i) {
            page->advance(50);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    static std::string loading_text() { return "\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x92\x86\x81\x63"; }
    std::vector<std::string> link_items() const
    {
        std::vector<std::string> out;
        for (const auto& item : page->item(news_links_id)->items)
            out.push_back(item.text);
        return out;
    }
    std::string log_path;
    std::unique_ptr<dialog::dialog_t> page;
};

TEST_F(NewsPageDialog, WithTheNetworkOnItShowsTheSitesPageAndOpensItsWebLinksOutside)
{
    fake_site_t site;
    site.answer = "<p>Today: a new floor.</p><p><a href=\"https://site.test/floor\">Floor</a><br>"
                  "<a href=\"mailto:a@site.test\">Write</a></p>";
    online_on_t online(site);
    open();
    settle();
    ASSERT_EQ(site.requests().size(), 1u);
    const std::string url = site.requests()[0].url;
    EXPECT_EQ(url, "https://site.test/?" + update_query_string());
    EXPECT_EQ(page->text(news_text_id), "Today: a new floor.\n\nFloor\nWrite") << "the page as text";
    EXPECT_EQ(link_items(), std::vector<std::string>{"Floor"}) << "only web links are listed";

    opener_t opener;
    const std::vector<std::string>& opened = opener.opened;
    halvex::script::set_web_page_opener(&opener);
    EXPECT_FALSE(page->item(news_open_id)->enabled) << "nothing chosen yet";
    const dialog::control_t* list = page->item(news_links_id);
    page->mouse_down(list->rect.x + 5, list->rect.y + 3);
    page->mouse_up(list->rect.x + 5, list->rect.y + 3);
    ASSERT_TRUE(page->item(news_open_id)->enabled);
    page->command(news_open_id);
    EXPECT_EQ(opened, std::vector<std::string>{"https://site.test/floor"});
}

TEST_F(NewsPageDialog, WithoutConsentOrSiteItShowsTheLocalPageAndSendsNothing)
{
    for (const bool consent : {false, true}) {
        SCOPED_TRACE(consent ? "consent, no site address" : "no consent");
        fake_site_t site;
        online_on_t online(site, consent);
        if (consent) online_addresses().info_site.clear();
        open();
        EXPECT_TRUE(site.requests().empty());
        EXPECT_NE(page->text(news_text_id).find("\x82\xa8\x92\x6d\x82\xe7\x82\xb9"), std::string::npos)
            << "the shipped page's heading";
        EXPECT_EQ(page->item(news_links_id)->items.size(), 1u) << "its one link";
        page.reset();
    }
}

TEST_F(NewsPageDialog, AFailedFetchShowsANoticeAndLogsTheErrorLines)
{
    for (const bool reachable : {false, true}) {
        SCOPED_TRACE(reachable ? "answered 503" : "no connection");
        fake_site_t site;
        site.reachable = reachable;
        site.status = 503;
        site.answer = "<p>busy</p>";
        online_on_t online(site);
        open();
        settle();
        EXPECT_EQ(page->text(news_text_id).find("busy"), std::string::npos);
        EXPECT_NE(page->text(news_text_id), loading_text());
        page.reset();
        const std::string log = testing_env::read_file_bytes(log_path);
        EXPECT_NE(log.find("[Infomation Navigate error]\r\nStatus code: " + std::string(reachable ? "503" : "0") +
                           "\r\nURL        : https://site.test/\r\n\r\n"),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("product="), std::string::npos) << "no query in the log:\n" << log;
    }
}

TEST_F(NewsPageDialog, ClosingThePageWhileTheSiteIsSlowWaitsForTheWorker)
{
    fake_site_t site;
    site.hold = true;
    online_on_t online(site);
    open();
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        site.release();
    });
    page.reset();
    releaser.join();
    EXPECT_EQ(site.requests().size(), 1u);
}

} // namespace
