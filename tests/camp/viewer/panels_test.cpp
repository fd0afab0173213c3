// The camp's panels: the caption strip's stack of tokens, the money and youkon viewers' lines
// and their pending changes, and the status panel with its equipment previews and underlines.
#include "../system/camp_fixture.h"
#include "battle/data/item_selection.h"
#include "battle/text/bt_text.h"
#include "camp/viewer/captions.h"
#include "camp/viewer/money_viewer.h"
#include "camp/viewer/status_viewer.h"
#include "script/variables/script_variables.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace camp_test;

// The English texts the panels' labels come from.
class panel_fixture : public camp_fixture {
protected:
    void SetUp() override
    {
        camp_fixture::SetUp();
        const std::pair<int, const char*> labels[] = {
            {20, "->"},    {31, "??"}, {160, "none"}, {161, "Money"}, {162, "Price"}, {163, "Left"}, {164, "Tokens"},
            {222, "Pool"}, {370, ""},  {371, "Lv"},   {377, "HP"},    {378, "Atk"},   {379, "Def"},  {380, "Mag"},
        };
        for (const auto& [id, text] : labels)
            texts.set(0, id, {text});
        texts.set(1, 10, {"Mina"});
        texts.set(1, 20, {"Toru"});
        battle::set_bt_text_source(&texts);
        data::set_signed_variable(data::signed_index::money, 1000);
        data::set_signed_variable(data::signed_index::youkon_pool, 40);
        system = start_camp(0, 1);
        ASSERT_NE(system, nullptr);
    }
    void TearDown() override
    {
        camp_fixture::TearDown();
        battle::set_bt_text_source(nullptr);
        data::set_signed_variable(data::signed_index::money, 0);
        data::set_signed_variable(data::signed_index::youkon_pool, 0);
        data::set_signed_variable(15, 0);
        data::set_signed_variable(16, 0);
    }
    std::shared_ptr<captions_t> captions() { return camp_captions(system); }
    // The values of a caption line, its label first.
    std::vector<std::string> line(std::int32_t n)
    {
        std::vector<std::string> out;
        const auto set = captions()->shown();
        const auto found = set.find(n);
        if (found == set.end()) return out;
        for (const auto& entry : found->second)
            out.push_back(entry.text);
        return out;
    }

    battle::bt_text_table_t texts;
    system_t* system = nullptr;
};

using Captions = panel_fixture;

TEST_F(Captions, TheNewestLiveTokenIsShownAndAnOlderOneComesBack)
{
    auto shown = captions();
    ASSERT_TRUE(shown);
    auto first = std::make_shared<int>(1), second = std::make_shared<int>(2);
    shown->show_text("first", first, true);
    shown->show_list({{"a", 50, -1}, {"b", 100, 1}}, second, false);
    EXPECT_EQ(line(0), (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(shown->placed().size(), 2u);
    // Laid from the right end leftwards: "b" ends there, "a" starts where its width begins.
    EXPECT_EQ(shown->placed()[0].x, captions_t::right);
    EXPECT_EQ(shown->placed()[1].x, captions_t::right - 150);

    second.reset();
    run_camp_frame();
    EXPECT_EQ(line(0), std::vector<std::string>{"first"}) << "the older caption comes back";
    first.reset();
    run_camp_frame();
    EXPECT_TRUE(shown->shown().empty());
    EXPECT_EQ(shown->pair_count(), 0u);

    auto kept = std::make_shared<int>(0);
    shown->show_text("kept", kept, false);
    shown->show_text("replacing", std::make_shared<int>(0), true);
    EXPECT_EQ(shown->pair_count(), 1u) << "replace empties the stack";
}

using MoneyViewers = panel_fixture;

TEST_F(MoneyViewers, APendingChangeShowsTheChangeAndTheAmountAfterIt)
{
    const auto viewer = make_pre_shared<dynamic_money_viewer_t>(system, currency::money);
    EXPECT_EQ(line(0), (std::vector<std::string>{"Money", "1000"}));
    EXPECT_EQ(line(1), (std::vector<std::string>{"Price", ""}));
    auto change = viewer->make_change(-300);
    EXPECT_EQ(line(1), (std::vector<std::string>{"Price", "[ff796a]300"}));
    EXPECT_EQ(line(2), (std::vector<std::string>{"Left", "[ffc060]700"}));
    auto gain = viewer->make_change(50);
    EXPECT_EQ(line(1), (std::vector<std::string>{"Price", "[6ab5ff]50"})) << "the newest change";
    gain.reset();
    run_camp_frame();
    EXPECT_EQ(line(2), (std::vector<std::string>{"Left", "[ffc060]700"})) << "the older change again";
    change.reset();
    run_camp_frame();
    EXPECT_EQ(line(1), (std::vector<std::string>{"Price", ""}));
    EXPECT_EQ(line(2), (std::vector<std::string>{"Left", ""}));

    viewer->set_amount(640);
    EXPECT_EQ(data::signed_variable_at(data::signed_index::money), 640) << "set_amount writes at once";
    EXPECT_EQ(line(0), (std::vector<std::string>{"Money", "640"}));
}

TEST_F(MoneyViewers, TheYoukonViewerShowsThePoolWhileAListAsks)
{
    const auto viewer = make_pre_shared<dynamic_youkon_viewer_t>(system, currency::money);
    EXPECT_TRUE(line(3).empty()) << "no request, no pool lines";
    auto request = viewer->add_request(std::make_shared<std::int32_t>(-2));
    EXPECT_EQ(line(3), (std::vector<std::string>{"Pool", "40"}));
    auto change = viewer->make_youkon_change(-15);
    EXPECT_EQ(line(4), (std::vector<std::string>{"Price", "[ff796a]15"}));
    EXPECT_EQ(line(5), (std::vector<std::string>{"Left", "[ffc060]25"}));
    change.reset();
    request.reset();
    run_camp_frame();
    EXPECT_TRUE(line(3).empty());
}

TEST_F(MoneyViewers, StaticViewersShowOneLineAndAFacilityWithoutCaptionsNone)
{
    const auto money = make_pre_shared<static_money_viewer_t>(system, currency::money);
    EXPECT_TRUE(money->token());
    EXPECT_EQ(line(0), std::vector<std::string>{"Money 1000"});
    set_script_variable(currency::youkon_variable, 12);
    const auto youkon = make_pre_shared<static_youkon_viewer_t>(system, currency::youkon);
    EXPECT_EQ(line(0), std::vector<std::string>{"Tokens 12  Pool 40"});

    // The dungeon's game-state interface has no captions: nothing shows, no token is kept.
    struct dungeon_io_t : camp_io_t {
        bool in_dungeon() override { return true; }
        bool show_caption(const hvdl_string_t&, const std::shared_ptr<void>&, bool) override { return false; }
    };
    const auto saved = system->io;
    system->io = std::make_shared<dungeon_io_t>();
    const auto none = make_pre_shared<static_money_viewer_t>(system, currency::money);
    EXPECT_FALSE(none->token());
    system->io = saved;
    set_script_variable(currency::youkon_variable, 0);
}

using StatusPanel = panel_fixture;

// The texts of the panel at one row (canvas y inside the panel), left to right.
std::vector<std::string> row_at(const status_panel_t& panel, float y)
{
    std::vector<status_panel_t::placed_t> found;
    for (const auto& placed : panel.placed())
        if (placed.y == y) found.push_back(placed);
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    std::vector<std::string> out;
    for (const auto& placed : found)
        out.push_back(placed.text);
    return out;
}

bool any_arrow(const status_panel_t& panel)
{
    return std::any_of(panel.placed().begin(), panel.placed().end(),
                       [](const auto& p) { return p.text.find("->") != std::string::npos; });
}

// The first status row of the upper block (y 57 + 22) and of the lower one (237 + 22).
constexpr float upper_hp = 79, lower_hp = 259;

TEST_F(StatusPanel, TheActivePlayersBlockIsOnTopAndThePanelGrowsWithTheExtraLines)
{
    auto panel = make_pre_shared<status_panel_t>(system);
    EXPECT_EQ(status_panel_t::panel_bottom(), 517);
    ASSERT_FALSE(row_at(*panel, upper_hp).empty());
    EXPECT_EQ(row_at(*panel, upper_hp)[0], "HP");
    EXPECT_FALSE(any_arrow(*panel)) << "no preview, no arrows";
    EXPECT_EQ(row_at(*panel, 57), std::vector<std::string>{"Mina"});
    data::set_signed_variable(data::active_player, 20);
    panel->refresh_after_switch();
    EXPECT_EQ(row_at(*panel, 57), std::vector<std::string>{"Toru"}) << "the active player on top";
    EXPECT_EQ(row_at(*panel, 237), std::vector<std::string>{"Mina"});

    data::set_signed_variable(15, 1);
    EXPECT_EQ(status_panel_t::panel_bottom(), 517) << "both variables are needed";
    data::set_signed_variable(16, 1);
    EXPECT_EQ(status_panel_t::panel_bottom(), 547);
}

TEST_F(StatusPanel, APreviewShowsItsChangesWhileHeldAndOnlyOnRowsThatChange)
{
    auto panel = make_pre_shared<status_panel_t>(system);
    system->status_viewer = panel;
    equip_preview_map_t map;
    map[10] = {};
    map[10].state = 1;
    auto previews = make_status_viewers(system, map);
    ASSERT_TRUE(previews);
    ASSERT_EQ(previews->size(), 1u);
    // A preview's status as the game-state interface would give it for an item.
    auto& status = (*previews)[0]->status;
    status.stats[0] = 30;
    status.differences[0] = 5;
    status.differences[2] = -2;
    panel->rebuild();
    EXPECT_EQ(row_at(*panel, upper_hp), (std::vector<std::string>{"HP", "30", "[6ab5ff]->", "[6ab5ff]35"}));
    EXPECT_EQ(row_at(*panel, upper_hp + 20).size(), 2u) << "a change of 0 shows no arrow";
    EXPECT_EQ(row_at(*panel, upper_hp + 40)[2], "[ff796a]->");

    const int before = panel->rebuilds;
    previews.reset();
    run_camp_frame();
    EXPECT_GT(panel->rebuilds, before) << "the dropped preview rebuilds the panel";
    EXPECT_FALSE(any_arrow(*panel));
}

TEST_F(StatusPanel, HiddenValuesShowTheirTextAndNoChanges)
{
    struct hidden_io_t : camp_io_t {
        bool shows_status_values() override { return false; }
    };
    system->io = std::make_shared<hidden_io_t>();
    auto panel = make_pre_shared<status_panel_t>(system);
    EXPECT_EQ(row_at(*panel, upper_hp), (std::vector<std::string>{"HP", "??"}));
    auto preview = std::make_shared<status_panel_t::equipment_t>();
    preview->unit = 10;
    preview->status.differences[0] = 3;
    panel->add_preview(preview);
    panel->rebuild();
    EXPECT_FALSE(any_arrow(*panel));
}

TEST_F(StatusPanel, AnUnderlineStaysWhileItsRequestIsHeld)
{
    auto panel = make_pre_shared<status_panel_t>(system);
    auto remark = std::make_shared<status_viewer_t::remarkable_t>();
    remark->row = 2;
    panel->add_remarkable(10, remark);
    EXPECT_EQ(panel->underlines(), std::vector<float>{upper_hp + 40});
    remark.reset();
    run_camp_frame();
    EXPECT_TRUE(panel->underlines().empty());
}

} // namespace
