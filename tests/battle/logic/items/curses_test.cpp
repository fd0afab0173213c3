// Equipment curses: fixing and freeing what a party member wears, freeing one fixed item
// picked at random (the user's own first), the decurse of one item type or all, and the AI's
// verdict on a curse.
#include "battle/data/inventory_limits.h"
#include "battle/logic/item_effects_fixture.h"
#include "battle/logic/items/curses.h"

#include <gtest/gtest.h>

namespace {

using namespace item_effects;

class curses_test : public item_effects_fixture {
protected:
    static std::vector<std::uint32_t> flags() { return carried_bits(halvex::data::item_t::fixed); }
    static constexpr std::uint32_t f = 1; // fixed
};

TEST_F(curses_test, TheWholeFormFixesAndFreesWhatTheTargetWears)
{
    bag().items = {worn(weapon, player_kind), worn(armour, player_kind, true), worn(ring, valet_kind), worn(weapon, 0)};
    data::game_records().items.ensure_encoded();
    const std::uint32_t changes = data::inventory_change_count();
    auto& fix = action<logic::curse_t>(row(9, 1, no_rate), enemy_unit);
    EXPECT_TRUE(apply(fix, hero));
    EXPECT_EQ(flags(), (std::vector<std::uint32_t>{f, f, 0, 0})) << "a fixed item is fixed again without harm";
    EXPECT_FALSE(data::game_records().items.stored_valid()) << "the next save writes the change";
    EXPECT_NE(data::inventory_change_count(), changes) << "views of the bag are rebuilt";
    EXPECT_TRUE(last_subject->ids.empty()) << "not from a trap";

    auto& free = action<logic::curse_t>(row(9, 0, no_rate), enemy_unit);
    EXPECT_TRUE(apply(free, hero));
    EXPECT_EQ(flags(), (std::vector<std::uint32_t>{0, 0, 0, 0}));

    EXPECT_FALSE(apply(fix, hero, 1)) << "missed";
    EXPECT_EQ(flags(), (std::vector<std::uint32_t>{0, 0, 0, 0}));

    const auto nothing_worn = foe(units::enemy_kind, {7, 7});
    EXPECT_TRUE(apply(fix, nothing_worn)) << "the curse took hold even on nothing";
    EXPECT_EQ(lines(), (std::vector<std::string>{"L105 [80ffff]Mina[]", "L107 [80ffff]Mina[]", "L105 [ff8000]Foe[]"}));
}

TEST_F(curses_test, ACurseFromATrapMarksItsSubject)
{
    bag().items = {worn(weapon, player_kind)};
    const auto trap = kind(units::enemy_kind);
    use.flag_a = trap;
    auto& fix = action<logic::curse_t>(row(9, 1, no_rate), enemy_unit);
    EXPECT_TRUE(apply(fix, hero));
    EXPECT_EQ(last_subject->ids, std::vector<std::int32_t>{13});
}

TEST_F(curses_test, TheOneItemFormFreesTheUsersOwnFixedItemFirst)
{
    bag().items = {worn(ring, valet_kind, true), worn(weapon, player_kind), worn(armour, player_kind, true)};
    auto& free_one = action<logic::curse_t>(row(9, 0, 1.0f), hero);
    EXPECT_TRUE(apply(free_one, hero));
    EXPECT_EQ(flags(), (std::vector<std::uint32_t>{f, 0, 0})) << "the user's armour, not the companion's ring";
    EXPECT_EQ(lines(), std::vector<std::string>{"L106 [ffff40]{00}Mail[]"});

    EXPECT_TRUE(apply(free_one, companion)) << "no fixed item of the user left: anybody's";
    EXPECT_EQ(flags(), (std::vector<std::uint32_t>{0, 0, 0}));

    bag().items.push_back(worn(weapon, 0, true));
    const std::uint32_t pick_before = seed(23);
    EXPECT_FALSE(apply(free_one, hero)) << "a fixed item that nobody wears is no candidate";
    EXPECT_EQ(lines().back(), "L188");
    EXPECT_EQ(seed(23), pick_before) << "nothing to pick from: no draw";
    EXPECT_EQ(flags().back(), f);
}

TEST_F(curses_test, AMissedOneItemFormStillPicks)
{
    bag().items = {worn(armour, player_kind, true)};
    auto& free_one = action<logic::curse_t>(row(9, 0, 0.0f), hero);
    const std::uint32_t pick_before = seed(23);
    EXPECT_FALSE(apply(free_one, hero));
    EXPECT_EQ(seed(23), xorshift32_t::step(pick_before)) << "one candidate still takes a draw";
    EXPECT_EQ(flags(), std::vector<std::uint32_t>{f});
    EXPECT_EQ(lines(), std::vector<std::string>{"L189 [ffff40]{00}[ff8080]Mail[][]"});
}

TEST_F(curses_test, TheOneItemFormPicksUniformlyOnThePickStream)
{
    bag().items = {worn(weapon, player_kind, true), worn(armour, player_kind, true), worn(ring, player_kind, true)};
    xorshift32_t expected{seed(23)};
    const std::size_t at = uniform_below(expected, 3);
    auto& free_one = action<logic::curse_t>(row(9, 0, 1.0f), hero);
    EXPECT_TRUE(apply(free_one, hero));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(flags()[i], i == at ? 0u : f) << i;
    EXPECT_EQ(seed(23), expected.state);
}

TEST_F(curses_test, DecurseFreesOneTypeOrEverythingTheUserWears)
{
    bag().items = {worn(weapon, player_kind, true), worn(armour, player_kind, true), worn(armour, valet_kind, true),
                   worn(ring, player_kind, true)};
    auto& by_type = action<logic::decurse_t>(row(79, 8, no_rate), hero);
    EXPECT_TRUE(by_type.before_compute({}));
    EXPECT_EQ(flags(), (std::vector<std::uint32_t>{f, 0, f, f})) << "only the user's armour";
    EXPECT_EQ(lines(), std::vector<std::string>{"L106 [ffff40]{00}Mail[]"});

    auto& all = action<logic::decurse_t>(row(79, INT32_MIN, no_rate), hero);
    EXPECT_TRUE(all.before_compute({}));
    EXPECT_EQ(flags(), (std::vector<std::uint32_t>{0, 0, f, 0}));
    EXPECT_EQ(lines(), (std::vector<std::string>{"L106 [ffff40]{00}Mail[]", "L107 [80ffff]Mina[]"}))
        << "one line for all";

    EXPECT_TRUE(by_type.before_compute({})) << "nothing left to free is still the use's outcome";
    EXPECT_EQ(lines().size(), 2u);
}

TEST_F(curses_test, TheAiCursesOnlyWhatItCanStillFix)
{
    const auto& fixing = row(9, 1, no_rate);
    const auto& freeing = row(9, 0, no_rate);
    bag().items = {worn(weapon, player_kind, true), worn(armour, valet_kind)};
    EXPECT_EQ(logic::curse_ai_verdict(*hero, fixing), 2) << "everything the player wears is fixed";
    EXPECT_EQ(logic::curse_ai_verdict(*hero, freeing), 0);
    EXPECT_EQ(logic::curse_ai_verdict(*companion, fixing), 2);
    EXPECT_EQ(logic::curse_ai_verdict(*companion, freeing), 2);
    EXPECT_EQ(logic::curse_ai_verdict(*enemy_unit, fixing), 0);

    bag().items.push_back(worn(ring, player_kind));
    EXPECT_EQ(logic::curse_ai_verdict(*hero, fixing), 0);
    bag().items.clear();
    EXPECT_EQ(logic::curse_ai_verdict(*hero, fixing), 2) << "wearing nothing";
}

} // namespace
