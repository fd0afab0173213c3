#include "platform/win32/file.h"
#include "scenario_fixture.h"
#include "script/LuaScript/replay.h"
#include "script/LuaScript/script_flow.h"
#include "script/functions/function_index.h"
#include "script/functions/title_data.h"
#include "script/functions/title_pages.h"
#include "script/scenario/checkpoint.h"
#include "script/variables/script_variables.h"

namespace {

using namespace halvex::script;

class Checkpoints : public scenario_window_fixture {
protected:
    void SetUp() override
    {
        install_script_functions();
        scenario_window_fixture::SetUp();
        forget_slots();
    }
    void TearDown() override
    {
        forget_slots();
        game_records_io() = {};
        scenario_window_fixture::TearDown();
    }
    static void forget_slots()
    {
        for (int slot = first_auto_slot; slot < first_auto_slot + auto_slot_count; ++slot)
            DeleteFileW(ResourcePathW(user_path_table, 1, slot));
    }
    static std::vector<std::uint8_t> slot_bytes(int slot)
    {
        const std::string bytes =
            testing_env::read_file_bytes(platform::native_path(ResourcePathW(user_path_table, 1, slot)));
        return {bytes.begin(), bytes.end()};
    }
};

TEST_F(Checkpoints, TheSavePointWritesTheRingAndTheLoadEntersAtItsLabel)
{
    std::vector<std::uint8_t> stored_records{1, 2, 3};
    std::vector<std::uint8_t> loaded_records;
    game_records_io().save = [&](std::vector<std::uint8_t>& out) { return out = stored_records, true; };
    game_records_io().load = [&](std::span<const std::uint8_t> in) {
        loaded_records.assign(in.begin(), in.end());
        return true;
    };
    write_script("cp", "Script(\"cp\", {\n"
                       "top = function() SetVar('X', 5) _save('*Cap', 'after', false) print('cp: saved')"
                       " while true do wait() end end,\n"
                       "after = function() print('cp: after ' .. GetVar('X')) while true do wait() end end })\n");
    ASSERT_EQ(ExecScriptLabel(path_of("cp").c_str(), "top"), 1);
    frames(2);
    ASSERT_NE(printed().find("cp: saved"), std::string::npos);
    ASSERT_EQ(find_last_auto_slot(), first_auto_slot);
    checkpoint_t c;
    ASSERT_TRUE(ReadCheckpoint(slot_bytes(first_auto_slot), c, "slot"));
    EXPECT_EQ(c.caption, "Cap") << "the leading * goes";
    EXPECT_EQ(c.label, "after");
    EXPECT_EQ(c.pages, 0);
    EXPECT_EQ(c.records, stored_records);

    set_script_variable("X", 9);
    ASSERT_TRUE(LoadGameData(first_auto_slot));
    EXPECT_EQ(loaded_records, stored_records);
    EXPECT_EQ(get_script_variable("X"), 5u) << "the variables of the save point";
    frames(2);
    EXPECT_NE(printed().find("cp: after 5"), std::string::npos);
}

TEST_F(Checkpoints, ALoadAskedForByAScriptWaitsForTheEndOfItsStep)
{
    write_script("lg", "Script(\"lg\", {\n"
                       "top = function() SetVar('X', 5) _save('', 'after', false) SetVar('X', 7)"
                       " _LoadGameData(-1, false) print('lg: continued ' .. GetVar('X'))"
                       " while true do wait() end end,\n"
                       "after = function() print('lg: after ' .. GetVar('X')) while true do wait() end end })\n");
    ASSERT_EQ(ExecScriptLabel(path_of("lg").c_str(), "top"), 1);
    frame();
    EXPECT_NE(printed().find("lg: continued 7"), std::string::npos) << "the script did not go on after the call";
    EXPECT_EQ(requested_game_load(), -1) << "the step ended with the load still pending";
    EXPECT_EQ(get_script_variable("X"), 5u) << "the save point's variables";
    frames(2);
    EXPECT_NE(printed().find("lg: after 5"), std::string::npos);

    run("_LoadGameData(111, false) _LoadGameData(-7, true)");
    EXPECT_EQ(requested_game_load(), first_auto_slot) << "a negative slot is the newest save";
    RequestGameLoad(-1);
    run("_LoadGameData(111, false)");
    EXPECT_EQ(requested_game_load(), -1) << "a slot beyond the last is no load";
    replay_state().active = true;
    run("_LoadGameData(-1, false)");
    replay_state().active = false;
    EXPECT_EQ(requested_game_load(), -1) << "a replayed script asked for a load";
    forget_slots();
    run("_LoadGameData(-1, false)");
    EXPECT_EQ(requested_game_load(), -1) << "no save to load";
}

TEST_F(Checkpoints, TheSampleTourSavesLoadsAndComesBackAtItsLabel)
{
    ASSERT_EQ(ExecScriptLabel(ScriptPath("system-tour").c_str(), "top"), 1);
    // Past the page the lot chose: the first click completes its text, the next one ends it.
    for (int i = 0; i < 4 && printed().find("load asked") == std::string::npos; ++i) {
        frames(30);
        click();
    }
    frames(3);
    const std::string log = printed();
    const auto asked = log.find("system-tour: load asked, mark 2");
    ASSERT_NE(asked, std::string::npos);
    EXPECT_NE(log.find("system-tour: loaded, mark 1", asked), std::string::npos);
    EXPECT_EQ(find_last_auto_slot(), first_auto_slot);
}

TEST_F(Checkpoints, TheRingWrapsAfterTenSaves)
{
    enter("ring", "");
    frame();
    std::vector<int> slots;
    for (int i = 0; i < auto_slot_count + 2; ++i)
        slots.push_back(SaveCheckpoint("", nullptr));
    EXPECT_EQ(slots.front(), first_auto_slot);
    EXPECT_EQ(slots[auto_slot_count - 1], first_auto_slot + auto_slot_count - 1);
    EXPECT_EQ(slots[auto_slot_count], first_auto_slot) << "the oldest slot is written again";
    EXPECT_EQ(find_last_auto_slot(), first_auto_slot + 1);
}

TEST_F(Checkpoints, ADamagedSaveIsRefusedAndChangesNothing)
{
    enter("dmg", "");
    frame();
    ASSERT_EQ(SaveCheckpoint("c", "top"), first_auto_slot);
    const auto good = slot_bytes(first_auto_slot);
    struct {
        const char* why;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"cut short", {good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)}},
        {"not ours",
         [&] {
             auto b = good;
             b[0] = 'X';
             return b;
         }()},
        {"a length past the end",
         [&] {
             auto b = good;
             b[16] = 0xFF, b[17] = 0xFF, b[18] = 0xFF, b[19] = 0x7F; // the caption's length
             return b;
         }()},
        {"bytes after the end",
         [&] {
             auto b = good;
             b.push_back(0);
             return b;
         }()},
    };
    set_script_variable("X", 9);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        checkpoint_t out;
        EXPECT_FALSE(ReadCheckpoint(c.bytes, out, "slot"));
        testing_env::write_file_bytes(platform::native_path(ResourcePathW(user_path_table, 1, first_auto_slot)),
                                      std::string(c.bytes.begin(), c.bytes.end()));
        EXPECT_FALSE(LoadGameData(first_auto_slot));
        EXPECT_EQ(get_script_variable("X"), 9u);
    }
    EXPECT_NE(printed().find("is not a readable checkpoint save"), std::string::npos);
    EXPECT_FALSE(LoadGameData(first_auto_slot + 5)) << "an empty slot";
}

} // namespace

namespace {

TEST_F(Checkpoints, TheSampleTitleLoadsItsCatalogueAndFillsAPage)
{
    DeleteFileW(ResourcePathW(user_path_table, 1, 99));
    ASSERT_EQ(ExecScriptLabel(ScriptPath("title").c_str(), "top"), 1);
    frame(); // the script runs to its end and returns
    EXPECT_NE(printed().find("title: catalogue true"), std::string::npos);
    EXPECT_NE(printed().find("title: complete false"), std::string::npos);
    EXPECT_EQ(title_lists().names.size(), 3u);
    EXPECT_EQ(title_pages().counts, (std::vector<std::int32_t>{2, 1}));
    ASSERT_TRUE(title_state());
    ASSERT_EQ(title_state()->items.size(), 3u);
    EXPECT_EQ(title_state()->items[2].file, "cg03");
    DeleteFileW(ResourcePathW(user_path_table, 1, 99));
    reset_title_state(false);
    title_lists() = {};
    title_pages() = {};
}

} // namespace
