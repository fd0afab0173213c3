// The sample dungeon run from the archive: the first floor made, populated and saved, the
// valets behind the player, a save loaded on the floor bringing that floor back, and the run
// moving on floor by floor once the main node lets each unplayed floor go. And the whole sample
// from "start", as the program enters it, up to the system tour's save point and load.
#include "app/application.h"
#include "app/main_window.h"
#include "base/archive/pak_directory.h"
#include "base/file.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/reset.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/main/main_node.h"
#include "battle/script/floor_functions.h"
#include "battle/script/script_families.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"
#include "menu/classic/menu.h"
#include "platform/input/dinput.h"
#include "platform/window/window.h"
#include "script/bindings/function_index.h"
#include "script/scenario_fixture.h"
#include "script/stage/links.h"
#include "system/save/game_save.h"
#include "system/save/slot_table.h"
#include "system/shell_hooks.h"
#include "testing/game_text.h"
#include "testing/recording_interface.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <utility>

namespace {

using namespace halvex::battle;

// A full load of a slot, as the window's load command makes it.
int load_slot(int slot)
{
    return halvex::system::LoadGameData(false, halvex::system::load_command(slot), false, 0);
}

class DungeonRun : public scenario_window_fixture {
protected:
    void SetUp() override
    {
        // The data and battle functions join the script host when it is made, during the set-up.
        halvex::data::register_with_script_engine();
        halvex::battle::register_with_script_engine();
        scenario_window_fixture::SetUp();
        // The battle's input waits for the program's window in the foreground.
        halvex::app::main_window = platform::window::create_main_window(
            "dungeon", 1280, 720, halvex::app::main_window_proc, platform::window::mode_t::hidden);
        ASSERT_TRUE(halvex::app::main_window);
        namespace fs = std::filesystem;
        const std::string built = testing_env::binary_dir() + "/data/";
        fs::create_directories(dir_ + "/data");
        for (const char* folder : {"info", "floor"})
            for (const auto& entry : fs::directory_iterator(built + folder))
                if (entry.path().extension() == ".dat")
                    fs::copy_file(entry.path(), dir_ + "/data/" + entry.path().filename().string(),
                                  fs::copy_options::overwrite_existing);
        fs::copy_file(built + "text/btText.dat", dir_ + "/data/btText.dat", fs::copy_options::overwrite_existing);
        fs::copy_file(built + "config/btConfig.dat", dir_ + "/data/btConfig.dat", fs::copy_options::overwrite_existing);
        fs::copy(testing_env::source_dir() + "/data/field", dir_ + "/field",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        halvex::data::reset_game_globals();
        for (int slot = halvex::system::first_auto_slot; slot < halvex::system::auto_slot_end; ++slot)
            DeleteFileW(halvex::system::slot_file_path(user_kind::save, slot).c_str());
        halvex::system::install_save_seams();
    }
    void TearDown() override
    {
        battle_process().release();
        halvex::system::remove_save_seams();
        halvex::data::reset_game_globals();
        if (halvex::app::main_window) DestroyWindow(halvex::app::main_window);
        halvex::app::main_window = nullptr;
        scenario_window_fixture::TearDown();
    }
    // Runs frames until the log holds `text` after `from`; false after `limit` frames.
    bool run_until(const std::string& text, std::size_t from = 0, int limit = 2000)
    {
        for (int i = 0; i < limit; ++i) {
            if (printed().find(text, from) != std::string::npos) return true;
            frame();
        }
        return false;
    }
    // Runs frames until the current floor's main loop exists; null after `limit` frames.
    std::shared_ptr<main_t> wait_for_main_loop(int limit = 2000)
    {
        for (int i = 0; i < limit; ++i) {
            if (const auto b = current_battle())
                if (auto loop = b->main.lock()) return loop;
            frame();
        }
        return nullptr;
    }
    // Where every unit of the current floor stands, with its race.
    static std::set<std::pair<std::int32_t, unit::rect_t>> population()
    {
        std::set<std::pair<std::int32_t, unit::rect_t>> units;
        if (const auto b = current_battle())
            for (const auto& [id, u] : b->units)
                if (u) units.insert({u->race->key(), u->area()});
        return units;
    }
};

// The walk before the run: a narration page per floor, by the floor's name and number (floor
// 13 has its rest phase before the boss).
TEST_F(DungeonRun, TheWalkNarratesEachFloorThenRuns)
{
    ASSERT_EQ(ExecScriptLabel(path_of("dungeon-walk").c_str(), "top"), 1) << "the sample script from the archive";
    frame();
    const auto& log = GetMessageLog().entries;
    for (int page = 0; page < 5; ++page) {
        click(); // the rest of the page at once
        frames(2);
        click(); // on to the next page
        frame();
    }
    std::vector<std::vector<std::string>> pages;
    for (const auto& entry : log) {
        EXPECT_EQ(entry.name, "") << "narration";
        pages.push_back(entry.msg);
    }
    const auto cp932 = [](const char* utf8) { return testing_env::cp932(utf8); };
    EXPECT_EQ(pages, (std::vector<std::vector<std::string>>{
                         {cp932("こだまの洞窟 1Fに着いた。"), cp932("ここは1番目の階だ。")},
                         {cp932("こだまの洞窟 2Fに着いた。"), cp932("ここは2番目の階だ。")},
                         {cp932("こだまの洞窟 3F 休憩所に着いた。"), cp932("ここは3番目の階だ。")},
                         {cp932("こだまの洞窟 3F ボスの間に着いた。"), cp932("ここは3番目の階だ。")},
                         {cp932("こだまの洞窟 4Fに着いた。"), cp932("ここは4番目の階だ。")},
                     }));
    EXPECT_TRUE(run_until("dungeon-run: top")) << printed();
}

TEST_F(DungeonRun, TheFloorIsMadeSavedAndALoadBringsItBack)
{
    ASSERT_EQ(ExecScriptLabel(path_of("dungeon-run").c_str(), "top"), 1) << "the sample script from the archive";
    ASSERT_TRUE(run_until("dungeon-run: made floor\t11")) << printed();
    const auto b = current_battle();
    ASSERT_TRUE(b);
    EXPECT_GT(b->units.size(), 2u) << "enemies joined the player and the valet";

    // The valets stand behind the player, each beside the one before it.
    std::shared_ptr<unit::unit_t> ahead = b->get_player_unit();
    ASSERT_TRUE(ahead);
    std::size_t valets = 0;
    b->party().walk_valets([&](const std::shared_ptr<unit::unit_t>& valet) {
        const auto a = ahead->area(), v = valet->area();
        EXPECT_LE(std::max(std::abs(v[0] - a[0]), std::abs(v[1] - a[1])), 1) << "valet " << valet->race->key();
        ahead = valet;
        ++valets;
        return false;
    });
    EXPECT_EQ(valets, 1u) << "the sample valet came along";

    frames(5);
    const int slot = halvex::system::find_last_auto_slot();
    ASSERT_TRUE(halvex::system::slot_entry(slot).used) << "the floor saved itself";
    ASSERT_NE(current_battle(), nullptr);
    const auto saved = current_battle()->get_player_unit()->area();

    const std::size_t before = printed().size();
    ASSERT_EQ(load_slot(slot), halvex::system::saveload_done);
    ASSERT_TRUE(run_until("dungeon-run: restored floor\t11\ttrue", before)) << printed().substr(before);
    const auto restored = current_battle();
    ASSERT_TRUE(restored && restored->get_player_unit());
    EXPECT_EQ(restored->get_player_unit()->area(), saved) << "the player stands where the save found it";
    EXPECT_EQ(printed().find("dungeon-run: made floor", before), std::string::npos)
        << "the floor was rebuilt from the save, not made anew";
}

TEST_F(DungeonRun, TheRunMovesOnFloorByFloorAndALoadBringsALaterFloorBack)
{
    ASSERT_EQ(ExecScriptLabel(path_of("dungeon-run").c_str(), "top"), 1);
    ASSERT_TRUE(run_until("dungeon-run: made floor\t11")) << printed();
    const std::weak_ptr<system_t> first = current_battle();
    const auto first_units = population();
    const std::weak_ptr<main_t> loop = wait_for_main_loop();
    ASSERT_FALSE(loop.expired()) << "the opening played and made the main node";

    // While the player's turn waits the node holds the floor and the script stands still.
    frames(30);
    EXPECT_FALSE(loop.expired());
    EXPECT_EQ(printed().find("dungeon-run: next floor"), std::string::npos) << "the script waits for the floor";

    const std::size_t before = printed().size();
    ASSERT_TRUE(run_until("dungeon-run: made floor\t12", before)) << printed().substr(before);
    EXPECT_TRUE(loop.expired()) << "nobody played the floor, so the node let it go";
    EXPECT_NE(printed().find("dungeon-run: next floor\t12", before), std::string::npos);
    EXPECT_TRUE(first.expired()) << "the first floor was released";
    const auto b = current_battle();
    ASSERT_TRUE(b);
    EXPECT_EQ(halvex::data::signed_variable_at(7), 12);
    EXPECT_GT(b->units.size(), 2u) << "the second floor has its own enemies";
    EXPECT_NE(population(), first_units) << "a new population, not the first floor's";

    // A save of the second floor brings the second floor back.
    frames(5);
    const int slot = halvex::system::find_last_auto_slot();
    ASSERT_TRUE(halvex::system::slot_entry(slot).used);
    const auto saved = population();
    const std::size_t at_load = printed().size();
    ASSERT_EQ(load_slot(slot), halvex::system::saveload_done);
    ASSERT_TRUE(run_until("dungeon-run: restored floor\t12\ttrue", at_load)) << printed().substr(at_load);
    EXPECT_EQ(population(), saved) << "every unit stands where the save found it";
    EXPECT_EQ(printed().find("dungeon-run: made floor", at_load), std::string::npos);
}

// The defeat on a floor of the sample dungeon: the box names the fallen member and waits,
// either answer ends the floor, and the run goes no deeper.
TEST_F(DungeonRun, APartyThatFallsOnTheSampleDungeonIsToldSoAndTheAnswerEndsTheFloor)
{
    ASSERT_EQ(ExecScriptLabel(path_of("dungeon-run").c_str(), "top"), 1);
    ASSERT_TRUE(run_until("dungeon-run: made floor\t11")) << printed();
    const auto node = std::dynamic_pointer_cast<main_node_t>(wait_for_main_loop());
    ASSERT_TRUE(node);
    for (int i = 0; i < 600 && !node->player_turn; ++i)
        frame();
    ASSERT_TRUE(node->player_turn);
    const std::weak_ptr<system_t> floor_battle = current_battle();
    {
        const auto b = floor_battle.lock();
        const auto player = b->get_player_unit();
        b->units.erase(player->id);
        b->player_cache.reset();
        // What the player's fall records (result 3), as the defeat handling does.
        halvex::data::game_records().result.edit().result = 3;
    }
    frames(10);
    ASSERT_FALSE(floor_battle.expired());
    EXPECT_EQ(node->blocking_nodes.size(), 1u) << "the defeat box holds the floor";
    std::vector<std::string> shown;
    for (const auto* call : halvex::Interface::calls(floor_battle.lock()->interface->secondary_container))
        if (call->command == std::string("stand_in_box")) shown.push_back(call->text);
    const std::string name = bt_text_get(1, halvex::data::signed_variable_at(0)).str();
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(shown,
              std::vector<std::string>{testing_env::cp932("敗北\n") + name + testing_env::cp932("は倒れてしまった……")});

    frames(300);
    EXPECT_TRUE(node->attached()) << "the box waits for the player";
    press(DIK_ESCAPE);
    for (int i = 0; i < 600 && !floor_battle.expired(); ++i)
        frame();
    EXPECT_FALSE(node->attached());
    EXPECT_TRUE(floor_battle.expired()) << "the answer ended the floor";
    // The script went on at once and ended the run, which had no caller.
    EXPECT_NE(printed().find("dungeon-run: the party fell on floor\t11"), std::string::npos) << printed();
    EXPECT_NE(printed().find("dungeon-run: done after floor\t11"), std::string::npos);
    EXPECT_EQ(printed().find("dungeon-run: next floor"), std::string::npos) << "the run went no deeper";
    EXPECT_EQ(current_battle(), nullptr);
}

TEST_F(DungeonRun, TheRunEndsAfterTheDungeonsLastFloor)
{
    ASSERT_EQ(ExecScriptLabel(path_of("dungeon-run").c_str(), "top"), 1);
    // Floors 11 and 12, the rest and the boss phase of 13, and 14.
    for (int floor = 0; floor < 8 && printed().find("dungeon-run: done") == std::string::npos; ++floor) {
        ASSERT_TRUE(wait_for_main_loop()) << printed();
        // The floor ends and the script releases it.
        const std::weak_ptr<system_t> floor_battle = current_battle();
        for (int i = 0; i < 2000 && !floor_battle.expired(); ++i)
            frame();
    }
    ASSERT_TRUE(run_until("dungeon-run: done after floor\t14", 0, 200)) << printed();
    EXPECT_EQ(current_battle(), nullptr) << "no floor is left running";
    std::size_t made = 0;
    for (std::size_t at = printed().find("dungeon-run: made floor"); at != std::string::npos;
         at = printed().find("dungeon-run: made floor", at + 1))
        ++made;
    EXPECT_EQ(made, 5u) << printed();

    // The green fig given at the start ripened on the way and turned into a potion.
    const auto& bag = halvex::data::game_records().items.ensure_decoded().items;
    const auto holds = [&](std::int32_t id) {
        return std::any_of(bag.begin(), bag.end(), [&](const auto& item) { return item.id == id; });
    };
    EXPECT_FALSE(holds(0x2100001C));
    EXPECT_TRUE(holds(0x21000001));
}

TEST_F(DungeonRun, TheSampleFromStartSavesInTheTourAndItsLoadComesBackAtTheLabel)
{
    namespace script = halvex::script;
    script::install_script_functions(); // GetVar, _save, _LoadGameData …
    script::ResetScenario(true);
    ASSERT_EQ(ExecScriptLabel(path_of("start").c_str(), "new_game"), 1) << "as the title's new game enters it";
    LoadMenuFrames("frame.png");
    // A player who clicks through the pages, takes the choice with Return and cancels the
    // links with Escape.
    auto& keys = di_application().keyboard_state;
    auto& buttons = di_application().mouse_state.buttons;
    for (int i = 0; i < 6000 && printed().find("system-tour: loaded") == std::string::npos; ++i) {
        buttons[0] = !focused_menu() && i % 2 == 0 ? 0x80 : 0;
        keys[DIK_RETURN] = focused_menu() && i % 2 == 0 ? 0x80 : 0;
        if (script::link_state().active && i % 2 == 0) top_process()->Message(nullptr, WM_KEYDOWN, VK_ESCAPE, 0);
        UpdateMenus(1.0 / 60);
        frame();
        DrawMenus();
    }
    keys[DIK_RETURN] = buttons[0] = 0;
    ReleaseMenuFrames();
    const std::string log = printed();
    EXPECT_EQ(log.find("save nest"), std::string::npos) << "the save point was refused";
    const auto asked = log.find("system-tour: load asked, mark 2");
    ASSERT_NE(asked, std::string::npos) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_NE(log.find("system-tour: loaded, mark 1", asked), std::string::npos)
        << "the load came back at the label with the save point's variables";
    const int slot = halvex::system::find_last_auto_slot();
    ASSERT_EQ(slot, halvex::system::first_auto_slot);
    halvex::system::save_data_t saved;
    ASSERT_TRUE(halvex::system::read_save_file(halvex::system::slot_file_path(user_kind::save, slot).c_str(), saved));
    EXPECT_STREQ(saved.header.filename, "system-tour");
    EXPECT_STREQ(saved.header.label, "after_load");
    EXPECT_STREQ(saved.header.caption, "\x8D\x60\x82\xCC\x8F\xE0") << "the caption in the script's code page";
}

// A table the dungeon cannot run without, one record short: the reader refuses it whole with one
// line naming it and its sizes, and the dungeon does not start on an empty floor. Its start fails
// as a script error, the scene stops with a message and the program's main loop ends with a
// failure.
struct broken_table_t {
    const char* name;
    std::size_t record_size;
};

class DungeonRunWithABrokenTable : public DungeonRun, public ::testing::WithParamInterface<broken_table_t> {};

TEST_P(DungeonRunWithABrokenTable, TheStartFailsWithAMessageAndNoFloor)
{
    const broken_table_t table = GetParam();
    // The sample's table, one record short, in an archive mounted after the sample's, which wins.
    const halvex::file_buffer_t sample = halvex::load_file(ResourcePath(resource_path_table, 5, table.name));
    ASSERT_GT(sample.size(), 16u + table.record_size);
    const std::size_t whole = sample.size();
    const std::string bytes(reinterpret_cast<const char*>(sample.data()), whole - table.record_size);
    const std::string patch = dir_ + "/patch.pak";
    testing_env::write_file_bytes(patch,
                                  halvex::archive::build_pak({{std::string("data\\") + table.name + ".dat", bytes}}));
    ASSERT_TRUE(halvex::archive::mount(platform::wide_from_utf8(patch)));
    halvex::info::unload_info_tables();

    ASSERT_EQ(ExecScriptLabel(path_of("dungeon-run").c_str(), "top"), 1) << "the sample script from the archive";
    ASSERT_TRUE(run_until("vellory: error: the scene stopped", 0, 300)) << printed();
    const std::string log = printed();
    const std::string refused =
        " in " + std::to_string(whole) + " bytes, the file has " + std::to_string(bytes.size()) + ". \"";
    const std::size_t at = log.find(refused);
    ASSERT_NE(at, std::string::npos) << log;
    const std::size_t line_start = log.rfind('\n', at) + 1;
    const std::string line = log.substr(line_start, log.find('\n', at) - line_start);
    EXPECT_EQ(line.rfind("FldLoadFile: error: size mismatch: the header says ", 0), 0u) << line;
    EXPECT_NE(line.find(std::string("\\data\\") + table.name + ".dat\""), std::string::npos) << line;
    EXPECT_NE(log.find(std::string("_BTL_Initialize: the dungeon cannot start: its table \"") + table.name +
                       "\" is missing or damaged"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("dungeon-run: made floor"), std::string::npos) << "no floor was made";
    EXPECT_EQ(current_battle(), nullptr);
    EXPECT_EQ(halvex::app::main_loop(10), 1) << "the program ends with a failure";
}

INSTANTIATE_TEST_SUITE_P(TablesADungeonNeeds, DungeonRunWithABrokenTable,
                         ::testing::Values(broken_table_t{"btUnit", sizeof(halvex::info::unitinf_t)},
                                           broken_table_t{"btFloor", sizeof(halvex::info::floorinf_t)}),
                         [](const ::testing::TestParamInfo<broken_table_t>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
