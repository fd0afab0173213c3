// The name rule and its users in base: the rule itself, the archive directory, the loader
// and the settings store all agree on every pair of the shared table.
#include "base/archive/archive.h"
#include "base/file.h"
#include "base/name.h"
#include "base/path.h"
#include "base/registry.h"
#include "base/text.h"
#include "platform/win32/file.h"
#include "testing/name_pairs.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>

namespace {

using testing_names::name_pairs;

TEST(NameRule, ComparisonKeyAndPrefixAgreeOnEveryPair)
{
    for (const auto& p : name_pairs()) {
        SCOPED_TRACE(p.why);
        EXPECT_EQ(halvex::names::equal(p.a, p.b), p.same);
        EXPECT_EQ(halvex::names::equal(p.b, p.a), p.same);
        EXPECT_EQ(halvex::names::compare(p.a, p.b) == 0, p.same);
        EXPECT_EQ(halvex::names::compare(p.a, p.b), -halvex::names::compare(p.b, p.a)) << "an ordering";
        EXPECT_EQ(halvex::names::key(p.a) == halvex::names::key(p.b), p.same) << "equal names, equal keys";
        if (p.same) EXPECT_EQ(halvex::names::hash(p.a), halvex::names::hash(p.b)) << "equal names hash alike";
        EXPECT_EQ(halvex::names::compare(p.a, p.b) < 0, halvex::names::key(p.a) < halvex::names::key(p.b))
            << "the comparison orders as the keys do";
        EXPECT_TRUE(halvex::names::starts_with(p.a + "_tail", p.b) || !p.same);
    }
}

TEST(NameRule, EdgesOfTheRule)
{
    // The hash folds eight bytes at a time: every length around a word, folded at every place.
    for (std::size_t n = 0; n <= 19; ++n) {
        std::string upper, lower;
        for (std::size_t i = 0; i < n; ++i) {
            upper += "AZ/q@[`{"[i % 8];
            lower += "az\\q@[`{"[i % 8];
        }
        SCOPED_TRACE(upper);
        EXPECT_EQ(halvex::names::hash(upper), halvex::names::hash(lower));
        if (n > 0) EXPECT_NE(halvex::names::hash(upper), halvex::names::hash(upper.substr(0, n - 1) + "b"));
    }
    EXPECT_NE(halvex::names::hash("@"), halvex::names::hash("`")) << "the neighbours of the capitals stay apart";
    EXPECT_NE(halvex::names::hash("["), halvex::names::hash("{"));
    EXPECT_TRUE(halvex::names::equal("", ""));
    EXPECT_EQ(halvex::names::key("A\x83\x41/B"), "a\x83\x41\\b");
    EXPECT_TRUE(halvex::names::equal("ABC\x83", "abc\x83")) << "a lone lead byte at the end is a plain byte";
    EXPECT_FALSE(halvex::names::equal("\x83", "\x83\x41"));
    EXPECT_LT(halvex::names::compare("\x83", "\x83\x41"), 0) << "the shorter name first";
    EXPECT_TRUE(halvex::names::starts_with("ALICE01", "ali"));
    EXPECT_FALSE(halvex::names::starts_with("al", "ali"));
    EXPECT_TRUE(halvex::names::equal_utf8("Hero.PNG", "hero.png"));
    // "ā" is C4 81 in UTF-8: its second byte is no CP932 lead byte there, so "A" after it folds.
    EXPECT_TRUE(halvex::names::equal_utf8("\xC4\x81"
                                          "A",
                                          "\xC4\x81"
                                          "a"));
    EXPECT_FALSE(halvex::names::equal_utf8("\xC3\xA9", "\xC3\x89")) << "é and É are not ASCII";
}

// A program folder with an archive holding the `a` name of every pair (both names of pairs
// that must stay apart), each file's text being its own name.
class NameUsers : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = testing_env::make_temp_dir("names");
        halvex::paths::set_program_folder(platform::wide_from_utf8(dir_));
        std::vector<halvex::archive::pak_source_t> files;
        for (const auto& p : name_pairs()) {
            files.push_back({"n\\" + p.a, p.a, true});
            if (!p.same) files.push_back({"n\\" + p.b, p.b, true});
        }
        const std::string pak = halvex::archive::build_pak(files);
        testing_env::write_file_bytes(dir_ + "/names.pak", pak);
        ASSERT_TRUE(halvex::archive::mount(platform::wide_from_utf8(dir_ + "/names.pak")));
    }
    void TearDown() override
    {
        halvex::archive::unmount_all();
        halvex::paths::set_program_folder(L"");
    }
    std::string dir_;
};

std::string text_of(const halvex::file_buffer_t& bytes)
{
    return bytes ? std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()) : "<missing>";
}

TEST_F(NameUsers, TheArchiveDirectoryAndTheLoaderFollowTheRule)
{
    const std::string root = to_multibyte(halvex::paths::program_folder());
    for (const auto& p : name_pairs()) {
        SCOPED_TRACE(p.why);
        const halvex::archive::found_entry_t found = halvex::archive::find_relative("n\\" + p.b);
        ASSERT_NE(found.entry, nullptr);
        EXPECT_EQ(found.entry->name == "n\\" + p.a, p.same) << found.entry->name;
        const std::string want = p.same ? p.a : p.b;
        EXPECT_EQ(text_of(halvex::load_file(("n\\" + p.b).c_str())), want) << "by the relative name";
        EXPECT_EQ(text_of(halvex::load_file((root + "\\n\\" + p.b).c_str())), want) << "under the program folder";
        EXPECT_EQ(text_of(halvex::load_file(to_wide("n/" + p.b).c_str())), want) << "by the wide name";
    }
}

TEST_F(NameUsers, SettingsNamesFollowTheRule)
{
    for (const auto& p : name_pairs()) {
        SCOPED_TRACE(p.why);
        ASSERT_EQ(registry_write_dword(11, "names", p.a.c_str()), 1);
        DWORD value = 0;
        EXPECT_EQ(registry_read_dword("names", p.b.c_str(), value), p.same) << "value names";
        ASSERT_EQ(registry_write_dword(12, ("k" + p.a).c_str(), "v"), 1);
        EXPECT_EQ(registry_read_dword(("k" + p.b).c_str(), "v"), p.same ? 12u : 0u) << "key names";
        registry_delete_value(HKEY_CURRENT_USER, "names", p.a.c_str());
        registry_delete_value(HKEY_CURRENT_USER, ("k" + p.a).c_str(), "v");
    }
}

} // namespace
