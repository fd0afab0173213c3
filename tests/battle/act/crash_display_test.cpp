// The crashes of a knock shown with the struck unit's own damage: each crashed unit's number
// rises between where it ended and the struck unit, after the crash's delay, without holding up
// the struck unit's own display.
#include "battle/act/action.h"
#include "battle/info/records.h"
#include "play_harness.h"

#include <gtest/gtest.h>

using namespace play_harness;

namespace {

std::unique_ptr<collision_t> crash(std::uint32_t unit, const area_t& before, const area_t& after, double hp_after)
{
    auto c = std::make_unique<collision_t>();
    c->unit_id = unit;
    c->hp_before = c->max_hp = 10.0;
    c->hp_after = hp_after;
    c->change = hp_after - 10.0;
    c->area = before;
    c->area_now = after;
    c->dir = 2; // pushed east
    return c;
}

// The stage, an action of unit 1 and its subject, unit 3 on (4, 4).
class CrashDisplay : public ::testing::Test {
protected:
    CrashDisplay()
    {
        subject.unit_id = 3;
        subject.area = subject.area2 = {4, 4, 5, 5};
    }
    static user_t first_user()
    {
        user_t user;
        user.unit_id = 1;
        return user;
    }

    stage_interface_t iface;
    const halvex::info::skillinf_t no_skill{};
    action_t action{first_user(), 0, false, nullptr, 0, no_skill, nullptr};
    subject_t subject;
};

TEST_F(CrashDisplay, EachCrashShowsItsNumberWhereItHappenedAndTheSubjectsOwnFollowsAtOnce)
{
    subject.hp_ex = std::make_shared<hp_ex_t>();
    subject.hp_ex->value_first = subject.hp_ex->value_ref = 10.0;
    subject.hp_ex->value_last = 8.0;
    subject.hp_ex->total = -2.0;
    // The subject ran into a wall where it stood: its crash shows one cell back, just after.
    subject.detail = crash(3, {4, 4, 5, 5}, {4, 4, 5, 5}, 6.0);
    // Two units down the chain: one pushed from (5, 4) to (6, 4), and its own crash later.
    auto link = std::make_shared<pileup_t>();
    link->unit_id = 4;
    link->area = {5, 4, 6, 5};
    link->area2 = {6, 4, 7, 5};
    link->detail = crash(4, {5, 4, 6, 5}, {6, 4, 7, 5}, 7.0);
    link->crash_time = 0.25;
    link->own = crash(4, {5, 4, 6, 5}, {6, 4, 7, 5}, 5.0);
    link->own->holder = link;
    subject.next = link;

    node_ptr node = iface.primary_lane().push(nullptr);
    ASSERT_TRUE(subject.show_hp(iface, node, action, 0.0)) << "the subject's own HP changed";
    iface.run(1.5);

    struct expected_t {
        double unit, value, x, start;
    };
    // Numbers rise from the midpoint of the crash's place and the subject's (4.5, 4.5).
    const expected_t expected[] = {
        {3, -4, 4.0, 0.05}, // one cell back against the push: (3.5, 4.5)
        {4, -3, 5.5, 0.0},  // where the pushed unit ended: (6.5, 4.5)
        {4, -5, 5.5, 0.25}, // the link's own crash, after the link's delay
        {3, -2, 4.5, 0.0},  // the subject's own number
    };
    std::vector<const span_t*> pops;
    for (const span_t& s : iface.spans)
        if (s.name == "pop_number_at") pops.push_back(&s);
    ASSERT_EQ(pops.size(), std::size(expected));
    for (const expected_t& e : expected) {
        SCOPED_TRACE("unit " + std::to_string(int(e.unit)) + " shows " + std::to_string(int(e.value)));
        const auto it = std::find_if(pops.begin(), pops.end(), [&](const span_t* s) {
            const auto& [point, unit_id, value, flag] = s->call.args<&Interface::interface_t::pop_number_at>();
            return unit_id == e.unit && value == e.value;
        });
        ASSERT_NE(it, pops.end()) << "no such number rose";
        const auto point = std::get<0>((*it)->call.args<&Interface::interface_t::pop_number_at>());
        EXPECT_FLOAT_EQ(point.x, e.x);
        EXPECT_FLOAT_EQ(point.z, 4.5f);
        EXPECT_NEAR((*it)->start, e.start, 2 * frame);
    }
}

TEST_F(CrashDisplay, ACrashRecordedWithoutItsPlaceShowsNoNumber)
{
    subject.detail = crash(5, unset_area, unset_area, 6.0);
    subject.detail->dir = 2; // pushed east: one cell back would step below the unset corner

    node_ptr node = iface.primary_lane().push(nullptr);
    EXPECT_FALSE(subject.show_hp(iface, node, action, 0.0)) << "the subject's own HP did not change";
    iface.run(0.5);
    for (const span_t& s : iface.spans)
        EXPECT_NE(s.name, "pop_number_at") << "a number rose for a crash with no place";
}

} // namespace
