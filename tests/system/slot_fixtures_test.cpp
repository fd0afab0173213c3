#include "save_folder.h"

using namespace halvex::system;
using namespace save_testing;

namespace {

using SlotFixtures = save_folder_test;

// The slot files of tests/fixtures/system (made by `savetool fixtures`), each in slot 3.
TEST_F(SlotFixtures, EachKindOfFileIsReadOrRefusedAsItShouldBe)
{
    struct case_t {
        const char* file;
        bool reads;      // read_save_file takes it
        bool shows;      // the slot table shows it as used
        const char* log; // what the log says about it, "" for nothing
    } cases[] = {
        {"good.dat", true, true, ""},
        {"version1.dat", true, false, "it is a save of an older version"},
        {"unsaved.dat", true, false, ""},
        {"cut.dat", false, false, "its packed data is cut or damaged"},
        {"damaged.dat", false, false, "its packed data is cut or damaged"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string bytes =
            testing_env::read_file_bytes(testing_env::source_dir() + "/tests/fixtures/system/" + c.file);
        ASSERT_FALSE(bytes.empty());
        write_bytes(slot_path(3), bytes_t(bytes.begin(), bytes.end()));
        log_lines();
        load_slot_table(true);
        EXPECT_EQ(slot_entry(3).used, c.shows);
        const std::string lines = log_lines();
        if (*c.log)
            EXPECT_NE(lines.find(std::string("save004.dat: ") + c.log), std::string::npos) << lines;
        else
            EXPECT_EQ(lines.find("load_slot_table"), std::string::npos) << lines;
        save_data_t read;
        EXPECT_EQ(read_save_file(slot_path(3).c_str(), read), c.reads);
        if (c.reads) {
            EXPECT_STREQ(read.header.caption, "fixture");
            EXPECT_EQ(read.blocks.size(), 2u);
            EXPECT_EQ(read.replay_data.empty(), read.header.version < 2);
        }
    }
}

} // namespace
