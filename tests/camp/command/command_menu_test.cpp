// The least command menu: its rows from the facility's list, the commands it acts on, the
// question before leaving and the way back to the scripts.
#include "../system/camp_fixture.h"
#include "app/main_window.h"
#include "base/path.h"
#include "battle/text/bt_text.h"
#include "camp/command/command_menu.h"
#include "camp/entry/entry.h"
#include "camp/facility/facilities.h"
#include "platform/win32/file.h"
#include "platform/window/window.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/functions/system_menus.h"
#include "script/variables/script_variables.h"
#include "testing/temp_env.h"

using namespace camp_test;

namespace {

struct in_dungeon_io_t : camp_io_t {
    bool in_dungeon() override { return true; }
};

class CampCommandMenu : public camp_fixture {
protected:
    void SetUp() override
    {
        camp_fixture::SetUp();
        saved_boxes = command_boxes();
        command_boxes().ask = [this](system_t&, const std::string& question, const std::string& caption,
                                     std::function<void(bool)> answer) {
            asked.push_back(question + "|" + caption);
            this->answer = std::move(answer);
        };
        command_boxes().notice = [this](system_t&, const std::string& text, std::function<void()> on_close) {
            noticed.push_back(text);
            close_notice = std::move(on_close);
        };
        platform::window::reset_queue();
        // A program folder without scripts: leaving finds no "battle" script.
        paths::set_program_folder(platform::wide_from_utf8(testing_env::make_temp_dir("camp_command")));
    }
    void TearDown() override
    {
        DestroyScriptHost(); // the leave callback made it
        answer = nullptr;
        close_notice = nullptr;
        command_boxes() = saved_boxes;
        platform::window::reset_queue();
        EraseScriptVariable("Result");
        camp_fixture::TearDown();
    }
    std::shared_ptr<command_menu_t> open(const std::shared_ptr<facilitator_t>& facility,
                                         std::shared_ptr<io_t> io = std::make_shared<camp_io_t>())
    {
        EXPECT_EQ(camp::start_camp(io, facility), 1);
        for (auto it = menu_nodes_with_widget().rbegin(); it != menu_nodes_with_widget().rend(); ++it)
            if (auto menu = std::dynamic_pointer_cast<command_menu_t>(it->lock())) return menu;
        return nullptr;
    }
    static std::vector<std::int64_t> row_values(widget::menu::menu_t& widget)
    {
        std::vector<std::int64_t> values;
        for (int i = 0; i < widget.item_count(); ++i)
            values.push_back(widget.user_data_at(i)->int64_value());
        return values;
    }
    void decide(command_menu_t& menu, std::int64_t value)
    {
        inputter::state_t state;
        menu.on_decide(state, nullptr, any::CAny(value), false);
    }
    static int posted_restarts()
    {
        int count = 0;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message == WM_COMMAND && msg.wParam == app::command_restart_script) ++count;
        return count;
    }

    command_boxes_t saved_boxes;
    std::vector<std::string> asked, noticed;
    std::function<void(bool)> answer;
    std::function<void()> close_notice;
};

TEST_F(CampCommandMenu, RowsCarryTheirIdsAndDisabledOnesTheirNegation)
{
    data::game_records().exist.edit() = {10};
    auto menu = open(std::make_shared<storage_t>());
    ASSERT_TRUE(menu && menu->widget);
    EXPECT_EQ(row_values(*menu->widget), (std::vector<std::int64_t>{62, 63, 49, -54, 58}))
        << "a party of one cannot switch";
    EXPECT_EQ(menu->widget->button(), nullptr) << "outside the dungeon cancel is a row";

    decide(*menu, -54);
    decide(*menu, 119);
    EXPECT_EQ(sounds, (std::vector<std::string>{"se003", "se003"})) << "refused; the summoning command comes later";
    decide(*menu, 56);
    EXPECT_EQ(sounds.back(), "se003") << "no slot menu opens in this test";
    EXPECT_TRUE(menu->attached());
}

TEST_F(CampCommandMenu, OutsideAScriptsCampSaveAndLoadOpenTheSlotMenusInTheSystemMenusGroup)
{
    struct menus_t final : script::system_menus_t {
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
    } menus;
    script::set_system_menus(&menus);
    auto menu = open(camp_create(1), std::make_shared<in_dungeon_io_t>());
    ASSERT_TRUE(menu && menu->widget);
    decide(*menu, 56);
    decide(*menu, 55);
    menus.opens = false;
    decide(*menu, 55);
    script::set_system_menus(nullptr);
    EXPECT_EQ(menus.calls, (std::vector<std::string>{"save", "load", "load"}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"se001", "se001", "se003"})) << "a refused open sounds so";
    EXPECT_TRUE(menu->attached()) << "the camp stays under the slot menus";
}

TEST_F(CampCommandMenu, InTheDungeonCancelIsTheCornerButtonAndLeftOutWhenDisabled)
{
    auto menu = open(camp_create(1), std::make_shared<in_dungeon_io_t>());
    ASSERT_TRUE(menu && menu->widget);
    const std::vector<std::int64_t> values = row_values(*menu->widget);
    EXPECT_EQ(values.size(), 8u);
    EXPECT_EQ(std::count(values.begin(), values.end(), 58), 0);
    EXPECT_NE(menu->widget->button(), nullptr);

    in_dungeon_io_t io;
    auto widget = widget::menu::menu_t::create(0, 25, false, {}, 100.0f, -1, {});
    const command_row_t row = command_row_callback(*widget, io);
    row(58, false, command_colour::common);
    EXPECT_EQ(widget->item_count(), 0);
    EXPECT_EQ(widget->button(), nullptr) << "a disabled cancel is not listed at all";
    row(52, false, command_colour::common);
    EXPECT_EQ(row_values(*widget), std::vector<std::int64_t>{-52});
}

TEST_F(CampCommandMenu, SwitchingAndCancelling)
{
    auto menu = open(std::make_shared<delivery_t>());
    ASSERT_TRUE(menu);
    decide(*menu, 54);
    EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
    EXPECT_EQ(data::signed_variable_at(data::active_player), 20);

    decide(*menu, 58);
    EXPECT_EQ(sounds.back(), "se002");
    EXPECT_FALSE(menu->attached());
    menu.reset();
    run_camp_frame();
    EXPECT_EQ(camp_body(), nullptr) << "cancelling the command list ends the camp";
}

TEST_F(CampCommandMenu, LeavingAsksThenShowsTheNoticeWhoseCloseHandsBackToTheScripts)
{
    auto menu = open(camp_create(0));
    ASSERT_TRUE(menu);
    decide(*menu, 57);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::string(battle::bt_text_get(0, 45).c_str()) + "|" + battle::bt_text_get(0, 46).c_str());
    ASSERT_TRUE(answer);
    answer(false);
    EXPECT_TRUE(noticed.empty()) << "no: the camp stays";
    EXPECT_TRUE(menu->attached());

    answer(true);
    ASSERT_EQ(noticed.size(), 1u);
    EXPECT_EQ(noticed[0], battle::bt_text_get(0, 47).c_str());
    EXPECT_EQ(posted_restarts(), 0) << "nothing happens before the notice closes";
    ASSERT_TRUE(close_notice);
    // No "battle" script and no script on the stack: the restart command is posted at once.
    if (script_host()) script_host()->entries.clear();
    close_notice();
    EXPECT_FALSE(menu->attached()) << "every menu closed";
    EXPECT_EQ(posted_restarts(), 1);
    close_notice();
    EXPECT_EQ(posted_restarts(), 0) << "the leave callback runs once";
    menu.reset();
    run_camp_frame();
    EXPECT_EQ(camp_body(), nullptr);
    EXPECT_EQ(get_script_variable("Result"), 0u) << "left otherwise: Result 0";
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
