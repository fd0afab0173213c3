#include "menu/classic/menu.h"
#include "scenario_fixture.h"
#include "script/LuaScript/replay.h"
#include "script/bindings/function_index.h"
#include "script/functions/title_data.h"
#include "script/functions/title_pages.h"
#include "script/functions/title_screen.h"
#include "script/stage/layers.h"
#include "script/variables/script_variables.h"

#include <algorithm>
#include <tolua++.h>

namespace {

using namespace halvex::script;

class TitleScreen : public scenario_window_fixture {
protected:
    void SetUp() override
    {
        install_script_functions();
        scenario_window_fixture::SetUp();
        ASSERT_TRUE(EnsureScriptHost());
        set_title_services(&items);
    }
    void TearDown() override
    {
        TitleMeMenuReset();
        if (CTitleProcess* title = title_process()) {
            // Off the stack first, as the frame driver's last release does.
            auto& stack = process_stack();
            stack.erase(std::remove(stack.begin(), stack.end(), title), stack.end());
            delete title;
        }
        reset_title_state(false);
        title_lists() = {};
        set_title_services(nullptr);
        scenario_window_fixture::TearDown();
    }
    std::string text_of(const std::string& expression)
    {
        run(("__t = " + expression).c_str());
        return global_text("__t");
    }
    static int titles_on_stack()
    {
        return int(std::count_if(process_stack().begin(), process_stack().end(),
                                 [](const CProcess* p) { return p->name == "Title"; }));
    }
    int draws = 0;
    struct counted_items_t final : title_services_t {
        int& draws;
        explicit counted_items_t(int& draws) : draws(draws) {}
        void draw_items() override { ++draws; }
    } items{draws};
};

TEST_F(TitleScreen, TheTitleRunsOnceStepsAsideComesBackAndEndsOnExit)
{
    set_script_variable("Result", 5);
    run("InitTitle() _ExecTitle() _ExecTitle()");
    ASSERT_TRUE(title_process());
    EXPECT_EQ(top_process(), title_process());
    EXPECT_EQ(titles_on_stack(), 1) << "a second _ExecTitle made another title";
    EXPECT_EQ(get_script_variable("Result"), 0u);

    // A process on top: the title draws once more, leaves its picture and stops running.
    auto* camp = new CProcess("Camp");
    title_process()->Update(1.0 / 60);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(title_process()->active, 0);
    EXPECT_EQ(title_process()->visible, 0);
    EXPECT_TRUE(FindLayer("BG"));
    camp->Release();

    run("ActiveMouse()");
    EXPECT_EQ(title_process()->active, 1);
    EXPECT_EQ(title_process()->visible, 1);
    EXPECT_TRUE(title_mouse_active());

    run("CaptureTitle()");
    EXPECT_EQ(draws, 2);
    EXPECT_TRUE(FindLayer("title"));

    run("ExitTitle()");
    frame();
    EXPECT_EQ(title_process(), nullptr);
    EXPECT_EQ(title_state(), nullptr) << "the title's state outlived it";
    EXPECT_EQ(titles_on_stack(), 0);
    run("_ExecTitle()");
    ASSERT_TRUE(title_process()) << "a title starts again, without a state";
    EXPECT_EQ(get_script_variable("Result"), 0u);
    title_process()->Update(1.0 / 60);
    EXPECT_EQ(title_process()->active, 1) << "a title without a state does nothing";
}

TEST_F(TitleScreen, InitTitleLetsTheRunningTitleGoAndKeepsTheNewState)
{
    run("InitTitle() _ExecTitle()");
    CTitleProcess* old = title_process();
    old->AddRef(); // as the frame driver holds the process it updates
    run("InitTitle()");
    EXPECT_EQ(title_process(), nullptr);
    title_state_t* fresh = title_state();
    ASSERT_TRUE(fresh);
    old->Release();
    EXPECT_EQ(title_state(), fresh) << "the old title took the new state with it";
    EXPECT_EQ(titles_on_stack(), 0);
}

TEST_F(TitleScreen, TheVariantMenuOffersSeenVariantsAndHandsTheChoiceToTheTitleScript)
{
    auto& t = title_lists();
    t.names = {"cg_a+cg_b+*cg_c", "solo", "a+b+c+d+e+f+g+h+i"};
    t.flags = {0x1, 0, 0xFF};
    run("InitTitle() _ExecTitle() _MeMenu(0, 'First', 'Second', nil, '', '', '', '', '')");
    EXPECT_EQ(t.variant_entry, 0);
    CMenu* menu = title_me_menu().menu;
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->row_count(), 3);
    EXPECT_TRUE(menu->has_focus());
    const struct {
        int flags;
        D3DCOLOR colour;
        const char* text;
    } rows[] = {{0, 0xFFFFFFFF, "First"}, {CMenuItem::flag_disabled, 0xFF808080, "Second"}, {8, 0xFF808080, nullptr}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CMenuItem& row = menu->GetItem(i);
        EXPECT_EQ(row.flags, rows[i].flags);
        EXPECT_EQ(row.colour, rows[i].colour);
        EXPECT_EQ(row.text ? std::string(row.text) : "(none)", rows[i].text ? rows[i].text : "(none)");
    }

    EXPECT_EQ(menu->CallCallback(1, 1), 0) << "an unseen variant was taken";
    EXPECT_TRUE(CMenu::listed(menu));
    EXPECT_EQ(menu->CallCallback(1, 0), 1);
    EXPECT_FALSE(CMenu::listed(menu));
    EXPECT_EQ(title_me_menu().chosen, 0);
    EXPECT_EQ(scenario_test::sounds, (std::vector<std::string>{"se003", "se001"}));

    frame(); // the title hands the choice to "title" at "_mecall"
    EXPECT_EQ(title_me_menu().chosen, -1);
    frame(); // the scenario runs it
    EXPECT_NE(printed().find("title: _mecall 0"), std::string::npos);
    EXPECT_EQ(title_process()->active, 0) << "the title stepped aside for the scenario";

    run("_MeMenu(1, 'x', '', '', '', '', '', '', '')");
    EXPECT_EQ(title_me_menu().menu, nullptr) << "one variant needs no menu";
    EXPECT_EQ(title_me_menu().chosen, 0);
    run("_MeMenu(0, 'a', 'b', 'c', '', '', '', '', '') _MeMenu(2, '', '', '', '', '', '', '', '')");
    EXPECT_EQ(title_me_menu().menu, nullptr) << "nine variants close the menu and open none";
    run("_MeMenu(0, 'a', 'b', 'c', '', '', '', '', '')");
    menu = title_me_menu().menu;
    EXPECT_EQ(menu->CallCallback(2, 0), 1);
    EXPECT_FALSE(CMenu::listed(menu)) << "a cancel closes the menu";
    EXPECT_EQ(scenario_test::sounds.back(), "se002");
    run("_MeMenu(0, 'a', 'b', 'c', '', '', '', '', '') EndAddTitleItem()");
    EXPECT_EQ(title_me_menu().menu, nullptr) << "a new page closes the menu";
}

TEST_F(TitleScreen, InterruptSkipEndsOnlyARunningReplay)
{
    run("InterruptSkip()");
    EXPECT_FALSE(replay_state().stop) << "a flag outside a replay would cut the next one short";
    replay_state().active = true;
    run("InterruptSkip()");
    EXPECT_TRUE(replay_state().stop);
    replay_state() = {};
}

TEST_F(TitleScreen, TheUserIconSheetLoadsReportsAndReleases)
{
    // The "BOOL" result of the last _LoadUserIcon.
    auto loaded = [this](const char* call) {
        run((std::string("icon_result = ") + call).c_str());
        lua_getglobal(L(), "icon_result");
        const auto* value = static_cast<const std::int32_t*>(tolua_tousertype(L(), -1, nullptr));
        const std::int32_t v = value ? *value : -1;
        lua_pop(L(), 1);
        return v;
    };
    EXPECT_EQ(loaded("_LoadUserIcon('usericon', 4, 2, 32)"), 1);
    run("path = _GetUserIconPath() info = _GetUserIconInfo()");
    EXPECT_NE(global_text("path").find("usericon"), std::string::npos) << global_text("path");
    EXPECT_EQ(number_of("info.div_x * 10000 + info.div_y * 100 + info.size"), 40232);

    EXPECT_EQ(loaded("_LoadUserIcon('no_such_sheet', 4, 2, 32)"), 0);
    EXPECT_EQ(text_of("_GetUserIconPath()"), "") << "a failed load keeps no sheet";

    ASSERT_EQ(loaded("_LoadUserIcon('usericon', 4, 2, 32)"), 1);
    EXPECT_EQ(loaded("_LoadUserIcon(nil, 4, 2, 32)"), 0) << "nil releases";
    run("info = _GetUserIconInfo()");
    EXPECT_EQ(number_of("info.div_x * 10000 + info.div_y * 100 + info.size"), 161616);
    EXPECT_EQ(text_of("_GetUserIconPath()"), "");
    ASSERT_EQ(loaded("_LoadUserIcon('usericon', 4, 2, 32)"), 1);
    run("_ReleaseUserIcon()");
    EXPECT_EQ(text_of("_GetUserIconPath()"), "");
}

} // namespace

namespace {

TEST_F(TitleScreen, TheSampleTitleLoadsItsCatalogueAndFillsAPage)
{
    // The seen flags live in a user file of their own, clear of every save slot's file.
    DeleteFileW(ResourcePathW(user_path_table, 1, 990));
    ASSERT_EQ(ExecScriptLabel(ScriptPath("title").c_str(), "top"), 1);
    frame(); // the script runs to its end and returns
    EXPECT_NE(printed().find("title: catalogue true"), std::string::npos);
    EXPECT_NE(printed().find("title: complete false"), std::string::npos);
    EXPECT_EQ(title_lists().names.size(), 3u);
    EXPECT_EQ(title_pages().counts, (std::vector<std::int32_t>{2, 1}));
    ASSERT_TRUE(title_state());
    ASSERT_EQ(title_state()->items.size(), 3u);
    EXPECT_EQ(title_state()->items[2].file, "cg03");
    DeleteFileW(ResourcePathW(user_path_table, 1, 990));
    title_pages() = {};
}

} // namespace
