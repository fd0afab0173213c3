#include "base/http/url.h"
#include "platform/win32/memory.h"

#include <gtest/gtest.h>
#include <string>

namespace {
std::string escaped(const char* text)
{
    char* block = UrlEscape(text, nullptr);
    std::string s = block ? block : "(null)";
    LocalFree(block);
    return s;
}

std::string base64(const std::string& bytes, bool escape)
{
    std::string out(Base64Encode(bytes.data(), bytes.size(), nullptr, escape), '\0');
    Base64Encode(bytes.data(), bytes.size(), out.data(), escape);
    return out;
}
TEST(Url, LoggedAddressesKeepNeitherQueryNorUserPart)
{
    struct {
        const char* url;
        const char* logged;
    } cases[] = {
        {"https://site.invalid/vellory_1/login?user=a&pass=b", "https://site.invalid/vellory_1/login"},
        {"https://name:secret@site.invalid/a#token=1", "https://site.invalid/a"},
        {"http://site.invalid", "http://site.invalid"},
        {"https://site.invalid/a@b?c@d", "https://site.invalid/a@b"},
        {"site.invalid/x?y", "site.invalid/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(address_for_log(c.url), c.logged) << c.url;
}

TEST(Url, TheUpdateQueryNamesTheProductAndVersionButNoAccount)
{
    const std::string q = update_query_string();
    EXPECT_EQ(q.rfind("product=vellory_1&type=release&major=", 0), 0u) << q;
    EXPECT_NE(q.find("&minor="), std::string::npos);
    EXPECT_NE(q.find("&revision="), std::string::npos);
    EXPECT_EQ(q.find("account"), std::string::npos);
}

} // namespace

TEST(Url, Escape)
{
    struct row_t {
        const char* text;
        const char* expected;
    };
    const row_t rows[] = {
        {"abc-_.~!*'()", "abc-_.~!*'()"},
        {"a b", "a%20b"},
        {";/?:@&=+,$#%<>\"", "%3B%2F%3F%3A%40%26%3D%2B%2C%24%23%25%3C%3E%22"},
        {"\x7f", "\x7f"},
        {"\xb1", "%B1"},          // half-width katakana: one byte
        {"\x83\x41x", "%83%41x"}, // double-byte: the ASCII trail byte is escaped too
        {"\x82\xa0", "%82%A0"},
        {"\t\n", "%09%0A"},
        {"", ""},
    };
    for (const row_t& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(escaped(row.text), row.expected);
    }
}

TEST(Url, EscapeIntoABufferIsCutToItsSizeBetweenEscapes)
{
    char buffer[8];
    EXPECT_STREQ(UrlEscape("ab c", buffer, sizeof buffer), "ab%20c");
    EXPECT_STREQ(UrlEscape("abcde fgh", buffer, sizeof buffer), "abcde") << "an escape that does not fit is left out";
    EXPECT_STREQ(UrlEscape("abcdefghij", buffer, sizeof buffer), "abcdefg");
}

TEST(Url, Unescape)
{
    char buffer[1024];
    EXPECT_STREQ(UrlUnescape("a%20b+c%2f%2F%zz%4", buffer), "a b+c//%zz%4");
    char* block = UrlUnescape("%83%41", nullptr);
    EXPECT_STREQ(block, "\x83\x41");
    LocalFree(block);
    const std::string long_text(3000, 'x');
    EXPECT_EQ(std::string(UrlUnescape(long_text.c_str(), buffer)).size(), 1023u);
}

TEST(Url, Base64)
{
    EXPECT_EQ(base64("", false), "");
    EXPECT_EQ(base64("f", false), "Zg==");
    EXPECT_EQ(base64("fo", false), "Zm8=");
    EXPECT_EQ(base64("foo", false), "Zm9v");
    EXPECT_EQ(base64("\xfb\xff\xbf", false), "+/+/");
    EXPECT_EQ(base64("\xfb\xff\xbf", true), "%2b%2f%2b%2f");
    // 57 bytes make exactly one 76-character line: no line break after it.
    EXPECT_EQ(base64(std::string(57, 'a'), false).size(), 76u);
    const std::string two_lines = base64(std::string(58, 'a'), false);
    ASSERT_EQ(two_lines.size(), 76u + 2 + 4);
    EXPECT_EQ(two_lines.substr(76, 2), "\r\n");
    EXPECT_EQ(two_lines.substr(78), "YQ==");
}
