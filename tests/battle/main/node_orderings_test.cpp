#include "battle/act/orders.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/levels.h"
#include "battle/logic/open_floor.h"
#include "battle/main/node_orderings.h"
#include "battle/main/turn_driver.h"
#include "battle/system/system.h"
#include "battle/unit/lower.h"
#include "battle/unit/valet.h"
#include "objects_fixture.h"

#include <cmath>
#include <limits>

namespace {

namespace hb = halvex::battle;

class node_orderings_test : public objects_fixture {
protected:
    std::shared_ptr<units::valet_unit_t> companion(std::int32_t order, bool devil, units::cell_t cell)
    {
        auto v = valet(battle.get(), cell);
        v->chain_key = order;
        v->out = devil ? 1 : 0;
        place(v, cell);
        return v;
    }
    std::shared_ptr<units::litem_t> rotten(float rot, std::int32_t id)
    {
        auto i = item(objects::herb);
        i.set_rot(rot);
        auto object = drop(i, {1, 1});
        object->id = id;
        return object;
    }
    std::vector<std::string> commands(const halvex::Interface::lane_t& c) { return halvex::Interface::commands(c); }
};

TEST_F(node_orderings_test, UnitsSortPlayerValetsOthersThenDevils)
{
    const auto second = companion(2, false, {1, 1});
    const auto devil = companion(0, true, {2, 1});
    const auto enemy_b = foe(units::enemy_kind, {3, 1});
    const auto first = companion(1, false, {4, 1});
    const auto player = hero({5, 5});
    const auto enemy_a = foe(units::enemy_kind, {6, 1});

    std::vector<std::shared_ptr<units::unit_t>> list{enemy_a, devil, second, player, enemy_b, first};
    hb::sort_units(list);
    const std::vector<std::shared_ptr<units::unit_t>> want{player, first, second, enemy_b, enemy_a, devil};
    EXPECT_EQ(list, want);
}

// A rot that is not a number sorts after the numbers, so the order stays strict and weak:
// two objects the order cannot tell apart from a third cannot be told from each other either.
TEST_F(node_orderings_test, FloorItemsWithUnsetRotsStillFormAStrictWeakOrder)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::shared_ptr<units::lower_t>> list{rotten(nan, 7), rotten(1.0f, 7), rotten(nan, 7), rotten(0.5f, 7),
                                                      rotten(0.25f, 7)};
    const auto less = [](const auto& a, const auto& b) { return hb::floor_object_order_less(*a, *b); };
    const auto same = [&](const auto& a, const auto& b) { return !less(a, b) && !less(b, a); };
    for (const auto& a : list)
        for (const auto& b : list)
            for (const auto& c : list)
                if (same(a, b) && same(b, c)) EXPECT_TRUE(same(a, c));

    hb::sort_floor_objects(list);
    std::vector<float> rots;
    for (const auto& o : list)
        rots.push_back(std::static_pointer_cast<units::litem_t>(o)->item.rot());
    EXPECT_EQ(rots[0], 0.25f);
    EXPECT_EQ(rots[1], 0.5f);
    EXPECT_EQ(rots[2], 1.0f);
    EXPECT_TRUE(std::isnan(rots[3]) && std::isnan(rots[4]));
}

TEST_F(node_orderings_test, FloorObjectsByKeyThenItem)
{
    const auto stop = lay(objects::stop_kind, {1, 1});
    const auto charm_object = drop(item(objects::charm), {1, 1});
    const auto herb_object = drop(item(objects::herb, 5), {1, 1});
    const auto fewer = drop(item(objects::herb, 2), {1, 1});
    EXPECT_TRUE(hb::floor_object_order_less(*stop, *charm_object)) << "the smaller key first";
    herb_object->id = fewer->id = charm_object->id;
    EXPECT_TRUE(hb::floor_object_order_less(*herb_object, *charm_object)) << "then the smaller item id";
    EXPECT_TRUE(hb::floor_object_order_less(*fewer, *herb_object)) << "then the smaller count";
    EXPECT_FALSE(hb::floor_object_order_less(*fewer, *fewer));
}

class message_list_test : public node_orderings_test {
protected:
    void SetUp() override
    {
        node_orderings_test::SetUp();
        texts.set(2, 143, {"<item> lies here.", "", "Take <item>?"});
        texts.set(2, 145, {"A <trap>."});
        texts.set(2, 146, {"<trap> fades."});
    }
    std::vector<hb::message_line_t> lines_of(const units::lower_t& object)
    {
        auto list = hb::make_message_list(*battle);
        list.add_object_lines(object);
        return list.lines;
    }
};

// Items announce text 143 line by line, skipping empty lines, the first marked; stops 145,
// vanishing objects 146; other kinds nothing.
TEST_F(message_list_test, ObjectLinesFollowTheKind)
{
    const auto item_lines = lines_of(*drop(item(objects::charm), {1, 1}));
    ASSERT_EQ(item_lines.size(), 2u);
    EXPECT_NE(item_lines[0].text.str().find("Charm"), std::string::npos) << item_lines[0].text.str();
    EXPECT_TRUE(item_lines[0].first);
    EXPECT_FALSE(item_lines[1].first);
    EXPECT_EQ(lines_of(*lay(objects::stop_kind, {1, 1})).size(), 1u);
    EXPECT_EQ(lines_of(*lay(objects::vanishing_kind, {1, 1})).size(), 1u);
    EXPECT_TRUE(lines_of(*lay(objects::plain_kind, {1, 1})).empty());
}

TEST_F(message_list_test, AnEmptyFlushShowsNothingAndNeedsNoPause)
{
    auto list = hb::make_message_list(*battle);
    halvex::Interface::lane_t node;
    node.keeps_history = true;
    EXPECT_EQ(&list.flush_messages(node, 3.0), &node);
    EXPECT_FALSE(list.shown);
    list.pause_after_messages(node);
    EXPECT_TRUE(calls(node).empty());
}

TEST_F(message_list_test, FlushedLinesGoToTheLogWithOnePauseAfter)
{
    hb::decision_serial = 12;
    auto list = hb::make_message_list(*battle);
    hb::decision_serial = 13;
    list.add_object_lines(*drop(item(objects::herb), {1, 1}));
    auto& node = list.flush_messages_into(nullptr, 2.0);
    EXPECT_EQ(&node, &battle->interface->secondary_container);
    EXPECT_TRUE(list.lines.empty());
    EXPECT_TRUE(list.shown);
    list.pause_after_messages(node);
    list.pause_after_messages(node);
    EXPECT_EQ(commands(node), (std::vector<std::string>{"dynamic_log2", "dynamic_log2", "wait_time"}));
    // Under the serial of the list, not cancelled.
    for (const auto* line : {calls(node)[0], calls(node)[1]}) {
        const auto& [serial, text, holder, cancel] = line->args<&halvex::Interface::interface_t::dynamic_log2>();
        EXPECT_EQ(serial, 12u);
        EXPECT_FALSE(cancel);
    }
    hb::decision_serial = 0;
}

TEST_F(message_list_test, MovedLinesComeBeforeTheTurnsOrders)
{
    auto list = hb::make_message_list(*battle);
    list.add_object_lines(*lay(objects::stop_kind, {1, 1}));
    hb::act::order_list_t orders{std::make_shared<hb::act::dead_anime_t>()};
    list.move_messages_to(orders);
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_NE(dynamic_cast<const hb::act::log_t*>(orders[0].get()), nullptr);
    EXPECT_TRUE(list.lines.empty());
    EXPECT_TRUE(list.shown);
}

class valet_update_test : public node_orderings_test {
protected:
    void SetUp() override
    {
        node_orderings_test::SetUp();
        // The fixture's settings with a valet level cap of 99.
        write_base_config({{7, 99}});
        bt_config_unload();
        halvex::data::forget_valet_level_cap();
    }
    // The cap is kept for the run: the next reader takes its own settings.
    void TearDown() override
    {
        halvex::data::forget_valet_level_cap();
        node_orderings_test::TearDown();
    }
    halvex::Interface::lane_t container = halvex::Interface::recorded_lane();
    hb::valet_update_context_t context() { return {*battle, container}; }
};

TEST_F(valet_update_test, LevelUpShowsTheNewLevelOnlyWhenItMoved)
{
    const auto v = companion(1, false, {1, 1});
    halvex::data::add_valet(v->valet_id, 3);
    hb::level_up_valet(context(), *v);
    ASSERT_EQ(commands(container), std::vector<std::string>{"set_valet_level"});
    const std::int32_t level = halvex::data::valet_raw_level(v->valet_id);
    EXPECT_EQ(level, 99);
    using valet_level_t = halvex::Interface::call_args_t<&halvex::Interface::interface_t::set_valet_level>;
    EXPECT_EQ(calls(container)[0]->args<&halvex::Interface::interface_t::set_valet_level>(),
              (valet_level_t{std::int32_t(v->id), level}));

    container.clear();
    hb::level_up_valet(context(), *v);
    EXPECT_TRUE(calls(container).empty()) << "already at the top: nothing changed";
}

TEST_F(valet_update_test, HpUpdatesStoreAndShowInTheirOrder)
{
    const auto v = companion(1, false, {1, 1});
    hb::valet_hp_to_one(context(), *v);
    EXPECT_EQ(v->hp(), 1.0);
    EXPECT_EQ(commands(container), (std::vector<std::string>{"hp_gauge", "valet_hp"}));
    container.clear();
    hb::valet_full_hp(context(), *v);
    EXPECT_EQ(commands(container), (std::vector<std::string>{"valet_hp", "hp_gauge"}));
}

// A passage blinds the unit's sight; a room does not.
TEST_F(node_orderings_test, SightIsBlindOnAnOpenCell)
{
    ASSERT_TRUE(draw_floor(*battle, {"#####", "#11.#", "#11.#", "#####"}));
    const auto in_room = hero({1, 1});
    const units::sight_t own = in_room->sight();
    EXPECT_EQ(hb::effective_sight(*in_room), own);
    EXPECT_FALSE(hb::cell_is_open(*in_room));

    in_room->set_area({3, 1, 4, 2});
    EXPECT_TRUE(hb::cell_is_open(*in_room));
    const units::sight_t seen = hb::effective_sight(*in_room);
    EXPECT_EQ(seen.range, own.range);
    EXPECT_TRUE(seen.blind);
}

} // namespace
