#include "base/numeric.h"
#include "platform/win32/file.h"
#include "scenario_fixture.h"
#include "script/LuaScript/replay.h"
#include "script/LuaScript/script_flow.h"
#include "script/bindings/function_index.h"
#include "script/functions/title_data.h"
#include "script/functions/title_pages.h"
#include "script/process/checkpoint.h"
#include "script/scenario/choice_log.h"
#include "script/variables/script_variables.h"

#include <filesystem>
#include <functional>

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
        set_game_records_io(nullptr);
        scenario_window_fixture::TearDown();
    }
    // Game records as a test gives them; installed by `install_records`.
    struct records_double_t final : game_records_io_t {
        std::function<bool(std::vector<std::uint8_t>& out)> on_save;
        std::function<bool(std::span<const std::uint8_t> bytes)> on_load, on_check;
        bool save(std::vector<std::uint8_t>& out) override { return on_save(out); }
        bool load(std::span<const std::uint8_t> bytes) override { return on_load(bytes); }
        bool check(std::span<const std::uint8_t> bytes) override { return on_check ? on_check(bytes) : true; }
    } records_io;
    void install_records() { set_game_records_io(&records_io); }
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
    static void put_slot(int slot, const std::vector<std::uint8_t>& bytes)
    {
        testing_env::write_file_bytes(platform::native_path(ResourcePathW(user_path_table, 1, slot)),
                                      std::string(bytes.begin(), bytes.end()));
    }
    // The running game, to tell that a refused load left it alone.
    static std::string running() { return ScriptEntryName(0) ? ScriptEntryName(0) : "(none)"; }
};

// A save as builds before the checksum wrote it: no CRC, the script by its absolute path.
std::vector<std::uint8_t> first_version_bytes(const checkpoint_t& c)
{
    std::vector<std::uint8_t> out{'H', 'V', 'C', 'P'};
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(v >> (8 * i)));
    };
    const auto block = [&](const auto& bytes) {
        u32(std::uint32_t(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
    };
    u32(1);
    u32(c.sequence);
    u32(std::uint32_t(c.pages));
    block(c.caption);
    block(c.script);
    block(c.label);
    block(c.variables);
    block(c.records);
    return out;
}

TEST_F(Checkpoints, TheSavePointWritesTheRingAndTheLoadEntersAtItsLabel)
{
    std::vector<std::uint8_t> stored_records{1, 2, 3};
    std::vector<std::uint8_t> loaded_records;
    records_io.on_save = [&](std::vector<std::uint8_t>& out) { return out = stored_records, true; };
    records_io.on_load = [&](std::span<const std::uint8_t> in) {
        loaded_records.assign(in.begin(), in.end());
        return true;
    };
    install_records();
    write_script("cp", "Script(\"cp\", {\n"
                       "top = function() SetVar('X', 5) _save('*Cap', 'after', true) print('cp: saved')"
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
    EXPECT_EQ(c.script, "script\\cp.scb") << "named as the archives name it, not by this folder";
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
                       "top = function() SetVar('X', 5) _save('', 'after', true) SetVar('X', 7)"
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

// The CRC made good again after a change: what a crafted file, not a damaged one, looks like.
std::vector<std::uint8_t> with_crc(std::vector<std::uint8_t> b)
{
    const std::uint32_t crc = crc32_of(b.data() + 12, b.size() - 12);
    for (int i = 0; i < 4; ++i)
        b[8 + std::size_t(i)] = std::uint8_t(crc >> (8 * i));
    return b;
}

TEST_F(Checkpoints, ADamagedOrMalformedSaveIsRefusedAndChangesNothing)
{
    enter("dmg", "");
    frame();
    ASSERT_EQ(SaveCheckpoint("c", "top"), first_auto_slot);
    const auto good = slot_bytes(first_auto_slot);
    const auto changed = [&](auto change) {
        auto b = good;
        change(b);
        return b;
    };
    struct {
        const char* why;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"cut short", {good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)}},
        {"not ours", changed([](auto& b) { b[0] = 'X'; })},
        {"an unknown version", changed([](auto& b) { b[4] = 3; })},
        {"a length past the end", with_crc(changed([](auto& b) {
             b[20] = 0xFF, b[21] = 0xFF, b[22] = 0xFF, b[23] = 0x7F; // the caption's length
         }))},
        {"bytes after the end", with_crc(changed([](auto& b) { b.push_back(0); }))},
        {"a negative page count", with_crc(changed([](auto& b) { b[19] = 0x80; }))},
    };
    set_script_variable("X", 9);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        checkpoint_t out;
        EXPECT_FALSE(ReadCheckpoint(c.bytes, out, "slot"));
        put_slot(first_auto_slot, c.bytes);
        EXPECT_FALSE(LoadGameData(first_auto_slot));
        EXPECT_EQ(get_script_variable("X"), 9u);
        EXPECT_EQ(running(), "dmg");
        EXPECT_EQ(find_last_auto_slot(), -1) << "a damaged slot is no save to load";
    }
    EXPECT_NE(printed().find("is not a readable checkpoint save"), std::string::npos);
    EXPECT_FALSE(LoadGameData(first_auto_slot + 5)) << "an empty slot";
}

TEST_F(Checkpoints, EverySingleByteFlipIsRefusedWithALogLine)
{
    std::vector<std::uint8_t> records(40);
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i] = std::uint8_t(i * 7);
    records_io.on_save = [&](std::vector<std::uint8_t>& out) { return out = records, true; };
    records_io.on_load = [](std::span<const std::uint8_t>) { return true; };
    install_records();
    enter("flip", "");
    frame();
    set_script_variable("Gold", 1234);
    ASSERT_EQ(SaveCheckpoint("c", "top"), first_auto_slot);
    const auto good = slot_bytes(first_auto_slot);
    int loads = 0;
    for (std::size_t at = 0; at < good.size(); ++at) {
        SCOPED_TRACE("byte " + std::to_string(at));
        auto bad = good;
        bad[at] ^= 0x20;
        checkpoint_t out;
        EXPECT_FALSE(ReadCheckpoint(bad, out, nullptr));
        // Loading every tenth one is enough to see the load refuse as the reader does.
        if (at % 10 == 0) {
            put_slot(first_auto_slot, bad);
            const std::size_t before = printed().size();
            EXPECT_FALSE(LoadGameData(first_auto_slot));
            EXPECT_NE(printed().find("slot 100 is not a readable checkpoint save", before), std::string::npos);
            ++loads;
        }
    }
    EXPECT_GT(loads, 5);
    EXPECT_EQ(get_script_variable("Gold"), 1234u);
    EXPECT_EQ(running(), "flip");
}

TEST_F(Checkpoints, SavesOfEverySizeBelowTheHeaderAreRefusedWithoutReadingPastThem)
{
    enter("short", "");
    frame();
    ASSERT_EQ(SaveCheckpoint("c", "top"), first_auto_slot);
    const auto good = slot_bytes(first_auto_slot);
    for (std::size_t size = 0; size < 16; ++size) {
        SCOPED_TRACE(std::to_string(size) + " bytes");
        // An exact-size copy, so that a read past its end is caught.
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(size));
        checkpoint_t out;
        EXPECT_FALSE(ReadCheckpoint(cut, out, nullptr));
        // In the ring the slot is read at every automatic save, loaded or not.
        forget_slots();
        put_slot(first_auto_slot + 3, cut);
        EXPECT_EQ(find_last_auto_slot(), -1);
        EXPECT_EQ(SaveCheckpoint("", nullptr), first_auto_slot);
        EXPECT_FALSE(LoadGameData(first_auto_slot + 3));
    }
    EXPECT_EQ(running(), "short");
}

TEST_F(Checkpoints, TheRingIsOrderedBySequencesThatADamagedSlotCannotWin)
{
    enter("seq", "");
    frame();
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(SaveCheckpoint("", nullptr), first_auto_slot + i);
    // The oldest slot's sequence (bytes 12 to 15) turns huge.
    auto bad = slot_bytes(first_auto_slot);
    bad[15] ^= 0x40;
    put_slot(first_auto_slot, bad);
    EXPECT_EQ(find_last_auto_slot(), first_auto_slot + 2) << "the newest is still the newest";
    EXPECT_EQ(SaveCheckpoint("", nullptr), first_auto_slot + 3) << "the next save overwrites no newer one";

    // A save from a build before the checksum ranks below every checked one.
    checkpoint_t old;
    old.sequence = 1000;
    old.script = "script\\seq.scb";
    old.label = "top";
    put_slot(first_auto_slot + 5, first_version_bytes(old));
    EXPECT_EQ(find_last_auto_slot(), first_auto_slot + 3);
    forget_slots();
    put_slot(first_auto_slot + 5, first_version_bytes(old));
    EXPECT_EQ(find_last_auto_slot(), first_auto_slot + 5) << "it is still a save to load";
    EXPECT_EQ(SaveCheckpoint("", nullptr), first_auto_slot + 6);
    checkpoint_t next;
    ASSERT_TRUE(ReadCheckpoint(slot_bytes(first_auto_slot + 6), next, nullptr));
    EXPECT_EQ(next.sequence, 1001u);
}

TEST_F(Checkpoints, ADamagedNewestSaveIsNamedAndTheNewestIntactOneLoads)
{
    write_script("nw", "Script(\"nw\", {\n"
                       "top = function() _LoadGameData(-1, false) while true do wait() end end })\n");
    enter("older", "");
    frame();
    ASSERT_EQ(SaveCheckpoint("", nullptr), first_auto_slot);
    ASSERT_EQ(SaveCheckpoint("", nullptr), first_auto_slot + 1);
    auto bad = slot_bytes(first_auto_slot + 1);
    bad[bad.size() - 1] ^= 1;
    put_slot(first_auto_slot + 1, bad);

    const std::size_t before = printed().size();
    ASSERT_EQ(ExecScriptLabel(path_of("nw").c_str(), "top"), 1);
    ASSERT_TRUE(RunScript());
    EXPECT_EQ(requested_game_load(), first_auto_slot);
    EXPECT_NE(printed().find("_LoadGameData: warning: the newest automatic save, slot 101, is damaged; loading slot "
                             "100, the newest intact one",
                             before),
              std::string::npos)
        << printed().substr(before);
    RequestGameLoad(-1);

    // With nothing intact the load is refused, and says why.
    forget_slots();
    put_slot(first_auto_slot + 4, bad);
    run("_LoadGameData(-1, false)");
    EXPECT_EQ(requested_game_load(), -1);
    EXPECT_NE(printed().find("automatic save slot 104 is damaged, and no other is intact"), std::string::npos);
}

TEST_F(Checkpoints, ALoadThatCannotGoThroughLeavesTheRunningGameAlone)
{
    bool records_fit = true;
    int record_loads = 0;
    records_io.on_save = [](std::vector<std::uint8_t>& out) { return out = {1, 2, 3}, true; };
    records_io.on_load = [&](std::span<const std::uint8_t>) { return ++record_loads, true; };
    records_io.on_check = [&](std::span<const std::uint8_t>) { return records_fit; };
    install_records();
    write_script("gone", "Script(\"gone\", { top = function() while true do wait() end end })\n");
    enter("stay", "");
    frame();
    ASSERT_TRUE(RunScript());
    ASSERT_EQ(ExecScriptLabel(path_of("gone").c_str(), "top"), 1);
    ASSERT_EQ(SaveCheckpoint("", nullptr), first_auto_slot);
    ASSERT_EQ(ExecScriptLabel(path_of("stay").c_str(), "top"), 1);
    set_script_variable("X", 9);

    records_fit = false;
    EXPECT_FALSE(LoadGameData(first_auto_slot)) << "records the game data would refuse";
    records_fit = true;
    std::filesystem::remove(platform::native_path(platform::wide_from_utf8(path_of("gone"))));
    EXPECT_FALSE(LoadGameData(first_auto_slot)) << "a script this data folder does not hold";
    EXPECT_NE(printed().find("resumes the script \"script\\gone.scb\", which this data folder does not hold"),
              std::string::npos);
    EXPECT_EQ(record_loads, 0);
    EXPECT_EQ(running(), "stay");
    EXPECT_EQ(get_script_variable("X"), 9u);
}

TEST_F(Checkpoints, SavesNameTheirScriptRelativeToTheDataFolder)
{
    write_script("moved", "Script(\"moved\", {\n"
                          "top = function() while true do wait() end end,\n"
                          "back = function() print('moved: back') while true do wait() end end })\n");
    ASSERT_EQ(ExecScriptLabel(path_of("moved").c_str(), "top"), 1);
    frame();
    ASSERT_EQ(SaveCheckpoint("", "back"), first_auto_slot);
    const auto saved = slot_bytes(first_auto_slot);

    // The same game in another data folder.
    const std::string other = testing_env::make_temp_dir("other_install");
    std::filesystem::create_directories(other + "/script");
    std::filesystem::copy_file(platform::native_path(platform::wide_from_utf8(path_of("moved"))),
                               other + "/script/moved.scb");
    halvex::paths::set_program_folder(platform::wide_from_utf8(other));
    std::size_t before = printed().size();
    ASSERT_TRUE(LoadGameData(first_auto_slot));
    frame();
    EXPECT_NE(printed().find("moved: back", before), std::string::npos) << printed().substr(before);

    // A save of an earlier build holds the absolute path of the install that wrote it.
    checkpoint_t c;
    ASSERT_TRUE(ReadCheckpoint(saved, c, nullptr));
    const struct {
        const char* stored;
        bool loads;
    } cases[] = {
        {"/home/someone/game/build/release/bin\\script\\moved.scb", true},
        {"C:\\Games\\Vellory\\SCRIPT\\moved.scb", true},
        {"/home/someone/game/moved.scb", false},
        {"/home/someone/script\\..\\..\\moved.scb", false},
        {"script\\..\\script\\moved.scb", false},
        {"data\\moved.scb", false},
        {"script\\absent.scb", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.stored);
        c.script = k.stored;
        put_slot(first_auto_slot, first_version_bytes(c));
        before = printed().size();
        EXPECT_EQ(LoadGameData(first_auto_slot), k.loads) << printed().substr(before);
        if (k.loads) {
            EXPECT_NE(printed().find("it is taken as \"script\\moved.scb\" of this data folder", before),
                      std::string::npos);
            frame();
            EXPECT_NE(printed().find("moved: back", before), std::string::npos);
        } else {
            EXPECT_NE(printed().find("error: LoadGameData: slot 100", before), std::string::npos);
            EXPECT_EQ(running(), "moved") << "the game that ran goes on";
        }
    }
}

TEST_F(Checkpoints, OnlyTheBottomScriptMakesASavePointAndItsFlagSaysWhetherToWrite)
{
    write_script("inner", "Script(\"inner\", { top = function()\n"
                          "_save('nested', 'here', true) print('inner: past its save') end })\n");
    record_choice(1, 7);
    page_counter = 4;
    enter("outer", "call('inner', 'top')");
    frame();
    ASSERT_NE(printed().find("inner: past its save"), std::string::npos);
    EXPECT_NE(printed().find("Save: warning. save nest(2) \"inner\" [top]\r\n"
                             "                     caller \"outer\" [top]"),
              std::string::npos)
        << printed();
    EXPECT_EQ(find_last_auto_slot(), -1) << "no save point, no save";
    EXPECT_EQ(page_counter, 4) << "the page count still runs from the last save point";
    EXPECT_EQ(choice_log().records.size(), 1u);

    // At the bottom of the stack: the counter, the choices and the label mark start afresh;
    // the flag says whether the checkpoint also goes into the ring, and SaveEnable whether
    // there is a checkpoint at all.
    const struct {
        const char* call;
        bool save_enable;
        int slot;
        bool unlabelled;
    } cases[] = {
        {"_save('cap', 'there', false)", true, -1, false},
        {"_save('cap', '', true)", true, first_auto_slot, true},
        {"_save('cap', 'there', true)", false, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        forget_slots();
        record_choice(1, 7);
        page_counter = 4;
        save_point_label_mark() = !c.unlabelled;
        scenario().flags[SaveEnable] = c.save_enable ? 1 : 0;
        ASSERT_EQ(script_host()->entries.size(), 1u) << "the called script returned";
        run(c.call);
        EXPECT_EQ(page_counter, 0);
        EXPECT_TRUE(choice_log().records.empty());
        EXPECT_EQ(save_point_label_mark(), c.unlabelled);
        EXPECT_EQ(find_last_auto_slot(), c.slot);
    }
    EXPECT_EQ(last_checkpoint().label, "top") << "a save point without a label keeps the entry's own";
    EXPECT_EQ(last_checkpoint().caption, "cap");
    scenario().flags[SaveEnable] = 1;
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
