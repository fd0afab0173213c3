// Appraisal: every item that needs it, or one picked at random together with the carried
// items of its kind, and the use's record of what was handled.
#include "battle/data/inventory_limits.h"
#include "battle/logic/item_effects_fixture.h"
#include "battle/logic/items/appraisal.h"

#include <gtest/gtest.h>

namespace {

using namespace item_effects;

class appraisal_test : public item_effects_fixture {
protected:
    static std::vector<std::uint32_t> states() { return carried_bits(hidden | known); }
    bool handled(std::size_t at) const { return use_set.contains(&items()[at]); }
};

TEST_F(appraisal_test, TheWholeFormIdentifiesEachItemByItself)
{
    bag().items = {plain(herb, hidden), plain(herb, hidden | known), plain(scroll, 0), plain(0, hidden, false),
                   plain(herb, 0),      plain(weapon, known)};
    data::game_records().items.ensure_encoded();
    const std::uint32_t changes = data::inventory_change_count();
    auto& appraise = action<logic::appraise_t>(row(36, 0, no_rate), hero);
    EXPECT_TRUE(apply(appraise, hero));
    EXPECT_NE(data::inventory_change_count(), changes);
    EXPECT_EQ(states(), (std::vector<std::uint32_t>{2, 3, 0, 1, 2, 2}))
        << "the state-3 herb and the known-on-sight scroll need nothing; the empty id keeps its state";
    EXPECT_FALSE(data::game_records().items.stored_valid());
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(handled(i), i == 0 || i == 3 || i == 4) << i;
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"L131 [ffff40]{00}Herb[]", "L131 [ffff40][]", "L131 [ffff40]{00}Herb[]"}));
}

TEST_F(appraisal_test, NothingToAppraise)
{
    bag().items = {plain(herb, known), plain(scroll, 0)};
    auto& all = action<logic::appraise_t>(row(36, 0, no_rate), hero);
    EXPECT_TRUE(apply(all, hero)) << "the whole form took hold";
    EXPECT_TRUE(lines().empty());

    auto& one = action<logic::appraise_t>(row(36, 0, 1.0f), hero);
    EXPECT_FALSE(apply(one, hero));
    EXPECT_EQ(lines(), std::vector<std::string>{"L190"});
    EXPECT_TRUE(use_set.empty());

    EXPECT_FALSE(apply(all, hero, 1)) << "missed";
}

TEST_F(appraisal_test, TheOneItemFormIdentifiesTheKindItPicked)
{
    bag().items = {plain(scroll, 0), plain(herb, hidden), plain(weapon, hidden | data::item_t::equipment),
                   plain(herb, hidden | known)};
    xorshift32_t expected{seed(23)};
    const std::size_t candidate = uniform_below(expected, 2);
    const std::size_t at = candidate == 0 ? 1 : 2;

    auto& appraise = action<logic::appraise_t>(row(36, 0, 1.0f), hero);
    EXPECT_TRUE(apply(appraise, hero));
    EXPECT_EQ(seed(23), expected.state);
    EXPECT_EQ(states()[at], 2u);
    EXPECT_EQ(states()[at == 1 ? 2 : 1], 1u) << "the other candidate stays hidden";
    EXPECT_EQ(states()[3], at == 1 ? 2u : 3u) << "another entry of the picked kind becomes known with it";
    EXPECT_EQ(use_set.size(), 1u);
    EXPECT_TRUE(handled(at));
    EXPECT_EQ(lines(), std::vector<std::string>{at == 1 ? "L131 [ffff40]{00}Herb[]" : "L131 [ffff40]{00}Sword[]"});
}

TEST_F(appraisal_test, AnEmptyIdIsHandledButKeepsItsState)
{
    bag().items = {plain(0, hidden, false)};
    auto& appraise = action<logic::appraise_t>(row(36, 0, 1.0f), hero);
    EXPECT_TRUE(apply(appraise, hero));
    EXPECT_EQ(states(), std::vector<std::uint32_t>{1});
    EXPECT_TRUE(handled(0));
}

TEST_F(appraisal_test, AMissedOneItemFormStillPicks)
{
    bag().items = {plain(herb, hidden)};
    auto& appraise = action<logic::appraise_t>(row(36, 0, 0.0f), hero);
    const std::uint32_t pick_before = seed(23);
    EXPECT_FALSE(apply(appraise, hero));
    EXPECT_EQ(seed(23), xorshift32_t::step(pick_before));
    EXPECT_EQ(states(), std::vector<std::uint32_t>{1});
    EXPECT_TRUE(use_set.empty());
    EXPECT_EQ(lines(), std::vector<std::string>{"L191"});
}

} // namespace
