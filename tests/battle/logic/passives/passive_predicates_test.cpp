#include "battle/logic/passives/passive_predicates.h"
#include "battle/logic/passives/passive_predicates_query.h"
#include "battle/logic/passives/passive_predicates_usability.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace passive_logic = halvex::battle::logic::passive;
using halvex::battle::logic::param_none;
using halvex::info::passiveinf_t;

namespace {

constexpr float none_rate = std::numeric_limits<float>::quiet_NaN();

passiveinf_t record(std::initializer_list<std::int32_t> params, std::initializer_list<float> rates = {})
{
    passiveinf_t p{};
    for (int k = 0; k < 4; ++k)
        p.set(16 + 4 * std::size_t(k), param_none);
    for (int k = 0; k < 3; ++k)
        p.set(32 + 4 * std::size_t(k), none_rate);
    int k = 0;
    for (std::int32_t v : params)
        p.set(16 + 4 * std::size_t(k++), v);
    k = 0;
    for (float v : rates)
        p.set(32 + 4 * std::size_t(k++), v);
    return p;
}

// Offers the records in order as a walk does; true when one ended it.
template <class Member> bool walk(const std::vector<passiveinf_t>& records, Member&& member)
{
    for (const passiveinf_t& p : records)
        if (member(p)) return true;
    return false;
}

TEST(PassivePredicates, AWalkOverNoRecordsKeepsEveryStartValue)
{
    double negative = 0, positive = 0, sum = 0;
    std::set<std::int32_t> first, second;
    EXPECT_FALSE(walk({}, passive_logic::extremes_t{negative, positive}));
    EXPECT_FALSE(walk({}, passive_logic::rate_sum_t{sum}));
    EXPECT_EQ(negative, 0.0);
    EXPECT_EQ(positive, 0.0);
    EXPECT_EQ(sum, 0.0);
}

TEST(PassivePredicates, CompleteResistanceEndsTheWalkAndPartialResistanceAdds)
{
    halvex::info::conditioninf_t poison{};
    poison.set(0, 0x24000001);
    const struct {
        const char* name;
        std::vector<passiveinf_t> records;
        std::int32_t index;
        bool ends;
        double sum;
    } cases[] = {
        {"rate 1.0 ends the walk", {record({0x24000001}, {1.0f}), record({0x24000001}, {0.5f})}, 0, true, 1.0},
        {"0.999 adds and goes on",
         {record({0x24000001}, {0.999f}), record({0x24000001}, {0.001f})},
         0,
         false,
         double(0.999f) + double(0.001f)},
        {"another condition is not resisted", {record({0x24000002}, {1.0f})}, 0, false, 0.0},
        {"a record naming none needs the condition's any-resistance bit", {record({}, {1.0f})}, 0, false, 0.0},
        {"the befriended column", {record({0x24000001}, {0.0f, 0.0f, 1.0f})}, 2, true, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double sum = 0;
        EXPECT_EQ(walk(c.records, passive_logic::resistance_t{poison, c.index, sum}), c.ends);
        EXPECT_DOUBLE_EQ(sum, c.sum);
    }
    poison.set(50, std::uint8_t(0x80));
    double sum = 0;
    const std::int32_t index = 0;
    EXPECT_TRUE(walk({record({}, {1.0f})}, passive_logic::resistance_t{poison, index, sum}))
        << "any condition with bit 7";
}

TEST(PassivePredicates, TheExtremesKeepTheMostNegativeAndTheMostPositiveRate)
{
    const struct {
        const char* name;
        std::vector<float> rates;
        double negative, positive;
    } cases[] = {
        {"mixed", {-0.2f, -0.5f, 0.3f, 0.1f}, double(-0.5f), double(0.3f)},
        {"all positive", {0.2f, 0.4f}, 0.0, double(0.4f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<passiveinf_t> records;
        for (float r : c.rates)
            records.push_back(record({}, {0.0f, r}));
        double negative = 0, positive = 0;
        EXPECT_FALSE(walk(records, passive_logic::extremes_t{negative, positive}));
        EXPECT_EQ(negative, c.negative);
        EXPECT_EQ(positive, c.positive);
    }
    // Kind 6 gathers only the records of the id (none: every id) whose mode bit is set.
    double negative = 0, positive = 0;
    const std::int32_t id = 7;
    const std::uint32_t mode = 2;
    walk({record({1, 7}, {0, 0.9f}), record({3, 8}, {0, 0.8f}), record({3, param_none}, {0, 0.4f}),
          record({3, 7}, {0, -0.3f})},
         passive_logic::mode_extremes_t{id, mode, negative, positive});
    EXPECT_EQ(positive, double(0.4f)) << "mode bit 1 takes param[0] 3 only";
    EXPECT_EQ(negative, double(-0.3f));
}

TEST(PassivePredicates, ThePermissionMaskOfKind25)
{
    const struct {
        const char* name;
        std::vector<std::int32_t> params;
        bool with_bit_1;
        bool allows;
    } cases[] = {
        {"no record", {}, true, true},
        {"every bit of the first form cleared", {0x3A, 0x0F00}, true, false},
        {"bit 1 is not in the second form", {0x38 | 0x0F00}, false, false},
        {"bit 1 alone leaves the first form bits", {0x02, 0x0F00}, true, true},
        {"bits outside the mask clear nothing", {0xC5 | 0xF000}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint8_t mask[2];
        passive_logic::skill_permission_t::start(mask, c.with_bit_1);
        std::vector<passiveinf_t> records;
        for (std::int32_t v : c.params)
            records.push_back(record({v}));
        EXPECT_FALSE(walk(records, passive_logic::skill_permission_t{mask, c.with_bit_1}));
        EXPECT_EQ(passive_logic::skill_permission_t::allows(mask), c.allows);
    }
    EXPECT_TRUE(walk({record({0x01}), record({0x02})}, passive_logic::forbids_acting_t{}));
    EXPECT_FALSE(walk({record({0x01}), record({0xFD})}, passive_logic::forbids_acting_t{}));
    EXPECT_TRUE(walk({record({0x100})}, passive_logic::forbids_all_t{}));
    std::uint32_t word = 0;
    walk({record({0x01}), record({0x10})}, passive_logic::restriction_word_t{word});
    EXPECT_EQ(word, 0x11u);
}

TEST(PassivePredicates, TheLevelsOfKind126StopAtTheFirstNone)
{
    // Without a skill table no skill exists: nothing is remembered, whatever the params.
    std::map<std::int32_t, std::map<std::int32_t, std::int32_t>> levels;
    walk({record({0x00020003, param_none, 0x22000001})}, passive_logic::skill_levels_t{levels});
    EXPECT_TRUE(levels.empty());
}

TEST(PassivePredicates, Kind121ComparesNoneAndNanAsZero)
{
    const struct {
        const char* name;
        passiveinf_t p;
        std::int32_t target;
        bool matches;
    } cases[] = {
        {"param none is 0", record({5, param_none, 3, 4}, {1.0f, 2.0f, 6.0f}), 0, true},
        {"rate NaN is 0", record({5, 1, 2, 3}, {none_rate, 9.0f, 9.0f}), 0, true},
        {"rates as integers", record({5, 1, 2, 3}, {7.9f, 9.0f, 9.0f}), 7, true},
        {"no value equal", record({5, 1, 2, 3}, {4.0f, 5.0f, 6.0f}), 0, false},
        {"another id", record({6, 0, 0, 0}, {0, 0, 0}), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool flag = false;
        const std::int32_t id = 5;
        EXPECT_EQ((passive_logic::target_value_t{id, c.target, flag}(c.p)), c.matches);
        EXPECT_EQ(flag, c.matches);
    }
}

TEST(PassivePredicates, Kind14GainsTowardsItsCapAndAlwaysLowersTheMinimum)
{
    const struct {
        const char* name;
        passiveinf_t p;
        std::int32_t value, gained, minimum;
    } cases[] = {
        {"the full gain", record({5, 3, 20}), 13, 3, 5},
        {"capped by param[2]", record({50, 30, 12}), 12, 2, 10},
        {"param[2] below the value: no gain, the minimum still lowers", record({4, 3, 8}), 10, 0, 4},
        {"a negative gain does nothing", record({50, -3, 20}), 10, 0, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t value = 10, gained = 0, minimum = 10;
        EXPECT_FALSE((passive_logic::tp_gain_t{value, gained, minimum}(c.p)));
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(gained, c.gained);
        EXPECT_EQ(minimum, c.minimum);
    }
}

TEST(PassivePredicates, Kind59TakesTheFirstRecordWhoseItemsMatch)
{
    using halvex::stratum::grid_offset_t;
    const std::array<std::int32_t, 3> equipped{0x21000003, 0x21000004, 0};
    const passive_logic::range_offsets_t offsets = [](std::int32_t range) {
        if (range == 1) return std::vector<grid_offset_t>{{0, -2}};
        if (range == 2) return std::vector<grid_offset_t>{{1, -1}, {-1, -1}};
        return std::vector<grid_offset_t>{};
    };
    const struct {
        const char* name;
        std::vector<passiveinf_t> records;
        std::vector<grid_offset_t> start, expected;
    } cases[] = {
        {"a wildcard record", {record({0, 0, 0, 1}), record({0, 0, 0, 2})}, {}, {{0, -2}}},
        {"a forbidden armour",
         {record({0, -0x21000004, 0, 1}), record({0x21000003, 0, 0, 2})},
         {},
         {{1, -1}, {-1, -1}}},
        {"a record without offsets does not end the walk", {record({0, 0, 0, 9}), record({0, 0, 0, 1})}, {}, {{0, -2}}},
        {"offsets add to a list already there", {record({0, 0, 0, 1})}, {{5, 5}}, {{5, 5}, {0, -2}}},
        {"an accessory required", {record({0, 0, 0x21000009, 1})}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<grid_offset_t> out = c.start;
        walk(c.records, passive_logic::extra_offsets_t{equipped, offsets, out});
        ASSERT_EQ(out.size(), c.expected.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].dx, c.expected[i].dx);
            EXPECT_EQ(out[i].dz, c.expected[i].dz);
        }
    }
}

TEST(PassivePredicates, TheOverridesOfAreaAndRangeReadTheirFlagOppositely)
{
    const std::int32_t id = 0x22000010;
    std::int32_t value = 0;
    bool flag = false;
    const std::vector<passiveinf_t> records{record({0x22000011, 1, 0}), record({id, 0x220000F1, 0}),
                                            record({id, 0x220000F2, 1})};
    EXPECT_TRUE(walk(records, passive_logic::area_override(id, value, flag)));
    EXPECT_EQ(value, 0x220000F1) << "the first record of the id ends the walk";
    EXPECT_TRUE(flag) << "an area override's flag: param[2] is 0";
    EXPECT_TRUE(walk(records, passive_logic::range_override(id, value, flag)));
    EXPECT_FALSE(flag) << "a range override's flag: param[2] is not 0";
}

TEST(PassivePredicates, Kind127AnswersTheAreaNumberForTheOccupantsItWatches)
{
    const passive_logic::area_record_t area{{{3, 1}, {4, 0}}, 12};
    const std::int32_t self = 4;
    const std::uint8_t player_side = 1;
    const struct {
        const char* name;
        passiveinf_t p;
        bool answer;
    } cases[] = {
        {"another side present, number listed", record({0x02, 11, 12, 13}), true},
        {"own side present", record({0x01, 12}), true},
        {"itself among the occupants", record({0x04, 0, 0, 12}), true},
        {"the number not listed", record({0x07, 1, 2, 3}), false},
        {"no bit", record({0x00, 12}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ((passive_logic::area_number_t{area, self, player_side}(c.p)), c.answer);
    }
}

TEST(PassivePredicates, TheWeightsOfTheHitTest)
{
    const struct {
        const char* name;
        std::uint32_t mode;
        float r0, r1;
        float weight;
    } cases[] = {
        {"no mode bit", 0, 0.5f, 0.7f, 0.0f},
        {"bit 0: a positive rate[0]", 1, 0.5f, 0.7f, 0.5f},
        {"bit 0: a negative rate[0] gives 0", 1, -0.5f, 0.7f, 0.0f},
        {"both: the larger", 3, 0.5f, 0.7f, 0.7f},
        {"bit 1 alone", 2, 0.9f, 0.3f, 0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const passiveinf_t p = record({}, {c.r0, c.r1});
        EXPECT_EQ((passive_logic::hit_weight_t{c.mode}(p)), c.weight);
        double sum = 1.0;
        passive_logic::hit_sum_t{c.mode, sum}(p);
        EXPECT_DOUBLE_EQ(sum, 1.0 + double(c.weight));
    }
    EXPECT_EQ(passive_logic::default_weight(record({}, {0.25f})), 0.25f);
}

TEST(PassivePredicates, FollowUpsAddTheirShareOfTheDamageWhenTheirChancePasses)
{
    const std::function<double()> draw = [] { return 0.5; };
    const std::int32_t index = 0;
    const double damage = 40.0;
    const struct {
        const char* name;
        passiveinf_t p;
        bool first, second;
        double sum;
    } cases[] = {
        {"a sure chance", record({0, 50}, {1.0f}), false, false, 20.0},
        {"a chance below the draw", record({0, 50}, {0.4f}), false, false, 0.0},
        {"a chance above the draw", record({0, 50}, {0.6f}), false, false, 20.0},
        {"param[0] needs the first flag", record({1, 50}, {1.0f}), false, false, 0.0},
        {"the second flag scales the chance", record({0, 50, 50}, {1.0f}), false, true, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double sum = 0.0;
        passive_logic::follow_up_t{c.first, c.second, index, damage, draw, sum}(c.p);
        EXPECT_DOUBLE_EQ(sum, c.sum);
    }
}

TEST(PassivePredicates, IdListsAndSets)
{
    std::set<std::int32_t> ids;
    walk({record({0, 5, 0, 7}), record({9, 0, 0, 0})}, passive_logic::hidden_ids_t{ids});
    EXPECT_EQ(ids, (std::set<std::int32_t>{5, 7, 9}));
    std::set<std::int32_t> hiding;
    passive_logic::hiding_condition_t{hiding}(record({}));
    EXPECT_EQ(hiding, std::set<std::int32_t>{0x2400002B});

    const std::int32_t id = 0x22000020;
    std::vector<std::int32_t> linked;
    walk({record({1, id}), record({2, 0x22000021}), record({3, id})}, passive_logic::linked_ids_t{id, linked});
    EXPECT_EQ(linked, (std::vector<std::int32_t>{1, 3}));
    EXPECT_TRUE(walk({record({2}), record({id})}, passive_logic::names_id_t{id}));

    std::set<std::int32_t> outside;
    const double ratio = 0.5;
    walk({record({1}, {0.4f, 0.6f}), record({2}, {0.5f, 1.0f}), record({3}, {0.0f, 0.5f})},
         passive_logic::hp_band_t{ratio, outside});
    EXPECT_EQ(outside, std::set<std::int32_t>{2}) << "rate[0] < ratio ≤ rate[1] keeps the id out";
}

} // namespace
