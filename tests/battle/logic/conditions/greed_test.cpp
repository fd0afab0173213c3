// Greed: one condition picked at random from the row's candidates, given to a target that
// has passive 78, whatever its resistances.
#include "battle/logic/conditions/greed.h"
#include "battle/logic/core/streams.h"
#include "battle/logic/core/use.h"
#include "battle/logic/cure_fixture.h"

#include <gtest/gtest.h>
#include <numeric>
#include <set>
#include <utility>

namespace {

using namespace cures;

constexpr std::int32_t record_duration = INT_MIN, missing = 0x240000FF;

// The pick as the game makes it, written out: raw 31-bit draws of the 32-bit xorshift, the
// partner of element i uniform in [0, i] by rejection; the element first afterwards and the
// state left behind.
std::pair<std::size_t, std::uint32_t> reference_pick(std::uint32_t state, std::size_t n)
{
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    for (std::size_t i = 1; i < n; ++i) {
        const std::uint32_t m = std::uint32_t(i + 1);
        std::uint32_t r;
        do {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            r = state >> 1;
        } while (!(r / m < 0x7FFFFFFFu / m || 0x7FFFFFFFu % m == m - 1));
        if (r % m != i) std::swap(order[i], order[r % m]);
    }
    return {order.front(), state};
}

class greed_test : public cure_fixture {
protected:
    std::uint32_t& duration_stream() { return logic::stream_state(logic::stream_t::duration); }
    // Greed with the row's candidates on the unit, from a fresh action.
    bool greed(unit_t& target_unit, const info::skillinf_t& row, std::int32_t hit_state = 2,
               logic::use_t* use = nullptr)
    {
        logic::fighter_t target(target_unit.self());
        logic::greed_t action(use_act.get(), user.get(), nullptr, use, &row, nullptr);
        act::subject_t& s = hit(target_unit);
        s.hit_state = hit_state;
        const bool answer = action.apply(s, target);
        changed = target.conditions_changed;
        return answer;
    }
    bool changed = false;
};

TEST_F(greed_test, ThePickFollowsTheDurationStreamAndEveryCandidateComesUp)
{
    const std::int32_t candidates[] = {droppable, kept, droppable_b};
    const info::skillinf_t row = row_of(47, record_duration, droppable, kept, droppable_b);
    auto target = foe(greedy_kind);
    std::set<std::int32_t> picked;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        target->clear_conditions();
        const std::uint32_t start = seed * 2654435761u;
        duration_stream() = start;
        const auto [first, after] = reference_pick(start, 3);
        ASSERT_TRUE(greed(*target, row));
        EXPECT_TRUE(changed);
        EXPECT_EQ(target->held_conditions(), std::vector<std::int32_t>{candidates[first]}) << "only the first is given";
        EXPECT_EQ(duration_stream(), after) << "the shuffle's draws are kept in the run record";
        picked.insert(candidates[first]);
    }
    EXPECT_EQ(picked.size(), 3u) << "40 picks reached every candidate";
}

TEST_F(greed_test, TheOnlyValidCandidateIsAlwaysGivenForTheRowsDuration)
{
    const info::skillinf_t rows[] = {row_of(47, 7, kept, 0, 0), row_of(47, 7, 0, missing, kept),
                                     row_of(47, 7, missing, kept, missing)};
    auto target = foe(greedy_kind);
    for (const info::skillinf_t& row : rows)
        for (std::uint32_t seed : {3u, 77u, 4000001u}) {
            SCOPED_TRACE(seed);
            target->clear_conditions();
            duration_stream() = seed;
            EXPECT_TRUE(greed(*target, row));
            EXPECT_EQ(target->held_conditions(), std::vector<std::int32_t>{kept});
            const auto entry = target->conditions().begin();
            ASSERT_NE(entry, target->conditions().end());
            EXPECT_DOUBLE_EQ(entry->second.remaining, 7.0) << "the row's duration, not the record's 3";
        }
}

TEST_F(greed_test, ResistanceDoesNotProtectAGreedyTarget)
{
    auto target = foe(resisting_greedy_kind);
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
        target->clear_conditions();
        duration_stream() = seed;
        EXPECT_TRUE(greed(*target, row_of(47, record_duration, droppable)));
        EXPECT_TRUE(target->holds_condition(droppable)) << "seed " << seed;
    }
}

TEST_F(greed_test, NothingIsGivenOrDrawnWhenTheTargetOrTheUseShutsItOut)
{
    const info::skillinf_t row = row_of(47, record_duration, droppable, kept, droppable_b);
    auto greedy = foe(greedy_kind), plain = foe(enemy_kind), exempt = foe(exempt_kind), dead = foe(greedy_kind);
    dead->set_hp_limited(0.0, false);
    logic::use_t suppressed(&head);
    suppressed.flag_a = kind(enemy_kind);
    struct case_t {
        const char* name;
        unit_t* target;
        info::skillinf_t row;
        std::int32_t hit_state;
        logic::use_t* use;
    };
    const case_t cases[] = {
        {"a target without passive 78", plain.get(), row, 2, nullptr},
        {"an exempt target", exempt.get(), row, 2, nullptr},
        {"a dead target", dead.get(), row, 2, nullptr},
        {"a missed target", greedy.get(), row, 1, nullptr},
        {"a suppressed use", greedy.get(), row, 2, &suppressed},
        {"no candidate has a record", greedy.get(), row_of(47, record_duration, 0, missing, 0), 2, nullptr},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        duration_stream() = 12345;
        EXPECT_FALSE(greed(*c.target, c.row, c.hit_state, c.use));
        EXPECT_FALSE(changed);
        EXPECT_TRUE(c.target->held_conditions().empty());
        EXPECT_EQ(duration_stream(), 12345u);
    }
    EXPECT_TRUE(changes.empty());
}

} // namespace
