// The marker, detection and scope suborders: what each pushes on its action's side timeline,
// and when.
#include "battle/act/marker_suborders.h"
#include "suborder_stage.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>

using namespace suborder_stage;

namespace {

struct marker_case_t {
    const char* name;
    std::function<suborder_ptr()> make;
    double start; // on the side timeline, in seconds
    std::vector<std::string> shown;
};

const timing_t points = frame_timing();

std::vector<std::string> in_frame_order(std::vector<std::string> lines)
{
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(MarkerSuborders, EachPushesItsCommandsAtItsStart)
{
    const marker_case_t cases[] = {
        {"scope at point 7", [] { return std::make_unique<scope_so>(); }, points.at(7), {at("show_scope2", 7)}},
        {"marker late at point 7", [] { return std::make_unique<marker_so>(); }, points.at(7), {at("mark_units", 7)}},
        {"marker early at point 2",
         [] {
             auto s = std::make_unique<marker_so>();
             s->early = true;
             return s;
         },
         points.at(2),
         {at("mark_units", 2)}},
        {"marker blind at point 7",
         [] { return std::make_unique<marker_blind_so>(); },
         points.at(7),
         {at("set_marker_blind", 7)}},
        {"reset with flags stores them first",
         [] { return std::make_unique<reset_marker_t>(); },
         points.at(2),
         {at("set_marker_state", 2), at("forget_units", 2)}},
        {"reset without flags",
         [] {
             auto s = std::make_unique<reset_marker_t>();
             s->has_value = false;
             return s;
         },
         points.at(2),
         {at("forget_units", 2)}},
        {"update without a delay at point 2",
         [] { return std::make_unique<update_marker_t>(); },
         points.at(2),
         {at("update_markers", 2)}},
        {"update with flags and a delay of 0.5 s after point 9",
         [] {
             auto s = std::make_unique<update_marker_t>();
             s->has_value = true;
             s->delay = 0.5;
             return s;
         },
         points.at(9),
         {at("wait_time", 9), at("set_marker_state", 9, 0.5), at("update_markers", 9, 0.5)}},
        {"detection just before point 2",
         [] { return std::make_unique<update_detect_so>(); },
         points.just_before(2),
         {at("set_marker_state", 2)}},
        {"radar just before point 3",
         [] {
             auto s = std::make_unique<touch_ladar_so>();
             s->cells = {3, 40};
             return s;
         },
         points.just_before(3),
         {at("mark_radar_cells", 3)}},
    };
    for (const marker_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        stage_t stage;
        const suborder_ptr s = c.make();
        stage.play(*s);
        EXPECT_EQ(in_frame_order(stage.shown()), in_frame_order(c.shown));
        EXPECT_EQ(stage.timelines.side.waits.size(), c.start > 0.0 ? 2u : 1u) << "the one for 0 comes first";
        EXPECT_TRUE(stage.timelines.side.waits.count(c.start)) << "the start's own wait node";
        EXPECT_TRUE(stage.timelines.main.waits.empty());
    }
}

TEST(MarkerSuborders, TheDetectionFlagsGetAWaitOfTheirOwnAHairBeforeTheEarlyMarks)
{
    stage_t stage;
    auto detect = std::make_unique<update_detect_so>();
    detect->value = 5;
    auto marks = std::make_unique<marker_so>();
    marks->early = true;
    marks->ids = {7};
    detect->play(stage.iface, stage.timelines, stage.timing);
    marks->play(stage.iface, stage.timelines, stage.timing);
    stage.iface.run(1.0);
    ASSERT_EQ(stage.timelines.side.waits.size(), 3u) << "a wait of its own, besides the one for 0";
    EXPECT_LT(std::next(stage.timelines.side.waits.begin())->first, stage.timing.at(2)) << "a hair shorter";
    std::vector<std::string> order;
    for (const span_t& s : stage.iface.spans)
        if (s.name != "wait_time") order.push_back(s.name);
    EXPECT_EQ(order, (std::vector<std::string>{"set_marker_state", "mark_units"}));
    EXPECT_EQ(stage.iface.frame_of("set_marker_state"), stage.iface.frame_of("mark_units"))
        << "both land on the frame of point 2";
}

TEST(MarkerSuborders, MarkerHidingStartsATenthBeforePointTwoAndNeedsItsToken)
{
    struct {
        const char* name;
        double t2;
        bool alive;
        double start;
    } const cases[] = {
        {"a tenth before", 0.5, true, 0.4},
        {"not before the action", 0.05, true, 0.0},
        {"a token that has gone", 0.5, false, -1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stage_t stage;
        stage.timing.entry[1] = c.t2;
        auto token = std::make_shared<int>(0);
        auto hide = std::make_unique<hide_marker_t>();
        hide->unit_id = 0x20000005;
        hide->ref = token;
        if (!c.alive) token.reset();
        stage.play(*hide);
        if (c.start < 0.0) {
            EXPECT_TRUE(stage.iface.spans.empty());
            EXPECT_TRUE(stage.timelines.side.waits.empty());
            continue;
        }
        EXPECT_TRUE(stage.timelines.side.waits.count(c.start));
        EXPECT_EQ(stage.iface.frame_of("hide_marker"), frame_at(c.start));
    }
}

TEST(MarkerSuborders, TheBlindIsClearedWithZeroAndTheScopeKeepsItsSource)
{
    stage_t stage;
    auto blind = std::make_unique<marker_blind_so>();
    blind->single = false;
    auto source = std::make_shared<std::int32_t>(3);
    auto scope = std::make_unique<scope_so>();
    scope->value = 4;
    scope->source = source;
    scope->flag = true;
    blind->play(stage.iface, stage.timelines, stage.timing);
    scope->play(stage.iface, stage.timelines, stage.timing);
    source.reset();
    EXPECT_FALSE(scope->source.expired()) << "the scope command holds its source until it shows";
    stage.iface.run(1.0);
    for (const span_t& s : stage.iface.spans) {
        if (s.call.is<&Interface::interface_t::set_marker_blind>())
            EXPECT_EQ(s.call.args<&Interface::interface_t::set_marker_blind>(), std::tuple{false});
        if (s.call.is<&Interface::interface_t::show_scope2>()) {
            const auto& [value, shown_source, flag] = s.call.args<&Interface::interface_t::show_scope2>();
            EXPECT_EQ(value, 4);
            EXPECT_TRUE(flag);
        }
    }
}

} // namespace
