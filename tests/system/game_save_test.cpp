// Saving and loading a running scenario: the checkpoint records, the auto-save ring, user
// slots, the interrupt save, the global game data, and loads that resume the script or are
// refused with the running game left alone.
#include "platform/win32/time.h"
#include "save_folder.h"
#include "script/LuaScript/replay.h"
#include "script/LuaScript/script_flow.h"
#include "script/bindings/function_index.h"
#include "script/process/checkpoint.h"
#include "script/scenario/choice_log.h"
#include "script/scenario_fixture.h"
#include "system/save/game_save.h"
#include "system/save/words.h"
#include "system/shell_hooks.h"

using namespace halvex::system;
using namespace save_testing;

namespace {

class GameSave : public scenario_window_fixture {
protected:
    void SetUp() override
    {
        halvex::script::install_script_functions();
        scenario_window_fixture::SetUp();
        folder = std::filesystem::path(native(slot_file_path(user_kind::save, 0))).parent_path();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder);
        platform::use_stepped_clock(true, 1000.0);
        install_save_seams();
    }
    void TearDown() override
    {
        remove_save_seams();
        platform::use_stepped_clock(false, 0.0);
        halvex::script::forget_requested_load();
        scenario_window_fixture::TearDown();
    }
    static std::wstring slot_path(int slot, const wchar_t* extension = nullptr)
    {
        return slot_file_path(user_kind::save, slot, extension);
    }
    // An automatic save as the dungeon takes it; answers the slot it went to.
    static int auto_save()
    {
        const int result = SaveCheckpoint("", nullptr, true, false, false, checkpoint_main);
        return result == saveload_done ? find_last_auto_slot() : -result;
    }
    // A file's write time, moved so that slots can be ordered by hand.
    static void set_written(int slot, std::uint64_t time)
    {
        save_slot_entry_t e = slot_entry(slot);
        e.time = time;
        set_slot_entry(slot, e);
    }
    // The running game, to tell that a refused load left it alone.
    static std::string running() { return ScriptEntryName(0) ? ScriptEntryName(0) : "(none)"; }

    std::filesystem::path folder;
};

TEST_F(GameSave, TheRingGoesRoundAndALoadedAutoSlotIsWrittenAgainWithinASecond)
{
    enter("ring", "");
    frame();
    std::vector<int> slots;
    for (int i = 0; i < 11; ++i)
        slots.push_back(auto_save());
    EXPECT_EQ(slots.front(), first_auto_slot);
    EXPECT_EQ(slots[1], first_auto_slot + 1);
    EXPECT_EQ(slots[9], auto_slot_end - 1);
    EXPECT_EQ(slots[10], first_auto_slot) << "after slot 109 the ring goes back to 100";

    // The ring anew up to slot 104, which is then loaded.
    remove_save_seams();
    std::filesystem::remove_all(folder);
    install_save_seams();
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(auto_save(), first_auto_slot + i);
    ASSERT_EQ(LoadGameData(false, load_command(104), false, 0), saveload_done);
    EXPECT_EQ(auto_save(), 104) << "an auto save right after the load writes the loaded slot again";
    ASSERT_EQ(LoadGameData(false, load_command(104), false, 0), saveload_done);
    platform::advance_stepped_clock(1.5);
    EXPECT_EQ(auto_save(), 105) << "a second later the ring goes on";
}

TEST_F(GameSave, TheRingGoesOnAfterTheLatestSaveWhateverTheFirstSlotHolds)
{
    enter("latest", "");
    frame();
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(auto_save(), first_auto_slot + i);
    // Slot 101 is the newest, 100 older, 102 the oldest: the next save goes after 101.
    remove_save_seams();
    install_save_seams();
    set_written(100, 500);
    set_written(101, 900);
    set_written(102, 300);
    EXPECT_EQ(find_last_auto_slot(), 101);
    EXPECT_EQ(auto_save(), 102);
}

TEST_F(GameSave, AnOccupiedUserSlotIsKeptUnlessForced)
{
    enter("user", "");
    frame();
    ASSERT_EQ(SaveCheckpoint("first", nullptr, false, false, false, checkpoint_main), saveload_done);
    ASSERT_EQ(SaveGameData(save_command(3), false, false), saveload_done) << "an empty slot needs no question";
    const bytes_t before = read_bytes(slot_path(3));
    ASSERT_EQ(SaveCheckpoint("second", nullptr, false, false, false, checkpoint_main), saveload_done);
    EXPECT_EQ(SaveGameData(save_command(3), false, false), saveload_kept);
    EXPECT_EQ(read_bytes(slot_path(3)), before) << "the slot file was touched";
    EXPECT_EQ(SaveGameData(save_command(3), false, true), saveload_done);
    EXPECT_STREQ(slot_entry(3).header.caption, "second");
    EXPECT_EQ(SaveGameData(load_command(3), false, true), saveload_bad_command);
    EXPECT_EQ(SaveGameData(save_command(slot_count), false, true), saveload_bad_command);
}

TEST_F(GameSave, NothingIsWrittenBeforeTheFirstSavePoint)
{
    EXPECT_EQ(SaveGameData(save_command(0), false, true), saveload_bad_data);
    EXPECT_FALSE(exists(slot_path(0))) << "a slot that would load as a game without a script";
}

TEST_F(GameSave, ACheckpointWithoutCaptionKeepsTheHeaderAndTheVariables)
{
    enter("cap", "");
    frame();
    set_script_variable("X", 5);
    ASSERT_EQ(SaveCheckpoint("first", "here", false, false, false, checkpoint_main), saveload_done);
    const save_data_t first = main_save_record();
    set_script_variable("X", 9);
    ASSERT_EQ(SaveCheckpoint("*", "there", false, false, false, checkpoint_main), saveload_done);
    EXPECT_STREQ(main_save_record().header.caption, "first") << "a caption starting with * keeps the old one";
    EXPECT_STREQ(main_save_record().header.label, "there") << "every other field is refreshed";
    ASSERT_EQ(SaveCheckpoint(nullptr, "elsewhere", false, false, false, checkpoint_main), saveload_done);
    EXPECT_STREQ(main_save_record().header.label, "there") << "no caption, no new header";
    script_variable_map_t saved;
    ASSERT_TRUE(
        ReadScriptVariables(saved, {main_save_record().script_data.data(), main_save_record().blocks.front().length}));
    EXPECT_EQ(saved.at("X").word(0), 9u) << "the variables of the last save point with a caption";
    EXPECT_EQ(main_save_record().blocks.size(), 2u) << "the variables, then the game records";
    EXPECT_EQ(first.blocks.front().offset, 0u);
}

TEST_F(GameSave, AnAutoSaveIsTheGlobalGameDataThatCarriesTheMemoryVariables)
{
    enter("mem", "_AddMemoryVerName('Visits') _AddMemoryVerName('Never')");
    frame();
    set_script_variable("Visits", 3);
    set_script_variable("Other", 4);
    ASSERT_EQ(SaveCheckpoint("m", nullptr, true, false, false, checkpoint_main), saveload_done);
    const std::wstring global = numbered_file_path(user_kind::save, global_data_file);
    EXPECT_EQ(read_bytes(global), read_bytes(slot_path(first_auto_slot)));

    set_script_variable("Visits", 7);
    EXPECT_TRUE(update_global_game_data("Visits"));
    EXPECT_FALSE(update_global_game_data(""));
    ClearScriptVariables();
    ASSERT_TRUE(load_global_game_data());
    EXPECT_EQ(get_script_variable("Visits"), 7u) << "the memory variable written in place";
    EXPECT_EQ(get_script_variable("Never"), 0u);
    EXPECT_EQ(get_script_variable("Other"), 0u) << "only the memory variables come back";
}

TEST_F(GameSave, AnUnwritableAutoSlotIsPassedOverAndAFailedWriteKeepsTheEntry)
{
    enter("held", "");
    frame();
    std::filesystem::create_directories(native(slot_path(first_auto_slot)));
    EXPECT_EQ(auto_save(), first_auto_slot + 1) << "the save went to the next slot";
    EXPECT_FALSE(slot_entry(first_auto_slot).used);
    EXPECT_NE(printed().find("auto slot 100 cannot be written; the next one is tried"), std::string::npos);

    std::filesystem::create_directories(native(slot_path(interrupt_slot)));
    EXPECT_EQ(SaveCheckpoint("i", nullptr, true, false, false, checkpoint_interrupt), saveload_write_failed);
    EXPECT_FALSE(slot_entry(interrupt_slot).used) << "a failed interrupt save is announced as none";
    EXPECT_NE(printed().find("Interrupt game data(111) save error."), std::string::npos);
}

TEST_F(GameSave, TheInterruptSaveIsUsedOnceAndComesBackAtStartUp)
{
    write_script("pause", "Script(\"pause\", { top = function() while true do wait() end end })\n");
    ASSERT_EQ(ExecScriptLabel(path_of("pause").c_str(), "top"), 1);
    frame();
    ASSERT_EQ(SaveCheckpoint("i", nullptr, true, false, false, checkpoint_interrupt), saveload_done);
    write_bytes(slot_path(interrupt_slot, L".bmp"), {1, 2, 3});
    ASSERT_EQ(LoadGameData(false, load_command(interrupt_slot), false, 0), saveload_done);
    EXPECT_FALSE(exists(slot_path(interrupt_slot)));
    EXPECT_TRUE(exists(numbered_file_path(user_kind::save, interrupt_backup_file)));
    EXPECT_FALSE(slot_entry(interrupt_slot).used);

    EXPECT_TRUE(restore_interrupt_save());
    EXPECT_TRUE(exists(slot_path(interrupt_slot)));
    EXPECT_FALSE(exists(slot_path(interrupt_slot, L".bmp"))) << "the picture of the old interrupt goes";
    EXPECT_FALSE(exists(numbered_file_path(user_kind::save, interrupt_backup_file)));
    EXPECT_TRUE(slot_entry(interrupt_slot).used);
}

TEST_F(GameSave, ALoadResumesAtTheLabelAndReplaysToTheSavedPageAndChoices)
{
    using namespace halvex::script;
    write_script("rp",
                 "Script(\"rp\", {\n"
                 "top = function() _save('rp', '', false) SetVar('X', 5)\n"
                 "  for i = 1, 3 do _text('page ' .. i) _page(i, 0, true) wait() print('rp: past page ' .. i) end\n"
                 "  while true do wait() end end })\n");
    ASSERT_EQ(ExecScriptLabel(path_of("rp").c_str(), "top"), 1);
    frames(60);
    click();
    frames(60);
    ASSERT_NE(printed().find("rp: past page 1"), std::string::npos) << printed();
    record_choice(2, 40);
    ASSERT_EQ(SaveGameData(save_command(0), false, true), saveload_done);
    save_data_t saved;
    ASSERT_TRUE(read_save_file(slot_path(0).c_str(), saved));
    EXPECT_STREQ(saved.header.filename, "rp");
    EXPECT_STREQ(saved.header.label, "top");
    ASSERT_EQ(saved.replay_data.size(), 20u);
    EXPECT_EQ(get_u32(saved.replay_data.data() + 4), std::uint32_t(page_counter)) << "the pages since the save point";
    EXPECT_EQ(get_u32(saved.replay_data.data() + 8), 1u) << "one choice";

    click();
    frames(60);
    const std::size_t before = printed().size();
    ASSERT_EQ(LoadGameData(false, load_command(0), false, 0), saveload_done);
    const std::string after = printed().substr(before);
    EXPECT_NE(after.find("rp: entered at top"), std::string::npos) << after;
    EXPECT_NE(after.find("_global: load_init"), std::string::npos);
    EXPECT_EQ(loaded_save_label(), "top");
    EXPECT_EQ(choice_log().records, (std::vector<choice_entry_t>{{2, 40}}));
    EXPECT_EQ(get_script_variable("X"), 5u);
    EXPECT_EQ(after.find("rp: past page 2"), std::string::npos) << "the replay stops at the saved page";
}

TEST_F(GameSave, ALabelledSavePointOrSavePointsOffStoreNoPages)
{
    using namespace halvex::script;
    enter("lab", "");
    frame();
    const struct {
        bool unlabelled;
        bool save_points_off;
        std::uint32_t pages;
    } cases[] = {{true, false, 4}, {false, false, 0}, {true, true, 0}};
    ASSERT_EQ(SaveCheckpoint("c", nullptr, false, false, false, checkpoint_main), saveload_done);
    for (const auto& c : cases) {
        save_point_label_mark() = c.unlabelled;
        scenario().flags[DisableSavePoint] = c.save_points_off;
        page_counter = 4;
        ASSERT_EQ(SaveGameData(save_command(5), false, true), saveload_done);
        save_data_t saved;
        ASSERT_TRUE(read_save_file(slot_path(5).c_str(), saved));
        EXPECT_EQ(get_u32(saved.replay_data.data() + 4), c.pages);
    }
    scenario().flags[DisableSavePoint] = 0;
    page_counter = 0;
}

// Slots a load must refuse before it touches the running game.
TEST_F(GameSave, ARefusedLoadLeavesTheRunningGameAlone)
{
    write_script("saved", "Script(\"saved\", { top = function() while true do wait() end end })\n");
    ASSERT_EQ(ExecScriptLabel(path_of("saved").c_str(), "top"), 1);
    frame();
    ASSERT_EQ(SaveCheckpoint("c", nullptr, false, false, false, checkpoint_main), saveload_done);
    const save_data_t good = main_save_record();
    enter("stay", "");
    frame();
    set_script_variable("X", 9);
    const auto with = [&](auto change) {
        save_data_t d = good;
        change(d);
        return d;
    };
    const struct {
        const char* why;
        save_data_t data;
        const char* log;
    } cases[] = {
        {"a path for a script", with([](save_data_t& d) { set_header_text(d.header.filename, "../../evil"); }),
         "which is no script name"},
        {"an absolute path", with([](save_data_t& d) { set_header_text(d.header.filename, "/bin/sh"); }),
         "which is no script name"},
        {"a script the data folder lacks", with([](save_data_t& d) { set_header_text(d.header.filename, "gone"); }),
         "which this data folder does not hold"},
        {"a label the script lacks", with([](save_data_t& d) { set_header_text(d.header.label, "nowhere"); }),
         "which it does not have"},
        {"damaged game records", with([](save_data_t& d) { d.script_data.back() ^= 0xFF; }), "are damaged"},
        {"no saved game", with([](save_data_t& d) { d.header.valid = 0; }), "no saved game"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(write_save_file(slot_path(7).c_str(), c.data, true));
        const std::size_t before = printed().size();
        EXPECT_NE(LoadGameData(false, load_command(7), false, 0), saveload_done);
        EXPECT_NE(printed().find(c.log, before), std::string::npos) << printed().substr(before);
        EXPECT_EQ(running(), "stay");
        EXPECT_EQ(get_script_variable("X"), 9u);
    }
    for (const char* fixture : {"version1.dat", "unsaved.dat", "cut.dat", "damaged.dat"}) {
        SCOPED_TRACE(fixture);
        const std::string bytes =
            testing_env::read_file_bytes(testing_env::source_dir() + "/tests/fixtures/system/" + fixture);
        write_bytes(slot_path(7), bytes_t(bytes.begin(), bytes.end()));
        EXPECT_EQ(LoadGameData(false, load_command(7), false, 0), saveload_unreadable);
        EXPECT_EQ(running(), "stay");
        EXPECT_EQ(get_script_variable("X"), 9u);
    }
    EXPECT_EQ(LoadGameData(false, load_command(8), false, 0), saveload_unreadable) << "an empty slot";
}

TEST_F(GameSave, TheNewestAutoSaveThatLoadsIsTakenAndADamagedNewerOneIsNamed)
{
    write_script("nw", "Script(\"nw\", { top = function() while true do wait() end end })\n");
    ASSERT_EQ(ExecScriptLabel(path_of("nw").c_str(), "top"), 1);
    frame();
    ASSERT_EQ(SaveCheckpoint("a", nullptr, true, false, false, checkpoint_main), saveload_done);
    ASSERT_EQ(SaveCheckpoint("b", nullptr, true, false, false, checkpoint_main), saveload_done);
    bytes_t bad = read_bytes(slot_path(first_auto_slot + 1));
    bad.resize(bad.size() / 2);
    write_bytes(slot_path(first_auto_slot + 1), bad);
    load_slot_table(true);
    const std::size_t before = printed().size();
    EXPECT_EQ(load_newest_auto_save("_LoadGameData", false), first_auto_slot);
    EXPECT_NE(printed().find("the newest automatic save, slot 101, is damaged; loading slot 100", before),
              std::string::npos)
        << printed().substr(before);

    // A script's request waits for the end of its step, and says so when nothing loads.
    std::filesystem::remove_all(folder);
    load_slot_table(true);
    enter("ask", "_LoadGameData(-1, false) print('ask: went on')");
    frames(2);
    EXPECT_NE(printed().find("ask: went on"), std::string::npos);
    EXPECT_NE(printed().find("_LoadGameData: no save was loaded"), std::string::npos);
    EXPECT_EQ(running(), "ask");
}

TEST_F(GameSave, AnImportTakesTheDataAndResumesNoScript)
{
    enter("imp", "");
    frame();
    ASSERT_EQ(SaveCheckpoint("c", nullptr, false, false, false, checkpoint_main), saveload_done);
    ASSERT_TRUE(write_save_file(slot_file_path(user_kind::import_save, 2).c_str(), main_save_record(), true));
    const std::size_t before = printed().size();
    EXPECT_EQ(LoadGameData(true, load_command(2), false, 1), saveload_done);
    EXPECT_EQ(printed().find("entered at", before), std::string::npos) << "no script was entered";
    EXPECT_EQ(running(), "imp");
}

TEST(RecordsBlock, TheRecordsAreOneBlockAndAFailedWriterLeavesNoTrace)
{
    std::vector<std::uint8_t> image(100, 0xAB);
    std::vector<save_data_t::block_t> blocks = {{0, 100}};
    const auto seven_bytes = [](std::vector<std::uint8_t>& out) {
        out.insert(out.end(), 7, 0x11);
        return true;
    };
    ASSERT_TRUE(append_game_records_block(image, blocks, seven_bytes));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1].offset, 100u);
    EXPECT_EQ(blocks[1].length, 7u);

    // A writer that gives up halfway: its bytes go, and so does its entry.
    const auto fails_halfway = [](std::vector<std::uint8_t>& out) {
        out.insert(out.end(), 3, 0x22);
        return false;
    };
    EXPECT_FALSE(append_game_records_block(image, blocks, fails_halfway));
    EXPECT_EQ(image.size(), 107u);
    EXPECT_EQ(blocks.size(), 2u);

    // The game's own records follow on.
    ASSERT_TRUE(append_game_records_block(image, blocks));
    EXPECT_EQ(blocks.back().offset, 107u);
    EXPECT_EQ(blocks.back().offset + blocks.back().length, image.size());
}

} // namespace
