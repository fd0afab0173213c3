#include "base/file.h"
#include "save_folder.h"

using namespace halvex::system;
using namespace save_testing;

namespace {

using SlotFile = save_folder_test;

std::uint32_t word_at(const bytes_t& b, std::size_t at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

void set_word(bytes_t& b, std::size_t at, std::uint32_t v)
{
    std::memcpy(b.data() + at, &v, 4);
}

TEST_F(SlotFile, ASavedGameReadsBackWithItsBlocksAndReplay)
{
    const save_data_t saved = sample_save();
    write_slot(4, saved);
    EXPECT_TRUE(exists(slot_path(4))) << "slot 4 is file save005.dat";
    EXPECT_NE(native(slot_path(4)).find("save005.dat"), std::string::npos);

    const bytes_t file = read_bytes(slot_path(4));
    ASSERT_GE(file.size(), 12u);
    EXPECT_EQ(file[0], 'Z');
    EXPECT_EQ(file[1], 'F');
    const std::uint32_t total =
        save_header_size + 8 + std::uint32_t(saved.script_data.size() + saved.replay_data.size());
    EXPECT_EQ(word_at(file, 4), total) << "the container's unpacked length";

    save_data_t read;
    ASSERT_TRUE(read_save_file(slot_path(4).c_str(), read));
    EXPECT_EQ(read.header.size, total) << "the size word holds the whole content's length";
    EXPECT_EQ(read.header.version, 5u);
    EXPECT_EQ(read.header.valid, 1u);
    EXPECT_STREQ(read.header.caption, saved.header.caption);
    EXPECT_STREQ(read.header.filename, "system-tour");
    EXPECT_STREQ(read.header.label, "after_load");
    EXPECT_EQ(read.script_data, saved.script_data);
    EXPECT_EQ(read.replay_data, saved.replay_data);
    ASSERT_EQ(read.blocks.size(), 2u);
    EXPECT_EQ(read.blocks[0].offset, 0u);
    EXPECT_EQ(read.blocks[0].length, saved.blocks[0].length);
    EXPECT_EQ(read.blocks[1].offset, saved.blocks[1].offset);
    EXPECT_EQ(read.blocks[1].length, 5u);
    script_variable_map_t variables;
    ASSERT_TRUE(ReadScriptVariables(variables, {read.script_data.data(), read.blocks[0].length}));
    EXPECT_EQ(variables["Result"].word(0), 7u);
    EXPECT_EQ(read_save_version(slot_path(4).c_str()), 5u);
}

TEST_F(SlotFile, TheSmallestSaveAndBoundedTexts)
{
    // The header and two zero length words: nothing else to read, and nothing refused.
    save_data_t empty;
    save_header_init(empty);
    write_slot(0, empty);
    save_data_t read = sample_save();
    ASSERT_TRUE(read_save_file(slot_path(0).c_str(), read, nullptr));
    EXPECT_EQ(read.header.size, save_header_size + 8);
    EXPECT_TRUE(read.script_data.empty());
    EXPECT_TRUE(read.blocks.empty());
    EXPECT_TRUE(read.replay_data.empty());
    EXPECT_GE(read.script_data.capacity(), script_data_reserve);

    save_header_t h;
    const std::string long_caption(80, 'c');
    set_header_text(h.caption, long_caption);
    EXPECT_EQ(std::string(h.caption), long_caption.substr(0, 63)) << "63 bytes and a NUL";
    set_header_text(h.caption, "ab");
    EXPECT_EQ(h.caption[2], '\0');
    EXPECT_EQ(h.caption[3], '\0') << "a shorter text leaves no bytes of the longer one";
}

// Contents and files the reader must refuse, each with a log line naming the file and the
// reason; none of them shows in the slot table.
TEST_F(SlotFile, CutDamagedAndForeignFilesAreRefusedByName)
{
    const bytes_t good = encode_save_content(sample_save());
    const std::size_t script_length_at = save_header_size;
    const std::uint32_t script_length = word_at(good, script_length_at);
    const std::size_t replay_length_at = save_header_size + 4 + script_length;
    auto content = [&](auto change) {
        bytes_t c = good;
        change(c);
        return zipped(c);
    };
    struct case_t {
        const char* what;
        bytes_t file;
        const char* reason;
    };
    std::vector<case_t> cases = {
        {"content shorter than the header and its lengths", content([](bytes_t& c) {
             c.resize(save_header_size + 2);
             set_word(c, 0, std::uint32_t(c.size()));
         }),
         "shorter than its header"},
        {"size word not the content's length", content([](bytes_t& c) { set_word(c, 0, 208); }), "size word"},
        {"unknown version", content([](bytes_t& c) { set_word(c, 4, 9); }), "version is unknown"},
        {"caption without its end", content([](bytes_t& c) { std::memset(c.data() + 80, 'x', 64); }), "has no end"},
        {"script length past the end",
         content([&](bytes_t& c) { set_word(c, script_length_at, std::uint32_t(c.size())); }), "script data runs past"},
        {"replay length short of the end",
         content([&](bytes_t& c) { set_word(c, replay_length_at, word_at(c, replay_length_at) - 8); }),
         "replay data does not end"},
        {"variable block longer than the script data",
         content([&](bytes_t& c) { set_word(c, save_header_size + 4 + 8, script_length + 1); }),
         "variable block's length"},
        {"script data without a variable block", content([&](bytes_t& c) { c[save_header_size + 4] = 'X'; }),
         "no variable block"},
        {"choice count that does not fit", content([&](bytes_t& c) { set_word(c, replay_length_at + 4 + 8, 3); }),
         "choice count"},
        {"another product's save", content([](bytes_t& c) { std::memcpy(c.data() + 16, "other_2", 8); }),
         "another product"},
    };
    const bytes_t container = zipped(good);
    cases.push_back({"container cut", bytes_t(container.begin(), container.end() - 4), "packed data is cut"});
    bytes_t trailing = container;
    trailing.push_back(0);
    cases.push_back({"bytes after the stream", trailing, "packed data is cut or damaged"});
    bytes_t longer = container;
    set_word(longer, 4, word_at(longer, 4) - 1);
    cases.push_back({"stream longer than its unpacked length", longer, "packed data"});
    cases.push_back({"not a zipped file", bytes_t{'H', 'V', 'C', 'P', 2, 0, 0, 0, 0, 0, 0, 0, 0}, "not a zipped save"});
    cases.push_back({"shorter than a container head", bytes_t{'Z', 'F', 1}, "cut short"});

    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        write_bytes(slot_path(7), c.file);
        log_lines();
        save_data_t read = sample_save();
        EXPECT_FALSE(read_save_file(slot_path(7).c_str(), read));
        EXPECT_TRUE(read.script_data.empty() && read.replay_data.empty()) << "a refused file leaves a fresh record";
        EXPECT_EQ(read.header.valid, 0u);
        const std::string lines = log_lines();
        EXPECT_NE(lines.find("saveload:read_save_file: error."), std::string::npos) << lines;
        EXPECT_NE(lines.find("save008.dat"), std::string::npos) << lines;
        EXPECT_NE(lines.find(c.reason), std::string::npos) << lines;
        load_slot_table(true);
        EXPECT_FALSE(slot_entry(7).used);
        EXPECT_NE(log_lines().find("load_slot_table: error."), std::string::npos);
    }
}

TEST_F(SlotFile, OlderAndUnsavedRecordsReadButDoNotShow)
{
    // Version 1: no replay length, and whatever follows the script data is not read.
    save_data_t old = sample_save("old");
    old.header.version = 1;
    bytes_t content = encode_save_content(old);
    content.resize(content.size() - old.replay_data.size() - 4);
    content.insert(content.end(), {9, 9, 9, 9, 9, 9});
    set_word(content, 0, std::uint32_t(content.size()));
    write_bytes(slot_path(2), zipped(content));
    save_data_t read;
    ASSERT_TRUE(read_save_file(slot_path(2).c_str(), read));
    EXPECT_EQ(read.script_data, old.script_data);
    EXPECT_TRUE(read.replay_data.empty());

    save_data_t unsaved = sample_save("fresh");
    unsaved.header.valid = 0;
    write_slot(3, unsaved);
    save_slot_entry_t entry;
    EXPECT_TRUE(read_slot_header(slot_path(3).c_str(), entry)) << "no valid test when one header is read";
    EXPECT_TRUE(entry.used);
    EXPECT_STREQ(entry.header.caption, "fresh");
    EXPECT_NE(entry.time, 0u);

    EXPECT_FALSE(read_current_slot_header(user_kind::save, 2, entry)) << "an older version is not current";
    EXPECT_TRUE(read_current_slot_header(user_kind::save, 3, entry));
    EXPECT_FALSE(read_current_slot_header(user_kind::save, 5, entry)) << "no file";
    EXPECT_FALSE(entry.used);

    write_slot(6, sample_save("kept"));
    log_lines();
    load_slot_table(true);
    EXPECT_FALSE(slot_entry(2).used);
    EXPECT_NE(log_lines().find("save003.dat: it is a save of an older version"), std::string::npos);
    EXPECT_FALSE(slot_entry(3).used) << "valid 0 shows as an empty slot";
    EXPECT_TRUE(slot_entry(6).used);
    EXPECT_STREQ(slot_entry(6).header.caption, "kept");
}

TEST_F(SlotFile, AMissingFileIsProbedWithoutALogLine)
{
    EXPECT_EQ(read_save_version(slot_path(9).c_str()), 0u);
    save_slot_entry_t entry;
    EXPECT_FALSE(read_slot_header(slot_path(9).c_str(), entry));
    load_slot_table(true);
    EXPECT_EQ(log_lines(), "") << "missing slots are not errors";
}

TEST_F(SlotFile, NewestUsedSlotTakesTheLatestTimeAndTheLowerSlotOnTies)
{
    struct case_t {
        const char* what;
        std::vector<std::pair<int, std::uint64_t>> used; // slot, time
        int first, end, newest;
    } cases[] = {
        {"none used", {}, 0, 100, -1},
        {"latest wins", {{3, 10}, {8, 30}, {5, 20}}, 0, 100, 8},
        {"equal times: the lower slot", {{9, 30}, {4, 30}, {6, 10}}, 0, 100, 4},
        {"only the range counts", {{2, 50}, {104, 10}, {107, 20}}, 100, 110, 107},
        {"the range's end is left out", {{99, 50}, {100, 10}}, 0, 99, -1},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        load_slot_table(true);
        for (const auto& [slot, time] : c.used) {
            save_slot_entry_t e;
            e.used = true;
            e.time = time;
            set_slot_entry(slot, e);
        }
        EXPECT_EQ(newest_used_slot(c.first, c.end), c.newest);
    }
}

TEST_F(SlotFile, CommandNumbersAndFileNumbers)
{
    EXPECT_EQ(save_command_slot(40400), 0);
    EXPECT_EQ(save_command_slot(40510), 110);
    EXPECT_EQ(save_command_slot(40511), -1);
    EXPECT_EQ(save_command_slot(40399), -1);
    EXPECT_EQ(load_command_slot(40310), 110) << "the interrupt save's load item";
    EXPECT_EQ(load_command_slot(40311), -1);
    EXPECT_EQ(load_command_slot(40400), -1);
    EXPECT_EQ(slot_file_number(0), 1);
    EXPECT_EQ(slot_file_number(110), 111);
    EXPECT_EQ(slot_file_number(980), 980);
    EXPECT_NE(native(numbered_file_path(user_kind::save, work_file, L".a.snap.wrk")).find("save112.a.snap.wrk"),
              std::string::npos);
    EXPECT_NE(native(slot_path(4, L".bmp")).find("save005.bmp"), std::string::npos);
}

} // namespace
