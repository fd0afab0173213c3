#include "base/format.h"
#include "base/string.h"
#include "base/text.h"
#include "base/text_buffers.h"

#include <gtest/gtest.h>

using halvex::string_t;
using halvex::wstring_t;

TEST(String, EmptyIsNullAndCopiesShareOneBlock)
{
    EXPECT_TRUE(string_t("").empty());
    EXPECT_TRUE(string_t(nullptr).empty());
    EXPECT_STREQ(string_t().c_str(), "");
    string_t a("puppet");
    string_t b = a;
    EXPECT_TRUE(a.same_block(b));
    string_t c = std::move(a);
    EXPECT_TRUE(a.empty()) << "a moved-from string gives up its reference";
    EXPECT_EQ(c, b);
    EXPECT_EQ((string_t("ab") + string_t("cd")).str(), "abcd");
    EXPECT_TRUE((string_t() + b).same_block(b));
    EXPECT_TRUE(string_t::intern("motion").same_block(string_t::intern(std::string("motion"))));
}

TEST(String, HashSamplesAboutTenCharactersWithSignedBytes)
{
    EXPECT_EQ(string_t().hash(), 2166136261u);
    EXPECT_EQ(string_t("abc").hash(), 0x439c2f4bu) << "short names hash as 32-bit FNV-1";
    EXPECT_EQ(string_t("ABCDEFGHIJKLMNOPQRSTUVWXY").hash(), 0x6f1b505eu) << "every third character of 25";
    EXPECT_EQ(string_t("\x82\xA0x").hash(), 0x1158fafdu) << "bytes above 0x7F are sign-extended";
}

TEST(String, ComparisonIsBytewiseAndUpperKeepsCp932TrailBytes)
{
    EXPECT_LT(string_t("a"), string_t("\x82\xA0")) << "multi-byte text sorts after ASCII";
    EXPECT_LT(string_t("ab"), string_t("abc"));
    // 0x83 0x61 is a katakana whose trail byte is 'a'.
    EXPECT_EQ(string_t("bone\x83"
                       "a_x")
                  .upper()
                  .str(),
              "BONE\x83"
              "a_X");
    EXPECT_EQ(string_t("\x82\xA0").to_wstring(), L"\u3042");
    const halvex::string_cast_t<char, wchar_t> narrow;
    EXPECT_EQ(narrow(L"\u3042z").str(), "\x82\xA0z");
}

TEST(String, FormatFollowsPrintfWithTheWindowsForms)
{
    struct row {
        std::string got;
        const char* expected;
    };
    const row rows[] = {
        {string_t::format("%*d%*d%*d", 3, 1, -3, 2, 2, 3).str(), "  12   3"},
        {string_t::format("%*s%*s", 4, "ab", -4, "cd").str(), "  abcd  "},
        {string_t::format("%d {%02x}%s", 5, 10, "x").str(), "5 {0a}x"},
        {string_t::format("%u %s", 4000000000u, "u").str(), "4000000000 u"},
        {string_t::format("   %3d%s", 7, "!").str(), "     7!"},
        {string_t::format("%I32i%s", -12, "b").str(), "-12b"},
        {string_t::format("%I64d", -5000000000ll).str(), "-5000000000"},
        {string_t::format("x%d %6d", 3, 42).str(), "x3     42"},
        {string_t::format("%S", L"\u3042").str(), "\x82\xA0"},
        {string_t::format("100%%").str(), "100%"},
        {string_t::format("%n", nullptr).str(), ""},
    };
    for (const row& r : rows)
        EXPECT_EQ(r.got, r.expected);
    EXPECT_TRUE(string_t::format("").empty());
    const char unterminated[3] = {'a', 'b', 'c'};
    EXPECT_EQ(string_t::format("%.2s|%-4.1s|", unterminated, unterminated).str(), "ab|a   |")
        << "a precision stops reading the argument";
    EXPECT_EQ(wstring_t::format(L"%s/%S %c", L"\u3042", "\x82\xA2", L'z').str(), L"\u3042/\u3044 z");
}

TEST(String, ByteSizesAndRotatingTexts)
{
    struct row {
        long long n;
        const char* text;
    };
    const row rows[] = {
        {0, "0byte"},
        {1023, "1023byte"},
        {1024, "1KB"},
        {(1 << 20) - 1, "1023KB"},
        {1 << 20, "1.00MB"},
        {3 * (1 << 20) / 2, "1.50MB"},
        {5ll << 30, "5.00GB"},
        {-2048, "-2KB"},
        {(1ll << 62), "4.00EB"},
    };
    for (const row& r : rows)
        EXPECT_STREQ(byte_size_text(r.n), r.text) << r.n;
    const char* first = rotating_c_str("first");
    for (int i = 0; i < 31; ++i)
        rotating_c_str("other");
    EXPECT_STREQ(first, "first") << "valid for 31 more calls";
    EXPECT_STREQ(rotating_c_str(""), "");
    char buffer[1024];
    EXPECT_EQ(format_text(buffer, "%s %u/%u", "item", 2u, 9u), 8);
    EXPECT_STREQ(buffer, "item 2/9");
}
