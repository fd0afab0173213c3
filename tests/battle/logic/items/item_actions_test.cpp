// Item changes: turning an item into a random kind, refining and appending worn equipment, and
// burning the player's and enemies' carried items.
#include "battle/data/inventory_limits.h"
#include "battle/logic/item_effects_fixture.h"
#include "battle/logic/items/item_actions.h"
#include "battle/unit/npc.h"

#include <gtest/gtest.h>

namespace {

using namespace item_effects;

constexpr std::int32_t charm_item = 0x21000050, coal = 0x21000051, candy = 0x21000052, toffee = 0x21000053;
constexpr std::int32_t burnable = 0x21000062;
constexpr std::int32_t refine_kind = 14, append_kind = 15, cremation_kind = 18, sweets_kind = 78;

class item_actions_test : public item_effects_fixture {
protected:
    void write_tables() override
    {
        item_effects_fixture::write_tables();
        // The unit settings with the level cap of refining at its usual 99.
        write_base_config({{10, 99}});
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(valet_kind, 0, 40),
                     kind_row(weapon, 7, 0), kind_row(armour, 8, 0), kind_row(herb, 6, 0),
                     kind_row(charm_item, 6, 0).i32(8, burnable), kind_row(coal, 6, 0).i32(8, burnable),
                     kind_row(candy, 6, 0).u8(74, 0x02), kind_row(toffee, 6, 0).u8(74, 0x02)});
        for (int id : {104, 133, 305})
            texts.set(2, id, {"L" + std::to_string(id) + " <item>"});
        for (int id : {134, 306})
            texts.set(2, id, {"L" + std::to_string(id) + " <item> <item2>"});
        texts.set(2, 132, {"L132 <item> +<num>"});
        texts.set(2, 110, {"L110 <unit> <item> <num>"});
        texts.set(1, charm_item, {"Charm"});
        texts.set(1, coal, {"Coal"});
        texts.set(1, candy, {"Candy"});
        texts.set(1, toffee, {"Toffee"});
    }
    halvex::data::item_t stack(std::int32_t id, std::int32_t count)
    {
        halvex::data::item_t item = plain(id, known);
        item.count = count;
        return item;
    }
    halvex::data::item_t levelled(std::int32_t id, std::int32_t level)
    {
        halvex::data::item_t item = worn(id, player_kind);
        item.value = std::uint32_t(level);
        return item;
    }
    // A row with param(0) and param(1).
    halvex::info::skillinf_t& row2(std::int32_t kind, std::int32_t param0, std::int32_t param1)
    {
        halvex::info::skillinf_t& r = row(kind, param0, no_rate);
        r.set(36, param1);
        return r;
    }
    halvex::info::skillinf_t& burn_row(std::int32_t own, float chance, float two = 0.0f, float three = 0.0f)
    {
        halvex::info::skillinf_t& r = row(cremation_kind, own, chance);
        r.set(56, two);
        r.set(60, three);
        return r;
    }
    template <class Action> bool before(Action& a, const logic::targets_t& targets = {})
    {
        return a.before_compute(targets);
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> bag_counts() const
    {
        std::vector<std::pair<std::int32_t, std::int32_t>> out;
        for (const auto& i : items())
            out.push_back({i.id, i.count});
        return out;
    }
    template <class Suborder> std::size_t count_of() const
    {
        std::size_t n = 0;
        for (const auto& so : use_act->suborders)
            n += dynamic_cast<const Suborder*>(so.get()) != nullptr;
        return n;
    }
};

TEST_F(item_actions_test, RefiningRaisesUpToTheCapAndLowersWithoutALine)
{
    struct case_t {
        std::int32_t level, change, expected;
        std::vector<std::string> lines;
    };
    const std::vector<case_t> cases{
        {97, 5, 99, {"L132 [ffff40]{00}Sword +97[] +2"}}, // capped at 99
        {99, 3, 99, {}},                                  // at the cap: nothing changes, no line
        {2, -5, -3, {}},                                  // lowered below 0, no line
        {0, 2147483647, 99, {"L132 [ffff40]{00}Sword[] +99"}},
    };
    for (const case_t& c : cases) {
        use_act.reset();
        bag().items = {worn(armour, player_kind), levelled(weapon, c.level)};
        data::game_records().items.ensure_encoded();
        const std::uint32_t changes = data::inventory_change_count();
        auto& refine = action<logic::refine_t>(row2(refine_kind, c.change, 7), hero);
        EXPECT_TRUE(before(refine)) << c.level << " " << c.change;
        EXPECT_EQ(items()[1].level(), c.expected);
        EXPECT_EQ(data::inventory_change_count() != changes, c.expected != c.level);
        EXPECT_EQ(lines(), c.lines);
    }
}

TEST_F(item_actions_test, RefiningNeedsWornEquipmentOfTheTypeOnTheUser)
{
    bag().items = {worn(weapon, valet_kind), levelled(armour, 1)};
    auto& refine = action<logic::refine_t>(row2(refine_kind, 1, 7), hero);
    EXPECT_FALSE(before(refine)) << "the only weapon is the companion's";
    EXPECT_EQ(items()[0].level(), 0);
}

TEST_F(item_actions_test, AppendsGoOnTheUsersWeaponsWithTheirOwnLines)
{
    bag().items = {worn(weapon, player_kind), worn(armour, player_kind), worn(weapon, valet_kind)};
    auto& fixing = action<logic::append_t>(row2(append_kind, 41, 1), hero);
    EXPECT_TRUE(before(fixing));
    EXPECT_EQ(carried_bits(data::item_t::fixed), (std::vector<std::uint32_t>{1, 0, 0}))
        << "armour is no weapon, the last weapon not the user's";
    EXPECT_TRUE(before(fixing)) << "already fixed: no change and no line";

    auto& other = action<logic::append_t>(row2(append_kind, 7, 1), hero);
    EXPECT_TRUE(before(other));
    auto& idle = action<logic::append_t>(row2(append_kind, 9, 0), hero);
    EXPECT_TRUE(before(idle));
    EXPECT_EQ(items()[0].extra[0], 7);
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(lines()[0].substr(0, 4), "L104");
    EXPECT_EQ(lines()[1].substr(0, 4), "L134") << "the item before and after";
}

TEST_F(item_actions_test, SweetsTurnTheNamedItemIntoADrawnKind)
{
    bag().items = {plain(herb, hidden), plain(herb, known), plain(coal, known)};
    use.value_d = herb;
    use.value_e = 5; // a stale hint: the first known herb is taken
    const std::uint32_t state = seed(int(logic::stream_t::item_change));
    auto& sweets = action<logic::sweets_t>(row(sweets_kind, 0, no_rate), hero);
    EXPECT_TRUE(before(sweets));
    const std::uint32_t next = xorshift32_t::step(state);
    EXPECT_EQ(seed(int(logic::stream_t::item_change)), next);
    const std::int32_t made = (next >> 1) % 2 == 0 ? candy : toffee;
    EXPECT_EQ(items()[1].id, made);
    EXPECT_EQ(items()[1].info, kind(made));
    EXPECT_EQ(items()[0].id, herb) << "the hidden herb stays";
    EXPECT_EQ(data::item_state_of(herb).state, 2) << "the old kind is known now";
    EXPECT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].substr(0, 4), "L306");

    bag().items = {plain(herb, hidden, false)};
    use.value_e = 0;
    auto& blind = action<logic::sweets_t>(row(sweets_kind, 0, no_rate), hero);
    EXPECT_TRUE(before(blind));
    EXPECT_EQ(lines().back().substr(0, 4), "L305") << "no old info: only the new name";
    EXPECT_EQ(items()[0].flags & (hidden | known), known);
}

TEST_F(item_actions_test, SweetsWithoutTheItemTouchNothing)
{
    bag().items = {plain(coal, known)};
    save_run_record();
    auto& sweets = action<logic::sweets_t>(row(sweets_kind, 0, no_rate), hero);
    EXPECT_FALSE(before(sweets)) << "no item named";
    use.value_d = herb;
    EXPECT_FALSE(before(sweets)) << "not carried";
    EXPECT_FALSE(run_record_stale());
    EXPECT_EQ(items()[0].id, coal);
}

TEST_F(item_actions_test, CremationCountsByItsChances)
{
    struct case_t {
        std::int32_t own;
        float chance, two, three;
        std::int32_t expected;
    };
    for (const case_t& c : std::vector<case_t>{{0, 0.0f, 1.0f, 1.0f, 0},
                                               {1, 1.0f, 5.0f, 5.0f, 1},
                                               {0, 1.0f, 0.0f, 0.0f, 1},
                                               {0, 1.0f, 0.0f, 1.0f, 3},
                                               {0, 1.0f, 1.0f, 0.0f, 2}}) {
        std::uint32_t state = 12345;
        EXPECT_EQ(logic::cremation_count(state, burn_row(c.own, c.chance, c.two, c.three)), c.expected) << c.own;
    }
}

TEST_F(item_actions_test, EveryOwnerLosesOnePieceAndTheLinesGroupByKind)
{
    auto burner = std::dynamic_pointer_cast<units::enemy_unit_t>(enemy_unit);
    ASSERT_TRUE(burner);
    burner->carry_item(stack(coal, 1));
    burner->carry_item(stack(herb, 1));
    bag().items = {stack(charm_item, 3), worn(weapon, player_kind), stack(herb, 2)};
    const std::uint32_t state = seed(int(logic::stream_t::burn));
    auto& burn = action<logic::cremation_t>(burn_row(0, 1.0f), enemy_unit);
    EXPECT_TRUE(before(burn, {&record(hero), &record(enemy_unit)}));
    EXPECT_EQ(seed(int(logic::stream_t::burn)), xorshift32_t::step(state)) << "the stored stream steps once";
    EXPECT_EQ(bag_counts(),
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{charm_item, 2}, {weapon, player_kind}, {herb, 2}}));
    ASSERT_EQ(burner->status().carried.size(), 1u) << "an enemy's item goes whole";
    EXPECT_EQ(burner->status().carried[0].id, herb);
    EXPECT_EQ(lines(), (std::vector<std::string>{"L110 [80ffff]Mina[] [ffff40]Charm[] 1",
                                                 "L110 [ff8000]Foe[] [ffff40]Coal[] 1"}));
    EXPECT_EQ(count_of<act::burn_item_t<6>>(), 2u);
}

TEST_F(item_actions_test, TwoBurningsOfOneKindMakeOneLine)
{
    bag().items = {stack(charm_item, 5)};
    auto& burn = action<logic::cremation_t>(burn_row(0, 1.0f, 1.0f, 0.0f), enemy_unit);
    EXPECT_TRUE(before(burn, {&record(hero)}));
    EXPECT_EQ(bag_counts(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{charm_item, 3}}));
    EXPECT_EQ(lines(), std::vector<std::string>{"L110 [80ffff]Mina[] [ffff40]Charm[] 2"});
    EXPECT_EQ(count_of<act::burn_item_t<6>>(), 1u);
}

TEST_F(item_actions_test, TheUsedItemIsSparedWhileItIsTheLastPiece)
{
    use.item_id = charm_item;
    use.bag_index = 0;
    bag().items = {stack(charm_item, 1)};
    auto& burn = action<logic::cremation_t>(burn_row(1, 1.0f), hero);
    EXPECT_TRUE(before(burn));
    EXPECT_EQ(bag_counts(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{charm_item, 1}}));
    EXPECT_TRUE(lines().empty()) << "nothing burnable: no line";

    bag().items = {stack(charm_item, 2)};
    EXPECT_TRUE(before(burn));
    EXPECT_EQ(bag_counts(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{charm_item, 1}}))
        << "two pieces both count";
    EXPECT_EQ(count_of<act::burn_item_t<3>>(), 1u) << "the own form's timing";
}

TEST_F(item_actions_test, OwnBurningByAnotherUserOrWithoutOwnersDrawsOnlyWhenDue)
{
    bag().items = {stack(charm_item, 2)};
    save_run_record();
    auto& own = action<logic::cremation_t>(burn_row(1, 1.0f), enemy_unit);
    EXPECT_TRUE(before(own, {&record(hero)}));
    EXPECT_FALSE(run_record_stale()) << "a user that is not the player burns nothing";
    EXPECT_EQ(bag_counts(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{charm_item, 2}}));

    const std::uint32_t state = seed(int(logic::stream_t::burn));
    auto& nobody = action<logic::cremation_t>(burn_row(0, 1.0f), hero);
    EXPECT_TRUE(before(nobody, {&record(companion)}));
    EXPECT_EQ(seed(int(logic::stream_t::burn)), xorshift32_t::step(state)) << "no owner: the stream still steps";
}

} // namespace
