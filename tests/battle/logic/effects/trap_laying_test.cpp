// Traps a non-player unit lays: the rings around it, the room traps by a share of the floor
// and by its parameter record, and how the decision logic judges those skills.
#include "battle/act/action.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/btConfig/bt_config.h"
#include "battle/info/bt_param.h"
#include "battle/info/tables.h"
#include "battle/logic/core/distances.h"
#include "battle/logic/core/fighter.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/effects/trap_laying.h"
#include "battle/logic/walk_fixture.h"
#include "battle/text/bt_text.h"
#include "battle/text/bt_text_table.h"
#include "hvlib/hvdl/writer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace logic = halvex::battle::logic;
namespace act = halvex::battle::act;
namespace info = halvex::info;
using namespace units;

constexpr std::int32_t ring_trap = 0x21000310, counted_trap = 0x21000311, plain_trap = 0x21000312,
                       refused_kind = 0x21000313;
constexpr std::int32_t ring_kind = 59, ratio_kind = 63, usage_kind = 65, param_kind = 66;
constexpr std::int32_t effect_id = 0x22000400;
constexpr float none = std::numeric_limits<float>::quiet_NaN();

struct row_t {
    std::int32_t kind = ring_kind, param0 = 0, param1 = 0;
    float f[4] = {none, none, none, none};
};

info::skillinf_t make_row(const row_t& r)
{
    const auto bytes = record_builder(88)
                           .i32(0, effect_id | 0x800000)
                           .i32(28, r.kind)
                           .i32(32, r.param0)
                           .i32(36, r.param1)
                           .f32(52, r.f[0])
                           .f32(56, r.f[1])
                           .f32(60, r.f[2])
                           .f32(64, r.f[3]);
    info::skillinf_t row{};
    std::copy(bytes.bytes().begin(), bytes.bytes().end(), row.raw);
    return row;
}

std::int32_t ring_counts(std::int8_t a, std::int8_t b, std::int8_t c, std::int8_t d)
{
    return std::int32_t(std::uint8_t(a) | std::uint8_t(b) << 8 | std::uint8_t(c) << 16 |
                        std::uint32_t(std::uint8_t(d)) << 24);
}

class trap_laying_test : public walk_fixture {
protected:
    void SetUp() override
    {
        walk_fixture::SetUp();
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(valet_kind, 0, 40),
                     kind_row(ring_trap, 3, 0), kind_row(counted_trap, 4, 0).u8(68, 0x01).u8(71, 0x04),
                     kind_row(plain_trap, 4, 0), kind_row(refused_kind, 6, 0)});
        info::unit_table().unload();
        set_ring_kinds({{ring_trap, 1.0}});
    }
    void TearDown() override
    {
        halvex::battle::set_bt_text_source(nullptr);
        use_act.reset();
        walk_fixture::TearDown();
    }
    void set_ring_kinds(std::initializer_list<std::pair<int, double>> kinds)
    {
        std::vector<std::pair<int, double>> values = base_config();
        int id = 198;
        for (const auto& [kind_id, weight] : kinds) {
            values.push_back({id, kind_id});
            values.push_back({id + 1, weight});
            id += 2;
        }
        write_config_list(values);
    }
    void write_config_list(const std::vector<std::pair<int, double>>& values)
    {
        auto root = hvdl_writer_t::open_root_array();
        for (int id = 0; id < 256; ++id) {
            const auto it = std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == id; });
            if (id >= 240)
                root.put_uint(0x48564346u);
            else if (it != values.end() && it->second == std::floor(it->second))
                root.put_int(std::int64_t(it->second));
            else if (it != values.end())
                root.put_real(it->second);
            else
                root.put_int(0);
        }
        write_data("btConfig", root.finish());
        bt_config_unload();
    }
    // A 9 × 9 room ('1') inside rock, with a passage cell for the player at the left.
    void room_floor()
    {
        std::vector<std::string> rows(11, std::string(11, '#'));
        for (int y = 1; y <= 9; ++y)
            rows[std::size_t(y)].replace(1, 9, std::string(9, '1'));
        rows[5][0] = '.';
        draw_floor(rows);
    }
    // One use of the row by `user`: its before-compute phase.
    bool run(const row_t& r, const std::shared_ptr<units::unit_t>& user)
    {
        row = make_row(r);
        use_act = act::make_action(act::user_t(*user, false, false), 0, false, nullptr, 0, row, nullptr);
        user_record = std::make_unique<logic::fighter_t>(user);
        std::unique_ptr<logic::action_t> action;
        if (r.kind == ring_kind)
            action =
                std::make_unique<logic::add_trap_t>(use_act.get(), user_record.get(), nullptr, nullptr, &row, nullptr);
        if (r.kind == ratio_kind)
            action = std::make_unique<logic::add_trap_fr_t>(use_act.get(), user_record.get(), nullptr, nullptr, &row,
                                                            nullptr);
        if (r.kind == param_kind)
            action = std::make_unique<logic::add_trap_ex_t>(use_act.get(), user_record.get(), nullptr, nullptr, &row,
                                                            nullptr);
        return dynamic_cast<logic::has_global_before_compute_t&>(*action).before_compute({});
    }
    std::vector<std::shared_ptr<units::ltrap_t>> traps()
    {
        std::vector<std::shared_ptr<units::ltrap_t>> out;
        for (const auto& e : battle->lowers.entries)
            if (auto t = std::dynamic_pointer_cast<units::ltrap_t>(e.object)) out.push_back(t);
        return out;
    }
    std::set<std::pair<int, int>> trap_cells()
    {
        std::set<std::pair<int, int>> out;
        for (const auto& t : traps())
            out.insert({t->cell.x, t->cell.z});
        return out;
    }
    template <class T> std::size_t count_of() const
    {
        return use_act ? std::size_t(std::count_if(use_act->suborders.begin(), use_act->suborders.end(),
                                                   [](const auto& s) { return dynamic_cast<T*>(s.get()); }))
                       : 0;
    }
    void clear_floor_objects() { battle->lowers.clear(); }

    info::skillinf_t row{};
    halvex::battle::bt_text_table_t texts;
    std::shared_ptr<act::action_t> use_act;
    std::unique_ptr<logic::fighter_t> user_record;
};

TEST_F(trap_laying_test, RingsTakeFreeWalkableCellsByCountAndKeepChance)
{
    struct case_t {
        const char* name;
        std::int32_t counts;
        float keep[4];
        std::size_t traps;
        std::int32_t farthest;
    };
    const case_t cases[] = {
        {"ring 1 takes every free cell next to the user", ring_counts(20, 0, 0, 0), {none, none, none, none}, 8, 1},
        {"an empty ring 1 lets its cells fall to ring 2", ring_counts(0, 2, 0, 0), {none, none, none, none}, 2, 2},
        {"a negative count takes nothing", ring_counts(-3, 0, 0, 0), {none, none, none, none}, 0, 0},
        {"a keep chance of 1 or more keeps all", ring_counts(0, 0, 100, 0), {none, none, 1.5f, none}, 48, 3},
        {"a keep chance of 0 keeps none", ring_counts(5, 0, 0, 0), {0.0f, none, none, none}, 0, 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        room_floor();
        clear_floor_objects();
        auto layer = walker(enemy_kind, {5, 5});
        row_t r{ring_kind, 0, c.counts};
        std::copy(std::begin(c.keep), std::end(c.keep), r.f);
        EXPECT_TRUE(run(r, layer));
        EXPECT_EQ(traps().size(), c.traps);
        for (const auto& [x, y] : trap_cells()) {
            EXPECT_LE(logic::chebyshev_distance({x, y}, {5, 5}), c.farthest) << x << "," << y;
            EXPECT_NE(std::make_pair(x, y), std::make_pair(5, 5)) << "never under the user";
        }
        EXPECT_EQ(count_of<act::discard_object_t<4>>(), 1u) << "the token is handed over even when nothing was laid";
        battle->units.erase(layer->id);
    }
}

TEST_F(trap_laying_test, RingsSkipRockCellsOffTheGridAndCellsWithObjects)
{
    room_floor();
    auto layer = walker(enemy_kind, {1, 1});
    battle->add_floor_object(kind(plain_trap), {2, 2}, 0, 0, nullptr, false);
    EXPECT_TRUE(run({ring_kind, 0, ring_counts(20, 0, 0, 0)}, layer));
    // Of the eight neighbours of the room's corner only three are room cells, one of them taken.
    EXPECT_EQ(trap_cells(), (std::set<std::pair<int, int>>{{1, 2}, {2, 1}, {2, 2}}));
    EXPECT_EQ(traps().size(), 3u) << "the object on (2, 2) got no trap beside it";
}

TEST_F(trap_laying_test, TwoUsesFromOneStoredStreamLayTheSamePattern)
{
    room_floor();
    auto layer = walker(enemy_kind, {5, 5});
    logic::ai_t& ai = *logic::ai_of(*layer);
    const xorshift64_t stored = ai.random_c;
    const row_t r{ring_kind, 0, ring_counts(3, 4, 5, 6), {0.7f, 0.6f, 0.5f, 0.4f}};
    run(r, layer);
    const auto first = trap_cells();
    EXPECT_EQ(first.size(), traps().size());
    clear_floor_objects();
    run(r, layer);
    EXPECT_EQ(trap_cells(), first);
    EXPECT_EQ(ai.random_c.words[0], stored.words[0]) << "the stored stream does not move";
    EXPECT_EQ(ai.random_c.words[1], stored.words[1]);
}

TEST_F(trap_laying_test, RingsLayNothingWithoutKindsOrForThePlayer)
{
    room_floor();
    set_ring_kinds({{0x21999999, 1.0}}); // unknown ids are skipped
    auto layer = walker(enemy_kind, {5, 5});
    EXPECT_TRUE(run({ring_kind, 0x00070000, ring_counts(8, 0, 0, 0)}, layer));
    EXPECT_TRUE(traps().empty());
    EXPECT_EQ(use_act->suborders.size(), 0u) << "no token and no line";

    set_ring_kinds({{ring_trap, 1.0}});
    auto hero = player_at({5, 4});
    EXPECT_TRUE(run({ring_kind, 0, ring_counts(8, 0, 0, 0)}, hero));
    EXPECT_TRUE(traps().empty());
}

TEST_F(trap_laying_test, RingsLogTheirLineAfterTheToken)
{
    room_floor();
    texts.set(2, 77, {"T77 <unit>"});
    texts.set(1, enemy_kind, {"Imp"});
    halvex::battle::set_bt_text_source(&texts);
    auto layer = walker(enemy_kind, {5, 5});
    EXPECT_TRUE(run({ring_kind, 77 << 16, ring_counts(1, 0, 0, 0)}, layer));
    ASSERT_EQ(use_act->suborders.size(), 2u);
    EXPECT_TRUE(dynamic_cast<act::discard_object_t<4>*>(use_act->suborders[0].get()));
    EXPECT_TRUE(dynamic_cast<act::show_log_t<5>*>(use_act->suborders[1].get()));
}

TEST_F(trap_laying_test, RoomTrapsByShareRoundHalvesToEvenAndTakeTheShuffledEnd)
{
    // Ten walkable room cells: a 5 × 2 room.
    draw_floor({"#######", "#11111#", "#11111#", ".######"});
    auto hero = player_at({0, 3});
    auto layer = walker(enemy_kind, {6, 3});
    const xorshift64_t before = battle->randoms.population_random;
    EXPECT_TRUE(run({ratio_kind, counted_trap, 0, {0.05f, 0.25f, none, none}}, layer));
    const auto laid = traps();
    ASSERT_EQ(laid.size(), 2u) << "round(2.5) hidden and round(0.5) revealed";
    for (const auto& t : laid)
        EXPECT_TRUE(t->ext) << "the first batch keeps the kind's hidden start";
    xorshift64_t stepped = before;
    stepped();
    EXPECT_EQ(battle->randoms.population_random.words[0], stepped.words[0]) << "the shared stream moves by one step";

    clear_floor_objects();
    battle->floor_holder.floor->environment_flags = 1; // every trap shown: no hidden batch
    EXPECT_TRUE(run({ratio_kind, counted_trap, 0, {0.25f, 0.25f, none, none}}, layer));
    ASSERT_EQ(traps().size(), 2u);
    for (const auto& t : traps())
        EXPECT_FALSE(t->ext);

    clear_floor_objects();
    EXPECT_TRUE(run({ratio_kind, 0x21999999, 0, {1.0f, 1.0f, none, none}}, layer));
    EXPECT_TRUE(traps().empty());
    EXPECT_EQ(use_act->suborders.size(), 0u) << "an unknown kind makes no token";
    EXPECT_TRUE(run({ratio_kind, counted_trap, 0, {5.0f, 5.0f, none, none}}, hero));
    EXPECT_TRUE(traps().empty()) << "the player lays nothing";
}

TEST_F(trap_laying_test, RoomTrapsNeverTakeThePlayersCellOrAnObjectsCell)
{
    draw_floor({"#####", "#111#", "#####"});
    auto hero = player_at({1, 1});
    battle->add_floor_object(kind(plain_trap), {2, 1}, 0, 0, nullptr, false);
    auto layer = walker(enemy_kind, {0, 0});
    EXPECT_TRUE(run({ratio_kind, ring_trap, 0, {10.0f, 10.0f, none, none}}, layer));
    EXPECT_EQ(trap_cells(), (std::set<std::pair<int, int>>{{2, 1}, {3, 1}}));
    EXPECT_EQ(traps().size(), 2u) << "one new trap on the only free cell, beside the old one";
}

class trap_param_test : public trap_laying_test {
protected:
    // Record `effect_id`: deliverable sets {5: kind} per use, and an optional area ratio.
    void write_params(const std::vector<std::int32_t>& sets, double ratio = -1.0)
    {
        auto root = hvdl_writer_t::open_root_object();
        {
            auto r = root.open_object(std::to_string(effect_id));
            {
                auto list = r.open_array("deliverable");
                for (const std::int32_t kind_id : sets) {
                    auto set = list.open_object();
                    set.key("5").put_int(kind_id);
                }
            }
            if (ratio >= 0.0) r.key("area-ratio").put_real(ratio);
            auto usage = r.open_object("usage-rate");
            usage.key("life").put_real(0.5);
            usage.key("trap").put_real(0.0);
        }
        write_data("btParam", root.finish());
        info::bt_param_install(nullptr); // read again on next use
    }
};

TEST_F(trap_param_test, ParameterTrapsCountTheUsesAndTakeAShareOfTheCandidates)
{
    // Seven free room cells: 7 × 0.25 = 1.75 gives 2 traps.
    draw_floor({"#########", "#1111111#", "#########"});
    write_params({0x21999999, ring_trap});
    auto layer = walker(enemy_kind, {0, 0});
    logic::ai_t& ai = *logic::ai_of(*layer);
    EXPECT_FALSE(run({param_kind}, layer)) << "set 0 names no known kind";
    EXPECT_EQ(ai.value_g, 1u) << "the use counts all the same";
    EXPECT_TRUE(traps().empty());
    EXPECT_TRUE(run({param_kind}, layer));
    EXPECT_EQ(traps().size(), 2u);
    EXPECT_EQ(count_of<act::discard_object_t<4>>(), 1u);
    EXPECT_TRUE(run({param_kind}, layer)) << "past the end the last set serves";
    EXPECT_EQ(ai.value_g, 3u);
}

TEST_F(trap_param_test, ParameterTrapsRefuseThePlayerAndAFullFloor)
{
    draw_floor({"####", "#11#", "####"});
    write_params({ring_trap}, 1.0);
    auto hero = player_at({1, 1});
    EXPECT_FALSE(run({param_kind}, hero));
    battle->add_floor_object(kind(plain_trap), {2, 1}, 0, 0, nullptr, false);
    auto layer = walker(enemy_kind, {0, 0});
    EXPECT_FALSE(run({param_kind}, layer)) << "no free cell left";
    EXPECT_EQ(use_act->suborders.size(), 0u);
}

TEST(trap_rules_test, CountsRoundHalvesToEvenAndAreasMeasureChebyshevByCorners)
{
    for (const auto& [value, count] : std::vector<std::pair<double, std::int64_t>>{
             {0.5, 0}, {1.5, 2}, {2.5, 2}, {1.75, 2}, {-2.5, 0}, {std::nan(""), 0}, {1e30, INT_MAX}}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(logic::round_count(value), count);
    }
    using logic::area_t;
    EXPECT_EQ(logic::area_chebyshev_distance(area_t{0, 0, 1, 1}, area_t{3, 1, 4, 2}), 3);
    EXPECT_EQ(logic::area_chebyshev_distance(area_t{0, 0, 1, 1}, area_t{2, 2, 5, 5}), 2);
    EXPECT_EQ(logic::area_chebyshev_distance(area_t{2, 2, 5, 5}, area_t{0, 0, 1, 1}), 2);
    // Between large areas only the corners count: the middle of a side is not nearer.
    EXPECT_EQ(logic::area_chebyshev_distance(area_t{0, 0, 5, 5}, area_t{2, 7, 3, 8}), 3);
    EXPECT_EQ(logic::area_chebyshev_distance(area_t{0, 0, 3, 3}, area_t{4, 0, 7, 3}), 2);
}

TEST_F(trap_param_test, RingEvaluatorAsksWhetherTheFlaggedTrapsAreAllHidden)
{
    room_floor();
    auto layer = walker(enemy_kind, {5, 5});
    const info::skillinf_t wants_hidden = make_row({ring_kind, 1}), wants_shown = make_row({ring_kind, 0});
    const auto both = [&] {
        return std::make_pair(logic::evaluate_add_trap(*layer, *layer, wants_hidden, 0),
                              logic::evaluate_add_trap(*layer, *layer, wants_shown, 0));
    };
    EXPECT_EQ(both(), std::make_pair(0, 2)) << "no flagged trap";
    battle->add_floor_object(kind(plain_trap), {2, 2}, 0, 1, nullptr, false); // not flagged
    battle->add_floor_object(kind(counted_trap), {3, 3}, 0, 0, nullptr, false);
    EXPECT_EQ(both(), std::make_pair(2, 0)) << "every flagged trap hidden";
    battle->add_floor_object(kind(counted_trap), {4, 4}, 0, 1, nullptr, false);
    EXPECT_EQ(both(), std::make_pair(0, 2)) << "one flagged trap revealed";
}

TEST_F(trap_param_test, UsageRateTestsLifeFirstAndDrawsOncePerEvaluation)
{
    room_floor();
    player_at({1, 1});
    auto layer = walker(enemy_kind, {5, 5});
    logic::ai_t& ai = *logic::ai_of(*layer);
    const info::skillinf_t r = make_row({usage_kind});
    EXPECT_EQ(logic::evaluate_usage_rate(*layer, *layer, r, 0), 0) << "no parameter record: always used";
    EXPECT_EQ(logic::evaluate_usage_rate(*layer, *layer, r, 1), 0) << "the group's first decision repeats";
    EXPECT_EQ(logic::evaluate_usage_rate(*layer, *layer, r, 2), 1);

    write_params({ring_trap});
    layer->set_hp(60.0, false, 100.0);
    const xorshift64_t stored = ai.random_c;
    EXPECT_EQ(logic::evaluate_usage_rate(*layer, *layer, r, 0), 1) << "60 % HP is at or above the life share";
    xorshift64_t stepped = stored;
    stepped();
    EXPECT_EQ(ai.random_c.words[0], stepped.words[0]) << "one step per evaluation";
    layer->set_hp(40.0, false, 100.0);
    ai.random_c = stored;
    const std::int32_t first = logic::evaluate_usage_rate(*layer, *layer, r, 0);
    ai.random_c = stored;
    EXPECT_EQ(logic::evaluate_usage_rate(*layer, *layer, r, 0), first) << "the same stored state, the same decision";
}

} // namespace
