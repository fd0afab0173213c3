#include "base/random.h"
#include "battle/act/flights.h"
#include "battle/act/timeline.h"
#include "play_harness.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace play_harness;
using Interface::interface_t;

// A stage whose moves last as long as they are asked to, and which keeps the tokens that the
// scaling of a flown object watches.
class flight_stage_t : public stage_interface_t {
public:
    Interface::node_ptr fly_to(std::int32_t unit_id, halvex::stratum::grid_point_t cell, double seconds) override
    {
        return lasting(unit_id, seconds, typed<&interface_t::fly_to>("fly_to", unit_id, cell, seconds));
    }
    Interface::node_ptr toss(std::int32_t unit_id, float height, double duration, double span) override
    {
        return lasting(unit_id, duration, typed<&interface_t::toss>("toss", unit_id, height, duration, span));
    }
    Interface::node_ptr subside(std::int32_t unit_id, double seconds) override
    {
        return lasting(unit_id, seconds, typed<&interface_t::subside>("subside", unit_id, seconds));
    }
    Interface::node_ptr hiscale(std::int32_t unit_id, std::weak_ptr<void> token, float peak_height,
                                float peak_scale) override
    {
        scale_tokens.push_back(token);
        return stage_interface_t::hiscale(unit_id, std::move(token), peak_height, peak_scale);
    }

    // The first span of that name; fails the test when there is none.
    const span_t& span(const std::string& name) const
    {
        for (const span_t& s : spans)
            if (s.name == name) return s;
        ADD_FAILURE() << "no command named " << name << " was shown";
        static const span_t none;
        return none;
    }
    int count(const std::string& name) const
    {
        int n = 0;
        for (const span_t& s : spans)
            n += s.name == name;
        return n;
    }

    std::vector<std::weak_ptr<void>> scale_tokens;

private:
    // The move's call, lasting its seconds.
    static Interface::node_ptr lasting(std::int32_t unit_id, double seconds, std::shared_ptr<Interface::call_node_t> n)
    {
        n->seconds = seconds;
        n->units = {unit_id};
        return n;
    }
};

// Three frames of slack: every wait and chained command may end a frame late.
constexpr double slack = 3.0 / 59.0;

timing_t timing_with(double point6, double point11)
{
    timing_t t;
    t.entry[5] = point6;
    t.entry[10] = point11;
    return t;
}

class flights_test : public ::testing::Test {
protected:
    flight_stage_t stage;
    timeline_pair_t timelines{{&stage, stage.primary_lane().push(nullptr)},
                              {&stage, stage.secondary_lane().push(nullptr)}};
};

flight_t thrown(std::int32_t mode, float height, float arc_ratio)
{
    flight_t f;
    f.object_id = 7;
    f.start = {2, 2};
    f.end = {5, 6};
    f.outcome = mode;
    f.fparam0 = height;
    f.fparam1 = arc_ratio;
    f.text = text_t("the jar lands");
    return f;
}

// Point 6 at 0.5 s, a flight of 1 s: the object arrives at 1.5 s and a sinking one rests at 2.5 s.
TEST_F(flights_test, EachFlightArcsSinksSoundsAndEndsAsItsHeightRatioAndModeSay)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float just_below = std::nextafter(0.99f, 0.0f);
    struct case_t {
        const char* name;
        std::int32_t mode;
        float height, arc_ratio;
        bool same_cell;
        bool arcs, scales, sinks, cracks;
    } cases[] = {
        {"flat, landed: sinks and stays", flight_landed, 0.01f, 1.0f, false, false, false, true, false},
        {"no height given counts as flat", flight_landed, nan, 1.0f, false, false, false, true, false},
        {"high, landed, full arc: no sinking", flight_landed, 2.0f, 0.99f, false, true, true, false, false},
        {"high, landed, short arc: sinks", flight_landed, 2.0f, just_below, false, true, true, true, false},
        {"high on its own cell: an arc without scaling", flight_landed, 2.0f, 1.0f, true, true, false, false, false},
        {"broke: sinks, cracks and goes", flight_broke, 2.0f, 0.5f, false, true, true, true, true},
        {"flat and broke", flight_broke, 0.0f, 1.0f, false, false, false, true, true},
        {"no target: goes on arrival", flight_no_target, 2.0f, 0.5f, false, true, true, false, false},
        {"no free cell: goes on arrival", flight_no_cell, 0.0f, 1.0f, false, false, false, false, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        flight_stage_t run;
        timeline_pair_t lines{{&run, run.primary_lane().push(nullptr)}, {&run, run.secondary_lane().push(nullptr)}};
        flight_t f = thrown(c.mode, c.height, c.arc_ratio);
        if (c.same_cell) f.end = f.start;
        auto held = std::make_shared<int>(0);
        std::weak_ptr<int> held_ref = held;
        f.taken = std::move(held);
        present_flight(f, run, lines, timing_with(0.5, 1.0), 3);
        f.taken.reset();

        run.run(0.4);
        EXPECT_FALSE(held_ref.expired()) << "the held object lives until the object leaves";
        run.run(3.0);
        EXPECT_TRUE(held_ref.expired());

        EXPECT_NEAR(run.span("fly_to").start, 0.5, slack);
        using fly_t = Interface::call_args_t<&interface_t::fly_to>;
        EXPECT_EQ(run.span("fly_to").call.args<&interface_t::fly_to>(), (fly_t{7, {f.end.x, f.end.y}, 1.0}));
        EXPECT_EQ(run.count("toss"), c.arcs ? 1 : 0);
        EXPECT_EQ(run.count("hiscale"), c.scales ? 1 : 0);
        EXPECT_EQ(run.count("blur"), 0);
        EXPECT_EQ(run.count("subside"), c.sinks ? 1 : 0);
        EXPECT_EQ(run.count("ef093"), c.cracks ? 1 : 0);
        const bool stays = c.mode == flight_landed;
        EXPECT_EQ(run.count("place_actor"), stays ? 1 : 0);
        EXPECT_EQ(run.count("remove_actor"), stays ? 0 : 1);

        const double arrival = 1.5, rest = c.sinks ? 2.5 : arrival;
        if (c.arcs) EXPECT_NEAR(run.span("toss").end, arrival, slack);
        if (c.sinks) EXPECT_NEAR(run.span("subside").start, arrival, slack);
        if (c.cracks) EXPECT_NEAR(run.span("ef093").start, rest, slack);
        const span_t& end = run.span(stays ? "place_actor" : "remove_actor");
        EXPECT_NEAR(end.start, rest, slack);
        using place_t = Interface::call_args_t<&interface_t::place_actor>;
        if (stays) EXPECT_EQ(end.call.args<&interface_t::place_actor>(), (place_t{7, {f.end.x, f.end.y}}));
        EXPECT_NEAR(run.span("the jar lands").start, rest, slack) << "the line shows as the object comes to rest";
        EXPECT_NEAR(run.span("release_token_later").start, rest, slack);
        for (const auto& token : run.scale_tokens)
            EXPECT_TRUE(token.expired()) << "the scaling ends once the object is down";
    }
}

TEST_F(flights_test, AFlightScalesByItsAngleToTheScreenAndBlursWhenAsked)
{
    EXPECT_FLOAT_EQ(flight_scale(3.0f, 0.0f), 1.125f) << "across the screen";
    EXPECT_FLOAT_EQ(flight_scale(0.0f, -3.0f), 1.5f) << "along its depth, either way";
    EXPECT_FLOAT_EQ(flight_scale(-2.0f, 2.0f), 1.3125f) << "a diagonal halfway";

    flight_t f = thrown(flight_landed, 2.0f, 1.0f);
    f.pierce = true;
    present_flight(f, stage, timelines, timing_with(0.0, 0.5), 0);
    stage.run(0.1);
    ASSERT_EQ(stage.count("blur"), 1);
    EXPECT_NEAR(stage.span("blur").start, 0.0, slack) << "the trail starts as the object leaves";
    const auto& [scaled, token, peak_height, peak_scale] = stage.span("hiscale").call.args<&interface_t::hiscale>();
    EXPECT_FLOAT_EQ(peak_scale, flight_scale(3.0f, 4.0f));
    EXPECT_FLOAT_EQ(peak_height, 2.0f) << "scaled up to the flight's peak";
    ASSERT_EQ(stage.scale_tokens.size(), 1u);
    EXPECT_FALSE(stage.scale_tokens[0].expired()) << "the object is still in the air";
    stage.run(1.0);
    EXPECT_TRUE(stage.scale_tokens[0].expired());
}

TEST_F(flights_test, EveryFlightOfAnActionIsShownInListOrder)
{
    std::vector<flight_t> flights{thrown(flight_landed, 0.0f, 1.0f), thrown(flight_no_target, 0.0f, 1.0f)};
    flights[1].object_id = 8;
    flights[1].text = {};
    present_flights(flights, stage, timelines, timing_with(0.2, 0.3), 0);
    stage.run(2.0);
    std::vector<std::int32_t> flown;
    for (const span_t& s : stage.spans)
        if (s.call.is<&interface_t::fly_to>()) flown.push_back(std::get<0>(s.call.args<&interface_t::fly_to>()));
    EXPECT_EQ(flown, (std::vector<std::int32_t>{7, 8}));
    EXPECT_EQ(stage.count("place_actor"), 1);
    EXPECT_EQ(stage.count("remove_actor"), 1);
    EXPECT_EQ(stage.count("the jar lands"), 1) << "only the first flight has a line";
}

// ---- Scatter ----

item_landing_t landing(std::int32_t id, std::int32_t x, std::int32_t y)
{
    item_landing_t l;
    l.unit_id = id;
    l.x = x;
    l.y = y;
    return l;
}

TEST_F(flights_test, AScatteredItemLeavesTheCentreOnARandomArcFromTheScattersOwnState)
{
    item_drops_t drops;
    drops.center[0] = 2.5f;
    drops.center[1] = 2.5f;
    drops.landings.push_back(landing(11, 5, 6));
    const xorshift128_state_t shared_before = global_xorshift_state;
    scatter_random_state() = 1;
    present_scatter(drops, stage, timelines, timing_with(0.5, 9.0), 0);

    // From state 1: doubles 0.0157474279 and 0.0716186350, then the float 3.2339535;
    // d = |(2.5, 3.5)| = 4.3011627 cells, d^0.8 = 3.2126892.
    const double duration = (0.1 + 0.0157474279403979 * 0.2) * 3.212689161300659 + 0.0716186350287889 * 0.2;
    const float peak = 2.0f * 3.2126892f + 3.2339535f;
    EXPECT_EQ(scatter_random_state(), 2398689233u) << "each flying entry takes five steps";
    EXPECT_EQ(std::memcmp(&shared_before, &global_xorshift_state, sizeof shared_before), 0)
        << "the shared generator is left alone";

    stage.run(2.0);
    const span_t& snap = stage.span("snap_to_cell");
    EXPECT_NEAR(snap.start, 0.5, slack);
    const auto& [snapped, from, from_height] = snap.call.args<&interface_t::snap_to_cell>();
    EXPECT_EQ(snapped, 11);
    EXPECT_TRUE(from.x == 2.5f && from.z == 2.5f && from_height == 5.0f) << "from above the centre";
    const auto& [flown, cell, flight_seconds] = stage.span("fly_to").call.args<&interface_t::fly_to>();
    EXPECT_NEAR(flight_seconds, duration, 1e-9);
    EXPECT_EQ(flown, 11);
    EXPECT_EQ(cell, (halvex::stratum::grid_point_t{5, 6}));
    const auto& [tossed, height, toss_seconds, span] = stage.span("toss").call.args<&interface_t::toss>();
    EXPECT_NEAR(toss_seconds, duration, 1e-9);
    EXPECT_NEAR(height, peak, 1e-5);
    EXPECT_EQ(span, 1.0) << "a scattered item completes its arc";
    const auto& [scaled, token, peak_height, peak_scale] = stage.span("hiscale").call.args<&interface_t::hiscale>();
    EXPECT_NEAR(peak_height, peak, 1e-5);
    EXPECT_FLOAT_EQ(peak_scale, flight_scale(2.5f, 3.5f));
    EXPECT_NEAR(stage.span("sc033").start, 0.5 + duration, slack);
    EXPECT_FLOAT_EQ(std::get<1>(stage.span("sc033").call.args<&interface_t::play_se>()), 0.75f);
    EXPECT_EQ(stage.count("remove_actor"), 0) << "a landed item stays";
}

TEST_F(flights_test, ScatteredItemsSoundAndStayByModeAndDropInPlaceWithoutAWay)
{
    struct case_t {
        const char* name;
        std::int32_t x, y, mode;
        bool flies;
        const char* sound;
        bool removed;
    } cases[] = {
        {"on the centre's cell", 4, 4, 0, false, "sc033", false},
        {"within a tenth of the centre", 4, 4, 3, false, "sc033", true},
        {"without a cell", INT_MIN, 4, 0, false, "sc033", false},
        {"mode 1 cracks and goes", 6, 4, 1, true, "ef093", true},
        {"mode 2 cracks and stays", 6, 4, 2, true, "ef093", false},
        {"mode 3 lands plainly and goes", 6, 4, 3, true, "sc033", true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        flight_stage_t run;
        timeline_pair_t lines{{&run, run.primary_lane().push(nullptr)}, {&run, run.secondary_lane().push(nullptr)}};
        item_drops_t drops;
        drops.center[0] = std::string(c.name).find("tenth") != std::string::npos ? 4.05f : 4.0f;
        drops.center[1] = 4.0f;
        item_landing_t l = landing(11, c.x, c.y);
        l.words[0] = c.mode;
        drops.landings.push_back(l);
        scatter_random_state() = 99;
        present_scatter(drops, run, lines, timing_with(0.25, 0.0), 0);
        run.run(2.5);
        EXPECT_EQ(run.count("fly_to"), c.flies ? 1 : 0);
        EXPECT_EQ(run.count("subside"), c.flies ? 0 : 1);
        if (!c.flies) {
            using position_t = Interface::call_args_t<&interface_t::set_position>;
            EXPECT_EQ(run.span("set_position").call.args<&interface_t::set_position>(), (position_t{11, 3.0f}));
            EXPECT_NEAR(run.span("subside").start, 0.25, slack);
            EXPECT_NEAR(run.span(c.sound).start, 1.25, slack) << "the sound plays once it has dropped";
            EXPECT_EQ(scatter_random_state(), 99u) << "dropping in place draws nothing";
        }
        EXPECT_EQ(run.count(c.sound), 1);
        EXPECT_FLOAT_EQ(std::get<1>(run.span(c.sound).call.args<&interface_t::play_se>()),
                        c.sound == std::string("ef093") ? 1.0f : 0.75f);
        EXPECT_EQ(run.count("remove_actor"), c.removed ? 1 : 0);
    }
}

TEST_F(flights_test, AScatteredItemWaitsForItsWatchAndLetsItsTokenGoAsItMoves)
{
    item_drops_t drops;
    drops.center[0] = drops.center[1] = 2.0f;
    auto watched = std::make_shared<int>(0);
    auto own = std::make_shared<int>(0);
    std::weak_ptr<int> own_ref = own;
    item_landing_t waiting = landing(11, 2, 2);
    waiting.token_ref = watched;
    waiting.token = std::move(own);
    drops.landings.push_back(std::move(waiting));
    drops.landings.push_back(landing(12, 2, 2));
    drops.breaks.push_back({1, 13, text_t("the bottle broke")});
    drops.breaks.push_back({2, 14, text_t("two arrows broke")});
    present_scatter(drops, stage, timelines, timing_with(0.3, 0.0), 5);
    drops.landings.clear();

    stage.run(1.0);
    std::vector<std::int32_t> set_at;
    for (const span_t& s : stage.spans)
        if (s.call.is<&interface_t::set_position>())
            set_at.push_back(std::get<0>(s.call.args<&interface_t::set_position>()));
    EXPECT_EQ(set_at, (std::vector<std::int32_t>{12, 13, 14})) << "all but the waiting item start together";
    EXPECT_FALSE(own_ref.expired()) << "the item's token lives while it waits";
    for (const span_t& s : stage.spans)
        if (s.name == "set_position") EXPECT_NEAR(s.start, 0.3, slack);

    watched.reset();
    stage.run(2.0);
    EXPECT_TRUE(own_ref.expired());
    EXPECT_EQ(stage.count("set_position"), 4);
    EXPECT_EQ(stage.count("ef093"), 2) << "both broken items crack";
    EXPECT_EQ(stage.count("sc033"), 2);
    ASSERT_EQ(stage.count("remove_actor"), 1);
    EXPECT_EQ(stage.span("remove_actor").call.args<&interface_t::remove_actor>(), std::tuple{13})
        << "only the item gone for good";
    EXPECT_NEAR(stage.span("the bottle broke").start, 1.3, slack);
    const auto& [serial, line, holder, cancel] = stage.span("two arrows broke").call.args<&interface_t::dynamic_log2>();
    EXPECT_EQ(serial, 5u) << "under the action's serial";
    EXPECT_FALSE(cancel);
}

TEST(scatter_random, DrawsInRangesFromOneXorshiftWord)
{
    std::uint32_t state = 1;
    EXPECT_EQ(xorshift32_t::step(state), 270369u);
    EXPECT_FLOAT_EQ(scatter_uniform_float(state, 0.0f, 1.0f), float(270369u >> 1) / 2147483648.0f);
    EXPECT_EQ(state, 270369u) << "a float takes one step";
    state = 1;
    EXPECT_DOUBLE_EQ(scatter_uniform_double(state, 0.1, 0.3), 0.1 + 0.0157474279403979 * 0.2);
    EXPECT_EQ(state, 67634689u) << "a double takes two steps";

    std::uint32_t a = 7, b = 7;
    EXPECT_EQ(scatter_uniform_double(a, 0.3, 0.1), scatter_uniform_double(b, 0.1, 0.3)) << "reversed bounds swap";
    EXPECT_EQ(scatter_uniform_float(a, 2.0f, 2.0f), 2.0f);
    EXPECT_EQ(a, xorshift32_t::step(b)) << "equal bounds still step";
    for (int i = 0; i < 1000; ++i) {
        const double u = scatter_uniform_double(a, 0.0, 0.2);
        const float f = scatter_uniform_float(a, 1.0f, 5.0f);
        ASSERT_TRUE(u >= 0.0 && u <= 0.2 && f >= 1.0f && f <= 5.0f) << u << ' ' << f;
    }
    EXPECT_NE(scatter_random_state(), 0u) << "seeded from the seed source, which never gives 0";
}

// ---- Pop-ups ----

TEST_F(flights_test, PopUpsRiseHalfASecondApartOverTheUsersFirstCell)
{
    for (const bool early : {true, false}) {
        SCOPED_TRACE(early ? "early" : "late");
        flight_stage_t run;
        timeline_pair_t lines{{&run, run.primary_lane().push(nullptr)}, {&run, run.secondary_lane().push(nullptr)}};
        present_popups({0x21000001, 0x21000003, 0x21000005}, run, lines, area_t{3, 4, 5, 6}, early);
        run.run(2.0);
        const double first = early ? 0.35 : 0.2;
        std::vector<std::int32_t> ids;
        int k = 0;
        for (const span_t& s : run.spans) {
            if (s.name != "pop_item") continue;
            EXPECT_NEAR(s.start, first + 0.5 * k++, slack);
            const auto& [kind_id, cell, burn, unit_id] = s.call.args<&interface_t::pop_item>();
            EXPECT_EQ(cell, (halvex::stratum::grid_point_t{3, 4}));
            EXPECT_FALSE(burn);
            EXPECT_EQ(unit_id, 0);
            ids.push_back(kind_id);
        }
        EXPECT_EQ(ids, (std::vector<std::int32_t>{0x21000001, 0x21000003, 0x21000005}));
    }
}

} // namespace
