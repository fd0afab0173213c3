// The system menu over the layer: its items by the script's flags and the menus open, what
// its choices do, the screen mode's text, and the toggle of the window's command.
#include "app/main_window.h"
#include "app/settings.h"
#include "layer_fixture.h"
#include "platform/window/window.h"
#include "script/process/page_commands.h"
#include "script/scenario/scenario_state.h"
#include "system/layer/system_menu.h"
#include "system/shell_hooks.h"

namespace halvex::system {
namespace {

// A save or load menu as the slot menus will make them.
struct slot_menu_t : save_load_menu_t {
    slot_menu_t(int group, int kind) : save_load_menu_t(group), kind_(kind) {}
    int kind() const override { return kind_; }
    void decide(menu2::CMenu2&, bool, const menu2::cell_t*) override {}
    int kind_;
};

class SystemMenu : public SystemLayer {
protected:
    void SetUp() override
    {
        SystemLayer::SetUp();
        platform::window::reset_queue();
        std::fill(std::begin(flags()), std::end(flags()), 0);
    }
    void TearDown() override
    {
        SystemLayer::TearDown();
        std::fill(std::begin(flags()), std::end(flags()), 0);
        platform::window::reset_queue();
        app::windowed_flag = true;
    }
    static std::int32_t (&flags())[script::system_flag_count] { return script::scenario().flags; }
    static system_menu_t* system_menu()
    {
        for (const auto& m : toplevel_menu_stack())
            if (auto* s = dynamic_cast<system_menu_t*>(m.get())) return s;
        return nullptr;
    }
    // (identifier, colour) of every item.
    static std::vector<std::pair<int, D3DCOLOR>> items(system_menu_t& menu)
    {
        std::vector<std::pair<int, D3DCOLOR>> out;
        for (int i = 0; i < menu.menu().GetItemCount(); ++i) {
            const menu2::CMenu2Item* item = menu.menu().GetItem(std::size_t(i));
            out.emplace_back(item->GetUserInt(), item->colours[0]);
        }
        return out;
    }
    static void choose(system_menu_t& menu, int row)
    {
        const menu2::cell_t cell{0, row};
        menu.decide(menu.menu(), true, &cell);
    }
    static std::vector<std::pair<UINT, WPARAM>> posted()
    {
        std::vector<std::pair<UINT, WPARAM>> out;
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            out.emplace_back(m.message, m.wParam);
        return out;
    }
};

constexpr D3DCOLOR white = system_menu_t::enabled_colour, grey = system_menu_t::disabled_colour;

TEST_F(SystemMenu, TheSevenItemsFollowTheSystemFlagsAndTheMenusOpen)
{
    struct case_t {
        const char* name;
        bool save, load, restart;
        bool slot_menu_open;
        std::vector<std::pair<int, D3DCOLOR>> expected;
    };
    const case_t cases[] = {
        {"all enabled",
         true,
         true,
         true,
         false,
         {{1, white}, {2, white}, {4, white}, {5, white}, {6, white}, {7, white}, {3, white}}},
        {"flags clear",
         false,
         false,
         false,
         false,
         {{0, grey}, {0, grey}, {4, white}, {5, white}, {0, grey}, {7, white}, {3, white}}},
        {"load only",
         false,
         true,
         false,
         false,
         {{0, grey}, {2, white}, {4, white}, {5, white}, {0, grey}, {7, white}, {3, white}}},
        {"under a load menu",
         true,
         true,
         true,
         true,
         {{0, grey}, {0, grey}, {4, white}, {5, white}, {6, white}, {7, white}, {3, white}}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        flags()[script::SaveEnable] = c.save;
        flags()[script::LoadEnable] = c.load;
        flags()[script::RestartEnable] = c.restart;
        if (c.slot_menu_open) toplevel_menu_stack_push(std::make_shared<slot_menu_t>(1, 0));
        auto menu = std::make_shared<system_menu_t>();
        EXPECT_EQ(items(*menu), c.expected);
        EXPECT_TRUE(menu->menu().wrap) << "the cursor wraps from the last item to the first";
        menu.reset();
        toplevel_clear();
    }
}

TEST_F(SystemMenu, TheToggleFollowsTheStackAndTheScriptsFlag)
{
    EXPECT_TRUE(toplevel_toggle_system_menu()) << "opened";
    EXPECT_TRUE(toplevel_has_system_menu());
    EXPECT_EQ(top_process()->name, "SystemMenu");
    EXPECT_FALSE(toplevel_open_system_menu()) << "one at a time";
    EXPECT_TRUE(toplevel_toggle_system_menu()) << "closed";
    EXPECT_TRUE(toplevel_menu_stack().empty());

    flags()[script::DisableSystemMenu] = 1;
    EXPECT_FALSE(toplevel_can_open_system_menu());
    EXPECT_FALSE(toplevel_toggle_system_menu());
    flags()[script::DisableSystemMenu] = 0;

    // A script's save menu keeps the system menu away; closing the group leaves it open.
    toplevel_menu_stack_push(std::make_shared<slot_menu_t>(0, 1));
    EXPECT_FALSE(toplevel_toggle_system_menu());
    EXPECT_TRUE(toplevel_has_open_save_load_menu());
    EXPECT_NE(toplevel_find_save_load_menu(1), nullptr);
    EXPECT_EQ(toplevel_find_save_load_menu(0), nullptr);
    toplevel_clear();

    // Over the system menu, another menu of its group (its save menu) keeps it from reopening.
    ASSERT_TRUE(toplevel_open_system_menu());
    EXPECT_TRUE(toplevel_can_open_system_menu());
    auto other = std::make_shared<test_menu_t>(1);
    toplevel_menu_stack_push(other);
    other.reset();
    EXPECT_FALSE(toplevel_can_open_system_menu());
    EXPECT_TRUE(toplevel_toggle_system_menu()) << "the toggle still closes the whole group";
    EXPECT_TRUE(toplevel_menu_stack().empty());
}

TEST_F(SystemMenu, EachChoiceActsAndTheKeyThatChoseGoesNoFurther)
{
    flags()[script::SaveEnable] = flags()[script::LoadEnable] = flags()[script::RestartEnable] = 1;
    struct case_t {
        const char* name;
        int row;
        bool stays_open;
        std::vector<std::pair<UINT, WPARAM>> posted;
    };
    const case_t cases[] = {
        {"save without slot menus", 0, true, {}},
        {"screen mode", 2, true, {{WM_COMMAND, app::command_screen_mode}}},
        {"settings", 3, false, {{WM_COMMAND, 41012}}},
        {"title", 4, true, {{WM_COMMAND, app::command_back_to_title}}},
        {"quit", 5, true, {{WM_CLOSE, 0}}},
        {"back", 6, false, {}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(toplevel_open_system_menu());
        PostMessageA(app::main_window, WM_KEYUP, 0x0D, 0);
        choose(*system_menu(), c.row);
        EXPECT_EQ(toplevel_has_system_menu(), c.stays_open);
        EXPECT_EQ(posted(), c.posted);
        toplevel_clear();
    }
}

TEST_F(SystemMenu, TheScreenModeItemFollowsASwitchAndSettingsFromTheWindowCloseTheLayerFirst)
{
    app::windowed_flag = true;
    ASSERT_TRUE(toplevel_open_system_menu());
    system_menu_t& menu = *system_menu();
    menu2::CMenu2Item& mode = *menu.menu().GetItem(2);
    EXPECT_EQ(mode.text, system_menu_t::screen_mode_text());
    const std::string windowed_offer = mode.text;
    CProcess* layer = top_process();
    EXPECT_EQ(layer->Message(nullptr, WM_COMMAND, app::command_screen_mode, 0), 1) << "the switch still happens";
    EXPECT_EQ(posted(), (std::vector<std::pair<UINT, WPARAM>>{{system_menu_t::screen_mode_changed, 0}}));
    app::windowed_flag = false;
    const std::uint32_t revision = mode.revision;
    EXPECT_EQ(layer->Message(nullptr, system_menu_t::screen_mode_changed, 0, 0), 1);
    EXPECT_NE(mode.text, windowed_offer);
    EXPECT_NE(mode.revision, revision);
    EXPECT_TRUE(toplevel_has_system_menu()) << "the menu stays open";

    EXPECT_EQ(layer->Message(nullptr, WM_COMMAND, 41012, 0), 0) << "handled again once the layer is gone";
    EXPECT_TRUE(toplevel_menu_stack().empty());
    EXPECT_EQ(system_menu_processes(), 0);
    const auto messages = posted();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), (std::pair<UINT, WPARAM>{WM_COMMAND, 41012}));
}

TEST_F(SystemMenu, TheScenarioAsksTheLayer)
{
    script::scenario_neighbours_t neighbours;
    script::set_scenario_hooks(&neighbours);
    EXPECT_FALSE(script::can_open_system_menu()) << "no layer yet";
    install_system_menu_layer(true);
    EXPECT_TRUE(script::can_open_system_menu());
    EXPECT_FALSE(script::system_menu_open());
    EXPECT_TRUE(script::toggle_system_menu());
    EXPECT_TRUE(script::system_menu_open());
    EXPECT_TRUE(script::toggle_system_menu());
    EXPECT_FALSE(script::system_menu_open());
    install_system_menu_layer(false);
    EXPECT_FALSE(script::can_open_system_menu()) << "the absent layer is back";
    script::set_scenario_hooks(nullptr);
}

} // namespace
} // namespace halvex::system
