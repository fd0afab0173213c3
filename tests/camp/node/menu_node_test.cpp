// Camp menu nodes over real widget menus: result codes and the close walks, submenu
// placement, rebuilds, the switch-player command and the input gate.
#include "../system/camp_fixture.h"

#include <cmath>
#include <limits>

using namespace camp_test;

namespace {

constexpr double sub_step = core::core_t::sub_step_seconds;

class CampMenuNode : public camp_fixture {
protected:
    void SetUp() override
    {
        camp_fixture::SetUp();
        system = start_camp(0, 1);
        ASSERT_NE(system, nullptr);
    }
    // The command menu, a menu under it and one under that.
    struct chain_t {
        std::weak_ptr<node_t> command, child, grandchild;
    };
    chain_t open_chain()
    {
        auto child = open_under(command.lock());
        auto grandchild = open_under(child);
        return {command, child, grandchild};
    }
    static std::string alive(const chain_t& c)
    {
        std::string s;
        for (const auto* w : {&c.command, &c.child, &c.grandchild})
            s += w->expired() ? '-' : 'o';
        return s;
    }

    system_t* system = nullptr;
};

TEST_F(CampMenuNode, ResultCodesCloseWhatTheySay)
{
    struct case_t {
        const char* name;
        std::int32_t code;
        bool applied;
        const char* alive; // command, child, grandchild
    };
    const case_t cases[] = {
        {"0 stays", io_t::handled, true, "ooo"},
        {"1 rebuilds", io_t::relayout, true, "ooo"},
        {"2 closes the menu", io_t::close, true, "oo-"},
        {"3 closes it and the one before", io_t::close_two, true, "o--"},
        {"4 back to the command menu's child", io_t::close_commands, true, "oo-"},
        {"5 back to the command menu", io_t::close_commands_alt, true, "o--"},
        {"6 closes everything", io_t::close_all, true, "---"},
        {"7 is no result", 7, false, "ooo"},
        {"-1 is a refusal", io_t::refused, false, "ooo"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        if (command.expired()) facility->open(*system);
        const chain_t chain = open_chain();
        auto grandchild = std::static_pointer_cast<fake_menu_t>(chain.grandchild.lock());
        const int builds = grandchild->builds;
        inputter::state_t state;
        EXPECT_EQ(grandchild->apply_result(c.code, state), c.applied);
        EXPECT_EQ(state.accepts_input, c.applied ? 0 : 1) << "an applied result takes the input";
        if (c.code == io_t::relayout) EXPECT_EQ(grandchild->builds, builds + 1);
        grandchild.reset();
        EXPECT_EQ(alive(chain), c.alive);
        // Leave only the command menu for the next case.
        for (const auto& w : {chain.grandchild, chain.child})
            if (const auto n = w.lock()) n->kill();
    }
}

TEST_F(CampMenuNode, BackToTheCommandMenuFromItsChildClosesOnlyTheChild)
{
    const auto child = open_under(command.lock());
    const std::weak_ptr<node_t> weak = child;
    inputter::state_t state;
    EXPECT_TRUE(child->apply_result(io_t::close_commands, state));
    EXPECT_FALSE(child->attached());
    EXPECT_FALSE(command.expired());
}

TEST_F(CampMenuNode, CloseAllOnANodeAlreadyClosingDoesNothing)
{
    const chain_t chain = open_chain();
    auto grandchild = std::static_pointer_cast<fake_menu_t>(chain.grandchild.lock());
    grandchild->close_guard = 1;
    grandchild->close_all();
    grandchild.reset();
    EXPECT_EQ(alive(chain), "ooo");
}

TEST_F(CampMenuNode, ASubmenuOpensRightOfTheNearestWidget)
{
    fake_menu_t::options_t at{3, {100, 50}, 300.0f, 0};
    auto menu = make_pre_shared_object<fake_menu_t>(system, command.lock()->path, at);
    EXPECT_EQ(menu->default_position(), (position_t{393, 133}));
    EXPECT_EQ(menu->row_position(10.0f, 0.0f), (position_t{403, 50})) << "the cursor's row is the first in view";

    menu->widget.reset();
    EXPECT_EQ(menu->default_position(), command.lock()->default_position()) << "the next widget of the path";
    EXPECT_EQ(command.lock()->default_position(), (position_t{unset_coordinate, 133}))
        << "a widget of its own default width gives no x";
    auto lone = make_pre_shared_object<fake_menu_t>(system, path_t{});
    lone->widget.reset();
    EXPECT_EQ(lone->default_position(), position_t{}) << "no widget on the path: both unset";
    EXPECT_EQ(lone->row_position(0.0f, 1.0f), position_t{});
}

TEST_F(CampMenuNode, ARebuildKeepsTheCursorAndTheScroll)
{
    fake_menu_t::options_t rows{6, {}, -1.0f, 0};
    auto menu = make_pre_shared_object<fake_menu_t>(system, command.lock()->path, rows);
    const auto before = menu->widget;
    before->current_index = 4;
    before->pending_scroll = 24.0f;
    menu->refresh_layout();
    ASSERT_TRUE(menu->widget);
    EXPECT_NE(menu->widget, before) << "a new widget";
    EXPECT_EQ(menu->widget->current_index, 4);
    EXPECT_EQ(menu->widget->pending_scroll, 24.0f);
    EXPECT_EQ(menu->saved_cursor, menu_node_t::no_cursor) << "the saved pair is used once";
    EXPECT_EQ(menu->focused_row, 4) << "the kept row is described";

    menu->options.rows = 0;
    menu->refresh_layout();
    menu->refresh_layout();
    EXPECT_EQ(menu->widget->current_index, widget::menu::menu_t::no_index)
        << "a widget without a cursor is rebuilt from scratch";
}

TEST_F(CampMenuNode, TheStoredLayoutPairReadsItsPlaceholdersFromTheWidget)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    fake_menu_t::options_t rows{6, {}, -1.0f, 0};
    auto menu = make_pre_shared_object<fake_menu_t>(system, command.lock()->path, rows);
    menu->widget->current_index = 2;
    menu->widget->pending_scroll = 24.0f;
    struct case_t {
        const char* name;
        layout_pair_t stored, expected;
    };
    const case_t cases[] = {
        {"placeholders: the widget's scroll and cursor row", {nan, unset_coordinate}, {24.0f, 2}},
        {"fixed values stay", {5.0f, 3}, {5.0f, 3}},
        {"-1 is one past the row count", {nan, -1}, {24.0f, 7}},
        {"-2 is two past the row count", {nan, -2}, {24.0f, 8}},
        {"a fixed scroll with the cursor row", {1.5f, unset_coordinate}, {1.5f, 2}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        menu->layout = c.stored;
        const layout_pair_t pair = widget_layout_value(menu.get());
        EXPECT_EQ(pair.scroll, c.expected.scroll);
        EXPECT_EQ(pair.cursor, c.expected.cursor);
    }
    const layout_pair_t none = widget_layout_value(static_cast<const menu_node_t*>(nullptr));
    EXPECT_TRUE(std::isnan(none.scroll)) << "no node: whatever a node would have stored";
    EXPECT_EQ(none.cursor, -1);
}

TEST_F(CampMenuNode, ClosingTheLastMenuBlocksInputForAMoment)
{
    auto child = open_under(command.lock());
    inputter::state_t state;
    child->apply_result(io_t::close, state);
    child.reset();
    EXPECT_FALSE(system->input_blocked()) << "the command menu is still open";
    auto last = command.lock();
    last->apply_result(io_t::close, state);
    EXPECT_FALSE(system->input_blocked()) << "still held here";
    last.reset();
    EXPECT_TRUE(command.expired());
    EXPECT_TRUE(system->input_blocked());
    camp_body()->Update(0.3);
    EXPECT_FALSE(system->input_blocked()) << "0.25 s later";
}

TEST_F(CampMenuNode, TheSwitchPlayerButtonSwitchesPlaysAndRefreshesTheListeners)
{
    auto menu = command.lock();
    auto gone = open_under(menu);
    const std::size_t listeners = system->switch_listeners.size();
    gone->kill();
    gone.reset();

    DIApplication& di = di_application();
    menu->switchable = false;
    di.fixed_buttons[0] = 0x80;
    menu->widget_frame(sub_step);
    EXPECT_TRUE(sounds.empty()) << "a menu that refuses the switch";
    EXPECT_EQ(data::signed_variable_at(data::active_player), 10);

    menu->switchable = true;
    menu->widget_frame(sub_step);
    EXPECT_EQ(sounds, (std::vector<std::string>{"se001"}));
    EXPECT_EQ(data::signed_variable_at(data::active_player), 20);
    EXPECT_EQ(menu->switches, 1);
    EXPECT_EQ(system->switch_listeners.size(), listeners - 1) << "the closed menu left the listeners";

    di.fixed_buttons_prev[0] = 0x80;
    menu->widget_frame(sub_step);
    EXPECT_EQ(sounds.size(), 1u) << "a held button does not switch again";
}

TEST_F(CampMenuNode, TheFixedButtonsDoNotAlsoActOnTheMenuWhileHeld)
{
    auto menu = command.lock();
    DIApplication& di = di_application();
    EXPECT_EQ(menu->widget_filter(9, false, false, false), 0);
    di.fixed_buttons[0] = 0x80;
    di.fixed_buttons[1] = 0x80;
    EXPECT_EQ(menu->widget_filter(9, false, false, false), -1);
    EXPECT_EQ(menu->widget_filter(10, false, false, false), -1);
    EXPECT_EQ(menu->widget_filter(3, false, false, false), 0);
    EXPECT_EQ(menu->widget_filter(9, false, false, true), 0) << "a repeat keeps the default mapping";
}

TEST_F(CampMenuNode, DecideAndCancelReachTheNode)
{
    auto menu = command.lock();
    auto child = open_under(menu);
    const std::weak_ptr<node_t> weak = child;
    inputter::state_t state;
    const any::CAny two(2);
    ASSERT_TRUE(child->widget->on_decide);
    child->widget->on_decide(state, nullptr, &two, false);
    EXPECT_EQ(child->decided, (std::vector<int>{2}));
    EXPECT_TRUE(sounds.empty());

    child->widget->on_decide(state, nullptr, nullptr, false);
    EXPECT_EQ(sounds, (std::vector<std::string>{"se002"})) << "deciding no row cancels";
    EXPECT_EQ(state.accepts_input, 0);
    child.reset();
    EXPECT_TRUE(weak.expired());
}

TEST_F(CampMenuNode, ATwoColumnMenuKeepsItsCursorOnTheValueColumn)
{
    fake_menu_t::options_t two{3, {}, -1.0f, 1};
    auto menu = make_pre_shared_object<fake_menu_t>(system, command.lock()->path, two);
    auto& grid = *menu->widget->grid();
    EXPECT_EQ(grid.GetCursor().column, 1) << "opened on the value column";
    const int focuses = menu->focuses;
    grid.SetCursor(0, 2, true);
    EXPECT_EQ(grid.GetCursor(), (menu2::cell_t{1, 2}));
    EXPECT_EQ(menu->focuses, focuses + 1) << "only the jump's end is described";
    EXPECT_EQ(menu->focused_row, 2);
}

TEST_F(CampMenuNode, TheInputGateFollowsTheProcessTheWindowAndTheLock)
{
    struct case_t {
        const char* name;
        bool camp_active, camp_on_top, window_active, pause_inactive, lock;
        int input, focus;
    };
    const case_t cases[] = {
        {"on top and free", true, true, true, false, false, 1, 1},
        {"under another process", true, false, true, false, false, 1, 0},
        {"the camp inactive", false, true, true, false, false, 0, 0},
        {"window inactive, pausing", true, true, false, true, false, 0, 0},
        {"window inactive, not pausing", true, true, false, false, false, 1, 1},
        {"the global lock", true, true, true, false, true, 0, 0},
    };
    CProcess* camp = camp_body();
    const auto widget = command.lock()->widget;
    const HWND saved_window = app::main_window;
    const bool saved_active = app::window_active;
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        camp->active = c.camp_active ? 1 : 0;
        CProcess* over = c.camp_on_top ? nullptr : make_process("Other");
        app::window_active = c.window_active;
        app::main_window = reinterpret_cast<HWND>(1);
        app::inactive_window_switch = c.pause_inactive;
        app::global_input_lock = c.lock;
        const tick_state_t s = make_tick_state(0.02, widget.get());
        app::main_window = saved_window;
        EXPECT_EQ(s.elapsed, 0.02) << "the time is reported in every case";
        EXPECT_EQ(s.active, c.window_active ? 1 : 0);
        EXPECT_EQ(s.input, c.input);
        EXPECT_EQ(s.focus, c.focus);
        EXPECT_EQ(s.input_time, c.input ? 0.02 : 0.0);
        if (over) over->Release();
    }
    camp->active = 1;
    app::window_active = saved_active;
    app::global_input_lock = false;
    widget->grid()->SetActive(false);
    EXPECT_EQ(make_tick_state(0.02, widget.get()).focus, 0) << "an inactive widget takes no input";
    widget->grid()->SetActive(true);
}

} // namespace

namespace {

TEST_F(CampMenuNode, TheNewestMenuIsInFrontAndTheTopMenuIsRefocused)
{
    auto parent = command.lock();
    auto child = open_under(parent);
    EXPECT_TRUE(child->widget->grid()->IsFront());
    EXPECT_FALSE(parent->widget->grid()->IsFront());

    const int parent_focuses = parent->focuses, child_focuses = child->focuses;
    refocus_top_menu();
    EXPECT_EQ(child->focuses, child_focuses + 1);
    child->kill();
    child.reset();
    refocus_top_menu();
    EXPECT_EQ(parent->focuses, parent_focuses + 1) << "a closed menu is passed over";
}

TEST_F(CampMenuNode, ACommandTreeOpenedThroughTheInterfaceRunsInTheCamp)
{
    struct counting_node_t : driver::node_t, driver::has_on_drive_t {
        void on_drive(double) override { ++drives; }
        int drives = 0;
    };
    auto node = std::make_shared<counting_node_t>();
    EXPECT_TRUE(system->io->open_node(hvdl_string_t(), node, true));
    camp_body()->Update(2 * sub_step);
    EXPECT_EQ(node->drives, 2);
}

} // namespace

namespace {

TEST_F(CampMenuNode, AMenuHiddenUnderAnotherReturnsToItsSavedRow)
{
    fake_menu_t::options_t rows{6, {}, -1.0f, 0};
    // The command menu's widget and the viewers' roots.
    const std::size_t drawn = system->draws.live_count();
    auto parent = make_pre_shared_object<fake_menu_t>(system, command.lock()->path, rows);
    struct part_t : draw::node_t {
        void draw(draw::state_t&) override {}
    };
    auto part = std::make_shared<part_t>();
    parent->description_widgets.push_back(part);
    system->draws.add(part);

    // What an opener does once its submenu exists: it keeps its own row for its return.
    auto child = open_under(parent);
    parent->saved_cursor = 3;
    parent->saved_scroll = 0.0f;
    EXPECT_TRUE(child->widget->grid()->IsFront()); // the root settles its order when asked
    EXPECT_TRUE(parent->description_widgets.empty()) << "hidden: its descriptions go";
    EXPECT_EQ(system->draws.live_count(), drawn + 2) << "the two new menus' widgets, not the part";
    const int builds = parent->builds;
    child->kill();
    child.reset();
    EXPECT_TRUE(parent->widget->grid()->IsFront());
    EXPECT_EQ(parent->builds, builds + 1) << "shown again: rebuilt";
    EXPECT_EQ(parent->widget->current_index, 3);
}

} // namespace

namespace {

TEST_F(CampMenuNode, ASubmenuWithAWidgetTakesTheDecideAndTheOpenerKeepsItsRow)
{
    fake_menu_t::options_t rows{5, {}, -1.0f, 0};
    auto opener = make_pre_shared_object<fake_menu_t>(system, command.lock()->path, rows);
    opener->widget->current_index = 3;
    inputter::state_t state;
    EXPECT_FALSE(opener->open_submenu(state, [] { return std::shared_ptr<menu_node_t>(); }));
    EXPECT_EQ(state.accepts_input, 1) << "nothing opened: the decide stays";
    EXPECT_EQ(opener->saved_cursor, menu_node_t::no_cursor);

    std::weak_ptr<menu_node_t> child;
    EXPECT_TRUE(opener->open_submenu(state, [&] {
        auto made = open_under(opener);
        child = made;
        return std::static_pointer_cast<menu_node_t>(made);
    }));
    EXPECT_EQ(state.accepts_input, 0);
    EXPECT_EQ(opener->saved_cursor, 3) << "rebuilt with its row once the child closes";
    EXPECT_FALSE(child.expired()) << "the node tree holds the child";
}

} // namespace
