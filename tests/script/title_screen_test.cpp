#include "menu/classic/menu.h"
#include "scenario_fixture.h"
#include "script/LuaScript/replay.h"
#include "script/bindings/function_index.h"
#include "script/functions/title_data.h"
#include "script/functions/title_pages.h"
#include "script/functions/title_screen.h"
#include "script/variables/script_variables.h"

#include <algorithm>
#include <tolua++.h>

namespace {

using namespace halvex::script;

// The script side of the title: the variant menu and the title's functions without a title
// installed (the system module puts the title in).
class TitleScreen : public scenario_window_fixture {
protected:
    void SetUp() override
    {
        install_script_functions();
        scenario_window_fixture::SetUp();
        ASSERT_TRUE(EnsureScriptHost());
    }
    void TearDown() override
    {
        title_me_menu_reset();
        title_lists() = {};
        scenario_window_fixture::TearDown();
    }
    std::string text_of(const std::string& expression)
    {
        run(("__t = " + expression).c_str());
        return global_text("__t");
    }
};

TEST_F(TitleScreen, WithoutATitleTheFunctionsDoNothingAndAddingFails)
{
    run("InitTitle() _ExecTitle() BeginAddTitleItem() ok = _AddTitleItem('menu', -1, '') EndAddTitleItem()");
    EXPECT_FALSE(truth("ok"));
    EXPECT_NE(log_text().find("Title: AddItem error."), std::string::npos);
    EXPECT_EQ(top_process(), nullptr) << "no title process without the title";
}

TEST_F(TitleScreen, TheVariantMenuOffersSeenVariantsAndHandsTheChoiceToTheTitleScript)
{
    auto& t = title_lists();
    t.names = {"cg_a+cg_b+*cg_c", "solo", "a+b+c+d+e+f+g+h+i"};
    t.flags = {0x1, 0, 0xFF};
    run("_MeMenu(0, 'First', 'Second', nil, '', '', '', '', '')");
    EXPECT_EQ(t.variant_entry, 0);
    CMenu* menu = title_me_menu_state().menu;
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
    EXPECT_EQ(title_me_menu_state().chosen, 0);
    EXPECT_EQ(scenario_test::sounds, (std::vector<std::string>{"se003", "se001"}));
    title_me_menu_reset();

    run("_MeMenu(1, 'x', '', '', '', '', '', '', '')");
    EXPECT_EQ(title_me_menu_state().menu, nullptr) << "one variant needs no menu";
    EXPECT_EQ(title_me_menu_state().chosen, 0);
    run("_MeMenu(0, 'a', 'b', 'c', '', '', '', '', '') _MeMenu(2, '', '', '', '', '', '', '', '')");
    EXPECT_EQ(title_me_menu_state().menu, nullptr) << "nine variants close the menu and open none";
    run("_MeMenu(0, 'a', 'b', 'c', '', '', '', '', '')");
    menu = title_me_menu_state().menu;
    EXPECT_EQ(menu->CallCallback(2, 0), 1);
    EXPECT_FALSE(CMenu::listed(menu)) << "a cancel closes the menu";
    EXPECT_EQ(scenario_test::sounds.back(), "se002");
}

TEST_F(TitleScreen, WithoutFramePicturesTheVariantMenuStillOpensAndDraws)
{
    halvex::archive::unmount_all(); // the sample's frame pictures go with the archive
    auto& t = title_lists();
    t.names = {"cg_a+cg_b"};
    t.flags = {0x3};
    run("_MeMenu(0, 'First', 'Second', '', '', '', '', '', '')");
    CMenu* menu = title_me_menu_state().menu;
    ASSERT_TRUE(menu);
    EXPECT_TRUE(std::all_of(std::begin(menu->frames), std::end(menu->frames), [](D3DTexture* f) { return !f; }));
    EXPECT_EQ(menu->row_count(), 2);
    DrawMenus();
    EXPECT_EQ(menu->CallCallback(1, 1), 1) << "a seen variant is taken";
    EXPECT_EQ(title_me_menu_state().chosen, 1);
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
