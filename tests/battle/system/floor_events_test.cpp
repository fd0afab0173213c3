#include "app/settings.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/inventory.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/passives.h"
#include "battle/floor/geometry.h"
#include "battle/main/main_state.h"
#include "battle/system/floor_load.h"
#include "battle/system/interface.h"
#include "system_fixture.h"
#include "testing/game_text.h"
#include "testing/skip_key.h"

#include <climits>
#include <cmath>

using namespace halvex::battle;
using halvex::data::item_t;
using halvex::Interface::interface_t;

namespace {
// The sample green fig, whose growth passive turns it into a potion.
constexpr std::int32_t fig = 0x2100001C, potion = 0x21000001, charm = 0x21000002;

item_t carried(std::int32_t id, std::int32_t count, float growth, std::uint32_t flags = item_t::name_known)
{
    item_t item = item_t::make(info_table_find(id), 0);
    item.flags = flags;
    item.count = count;
    item.set_rot(growth);
    return item;
}

// A piece of the fig worn by player 10.
item_t worn_fig(float growth)
{
    return carried(fig, 10, growth, item_t::equipment | item_t::name_known);
}

std::vector<item_t>& bag()
{
    return halvex::data::game_records().items.edit().items;
}
} // namespace

class FloorEventsTest : public system_fixture {
protected:
    void enter(bool with_player = true)
    {
        ASSERT_EQ(btl_init_floor(0x25000003, 0, 0, false), 0x25000003);
        btl_initialize(true, false);
        b = current_battle();
        ASSERT_TRUE(b->load_stratum(false));
        if (with_player) {
            ASSERT_TRUE(b->set_player(10, {INT_MIN, INT_MIN}, -1).ok);
        }
        pushed().clear();
    }
    halvex::Interface::lane_t& pushed() { return b->interface->primary_container; }
    std::shared_ptr<unit::unit_t> enemy(unit::cell_t cell, bool boss)
    {
        return b->add_enemy_unit({.info = info_table_find(101), .cell = cell, .dir = 4, .boss = boss, .no_actor = true})
            .unit;
    }
    const halvex::Interface::call_node_t& last(const char* command)
    {
        const auto& nodes = calls(pushed());
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
            if ((*it)->command == command) return **it;
        ADD_FAILURE() << "no " << command << " was pushed";
        static const halvex::Interface::call_node_t none;
        return none;
    }
    std::shared_ptr<system_t> b;
};

TEST_F(FloorEventsTest, PopupsShowTheirLogLineAfterAWait)
{
    enter();
    using list = std::vector<std::string>;
    struct {
        const char* name;
        std::function<void()> popup;
        list commands;
        const char* line;
    } const cases[] = {
        {"a kotodama with its log",
         [&] { b->awards().popup_kotodama(0x08200014, true, halvex::stratum::grid_point_t{}); },
         list{"pop_image", "wait_time", "dynamic_log"}, "こだまの言霊"},
        {"a kotodama without a log",
         [&] { b->awards().popup_kotodama(0x08200014, false, halvex::stratum::grid_point_t{}); }, list{"pop_image"},
         ""},
        {"no kotodama", [&] { b->awards().popup_kotodama(0, true, halvex::stratum::grid_point_t{}); },
         list{"pop_image"}, ""},
        {"one youkon", [&] { b->awards().popup_youkon(1, true, halvex::stratum::grid_point_t{}); },
         list{"pop_plain_image", "wait_time", "dynamic_log"}, "妖魂を手に入れた。"},
        {"several youkon", [&] { b->awards().popup_youkon(3, true, halvex::stratum::grid_point_t{}); },
         list{"pop_plain_image", "wait_time", "dynamic_log"}, "妖魂を3個手に入れた。"},
        {"no youkon", [&] { b->awards().popup_youkon(0, true, halvex::stratum::grid_point_t{}); },
         list{"pop_plain_image"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pushed().clear();
        c.popup();
        EXPECT_EQ(commands(pushed()), c.commands);
        if (c.commands.size() < 3) continue;
        EXPECT_EQ(calls(pushed())[1]->args<&interface_t::wait_time>(), std::tuple{0.25});
        EXPECT_NE(calls(pushed())[2]->text.find(testing_env::cp932(c.line)), std::string::npos)
            << calls(pushed())[2]->text;
    }
}

TEST_F(FloorEventsTest, RevealsMarkOnlyTheFlaggedKinds)
{
    enter();
    const auto slime = enemy({3, 3}, false);
    halvex::info::unitinf_t trap{};
    trap.set(0, 0x01000001);
    trap.set(12, 3);
    const auto spike = b->add_floor_object(&trap, {4, 4}, 0, -1, nullptr, false).object;
    ASSERT_TRUE(slime && spike);
    auto& flags = halvex::data::dungeon_run_record()->edit().floor_event_flags;
    struct {
        std::uint32_t flags;
        std::set<std::int32_t> marked;
    } const cases[] = {
        {0, {}},
        {0x800, {}}, // no items lie on the floor
        {0x200, {slime->id}},
        {0x400, {spike->id}},
        {0x600, {slime->id, spike->id}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        pushed().clear();
        flags = c.flags;
        b->on_initialized_floor();
        if (c.marked.empty()) {
            EXPECT_TRUE(calls(pushed()).empty());
            continue;
        }
        ASSERT_EQ(commands(pushed()), std::vector<std::string>{"mark_units"});
        EXPECT_EQ(std::get<0>(calls(pushed())[0]->args<&interface_t::mark_units>()), c.marked);
    }
}

TEST_F(FloorEventsTest, LookBossAimsAtTheMiddleOfTheLivingBosses)
{
    enter();
    EXPECT_FALSE(b->look_boss(1, {.duration = 1.0f}));
    enemy({2, 2}, false);
    EXPECT_FALSE(b->look_boss(1, {.duration = 1.0f})) << "not a boss";
    EXPECT_TRUE(calls(pushed()).empty()) << "nothing is pushed without a living boss";

    enemy({3, 3}, true);
    enemy({5, 7}, true);
    ASSERT_TRUE(b->look_boss(1, {.x = 1.0f, .y = 2.0f, .first_angle = 0.5f, .fov = 0.8f, .duration = 1.5f}));
    EXPECT_EQ(commands(pushed()), (std::vector<std::string>{"stop_follow", "set_camera_target", "set_camera_view",
                                                            "set_camera_perspective"}));
    // The middle of the cells (4, 5), moved one cell on x, raised two cells.
    const D3DXVECTOR3 target = halvex::stratum::point_world({5.0f, 5.0f}, 10.0f);
    const auto& [aim, follow, lag] = last("set_camera_target").args<&interface_t::set_camera_target>();
    EXPECT_EQ(aim.x, target.x);
    EXPECT_EQ(aim.y, target.y);
    EXPECT_EQ(aim.z, target.z);
    EXPECT_EQ(follow, 0);
    EXPECT_EQ(lag, 1.5f);
    const auto& [first, second, distance, view_lag] = last("set_camera_view").args<&interface_t::set_camera_view>();
    EXPECT_FLOAT_EQ(first, 0.5f);
    EXPECT_TRUE(std::isnan(second) && std::isnan(distance));
    EXPECT_EQ(std::get<0>(last("set_camera_perspective").args<&interface_t::set_camera_perspective>()), 0.8f);
}

TEST_F(FloorEventsTest, LookBossAtThePlayerAndItsLightHold)
{
    enter(false);
    ASSERT_TRUE(b->look_boss(0, {.light = 2.0f, .duration = 1.0f})) << "the player's look always answers";
    {
        const auto& [aim, follow, lag] = last("set_camera_target").args<&interface_t::set_camera_target>();
        EXPECT_TRUE(aim.x == 0.0f && aim.y == 0.0f && aim.z == 0.0f) << "the world origin";
        EXPECT_EQ(follow, 0);
        EXPECT_EQ(lag, 1.0f);
    }
    const auto& light = last("light");
    const auto& [held, record, mask] = light.args<&interface_t::light>();
    EXPECT_EQ(record.Type, D3DLIGHT_POINT) << "a point light";
    EXPECT_EQ(record.Diffuse.r, 2.0f);
    EXPECT_EQ(record.Range, 80.0f * 80.0f) << "the range from the default view distance";
    const std::shared_ptr<void> hold = b->look_hold;
    ASSERT_TRUE(hold);
    EXPECT_EQ(light.token, hold);
    EXPECT_EQ(held, hold.get());

    ASSERT_TRUE(b->look_boss(0, {.x = 1.0f, .distance = 3.0f, .light = 1.0f, .duration = 1.0f}));
    EXPECT_EQ(b->look_hold, hold) << "a second light reuses the hold";
    EXPECT_EQ(std::get<1>(last("light").args<&interface_t::light>()).Range, 9.0f);

    pushed().clear();
    EXPECT_FALSE(b->look_player(2.0f)) << "no player";
    EXPECT_EQ(commands(pushed()), (std::vector<std::string>{"stop_follow", "release_later", "set_camera_perspective",
                                                            "set_camera_view", "set_camera_target"}));
    EXPECT_EQ(calls(pushed())[1]->token, hold);
    EXPECT_FALSE(b->look_hold);
    const D3DXVECTOR3 camera = std::get<0>(last("set_camera_target").args<&interface_t::set_camera_target>());
    EXPECT_TRUE(std::isnan(camera.x) && std::isnan(camera.y) && std::isnan(camera.z)) << "the target stays";
}

TEST_F(FloorEventsTest, LookPlayerFollowsThePlayerAtOnceWhileSkipping)
{
    enter();
    testing_env::skip_key_t skip_key;
    skip_key.down = true;
    ASSERT_TRUE(b->look_player(2.0f));
    const auto player = b->get_player_unit();
    const auto& [aim, follow, lag] = last("set_camera_target").args<&interface_t::set_camera_target>();
    EXPECT_EQ(follow, player->id);
    EXPECT_EQ(lag, 0.0f) << "no lag while the skip key is held";
    const auto view_lag = [this] { return std::get<3>(last("set_camera_view").args<&interface_t::set_camera_view>()); };
    EXPECT_EQ(view_lag(), 0.0f);
    skip_key.down = false;

    ASSERT_TRUE(b->look_player(NAN));
    EXPECT_EQ(view_lag(), 1.5f * b->hook_3d()->camera->v[5]) << "the standard move time";
}

TEST_F(FloorEventsTest, TheMainNodeSendsTheWinEventAndFinishes)
{
    open_scripts();
    enter();
    ASSERT_TRUE(btl_run());
    halvex::inputter::state_t state;
    // A sub-step: the input, then the presentation and the script events.
    const auto step = [&] {
        b->inputters.input_all(state);
        b->advancers.advance_all({});
    };
    step();
    const std::weak_ptr<main_t> loop = b->main;
    ASSERT_FALSE(loop.expired()) << "the opening made the node";

    const auto slime = enemy({3, 3}, false);
    b->win_event_state = 2;
    step();
    EXPECT_EQ(b->win_event_state, 1) << "an enemy is left";
    b->units.erase(slime->id);
    step();
    EXPECT_EQ(b->win_event_state, 1) << "a waiting reservation is looked at when a turn begins";

    b->win_event_state = 2;
    main_state(*b).finish_asap = true;
    eval("rawset(_G, 'win_event', function() won = (won or 0) + 1 end)");
    pushed().clear();
    b->inputters.input_all(state);
    EXPECT_EQ(b->win_event_state, 0);
    ASSERT_EQ(commands(pushed()), (std::vector<std::string>{"join_leaves", "wait_time", "queue_script_event"}));
    EXPECT_EQ(calls(pushed())[1]->args<&interface_t::wait_time>(), std::tuple{2.0});
    EXPECT_EQ(calls(pushed())[2]->text, "win_event");
    EXPECT_FALSE(loop.expired());
    b->advancers.advance_all({});
    EXPECT_TRUE(loop.expired()) << "the event played and finished the floor";
    EXPECT_EQ(eval("won"), "1") << "the battle's script heard the event once";
    EXPECT_TRUE(b->script_events.empty());
}

TEST_F(FloorEventsTest, AddedSummonsLogsOnlyTheSkillsJustUnlocked)
{
    enter();
    b->added_summons();
    EXPECT_TRUE(commands(pushed()).empty()) << "no valets, nothing unlocked";
    halvex::data::valet_record_t record;
    record.unit_id = 0x20000100;
    halvex::data::game_records().dvalet.edit()[0x20000100] = record;
    const std::int32_t counter = party_change_counter;
    b->added_summons();
    EXPECT_EQ(party_change_counter, counter + 1);
    ASSERT_EQ(commands(pushed()), std::vector<std::string>{"dynamic_log"});
    EXPECT_NE(calls(pushed())[0]->text.find(testing_env::cp932("新たな召喚がパーティーに応えた：[ff80ff]")),
              std::string::npos)
        << calls(pushed())[0]->text;
    pushed().clear();
    b->added_summons();
    EXPECT_TRUE(commands(pushed()).empty()) << "a skill already unlocked is not logged again";
}

TEST_F(FloorEventsTest, GrowingItemsTurnIntoTheirTargetOnANewFloor)
{
    enter();
    bag() = {carried(fig, 2, 100.0f), carried(fig, 1, 100.0f, item_t::name_hidden), carried(charm, 1, 0.0f),
             carried(fig, 1, 100.0f), worn_fig(100.0f)};
    halvex::data::invalidate_inventory();
    const std::vector<item_t> before = bag();

    b->floor_weather.flags = 0x04;
    EXPECT_FALSE(b->apply_floor_item_passives());
    EXPECT_TRUE(calls(pushed()).empty()) << "nothing grows on a floor of accelerated hunger";
    EXPECT_EQ(bag(), before);

    b->floor_weather.flags = 0;
    halvex::data::game_records().items.ensure_encoded();
    ASSERT_TRUE(b->apply_floor_item_passives());
    EXPECT_FALSE(halvex::data::game_records().items.stored_valid()) << "the bag's saved bytes went stale";
    ASSERT_EQ(commands(pushed()), (std::vector<std::string>{"dynamic_log", "play_se", "dynamic_log"}))
        << "one line per known stack, the effect after the first only";
    EXPECT_NE(calls(pushed())[0]->text.find(testing_env::cp932("青いイチジク[]（2）が熟した。")), std::string::npos)
        << calls(pushed())[0]->text;
    EXPECT_EQ(calls(pushed())[1]->text, "ef098");
    EXPECT_NE(calls(pushed())[2]->text.find(testing_env::cp932("青いイチジク[]（1）が熟した。")), std::string::npos)
        << calls(pushed())[2]->text;

    const auto& items = bag();
    for (const std::size_t at : {0u, 1u, 3u}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(items[at].id, potion);
        EXPECT_EQ(items[at].info, info_table_find(potion));
        EXPECT_EQ(items[at].rot(), 0.0f) << "a grown item starts without growth and no longer ripens";
        EXPECT_EQ(items[at].count, before[at].count);
    }
    EXPECT_EQ(items[1].flags, item_t::name_hidden) << "an unknown item grows without a line";
    EXPECT_EQ(items[2], before[2]) << "the charm's passives are no growth";
    EXPECT_EQ(items[4].id, fig) << "a worn piece never grows by chance";
    EXPECT_EQ(items[4].rot(), 50.0f) << "a worn piece ripens from 0";
    const auto growth = b->get_player_unit()->collect_passives(halvex::data::passive_item_growth);
    ASSERT_EQ(growth.size(), 1u) << "the grown stacks took their growth passives with them";
    EXPECT_EQ(growth.begin()->second, 1u);

    pushed().clear();
    EXPECT_FALSE(b->apply_floor_item_passives());
    EXPECT_TRUE(calls(pushed()).empty());
    EXPECT_EQ(bag()[4].rot(), 50.0f) << "a worn piece starts from 0 on every floor";
}

TEST_F(FloorEventsTest, RipeningAddsTheGrowthUpToTheCap)
{
    enter();
    // The target has no info record, so nothing turns into it.
    constexpr std::int32_t nothing = 0x21000999;
    struct {
        const char* name;
        float value, cap;
        item_t item;
        float growth;
    } const cases[] = {
        {"below the cap", 10.0f, 60.0f, carried(fig, 1, 20.0f), 30.0f},
        {"above the cap", 10.0f, 60.0f, carried(fig, 1, 55.0f), 60.0f},
        {"at least 1.0", 0.25f, 60.0f, carried(fig, 1, 0.0f), 1.0f},
        {"a cap under 1.0 wins over the floor", 0.75f, 0.5f, carried(fig, 1, 0.0f), 0.5f},
        {"under a cap below 1.0 the floor holds", 0.25f, 0.5f, carried(fig, 1, 0.0f), 1.0f},
        {"a sure growth into nothing still ripens", 10.0f, 60.0f, carried(fig, 1, 100.0f), 60.0f},
        {"a worn piece starts from 0", 10.0f, 60.0f, worn_fig(55.0f), 10.0f},
        {"a stack of two ripens twice", 10.0f, 60.0f, carried(fig, 2, 20.0f), 40.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_table("btPassive", 48,
                    {record_builder(48).i32(0, fig).i32(12, 67).i32(16, nothing).f32(32, c.value).f32(36, c.cap)});
        halvex::info::passive_table().unload();
        bag() = {c.item};
        halvex::data::invalidate_inventory();
        pushed().clear();
        EXPECT_FALSE(b->apply_floor_item_passives());
        EXPECT_TRUE(calls(pushed()).empty());
        EXPECT_EQ(bag()[0].id, fig);
        EXPECT_FLOAT_EQ(bag()[0].rot(), c.growth);
    }
}
