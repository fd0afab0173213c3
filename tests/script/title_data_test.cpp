#include "base/path.h"
#include "platform/win32/file.h"
#include "script/bindings/function_index.h"
#include "script/functions/title_data.h"
#include "script/functions/title_pages.h"
#include "script/functions/title_screen.h"
#include "script_fixture.h"

#include <filesystem>

namespace {

using namespace halvex::script;
using namespace std::string_literals;

std::string flag_file_path(int slot)
{
    return platform::native_path(ResourcePathW(user_path_table, 1, slot));
}

std::string records(std::initializer_list<std::string> names)
{
    std::string out;
    for (const auto& name : names) {
        std::string record = name.substr(0, 64);
        record.resize(64, '\0');
        out += record;
    }
    return out;
}

std::string le32(std::uint32_t v)
{
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

class TitleData : public script_fixture {
protected:
    void SetUp() override
    {
        script_fixture::SetUp();
        std::filesystem::create_directories(dir_ + "/data");
        title_lists() = {};
        title_pages() = {};
        install_script_functions();
        ASSERT_TRUE(EnsureScriptHost());
        DeleteFileW(ResourcePathW(user_path_table, 1, flag_slot));
        std::filesystem::create_directories(std::filesystem::path(flag_file_path(flag_slot)).parent_path());
    }
    void TearDown() override
    {
        DeleteFileW(ResourcePathW(user_path_table, 1, flag_slot));
        title_lists() = {};
        title_pages() = {};
        script_fixture::TearDown();
    }
    void write_data(const std::string& name, const std::string& bytes)
    {
        testing_env::write_file_bytes(dir_ + "/data/" + name + ".dat", bytes);
    }
    // Key, names and an empty flag file, as the system script loads them.
    void load_catalogue(std::initializer_list<std::string> names)
    {
        write_data("tkey", le32(0x1234ABCD));
        write_data("tname", records(names));
        ASSERT_TRUE(truth("LoadTitleScranbleData('tkey') and LoadTitleNameData('tname') and LoadTitleFlagData(" +
                          std::to_string(flag_slot) + ")"));
    }
    static constexpr int flag_slot = 99;
};

TEST_F(TitleData, RecordsAreBoundedByTheirSixtyFourBytes)
{
    std::string bytes = records({"a+b", ""});
    bytes.replace(64, 64, std::string(64, 'x')); // a record without a NUL
    bytes += "tail";                             // less than a record: ignored
    const auto names = ParseTitleRecords({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "a+b");
    EXPECT_EQ(names[1], std::string(64, 'x'));

    write_data("short", std::string(63, 'n'));
    EXPECT_FALSE(truth("LoadTitleNameData('short')"));
    EXPECT_NE(log_text().find("Title: LoadName error."), std::string::npos);
}

TEST_F(TitleData, PageDataSetsEachModeAndAFailureEmptiesTheNames)
{
    write_data("tpage", le32(3) + le32(1) + le32(7));
    EXPECT_TRUE(truth("LoadTitlePageData('tpage')"));
    EXPECT_EQ(title_pages().counts, (std::vector<std::int32_t>{3, 1, 7}));
    EXPECT_EQ(title_pages().mode, -1);

    load_catalogue({"a+b"});
    write_data("bad", "xy");
    EXPECT_FALSE(truth("LoadTitlePageData('bad')"));
    EXPECT_TRUE(title_lists().names.empty());
    EXPECT_FALSE(truth("LoadTitleFlagData(99)")) << "no names until they are loaded again";
}

TEST_F(TitleData, SeenFlagsRoundTripThroughTheScrambledFile)
{
    load_catalogue({"a+b", "*ph+c", "d"});
    run("SetSave99Flag(7, 1)");
    EXPECT_FALSE(std::filesystem::exists(flag_file_path(flag_slot))) << "a byte outside the table writes nothing";
    EXPECT_TRUE(title_set_me_flag("B", true));
    EXPECT_TRUE(title_set_me_flag("a", true));
    EXPECT_TRUE(title_set_me_flag("C", true));
    EXPECT_FALSE(title_set_me_flag("*ph", true)) << "placeholders are never marked";
    EXPECT_EQ(title_lists().flags, (std::vector<std::uint8_t>{3, 2, 0}));
    EXPECT_FALSE(truth("CheckFullCompFlag()")) << "d is unseen";

    const std::string file = testing_env::read_file_bytes(flag_file_path(flag_slot));
    ASSERT_EQ(file.size(), 8u + 6u);
    EXPECT_EQ(file.substr(0, 4), le32(2));
    EXPECT_EQ(file.find("B\0a\0"s), std::string::npos) << "the names are scrambled";

    // A fresh load reads the names back.
    title_lists().flags.clear();
    title_lists().seen.clear();
    EXPECT_TRUE(truth("LoadTitleFlagData(99)"));
    EXPECT_EQ(title_lists().flags, (std::vector<std::uint8_t>{3, 2, 0}));
    EXPECT_TRUE(truth("CheckFlag('b') and CheckFlag('C') and not CheckFlag('d') and not CheckFlag('')"));
    EXPECT_TRUE(truth("GetSave99Flag(0) == 3 and GetSave99Flag(-1) == 0"));
    EXPECT_TRUE(truth("SetFullCompFlag(true) and CheckFullCompFlag()"));
}

TEST_F(TitleData, AFlagFileWhoseLastNameHasNoEndIsReadToItsEndOnly)
{
    load_catalogue({"ab+cd"});
    // Mode 0 keeps the body plain: "cd", then "ab" without its NUL at the very end.
    testing_env::write_file_bytes(flag_file_path(flag_slot), le32(0) + le32(0) + "cd"s + '\0' + "ab");
    EXPECT_TRUE(truth("LoadTitleFlagData(99)"));
    EXPECT_EQ(title_lists().flags, (std::vector<std::uint8_t>{3}));
    EXPECT_EQ(title_lists().seen, "cd\0ab\0"s);
    // An unknown mode leaves every flag clear.
    testing_env::write_file_bytes(flag_file_path(flag_slot), le32(5) + le32(0) + "ab"s + '\0');
    EXPECT_FALSE(truth("LoadTitleFlagData(99)"));
    EXPECT_EQ(title_lists().flags, (std::vector<std::uint8_t>{0}));
}

TEST_F(TitleData, FullCompletionFollowsTheBitsAndTheEighthVariant)
{
    load_catalogue({"*x+y"});
    title_lists().flags = {2};
    EXPECT_TRUE(title_check_full_comp_flag()) << "bit 1 is enough when the first is a placeholder";
    title_lists().names = {"a+b+c+d+e+f+g+h+i"};
    title_lists().flags = {0xFF};
    EXPECT_FALSE(title_check_full_comp_flag());
    EXPECT_NE(log_text().find("Title: CheckFullCompFlag error: item(\"a+b+c+d+e+f+g+h+i\") 0"), std::string::npos);
}

TEST_F(TitleData, ItemTextsFillOnlyIntegerConversions)
{
    struct {
        const char* text;
        std::int32_t number;
        const char* out;
    } cases[] = {
        {"cg%03d", 7, "cg007"}, {"%d%%", 42, "42%"},    {"%-4d|", -3, "-3  |"}, {"%+d", 5, "+5"},
        {"%s", 1, "%s"},        {"%d %n", 1, "%d %n"},  {"50%", 1, "50%"},      {"plain", 1, "plain"},
        {"%5d", -12, "  -12"},  {"%05d", -12, "-0012"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatTitleText(c.text, c.number), c.out);
    }
    EXPECT_FALSE(truth("_AddTitleItem('a', 1, 'b')")) << "no title";
    struct recorded_title_t final : title_stand_in_t {
        std::vector<std::string> added;
        bool add_item(const std::string& layout, const std::string& motion) override
        {
            added.push_back(layout + "|" + motion);
            return true;
        }
    } title;
    set_title_services(&title);
    run("_AddTitleItem('cg%03d', 4, 'info %s') _AddTitleItem('raw%d', -1, '')");
    set_title_services(nullptr);
    EXPECT_EQ(title.added, (std::vector<std::string>{"cg004|info %s", "raw%d|"}))
        << "a negative number leaves the names as they are";
}

} // namespace
