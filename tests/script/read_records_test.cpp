#include "app/settings.h"
#include "base/file.h"
#include "base/path.h"
#include "platform/win32/file.h"
#include "script/message/read_records.h"
#include "script/message/speaker_names.h"
#include "script/scenario/scenario_state.h"
#include "testing/temp_env.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using halvex::script::scenario;

std::vector<std::uint8_t> bytes(std::initializer_list<int> list)
{
    std::vector<std::uint8_t> out;
    for (int b : list)
        out.push_back(std::uint8_t(b));
    return out;
}

// The test program's user folder without files 900 and 901; the records forgotten before
// and after.
class ReadRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int number : {900, 901})
            DeleteFileW(user_file(number).c_str());
        ForgetReadRecords();
        scenario() = {};
    }
    void TearDown() override
    {
        // Later tests of the same process read these files (a damaged one logs an error).
        for (int number : {900, 901})
            DeleteFileW(user_file(number).c_str());
        ForgetReadRecords();
        scenario() = {};
        halvex::app::shell_settings().MsgSkipUnseen = 0;
    }
    static std::wstring user_file(int number) { return ResourcePathW(user_path_table, 1, number); }
    static std::string read_user_file(int number)
    {
        const auto file = halvex::load_file(user_file(number).c_str());
        return std::string(reinterpret_cast<const char*>(file.data()), file.size());
    }
};

TEST_F(ReadRecordsTest, PagesAreMarkedOncePerScriptAndPersistAcrossRuns)
{
    EXPECT_TRUE(MarkPageRead("script\\Start.scb", 17));
    ASSERT_EQ(read_pages().size(), 1u);
    EXPECT_EQ(read_pages()[0].script, "Start");
    EXPECT_EQ(read_pages()[0].bitmap, bytes({0, 0, 2})) << "page 17 is bit 1 of byte 2";
    EXPECT_TRUE(read_pages_modified());
    set_read_pages_modified(false);
    EXPECT_FALSE(MarkPageRead("start", 17)) << "names compare without case";
    EXPECT_FALSE(read_pages_modified());
    EXPECT_FALSE(MarkPageRead("start", -1));

    ASSERT_TRUE(SaveReadPages());
    ForgetReadRecords(); // a new run
    EXPECT_FALSE(MarkPageRead("start", 17)) << "read in an earlier run";
    EXPECT_TRUE(MarkPageRead("start", 3));
}

TEST_F(ReadRecordsTest, AnUnreadPageEndsSkippingUnlessUnseenTextMaySkip)
{
    auto& s = scenario();
    s.flags[halvex::script::MsgSkipMode] = s.flags[halvex::script::MsgSkipFlag] = 1;
    MarkPageRead("start", 1);
    EXPECT_EQ(s.flags[halvex::script::MsgSkipMode], 0);
    EXPECT_TRUE(s.page_unread);
    halvex::app::shell_settings().MsgSkipUnseen = 1;
    s.flags[halvex::script::MsgSkipMode] = 1;
    MarkPageRead("start", 2);
    EXPECT_EQ(s.flags[halvex::script::MsgSkipMode], 1);
}

TEST_F(ReadRecordsTest, ChoicesAreWrittenOnlyWhenNew)
{
    EXPECT_TRUE(MarkChoiceTaken("start", 2, 7));
    const std::string written = read_user_file(901);
    EXPECT_FALSE(MarkChoiceTaken("start", 2, 7));
    EXPECT_FALSE(MarkChoiceTaken("start", -1, 7));
    EXPECT_EQ(read_user_file(901), written);
    std::vector<choice_record_t> back;
    ASSERT_TRUE(
        ParseChoiceRecords(std::span(reinterpret_cast<const std::uint8_t*>(written.data()), written.size()), back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].selects.size(), 3u);
    EXPECT_EQ(back[0].selects[2], std::vector<std::uint32_t>{7});
}

TEST_F(ReadRecordsTest, CountsThatRunPastTheFileAreRefused)
{
    struct {
        const char* name;
        std::vector<std::uint8_t> file;
        bool pages; // a read-text file, else a choice file
    } cases[] = {
        {"record count beyond the bytes", bytes({0xFF, 0xFF, 0xFF, 0x7F}), true},
        {"name without its NUL", bytes({1, 0, 0, 0, 'a', 'b'}), true},
        {"bitmap longer than the rest", bytes({1, 0, 0, 0, 'a', 0, 9, 0, 0, 0, 1}), true},
        {"select count beyond the bytes", bytes({1, 0, 0, 0, 'a', 0, 0xFF, 0xFF, 0, 0}), false},
        {"value count beyond the bytes", bytes({1, 0, 0, 0, 'a', 0, 1, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.pages) {
            std::vector<read_pages_t> out;
            EXPECT_FALSE(ParseReadPages(c.file, out));
            EXPECT_TRUE(out.empty());
        } else {
            std::vector<choice_record_t> out;
            EXPECT_FALSE(ParseChoiceRecords(c.file, out));
            EXPECT_TRUE(out.empty());
        }
    }
    // A damaged file 900 on disk: the read fails and later calls keep failing.
    const std::uint8_t damaged[] = {0xFF, 0xFF, 0xFF, 0x7F};
    ASSERT_TRUE(SaveBuffer(user_file(900).c_str(), damaged, sizeof damaged));
    EXPECT_FALSE(MarkPageRead("start", 1));
    EXPECT_FALSE(MarkPageRead("start", 2));
}

// A 72-byte name record.
std::vector<std::uint8_t> name_record(const std::string& name, const std::string& format, int shift,
                                      std::uint32_t colour)
{
    std::vector<std::uint8_t> r(72, 0);
    std::memcpy(r.data(), name.data(), std::min<std::size_t>(name.size(), 32));
    std::memcpy(r.data() + 32, format.data(), std::min<std::size_t>(format.size(), 32));
    std::memcpy(r.data() + 64, &shift, 4);
    std::memcpy(r.data() + 68, &colour, 4);
    return r;
}

TEST(SpeakerNames, StylesAreLookedUpAfterRecordZero)
{
    std::vector<std::uint8_t> file;
    for (const auto& r : {name_record("*", "%s", 0, 0xFFFFFFFF), name_record("Mina", "[%s]", 1, 0xFFFF0000),
                          name_record("Mina", "<%s>", 0, 0), name_record("Riku", "%s%%", 0, 0xFFFFFFFF)})
        file.insert(file.end(), r.begin(), r.end());
    file.push_back(7); // a remainder is ignored
    const auto styles = ParseSpeakerStyles(file);
    ASSERT_EQ(styles.size(), 4u);
    EXPECT_EQ(FormatSpeakerName(styles[1], "Mina"), "[Mina]");
    EXPECT_EQ(styles[1].line_shift, 1);
    EXPECT_EQ(FormatSpeakerName(styles[3], "Riku"), "Riku%");
    EXPECT_TRUE(ParseSpeakerStyles({}).front().name == "*") << "no file: one default record";
}

TEST(SpeakerNames, NamesAndFormatsAreBoundedAndFormatsChecked)
{
    // 32 name bytes with no NUL, and formats that would read arguments that are not there.
    std::vector<std::uint8_t> file = name_record("*", "%s", 0, 0xFFFFFFFF);
    for (const auto& r :
         {name_record(std::string(32, 'N'), "%s", 0, 0), name_record("a", "%s %s", 0, 0), name_record("b", "%d", 0, 0),
          name_record("c", std::string(32, 'F'), 0, 0), name_record("d", "no name", 0, 0), name_record("e", "%", 0, 0)})
        file.insert(file.end(), r.begin(), r.end());
    const auto styles = ParseSpeakerStyles(file);
    ASSERT_EQ(styles.size(), 7u);
    EXPECT_EQ(styles[1].name, std::string(32, 'N')) << "the name stops at its 32 bytes";
    for (std::size_t i = 2; i < styles.size(); ++i) {
        SCOPED_TRACE(styles[i].name);
        EXPECT_EQ(styles[i].format, "%s");
    }
}

} // namespace
