#include "battle/act/orders.h"
#include "battle/main/floor_callbacks.h"
#include "battle/main/turn_driver.h"
#include "battle/system/system.h"
#include "battle/unit/lower.h"
#include "battle/unit/valet.h"
#include "objects_fixture.h"

#include <climits>
#include <sstream>

namespace {

namespace hb = halvex::battle;
using halvex::stratum::grid_point_t;

class floor_callbacks_test : public objects_fixture {
protected:
    halvex::camp::underfoot_t underfoot()
    {
        halvex::camp::underfoot_t out;
        hb::list_underfoot(*battle, out);
        return out;
    }
};

// Under the player: an item, a plain object of kind 4 and a concealed trap list only the item;
// the revealed trap is listed too, and kinds 3 and 5 are. Nothing with the ignore mark is.
TEST_F(floor_callbacks_test, UnderfootListingShowsItemsAndVisibleObjects)
{
    hero({5, 5});
    drop(item(objects::herb), {5, 5});
    lay(objects::vanishing_kind, {5, 5});
    const auto trap = lay_trap(objects::trap_kind, {5, 5}, true);
    drop(item(objects::marked_herb), {5, 5});
    lay(objects::marked_stop_kind, {5, 5});
    lay_trap(objects::marked_trap_kind, {5, 5}, false);
    drop(item(objects::charm), {6, 5});

    auto listed = underfoot();
    ASSERT_EQ(listed.items.size(), 1u);
    EXPECT_EQ(listed.items[0].id, objects::herb);
    EXPECT_TRUE(listed.objects.empty()) << "a concealed trap and a kind-4 object stay unlisted";

    trap->ext = false;
    lay(objects::stop_kind, {5, 5});
    lay(objects::cover_kind, {5, 5});
    lay(objects::plain_kind, {5, 5});
    listed = underfoot();
    EXPECT_EQ(listed.items.size(), 1u);
    ASSERT_EQ(listed.objects.size(), 3u);
    EXPECT_EQ(listed.objects[0], kind(objects::trap_kind));
    EXPECT_EQ(listed.objects[1], kind(objects::stop_kind));
    EXPECT_EQ(listed.objects[2], kind(objects::cover_kind));
}

TEST_F(floor_callbacks_test, WithoutAPlayerNothingLiesUnderfoot)
{
    drop(item(objects::herb), {5, 5});
    EXPECT_TRUE(underfoot().items.empty());
    EXPECT_EQ(hb::find_item_underfoot(*battle, item(objects::herb)), nullptr);
    EXPECT_EQ(hb::find_trap_underfoot(*battle, kind(objects::trap_kind)), nullptr);
}

// Two stacks of herbs are the same item but not equal: the exact one is found before the first
// same one; an item equal to neither finds the first same one.
TEST_F(floor_callbacks_test, ItemSearchPrefersTheExactItem)
{
    hero({5, 5});
    const auto two = drop(item(objects::herb, 2), {5, 5});
    const auto three = drop(item(objects::herb, 3), {5, 5});
    drop(item(objects::charm), {5, 5});

    EXPECT_EQ(hb::find_item_underfoot(*battle, item(objects::herb, 3)), three);
    EXPECT_EQ(hb::find_item_underfoot(*battle, item(objects::herb, 2)), two);
    EXPECT_EQ(hb::find_item_underfoot(*battle, item(objects::herb, 7)), two);
    EXPECT_EQ(hb::find_item_underfoot(*battle, item(objects::marked_herb)), nullptr);
}

TEST_F(floor_callbacks_test, TrapSearchMatchesTheTrapsInfo)
{
    hero({5, 5});
    lay(objects::stop_kind, {5, 5});
    const auto trap = lay_trap(objects::trap_kind, {5, 5}, true);
    lay_trap(objects::trap_kind, {6, 5}, false);
    EXPECT_EQ(hb::find_trap_underfoot(*battle, kind(objects::trap_kind)), trap);
    EXPECT_EQ(hb::find_trap_underfoot(*battle, kind(objects::stop_kind)), nullptr) << "a plain object is no trap";
}

// The items of a cell are gathered up to the first object that blocks the pick-up; a marked
// object does not block.
TEST_F(floor_callbacks_test, PickUpFilterStopsAtABlockingObject)
{
    const auto first = drop(item(objects::herb), {5, 5});
    lay(objects::marked_stop_kind, {5, 5});
    const auto second = drop(item(objects::charm), {5, 5});
    lay(objects::stop_kind, {5, 5});
    drop(item(objects::herb, 3), {5, 5});
    std::vector<std::shared_ptr<units::litem_t>> items;
    bool blocked = false;
    EXPECT_TRUE(battle->lowers.any_in_rect_if({5, 5, 6, 6}, hb::pick_up_filter(items, blocked)));
    EXPECT_TRUE(blocked);
    EXPECT_EQ(items, (std::vector<std::shared_ptr<units::litem_t>>{first, second}));
}

// A walk started inside a visitor steps over a unit that is gone; the outer walk erases it.
TEST_F(floor_callbacks_test, NestedUnitWalksLeaveDeadEntriesToTheOuterWalk)
{
    std::vector<std::shared_ptr<units::unit_t>> members;
    for (std::int32_t order : {1, 2, 3}) {
        auto v = valet(battle.get(), {order, 1});
        battle->party().place({order, 0}, v, order);
        members.push_back(v);
    }
    const std::int32_t gone_id = members[1]->id;
    members[1].reset();

    std::vector<std::int32_t> outer, inner;
    std::size_t entries_inside = 0;
    hb::for_each_unit(*battle, [&](units::unit_t& u) {
        outer.push_back(u.id);
        if (!inner.empty()) return;
        hb::for_each_unit(*battle, [&](units::unit_t& w) { inner.push_back(w.id); });
        entries_inside = battle->party().entries().size();
    });
    const std::vector<std::int32_t> live{members[0]->id, members[2]->id};
    EXPECT_EQ(outer, live);
    EXPECT_EQ(inner, live);
    EXPECT_EQ(entries_inside, 3u) << "the inner walk kept the entry of unit " << gone_id;
    EXPECT_EQ(battle->party().entries().size(), 2u);
    EXPECT_FALSE(battle->party().walking());
}

TEST_F(floor_callbacks_test, NameListerSeparatesWithCommas)
{
    std::ostringstream out;
    const auto lister = hb::name_lister(out);
    for (std::int32_t id : {objects::herb, objects::charm, objects::herb})
        EXPECT_FALSE(lister(item(id)));
    EXPECT_EQ(out.str(), "Herb,Charm,Herb");
}

TEST_F(floor_callbacks_test, LabelsGoToEveryFloorItemOfTheKind)
{
    const auto first = drop(item(objects::herb), {2, 2});
    drop(item(objects::charm), {3, 2});
    const auto second = drop(item(objects::herb, 4), {9, 9});
    halvex::Interface::lane_t node;
    node.keeps_history = true;
    hb::label_floor_items(*battle, node, objects::herb);
    ASSERT_EQ(calls(node).size(), 2u);
    using label_t = halvex::Interface::call_args_t<&halvex::Interface::interface_t::set_footer_text>;
    EXPECT_EQ(calls(node)[0]->args<&halvex::Interface::interface_t::set_footer_text>(), (label_t{first->id, "Herb"}));
    EXPECT_EQ(calls(node)[1]->args<&halvex::Interface::interface_t::set_footer_text>(), (label_t{second->id, "Herb"}));
}

TEST_F(floor_callbacks_test, FiltersKeepTheirValue)
{
    EXPECT_TRUE(hb::item_id_equals(objects::herb)(objects::herb));
    EXPECT_FALSE(hb::item_id_equals(objects::herb)(objects::charm));
    const auto in_set = hb::item_id_in_set({objects::herb, objects::marked_herb});
    EXPECT_TRUE(in_set(objects::marked_herb));
    EXPECT_FALSE(in_set(objects::charm));
    EXPECT_TRUE(hb::binding_index_equals(3)(3));
    EXPECT_FALSE(hb::binding_index_equals(3)(2));
}

// The log orders come before the orders already there, in the lines' order.
TEST_F(floor_callbacks_test, LogOrdersGoInFrontInLineOrder)
{
    hb::act::order_list_t orders{std::make_shared<hb::act::log_t>(hb::bt_text_t("old"))};
    hb::decision_serial = 41;
    const auto token = std::make_shared<int>(0);
    hb::make_log_orders({hb::bt_text_t("one"), hb::bt_text_t("two")}, orders, 0, token);
    ASSERT_EQ(orders.size(), 3u);
    const std::vector<std::string> want{"one", "two", "old"};
    for (std::size_t i = 0; i < want.size(); ++i) {
        const auto* log = dynamic_cast<const hb::act::log_t*>(orders[i].get());
        ASSERT_NE(log, nullptr);
        EXPECT_EQ(log->text.str(), want[i]);
    }
    const auto* first = static_cast<const hb::act::log_t*>(orders[0].get());
    EXPECT_EQ(first->sequence, 41u);
    EXPECT_EQ(first->extra.lock(), token);
    hb::decision_serial = 0;
}

TEST_F(floor_callbacks_test, TextCountsOfLogEntries)
{
    texts.set(2, 900, {"a"});
    texts.set(2, 901, {"a", "b", "c"});
    EXPECT_EQ(hb::bt_text_count(899), 0);
    EXPECT_EQ(hb::bt_text_count(900), 1);
    EXPECT_EQ(hb::bt_text_count(901), 3);
}

// Unset coordinates (INT_MIN) are far from everything: squaring them in 32 bits wrapped.
TEST(nearest_point_test, FirstOfTheNearestAndUnsetPointsFarAway)
{
    constexpr std::int32_t unset = INT_MIN;
    struct case_t {
        const char* name;
        std::vector<grid_point_t> points;
        grid_point_t to;
        std::size_t nearest;
    };
    const case_t cases[] = {
        {"a tie keeps the earlier", {{2, 0}, {0, 2}, {5, 5}}, {0, 0}, 0},
        {"the nearest wins", {{4, 4}, {1, 1}, {1, 1}}, {0, 0}, 1},
        {"a list of one", {{9, 9}}, {0, 0}, 0},
        {"an unset point is far", {{unset, unset}, {3, 3}}, {0, 0}, 1},
        {"from an unset point", {{INT_MAX, INT_MAX}, {0, 0}}, {unset, unset}, 1},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::size_t(hb::nearest_point(c.points, c.to) - c.points.begin()), c.nearest);
    }
    const std::vector<grid_point_t> none;
    EXPECT_EQ(hb::nearest_point(none, {0, 0}), none.end());

    std::vector<grid_point_t> sorted{{unset, unset}, {5, 0}, {1, 1}, {0, 3}};
    hb::sort_points_by_distance(sorted, {0, 0});
    EXPECT_EQ(sorted, (std::vector<grid_point_t>{{1, 1}, {0, 3}, {5, 0}, {unset, unset}}));
}

} // namespace
