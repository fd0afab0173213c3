#include "battle/act/orders.h"
#include "battle/act/playback.h"
#include "battle/act/recording_trace.h"
#include "battle/act/suborders.h"
#include "battle/act/timeline.h"
#include "testing/recording_interface.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace halvex::battle::act;
using halvex::Interface::recording_interface_t;

namespace {

// A timing record with entry k at k / 10 s.
timing_t tenths_timing()
{
    timing_t t;
    for (std::size_t k = 0; k < t.entry.size(); ++k)
        t.entry[k] = double(k + 1) / 10.0;
    return t;
}
// A recording facade and a play context over it.
struct play_stage_t {
    recording_trace_t trace;
    recording_interface_t iface;
    playback_state_t state;
    play_context_t context{iface, state, &trace};
    timeline_pair_t timelines{{&iface, iface.primary_lane().push(nullptr)},
                              {&iface, iface.secondary_lane().push(nullptr)}};
};

} // namespace

TEST(OrderModel, EveryOrderClassBuildsWithItsDefaults)
{
    struct {
        const char* name;
        std::function<std::unique_ptr<toppable_t>()> make;
        bool parallel;
    } const toppables[] = {
        {"on_enemy_t", [] { return std::make_unique<on_enemy_t>(); }, true},
        {"discard_t", [] { return std::make_unique<discard_t>(); }, true},
        {"waited_discard_t", [] { return std::make_unique<waited_discard_t>(); }, true},
        {"hide_t", [] { return std::make_unique<hide_t>(); }, true},
        {"show_t", [] { return std::make_unique<show_t>(); }, true},
        {"hides_t", [] { return std::make_unique<hides_t>(); }, true},
        {"scope_t", [] { return std::make_unique<scope_t>(); }, true},
        {"marker_t", [] { return std::make_unique<marker_t>(); }, true},
        {"marker_blind_t", [] { return std::make_unique<marker_blind_t>(); }, true},
        {"upd_marker_t", [] { return std::make_unique<upd_marker_t>(); }, true},
        {"add_unit_actor_t", [] { return std::make_unique<add_unit_actor_t>(); }, true},
        {"del_unit_actor_t", [] { return std::make_unique<del_unit_actor_t>(); }, true},
        {"dead_anime_t", [] { return std::make_unique<dead_anime_t>(); }, true},
        {"dead_to_hide_t", [] { return std::make_unique<dead_to_hide_t>(); }, true},
        {"dead_to_hide_like_t", [] { return std::make_unique<dead_to_hide_like_t>(); }, true},
        {"modify_actor_t", [] { return std::make_unique<modify_actor_t>(); }, true},
        {"actor_condition_t", [] { return std::make_unique<actor_condition_t>(); }, true},
        {"change_aura_t", [] { return std::make_unique<change_aura_t>(); }, true},
        {"end_hug_t", [] { return std::make_unique<end_hug_t>(); }, false},
        {"flash_unit_t", [] { return std::make_unique<flash_unit_t>(); }, false},
        {"mirror_t", [] { return std::make_unique<mirror_t>(); }, true},
        {"pop_hp_t", [] { return std::make_unique<pop_hp_t>(); }, true},
        {"change_hp_t", [] { return std::make_unique<change_hp_t>(); }, true},
        {"change_tp_t", [] { return std::make_unique<change_tp_t>(); }, true},
        {"change_dp_t", [] { return std::make_unique<change_dp_t>(); }, true},
        {"change_lv_t", [] { return std::make_unique<change_lv_t>(); }, true},
        {"change_valet_turn_t", [] { return std::make_unique<change_valet_turn_t>(); }, true},
        {"add_valet_cockpit_t", [] { return std::make_unique<add_valet_cockpit_t>(); }, true},
        {"log_t", [] { return std::make_unique<log_t>(); }, false},
        {"footer_t", [] { return std::make_unique<footer_t>(); }, true},
        {"se_speak_t", [] { return std::make_unique<se_speak_t>(); }, true},
        {"speak_t", [] { return std::make_unique<speak_t>(); }, true},
        {"singly_od", [] { return std::make_unique<singly_od>(); }, true},
        {"pop_item_t", [] { return std::make_unique<pop_item_t>(); }, false},
        {"show_alert_t", [] { return std::make_unique<show_alert_t>(); }, true},
        {"show_anacoustic_t", [] { return std::make_unique<show_anacoustic_t>(); }, true},
        {"restore_the_world_t", [] { return std::make_unique<restore_the_world_t>(); }, true},
        {"show_loss_t", [] { return std::make_unique<show_loss_t>(); }, true},
        {"show_poison_rain_t", [] { return std::make_unique<show_poison_rain_t>(); }, true},
        {"show_dark_t", [] { return std::make_unique<show_dark_t>(); }, true},
    };
    for (const auto& c : toppables) {
        SCOPED_TRACE(c.name);
        const auto order = c.make();
        EXPECT_EQ(order->unit, 0u);
        EXPECT_TRUE(order->units.empty());
        EXPECT_FALSE(order->chain);
        EXPECT_EQ(order->parallel, c.parallel);
        EXPECT_EQ(order->wait_lane, 0);
        EXPECT_EQ(order->context, nullptr);
        EXPECT_TRUE(order->pending);
    }
    EXPECT_EQ(hide_t{}.mode, 2);
    EXPECT_EQ(show_t{}.mode, 1);
    EXPECT_TRUE(upd_marker_t{}.has_value);
    EXPECT_EQ(add_unit_actor_t{}.word, 1);
    EXPECT_TRUE(dead_to_hide_like_t{}.flag);
    EXPECT_TRUE(modify_actor_t{}.animate);
    EXPECT_TRUE(pop_item_t{}.flag);
    EXPECT_EQ(show_dark_t{}.mode, 1);
    EXPECT_TRUE(std::isnan(move_t{}.step_time));
    EXPECT_EQ(still_t{}.value, -1);
    EXPECT_FALSE(turnend_t{}.pc_turn_end || turnend_t{}.enemy_turn_end);

    // Every suborder class, each played once into an empty schedule.
    std::vector<suborder_ptr> suborders;
    text_t line0("x");
    suborders.push_back(std::make_unique<show_log_t<0>>(std::move(line0), std::weak_ptr<void>{}, 0));
    suborders.push_back(std::make_unique<discard_object_t<2>>());
    suborders.push_back(std::make_unique<discard_object_t<3>>());
    suborders.push_back(std::make_unique<discard_object_t<7>>());
    suborders.push_back(std::make_unique<discard_objects_t<0>>());
    suborders.push_back(std::make_unique<burn_item_t<6>>());
    suborders.push_back(std::make_unique<shows_so<3>>());
    for (auto make :
         std::initializer_list<std::function<suborder_ptr()>>{[] { return std::make_unique<show_alert_so>(); },
                                                              [] { return std::make_unique<show_anacoustic_so>(); },
                                                              [] { return std::make_unique<show_poison_rain_so>(); },
                                                              [] { return std::make_unique<show_dark_so>(); },
                                                              [] { return std::make_unique<the_world_so>(); },
                                                              [] { return std::make_unique<show_tp_t>(); },
                                                              [] { return std::make_unique<show_levelup_t>(); },
                                                              [] { return std::make_unique<show_hp_t>(); },
                                                              [] { return std::make_unique<add_valet_cockpit_so>(); },
                                                              [] { return std::make_unique<change_aura_so>(); },
                                                              [] { return std::make_unique<modify_actor_s>(); },
                                                              [] { return std::make_unique<footer_so>(); },
                                                              [] { return std::make_unique<dead_to_hide_like_so>(); },
                                                              [] { return std::make_unique<erase_actor_t>(); },
                                                              [] { return std::make_unique<erase_actors_t>(); },
                                                              [] { return std::make_unique<ignite_actor_t>(); },
                                                              [] { return std::make_unique<move_actor_t>(); },
                                                              [] { return std::make_unique<dash_actor_t>(); },
                                                              [] { return std::make_unique<add_actor_t>(); },
                                                              [] { return std::make_unique<begin_hug_so>(); },
                                                              [] { return std::make_unique<end_hug_so>(); },
                                                              [] { return std::make_unique<scope_so>(); },
                                                              [] { return std::make_unique<marker_so>(); },
                                                              [] { return std::make_unique<marker_blind_so>(); },
                                                              [] { return std::make_unique<update_marker_t>(); },
                                                              [] { return std::make_unique<touch_ladar_so>(); },
                                                              [] { return std::make_unique<drop_items_t>(); },
                                                              [] { return std::make_unique<combine_t>(); },
                                                              [] { return std::make_unique<singly_so>(); },
                                                              [] { return std::make_unique<effect_so>(); },
                                                              [] { return std::make_unique<sound_so>(); }})
        suborders.push_back(make());
    play_stage_t stage;
    timing_t timing = tenths_timing();
    timing.context = &stage.context;
    for (const auto& s : suborders)
        s->play(stage.iface, stage.timelines, timing);
    stage.context.flush_schedule();
    EXPECT_EQ(stage.trace.lines.size(), suborders.size()) << "each one shows one line";
    EXPECT_TRUE(stage.iface.actors.units().empty()) << "an add_actor without its unit shows nothing";

    // The timing forms carry their point; the hide and show forms their mode.
    text_t line("x");
    EXPECT_EQ(show_log_t<7>(std::move(line)).timing, 7);
    EXPECT_EQ(discard_object_t<6>().timing, 6);
    EXPECT_EQ(discard_objects_t<4>().timing, 4);
    EXPECT_EQ(burn_item_t<3>().timing, 3);
    EXPECT_EQ(hides_so<5>().mode, -1);
    EXPECT_EQ(hides_so<7>().mode, 2);
    EXPECT_EQ(shows_so<3>().mode, 1);
    EXPECT_EQ(flash_unit_so().singly_id, 25);
    EXPECT_TRUE(show_loss_so().on);
    EXPECT_TRUE(std::isnan(update_marker_t().delay));
    EXPECT_TRUE(std::isnan(show_consumed_t().hp));
    EXPECT_EQ(show_consumed_t().mp, unset_int);
    EXPECT_TRUE(hide_actor_t().flag && hide_actor_t().flag3 && !hide_actor_t().flag2);
    EXPECT_EQ(subject_t().turn_dir, -1);
    EXPECT_EQ(subject_t().hit_state, 0);
    EXPECT_TRUE(std::isnan(unit_t().hit_time));
}

TEST(OrderModel, AnOrderThatShouldNotPlayStaysPending)
{
    play_stage_t stage;
    auto& [trace, iface, state, context, timelines] = stage;
    discard_t empty;
    empty.unit = 0x20000001;
    empty.play(context);
    EXPECT_TRUE(empty.pending);
    EXPECT_TRUE(calls(iface.primary_container).empty() && calls(iface.secondary_container).empty());
    EXPECT_TRUE(trace.lines.empty());

    waited_discard_t holding;
    holding.objects.push_back(std::make_shared<int>(1));
    EXPECT_TRUE(holding.should_play());
    holding.play(context);
    EXPECT_FALSE(holding.pending);
}

TEST(OrderModel, TheTurnEndResetsTheMovePacingOnlyAfterAnEnemyTurn)
{
    struct {
        bool pc, enemy;
        std::int32_t after;
    } const cases[] = {{false, false, 3}, {true, false, 3}, {false, true, 0}, {true, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pc " << c.pc << ", enemy " << c.enemy);
        recording_interface_t iface;
        playback_state_t state{3};
        auto end = std::make_shared<turnend_t>();
        end->pc_turn_end = c.pc;
        end->enemy_turn_end = c.enemy;
        play_orders({end}, iface, state);
        EXPECT_EQ(state.move_pacing, c.after);
    }
}

TEST(OrderModel, TimingPointsMapToTheirEntries)
{
    timing_t t;
    for (std::size_t k = 0; k < 9; ++k)
        t.entry[k] = double(k + 1); // entry k is k seconds
    struct {
        std::int32_t timing;
        double start;
    } const cases[] = {{0, 0.0}, {1, 1.0},  {2, 6.0},
                       {3, 2.0}, {4, 7.0},  {5, 3.0},
                       {6, 4.0}, {7, 9.0},  {8, 9.0 + 0.033333333333333333},
                       {9, 0.0}, {-1, 0.0}, {100, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timing);
        EXPECT_EQ(t.start_of_timing(c.timing), c.start);
    }
    EXPECT_LT(t.just_before(2), 2.0);
    EXPECT_EQ(std::nextafter(t.just_before(2), 3.0), 2.0) << "the next smaller time, not a rounded one";
    t.entry[1] = 0.0;
    EXPECT_EQ(t.just_before(2), 0.0);
}

TEST(OrderModel, SuborderStartsFollowTheirRules)
{
    // Lines of the playback's trace give each suborder's start.
    const auto start_of = [](std::vector<suborder_ptr> list, timing_t timing) {
        play_stage_t stage;
        auto& [trace, iface, state, context, timelines] = stage;
        timing.context = &context;
        for (auto& s : list)
            s->play(iface, timelines, timing);
        context.flush_schedule();
        return trace.lines;
    };
    timing_t t = tenths_timing(); // entry k at k / 10 s

    auto shake = std::make_unique<shake_so>();
    shake->lead = 0.5;
    shake->duration = 1.0;
    timing_t early = t;
    early.entry[1] = 0.3;
    std::vector<suborder_ptr> one;
    one.push_back(std::move(shake));
    EXPECT_EQ(start_of(std::move(one), early).at(0), "  t=-0.200 shake strength=0 duration=1")
        << "the lead moves the start before its entry, below 0 too";

    auto both = std::make_unique<actor_condition_so>();
    both->flag = both->flag2 = true;
    std::vector<suborder_ptr> flags;
    flags.push_back(std::move(both));
    EXPECT_EQ(start_of(std::move(flags), t).at(0).substr(0, 9), "  t=0.900") << "flag2 wins";

    // An expired marker reference shows nothing; a live one starts 0.1 s before entry 2,
    // never before 0.
    timing_t soon = t;
    soon.entry[1] = 0.05;
    auto keep = std::make_shared<int>(0);
    auto live = std::make_unique<hide_marker_t>();
    live->ref = keep;
    auto gone = std::make_unique<hide_marker_t>();
    gone->ref = std::make_shared<int>(0);
    std::vector<suborder_ptr> markers;
    markers.push_back(std::move(gone));
    markers.push_back(std::move(live));
    const auto marker_lines = start_of(std::move(markers), soon);
    ASSERT_EQ(marker_lines.size(), 1u);
    EXPECT_EQ(marker_lines[0].substr(0, 9), "  t=0.000");

    // A line at timing 8 comes after everything at entry 9; the detection mask is stored
    // just ahead of the marker reset at entry 2, whatever the list order.
    std::vector<suborder_ptr> list;
    text_t late("late"), first("first");
    list.push_back(std::make_unique<show_log_t<8>>(std::move(late)));
    list.push_back(std::make_unique<reset_marker_t>());
    list.push_back(std::make_unique<update_detect_so>());
    auto dp = std::make_unique<show_dp_t>();
    list.push_back(std::move(dp));
    list.push_back(std::make_unique<show_log_t<1>>(std::move(first)));
    const auto lines = start_of(std::move(list), t);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[0].find("\"first\""), std::string::npos);
    EXPECT_NE(lines[1].find("update_detect"), std::string::npos);
    EXPECT_NE(lines[2].find("reset_marker"), std::string::npos);
    EXPECT_NE(lines[3].find("show_dp"), std::string::npos);
    EXPECT_NE(lines[4].find("\"late\""), std::string::npos);
    EXPECT_EQ(lines[4].substr(0, 9), "  t=0.933");

    // The valet-turn suborder shows nothing.
    std::vector<suborder_ptr> quiet;
    quiet.push_back(std::make_unique<show_valet_turn_t>());
    EXPECT_TRUE(start_of(std::move(quiet), t).empty());
}

TEST(OrderModel, TheShownHpNumber)
{
    struct {
        const char* name;
        double first, last, ref, total;
        bool raw;
        std::int32_t shown;
    } const cases[] = {
        {"a loss that empties the gauge", 30, 0, 40, -45, false, -45},
        {"a loss that leaves 5", 30, 5, 40, -25, false, -25},
        {"a loss held at 1 HP", 30, 1, 40, -45, true, -45},
        {"the same without the hold", 30, 1, 40, -45, false, -29},
        {"a heal that fills the gauge", 90, 100, 100, 40, false, 40},
        {"a heal below the top", 50, 70, 100, 20, false, 20},
        {"a held heal takes the larger", 90, 100, 100, 5, true, 10},
        {"fractions truncate toward 0", 30.9, 5.9, 40, -25.5, false, -25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hp_value_t v;
        v.value_first = c.first;
        v.value_last = c.last;
        v.value_ref = c.ref;
        v.total = c.total;
        v.raw = c.raw;
        EXPECT_EQ(v.shown(), c.shown);
    }
}

TEST(OrderModel, AnHpSeriesKeepsItsFirstValueAndSumsItsChanges)
{
    unit_t record;
    make_hp_ex(record, -10, 50, 40, 60, 0);
    make_hp_ex(record, -25, 40, 15, 60, 1);
    ASSERT_TRUE(record.hp_ex);
    EXPECT_EQ(record.hp_ex->value_first, 50);
    EXPECT_EQ(record.hp_ex->value_last, 15);
    EXPECT_EQ(record.hp_ex->total, -35);
    EXPECT_EQ(record.hp_ex->pinch, 1);

    unit_t unset;
    make_hp_ex(unset, 0, unset_real, 10, 10, 0);
    make_hp_ex(unset, 5, 7, 12, 12, 0);
    EXPECT_EQ(unset.hp_ex->value_first, 7) << "a NaN first value is filled by the next change";

    // A copy leaves the playback's scratch record behind.
    pre_unit_t with_scratch;
    with_scratch.scratch = std::make_unique<playback_scratch_t>();
    with_scratch.ids = {12};
    const pre_unit_t copy = with_scratch;
    EXPECT_FALSE(copy.scratch);
    EXPECT_EQ(copy.ids, std::vector<std::int32_t>{12});
}
