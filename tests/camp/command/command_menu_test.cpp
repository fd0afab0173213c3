// The facility command menu: every facility's rows in and out of the dungeon, a grey row's
// refusal and empty balloon, what the commands open, save and load in a script's camp and
// outside it, and the suspend with its interrupt save and the way back to the scripts.
#include "../bag/item_menu_fixture.h"
#include "../viewer/balloon_probe.h"
#include "app/main_window.h"
#include "base/path.h"
#include "battle/system/system.h"
#include "camp/command/command_menu.h"
#include "camp/config/config_menu.h"
#include "camp/entry/entry.h"
#include "camp/facility/facilities.h"
#include "camp/record/record_menu.h"
#include "camp/tools/tool_menus.h"
#include "platform/win32/file.h"
#include "platform/window/window.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/functions/system_menus.h"
#include "script/process/checkpoint.h"
#include "script/scenario/scenario_state.h"
#include "script/variables/script_variables.h"
#include "testing/temp_env.h"

#include <functional>
#include <optional>

using namespace camp_test;

namespace {

constexpr std::uint32_t own_c = command_colour::own, white_c = command_colour::common,
                        grey_c = command_colour::disabled;

// What the command menu asks of the save data.
struct recorded_saves_t final : script::saves_t {
    int save_checkpoint(const char* caption, const char* label, bool write) override
    {
        checkpoints.push_back(std::string(caption ? caption : "(null)") + "|" + (label ? label : "(null)") +
                              (write ? "|write" : ""));
        return 0;
    }
    int save_interrupt(const char* caption, const char* label) override
    {
        interrupts.push_back(std::string(caption) + "|" + label);
        return interrupt_result;
    }
    std::string save_failed_text() override { return "could not save"; }
    int load_slot(int, bool) override { return 1; }
    int load_newest_auto_save(const char*, bool) override { return -1; }
    int newest_auto_slot() override { return -1; }
    bool slot_used(int) override { return false; }
    std::vector<std::string> save_header_lines() override { return {}; }
    bool update_global_game_data(const char*) override { return true; }
    void forget_checkpoints() override {}

    std::vector<std::string> checkpoints, interrupts;
    int interrupt_result = 0;
};

struct slot_menus_t final : script::system_menus_t {
    bool open_save_menu(bool standalone, bool option) override
    {
        calls.push_back(std::string("save") + (standalone ? " standalone" : "") + (option ? " option" : ""));
        return opens;
    }
    bool open_load_menu(bool standalone) override
    {
        calls.push_back(std::string("load") + (standalone ? " standalone" : ""));
        return opens;
    }
    bool open_import_menu() override { return false; }
    void open_settings(int) override {}
    std::string import_folder(const std::optional<std::string>&) override { return ""; }
    bool load_import(const script::import_request_t&) override { return false; }
    void reset_import() override {}
    std::vector<std::string> calls;
    bool opens = true;
};

// The dungeon as the camp facility's list reads it.
struct command_dungeon_io_t : fake_io_t {
    bool game_mode_flag() override { return restricted; }
    bool save_allowed() override { return can_save; }
    bool restricted = false, can_save = true;
};

class CampCommandMenu : public item_menu_fixture {
protected:
    void SetUp() override
    {
        item_menu_fixture::SetUp();
        boxes.on_ask = [this](system_t&, const std::string& question, const std::string& caption,
                              std::function<void(bool)> answer) {
            asked.push_back(question + "|" + caption);
            this->answer = std::move(answer);
        };
        boxes.on_notice = [this](system_t&, const std::string& text, std::function<void()> on_close) {
            notices.push_back(text);
            close_notice = std::move(on_close);
        };
        platform::window::reset_queue();
        // A program folder without scripts: the suspend finds no "battle" script.
        paths::set_program_folder(platform::wide_from_utf8(testing_env::make_temp_dir("camp_command")));
        script::set_saves(&saves);
        script::set_system_menus(&slot_menus);
        set_system_flags(false, false);
        battle::checkpoint_pending = false;
        texts.set(0, 0, {"", "", "", "Not a command"});
        texts.set(0, 34, {"Suspended"});
        texts.set(0, 45, {"Suspend and go back to the title?"});
        texts.set(0, 46, {"Suspend"});
        texts.set(0, 47, {"Suspended. Back to the title."});
        texts.set(0, 54, {"Switch", "Play the other one", "", "Nobody to switch to"});
        texts.set(0, 62, {"Entrust", "Leave what you carry"});
    }
    void TearDown() override
    {
        if (battle::current_battle()) battle::btl_release();
        DestroyScriptHost(); // the suspend's way back made it
        answer = nullptr;
        close_notice = nullptr;
        script::set_saves(nullptr);
        script::set_system_menus(nullptr);
        set_system_flags(false, false);
        battle::checkpoint_pending = false;
        data::set_signed_variable(7, 0);
        platform::window::reset_queue();
        EraseScriptVariable("Result");
        item_menu_fixture::TearDown();
    }
    static void set_system_flags(bool load, bool save)
    {
        script::ScriptCmdSetSystemFlag(0, load);
        script::ScriptCmdSetSystemFlag(1, save);
    }
    std::shared_ptr<command_menu_t> open(const std::shared_ptr<facilitator_t>& made, std::shared_ptr<fake_io_t> with)
    {
        EXPECT_EQ(camp::start_camp(with, made), 1);
        return top<command_menu_t>();
    }
    std::shared_ptr<command_menu_t> open(const std::shared_ptr<facilitator_t>& made, bool dungeon = false)
    {
        io->dungeon = dungeon;
        return open(made, io);
    }
    bool choose(command_menu_t& menu, const any::CAny& value)
    {
        inputter::state_t state;
        state.accepts_input = 1;
        menu.on_decide(state, nullptr, value, false);
        return !state.accepts_input;
    }
    bool choose(command_menu_t& menu, std::int64_t value) { return choose(menu, any::CAny(value)); }
    static menu2::CMenu2Item* row_of(widget::menu::menu_t& widget, std::int64_t wanted)
    {
        menu2::CMenu2Item* found = nullptr;
        widget.for_each_row([&](any::CAny& v, menu2::CMenu2Item& row, menu2::CMenu2Item*) {
            if (v.tag() == any::CAny::tag_int64 && v.int64_value() == wanted) found = &row;
            return !found;
        });
        return found;
    }
    static int posted_restarts()
    {
        int count = 0;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message == WM_COMMAND && msg.wParam == app::command_restart_script) ++count;
        return count;
    }
    // The camp over a running dungeon whose checkpoints resume at `label`.
    void start_run(const std::string& label)
    {
        battle::btl_initialize(true, false);
        ASSERT_TRUE(battle::current_battle());
        battle::current_battle()->checkpoint_caption = label;
    }

    recorded_saves_t saves;
    slot_menus_t slot_menus;
    std::vector<std::string> asked;
    std::function<void(bool)> answer;
    std::function<void()> close_notice;
};

using row_list_t = std::vector<std::pair<std::int64_t, std::uint32_t>>;

row_list_t command_rows_of(widget::menu::menu_t& widget)
{
    row_list_t out;
    widget.for_each_row([&](any::CAny& value, menu2::CMenu2Item& item, menu2::CMenu2Item*) {
        out.emplace_back(value.int64_value(), item.colours[0]);
        return true;
    });
    return out;
}

TEST_F(CampCommandMenu, EveryFacilityListsItsCommandsInTheDungeonAndOutWithOneOrSeveralPlayers)
{
    struct case_t {
        const char* name;
        std::function<std::shared_ptr<facilitator_t>()> make;
        row_list_t rows; // with several players, outside the dungeon
    };
    const case_t cases[] = {
        {"shop",
         [] { return shop_create(0, {}); },
         {{60, own_c}, {61, own_c}, {49, white_c}, {54, white_c}, {58, white_c}}},
        {"exchange shop",
         [] { return shop_create(1, {}); },
         {{68, own_c}, {49, white_c}, {54, white_c}, {58, white_c}}},
        {"second exchange shop",
         [] { return shop_create(2, {}); },
         {{68, own_c}, {49, white_c}, {54, white_c}, {58, white_c}}},
        {"refinery",
         [] { return std::make_shared<refinery_t>(); },
         {{59, own_c}, {61, own_c}, {49, white_c}, {54, white_c}, {58, white_c}}},
        {"storage",
         [] { return std::make_shared<storage_t>(); },
         {{62, own_c}, {63, own_c}, {49, white_c}, {54, white_c}, {58, white_c}}},
        {"delivery",
         [] { return std::make_shared<delivery_t>(); },
         {{64, own_c}, {49, white_c}, {54, white_c}, {58, white_c}}},
        {"barn",
         [] { return std::make_shared<barn_t>(); },
         {{69, own_c}, {74, own_c}, {81, own_c}, {100, white_c}, {58, white_c}}},
        {"camp",
         [] { return camp_create(0); },
         {{48, white_c}, {54, white_c}, {89, white_c}, {56, white_c}, {55, white_c}, {58, white_c}}},
    };
    set_system_flags(true, true);
    for (const case_t& c : cases)
        for (const bool dungeon : {false, true})
            for (const bool several : {true, false}) {
                if (std::string(c.name) == "camp" && dungeon) continue; // its own list below
                SCOPED_TRACE(std::string(c.name) + (dungeon ? " in the dungeon" : "") + (several ? "" : ", alone"));
                data::game_records().exist.edit() = several ? data::id_set_t{10, 20} : data::id_set_t{10};
                row_list_t expected;
                for (auto [id, colour] : c.rows) {
                    if (dungeon && id == 58) continue;
                    if (!several && id == 54)
                        expected.emplace_back(-54, grey_c);
                    else
                        expected.emplace_back(id, colour);
                }
                const auto menu = open(c.make(), dungeon);
                ASSERT_TRUE(menu && menu->widget);
                EXPECT_EQ(command_rows_of(*menu->widget), expected);
                EXPECT_EQ(menu->widget->button() != nullptr, dungeon) << "leaving is the close button in the dungeon";
                menu->close_all();
                run_camp_frame();
                release_immediate_process();
            }
}

TEST_F(CampCommandMenu, TheDungeonsCampOffersSaveOrSuspendAndGreysWhatTheDungeonForbids)
{
    struct case_t {
        const char* name;
        bool saving, restricted, can_save, underfoot;
        std::vector<std::int64_t> values; // every enabled row white, every disabled one grey
    };
    const case_t cases[] = {
        {"the scenario forbids saving: suspend", false, false, true, false, {48, -50, 51, 54, 52, 80, 89, 57}},
        {"saving allowed, the dungeon refuses, something underfoot",
         true,
         true,
         false,
         true,
         {48, 50, 51, 54, -52, -80, 89, -56}},
        {"the dungeon refuses the suspend too", false, false, false, false, {48, -50, 51, 54, 52, 80, 89, -57}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        set_system_flags(false, c.saving);
        auto dungeon = std::make_shared<command_dungeon_io_t>();
        dungeon->dungeon = true;
        dungeon->restricted = c.restricted;
        dungeon->can_save = c.can_save;
        if (c.underfoot) dungeon->underfoot.items = {entry(0x21000001, 1)};
        const auto menu = open(camp_create(1), dungeon);
        ASSERT_TRUE(menu && menu->widget);
        row_list_t rows;
        for (const std::int64_t value : c.values)
            rows.emplace_back(value, value < 0 ? grey_c : white_c);
        EXPECT_EQ(command_rows_of(*menu->widget), rows);
        EXPECT_NE(menu->widget->button(), nullptr);
        menu->close_all();
        run_camp_frame();
        release_immediate_process();
    }
}

TEST_F(CampCommandMenu, AGreyRowIsRefusedWithItsOwnTextAndItsBalloonIsEmpty)
{
    data::game_records().exist.edit() = {10};
    const auto menu = open(std::make_shared<storage_t>());
    ASSERT_TRUE(menu && menu->widget);
    system_t* camp = running_system();
    ASSERT_TRUE(camp && camp->balloon_viewer);

    EXPECT_FALSE(choose(*menu, -54)) << "a refusal leaves the input";
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"});
    EXPECT_EQ(notices, std::vector<std::string>{"Nobody to switch to"});
    EXPECT_FALSE(choose(*menu, any::CAny()));
    EXPECT_EQ(notices.back(), "Not a command") << "a row without a number is refused as command 0";
    EXPECT_TRUE(menu->attached());

    description_list_t held;
    menu->on_focus(row_of(*menu->widget, 62), held);
    EXPECT_EQ(balloon_probe::texts(*camp->balloon_viewer),
              (std::vector<std::string>{"Entrust", "Leave what you carry"}));
    held.clear();
    menu->on_focus(row_of(*menu->widget, -54), held);
    EXPECT_TRUE(balloon_probe::texts(*camp->balloon_viewer).empty())
        << "a grey row's balloon is empty, not the command's help";

    sounds.clear();
    EXPECT_FALSE(choose(*menu, 53));
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"}) << "a command no facility acts on";
    EXPECT_EQ(notices.size(), 2u) << "and no notice for it";
}

TEST_F(CampCommandMenu, TheToolCommandsOpenTheirListsForTheirOwnTools)
{
    // The id a list was opened for: its tool's, or the summoning skill's.
    const auto tool_of = [](itemlike_plugin_t* plugin) -> std::int32_t {
        if (auto* tool = dynamic_cast<tool_plugin_t*>(plugin)) return tool->tool.key();
        if (auto* summon = dynamic_cast<summon2_menu_t::plugin_t*>(plugin)) return summon->key;
        return 0;
    };
    struct case_t {
        std::int32_t command;
        std::int32_t tool;
        std::function<bool(itemlike_plugin_t*)> is_kind;
    };
    const case_t cases[] = {
        {command_id::appraise, command_tool::appraise,
         [](itemlike_plugin_t* p) { return dynamic_cast<appraise_menu_t::plugin_t*>(p) != nullptr; }},
        {command_id::transfer, command_tool::transfer,
         [](itemlike_plugin_t* p) { return dynamic_cast<transfer_menu_t::plugin_t*>(p) != nullptr; }},
        {command_id::summon, command_tool::summon,
         [](itemlike_plugin_t* p) { return dynamic_cast<summon2_menu_t::plugin_t*>(p) != nullptr; }},
    };
    const auto menu = open(camp_create(0));
    ASSERT_TRUE(menu);
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.command);
        sounds.clear();
        ASSERT_TRUE(choose(*menu, c.command));
        const auto list = top<itemlike_menu_t>();
        ASSERT_TRUE(list);
        EXPECT_TRUE(c.is_kind(list->plugin.get()));
        EXPECT_EQ(tool_of(list->plugin.get()), c.tool);
        EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
        list->kill();
    }
}

TEST_F(CampCommandMenu, TheConfigurationAndTheRecordsOpenAboveTheList)
{
    const auto camp_menu = open(camp_create(0));
    ASSERT_TRUE(camp_menu);
    EXPECT_TRUE(choose(*camp_menu, command_id::configuration));
    EXPECT_TRUE(top<config_menu_t>());
    EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
    camp_menu->close_all();
    run_camp_frame();
    release_immediate_process();

    sounds.clear();
    const auto barn = open(std::make_shared<barn_t>());
    ASSERT_TRUE(barn);
    const bool opened = choose(*barn, command_id::records);
    EXPECT_EQ(opened, bool(top<record_menu_t>()));
    EXPECT_EQ(sounds, opened ? std::vector<std::string>{"se001"} : std::vector<std::string>{})
        << "a record menu without rows is refused without a sound";
}

TEST_F(CampCommandMenu, SwitchingAndLeaving)
{
    auto menu = open(std::make_shared<delivery_t>());
    ASSERT_TRUE(menu);
    EXPECT_TRUE(choose(*menu, 54));
    EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
    EXPECT_EQ(data::signed_variable_at(data::active_player), 20);
    data::game_records().exist.edit() = {20};
    EXPECT_FALSE(choose(*menu, 54)) << "the only player";
    EXPECT_EQ(sounds.back(), "se003");

    EXPECT_TRUE(choose(*menu, 58));
    EXPECT_EQ(sounds.back(), "se002");
    EXPECT_FALSE(menu->attached());
    menu.reset();
    run_camp_frame();
    EXPECT_EQ(camp_body(), nullptr) << "leaving the command list ends the camp";
}

TEST_F(CampCommandMenu, SaveTakesTheCheckpointItMayAndClearsTheDueFlagBeforeTheSlotMenuOpens)
{
    struct case_t {
        const char* name;
        bool run, save_disabled, saving;
        std::vector<std::string> checkpoints;
    };
    const case_t cases[] = {
        {"no run, saving allowed: the records only", false, false, true, {"(null)|(null)"}},
        {"no run, saving forbidden: nothing", false, false, false, {}},
        {"a run with saving allowed resumes at its label", true, false, true, {"*|Echo Cave"}},
        {"a run while the scenario forbids saving: the records only", true, false, false, {"(null)|(null)"}},
        {"a run that may not save: nothing", true, true, true, {}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        saves.checkpoints.clear();
        slot_menus.calls.clear();
        set_system_flags(false, c.saving);
        if (c.run) {
            start_run("Echo Cave");
            battle::current_battle()->save_disabled = c.save_disabled;
        }
        battle::checkpoint_pending = true;
        const auto menu = open(camp_create(1), true);
        ASSERT_TRUE(menu);
        EXPECT_TRUE(choose(*menu, 56));
        EXPECT_EQ(saves.checkpoints, c.checkpoints);
        EXPECT_FALSE(battle::checkpoint_pending) << "cleared whether or not a checkpoint was taken";
        EXPECT_EQ(slot_menus.calls, std::vector<std::string>{"save"});
        EXPECT_TRUE(menu->attached()) << "the camp stays under the slot menu";
        menu->close_all();
        run_camp_frame();
        release_immediate_process();
        if (c.run) battle::btl_release();
    }

    const auto menu = open(camp_create(1), true);
    ASSERT_TRUE(menu);
    sounds.clear();
    EXPECT_TRUE(choose(*menu, 55));
    slot_menus.opens = false;
    EXPECT_FALSE(choose(*menu, 55));
    EXPECT_EQ(slot_menus.calls, (std::vector<std::string>{"save", "load", "load"}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"se001", "se003"})) << "a refused slot menu sounds so";
}

TEST_F(CampCommandMenu, AScriptsCampLeavesSaveAndLoadToTheScriptWithItsResult)
{
    set_system_flags(true, true);
    for (const auto& [command, result] : {std::pair{56, 1u}, std::pair{55, 2u}}) {
        SCOPED_TRACE(command);
        auto menu = open(camp_create(0));
        ASSERT_TRUE(menu);
        EXPECT_TRUE(choose(*menu, command));
        EXPECT_TRUE(slot_menus.calls.empty()) << "no slot menu of the camp's own";
        EXPECT_FALSE(menu->attached()) << "every camp menu closed";
        menu.reset();
        run_camp_frame();
        EXPECT_EQ(camp_body(), nullptr);
        EXPECT_EQ(get_script_variable("Result"), result);
    }
}

TEST_F(CampCommandMenu, SuspendingAsksThenSavesTheRunAndReturnsThroughTheNotice)
{
    start_run("Echo Cave");
    battle::checkpoint_pending = true;
    const auto menu = open(camp_create(1), true);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(choose(*menu, 57));
    EXPECT_EQ(asked, std::vector<std::string>{"Suspend and go back to the title?|Suspend"});
    ASSERT_TRUE(answer);
    answer(false);
    EXPECT_TRUE(notices.empty() && saves.interrupts.empty()) << "no: the camp stays as it was";

    answer(true);
    // Variable 7 names no floor here: the caption without a floor name.
    EXPECT_EQ(saves.interrupts, std::vector<std::string>{"Suspended|Echo Cave"});
    EXPECT_FALSE(battle::checkpoint_pending);
    EXPECT_EQ(notices, std::vector<std::string>{"Suspended. Back to the title."});
    EXPECT_EQ(posted_restarts(), 0) << "nothing happens before the notice closes";
    ASSERT_TRUE(close_notice);
    if (script_host()) script_host()->entries.clear();
    close_notice();
    EXPECT_FALSE(menu->attached()) << "every menu closed";
    EXPECT_EQ(posted_restarts(), 1) << "no script takes it: the restart";
    close_notice();
    EXPECT_EQ(posted_restarts(), 0) << "the way back runs once";
}

TEST_F(CampCommandMenu, AnInterruptSaveThatFailsKeepsThePlayerInTheCamp)
{
    start_run("Echo Cave");
    battle::checkpoint_pending = true;
    saves.interrupt_result = 2;
    const auto menu = open(camp_create(1), true);
    ASSERT_TRUE(menu);
    choose(*menu, 57);
    ASSERT_TRUE(answer);
    answer(true);
    EXPECT_EQ(saves.interrupts.size(), 1u);
    EXPECT_EQ(notices, std::vector<std::string>{"could not save"}) << "the save's failure, not the way to the title";
    if (close_notice) close_notice();
    EXPECT_TRUE(menu->attached()) << "the run goes on";
    EXPECT_EQ(posted_restarts(), 0);
    EXPECT_TRUE(battle::checkpoint_pending) << "nothing was saved";

    // A run that may not save writes nothing and leaves at once.
    notices.clear();
    battle::current_battle()->save_disabled = true;
    answer(true);
    EXPECT_EQ(saves.interrupts.size(), 1u);
    EXPECT_EQ(notices, std::vector<std::string>{"Suspended. Back to the title."});
}

TEST_F(CampCommandMenu, TheInterruptCaptionFillsOnlyAConversionThatFitsTheFloorName)
{
    struct case_t {
        const char* name;
        const char* text_156;
        const char* floor;
        std::string caption;
    };
    const case_t cases[] = {
        {"the name filled in", "%sで中断", "ECHO 3F", "ECHO 3Fで中断"},
        {"a number conversion stays as written", "%d階で中断", "ECHO 3F", "%d階で中断"},
        {"two names for one argument stay as written", "%s %s", "ECHO 3F", "%s %s"},
        {"no name: text 34", "%sで中断", "", "Suspended"},
        {"no floor at all: text 34", "%sで中断", nullptr, "Suspended"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        texts.set(0, 156, {c.text_156});
        EXPECT_EQ(interrupt_save_caption(c.floor), c.caption);
    }
}

TEST(CampReleaseCallback, ReleaseThenContinueDropsWhatItHoldsBeforeItContinues)
{
    release_then_continue_t empty({}, nullptr);
    empty(); // nothing to release, nothing to call

    auto held = std::make_shared<int>(1);
    std::weak_ptr<int> watch = held;
    bool released_first = false;
    release_then_continue_t callback({held}, [&] { released_first = watch.expired(); });
    release_then_continue_t copy = callback;
    held.reset();
    EXPECT_EQ(copy.held_count(), 1u) << "a copy holds its own references";
    callback();
    EXPECT_FALSE(released_first) << "the copy still holds it";
    copy();
    EXPECT_TRUE(released_first);
    EXPECT_EQ(copy.held_count(), 0u);
}

} // namespace
