// The effect operation: the segments a btEffect record builds for its targets, its timing, the
// values and flags of the requests, the order in which the segments are dispatched with only one
// heard, the flash and flying-item ids, and the smoke burst.
#include "base/random.h"
#include "interface/heard_sound.h"
#include "interface/scene/effect_operation.h"
#include "interface/scene/fly_appearance.h"
#include "interface/scene/scene_fixture.h"
#include "sound/sound_settings.h"
#include "sprite/puppet/puppet.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

namespace halvex::Interface::testing {
namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr std::uint32_t no_facing = 8, east = 2;

effectinf_t effect(std::int32_t key, std::int32_t effect_id)
{
    effectinf_t r{};
    r.key = key;
    r.effect_id = effect_id;
    r.scale = 1.0f;
    return r;
}

void set_times(effectinf_t& r, double t0, double t1, double t2, double t3)
{
    const double times[4] = {t0, t1, t2, t3};
    std::memcpy(r.time_bytes, times, sizeof times);
}

// NaN matches NaN.
void expect_point(const core::vec3_t& actual, const core::vec3_t& expected, const char* which)
{
    SCOPED_TRACE(which);
    const float a[3] = {actual.x, actual.y, actual.z}, e[3] = {expected.x, expected.y, expected.z};
    for (int i = 0; i < 3; ++i) {
        if (std::isnan(e[i]))
            EXPECT_TRUE(std::isnan(a[i])) << "component " << i;
        else
            EXPECT_NEAR(a[i], e[i], 1e-4f) << "component " << i;
    }
}

// On the 10 × 8 floor, cell (x, y) lies at world ((x − 5) × 5, 0, (3 − y) × 5).
core::vec3_t cell_world(float x, float y, float height = 0.0f)
{
    return {(x - 5.0f) * 5.0f, height, (3.0f - y) * 5.0f};
}

const stratum::grid_rect_t actor_cell{2, 3, 3, 4}; // centre (2, 3)

class effect_operation : public scene_fixture {
protected:
    void SetUp() override
    {
        scene_fixture::SetUp();
        saved_eye_ = core::current_camera().eye;
        // Far away along z, so that the half-unit pull toward the camera only moves z.
        core::current_camera().eye = {0.0f, 0.0f, 1e5f};
    }
    void TearDown() override
    {
        core::current_camera().eye = saved_eye_;
        scene_fixture::TearDown();
    }

    std::shared_ptr<callback_t> on_points(const effectinf_t& record, const std::vector<stratum::float_point_t>& points,
                                          std::uint32_t facing = no_facing,
                                          const stratum::grid_rect_t& rect = actor_cell,
                                          const std::array<double, 4>& timing = {})
    {
        effect_targets_t targets;
        targets.points = points;
        return play_effect_record(*implement, record, timing, rect, facing, targets);
    }

    std::vector<std::shared_ptr<fly_appearance_t>> flights()
    {
        std::vector<std::shared_ptr<fly_appearance_t>> out;
        core.suiciders.for_each([&out](const std::shared_ptr<suicider::node_t>& node) {
            if (auto flight = std::dynamic_pointer_cast<fly_appearance_t>(node)) out.push_back(flight);
        });
        return out;
    }

private:
    core::vec3_t saved_eye_;
};

TEST_F(effect_operation, SegmentsRunFromTheActorToEachTargetShapedByTheRecord)
{
    struct case_t {
        const char* name;
        effectinf_t record;
        std::uint32_t facing;
        effect_targets_t targets;
        core::vec3_t start, end;
    };
    auto plain = effect(1, 12);
    plain.start_height = 0.4f;
    plain.end_height = 0.2f;
    auto moved = effect(1, 12);
    moved.start_distance = 1.0f; // along the line to the target
    moved.end_distance = 1.0f;
    moved.end_angle = pi; // back towards the actor
    auto swapped = moved;
    swapped.flags1 = 1 << effectinf_t::swap_ends;
    auto self = effect(1, 12);
    self.flags1 = 1 << effectinf_t::self_only;
    auto self_ahead = self;
    self_ahead.start_distance = 1.0f;
    auto ring = effect(1, 12);
    ring.flags2 = 1 << effectinf_t::end_on_square_ring;
    ring.end_distance = 1.0f;
    ring.start_height = 0.2f;
    ring.end_height = 0.4f;
    auto cells = effect(1, 12);
    cells.flags2 = 1 << effectinf_t::targets_from_cells;
    auto second = effect(1, 12);
    second.flags2 = 1 << effectinf_t::targets_from_second_list;

    const effect_targets_t east_target{{{5.0f, 3.0f}}, {{2.0f, 7.0f}}, {{4, 3}, {INT_MIN, 3}}};
    const effect_targets_t diagonal{{{5.0f, 6.0f}}, {}, {}};
    const case_t cases[] = {
        {"heights in cells", plain, no_facing, east_target, cell_world(2, 3, 2.0f), cell_world(5, 3, 1.0f)},
        {"start and end distances", moved, no_facing, east_target, cell_world(3, 3), cell_world(4, 3)},
        {"swapped ends", swapped, no_facing, east_target, cell_world(4, 3), cell_world(3, 3)},
        {"the actor itself without facing or distances", self, no_facing, east_target, cell_world(2, 3),
         cell_world(2, 3)},
        {"the actor itself, one cell ahead of its facing", self_ahead, east, east_target, cell_world(3, 3),
         cell_world(2, 3)},
        {"the actor itself without facing needs an angle",
         self_ahead,
         no_facing,
         east_target,
         {nan_f, 0.0f, nan_f},
         cell_world(2, 3)},
        // The diagonal radius stretches to the square's corner: one cell in x and one in y.
        {"the end on the square ring", ring, no_facing, diagonal, cell_world(2, 3, 1.0f), cell_world(3, 4, 3.0f)},
        {"the cell list, an unset cell at NaN", cells, no_facing, east_target, cell_world(2, 3), cell_world(4, 3)},
        {"the second list", second, no_facing, east_target, cell_world(2, 3), cell_world(2, 7)},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const auto segments = effect_segments(c.record, actor_cell, c.facing, c.targets);
        ASSERT_FALSE(segments.empty());
        expect_point(segments[0].start, c.start, "start");
        expect_point(segments[0].end, c.end, "end");
    }
    const auto from_cells = effect_segments(cells, actor_cell, no_facing, east_target);
    ASSERT_EQ(from_cells.size(), 2u);
    EXPECT_TRUE(std::isnan(from_cells[1].end.x));
    EXPECT_FALSE(std::isnan(from_cells[1].end.z));
}

TEST_F(effect_operation, TimingByDistanceDelaysEveryPointByTimeZeroPerCell)
{
    auto by_distance = effect(1, 12);
    by_distance.flags1 = 1 << effectinf_t::timing_by_distance;
    set_times(by_distance, 0.1, 0.2, 0.3, 0.5);
    auto fixed = effect(2, 12);
    set_times(fixed, 0.1, 0.2, 0.3, 0.5);
    write_effects({by_distance, fixed});

    const auto three_away = effect_timing(1, actor_cell, {5.0f, 3.0f});
    EXPECT_DOUBLE_EQ(three_away[0], 0.1 * 3);
    EXPECT_DOUBLE_EQ(three_away[1], 0.2 + 0.1 * 3);
    EXPECT_DOUBLE_EQ(three_away[2], 0.3 + 0.1 * 3);
    EXPECT_DOUBLE_EQ(three_away[3], 0.5 + 0.1 * 3);
    EXPECT_EQ(effect_timing(2, actor_cell, {5.0f, 3.0f}), (std::array<double, 4>{0.1, 0.2, 0.3, 0.5}));
    EXPECT_EQ(effect_timing(3, actor_cell, {5.0f, 3.0f}), (std::array<double, 4>{})) << "no record";

    // The operation times by the nearest target: its first value takes that time 0.
    auto timed_value = by_distance;
    timed_value.key = 4;
    timed_value.flags1 |= 1 << effectinf_t::first_from_timing;
    write_effects({timed_value});
    effect_targets_t targets;
    targets.points = {{5.0f, 3.0f}, {2.0f, 5.0f}, {2.0f, 1.0f}};
    run(play_effect(*implement, 4, actor_cell, no_facing, targets));
    ASSERT_EQ(effects.dispatched().size(), 3u);
    for (const dispatched_t& d : effects.dispatched())
        EXPECT_FLOAT_EQ(d.request.param, float(0.1 * 2));
    run(play_effect(*implement, 9, actor_cell, no_facing, targets));
    EXPECT_EQ(effects.dispatched().size(), 3u) << "no record: a command that does nothing";
}

TEST_F(effect_operation, TheRecordsFlagsSayHowTheValuesAndTheScaleGoIntoTheRequest)
{
    struct case_t {
        const char* name;
        std::uint8_t flags1, flags2, flags3;
        float first, second;
        stratum::float_point_t target; // east or west of the actor
        float param, param2;
        std::int32_t number;
        float scale;
    };
    const stratum::float_point_t east_of{5.0f, 3.0f}, west_of{0.0f, 3.0f};
    const std::uint8_t first_int = 1 << effectinf_t::first_integer, second_int = 1 << effectinf_t::second_integer;
    const std::uint8_t flip_first = 1 << effectinf_t::first_sign_by_facing;
    const std::uint8_t flip_second = 1 << effectinf_t::second_sign_by_facing;
    const case_t cases[] = {
        {"floats as they are", 0, 0, 0, 2.5f, 1.75f, east_of, 2.5f, 1.75f, 0, 1.5f},
        {"an int first value in the number word", first_int, 0, 0, 5.7f, 1.75f, east_of, 0.0f, 1.75f, 5, 1.5f},
        {"an int second value truncated", second_int, 0, 0, 2.5f, -1.75f, east_of, 2.5f, -1.0f, 0, 1.5f},
        {"the first value zeroed", 0, 1 << effectinf_t::first_zero, 0, 2.5f, 0.0f, east_of, 0.0f, 0.0f, 0, 1.5f},
        {"from the timing", 1 << effectinf_t::first_from_timing, 0, 0, 2.5f, 0.0f, east_of, 0.25f, 0.0f, 0, 1.5f},
        {"the player's kind without a player", 0, 1 << effectinf_t::first_from_player_kind,
         1 << effectinf_t::second_from_player_kind, 2.5f, 1.75f, east_of, 0.0f, 0.0f, 0, 1.5f},
        {"times the actor's width", 1 << effectinf_t::scale_by_width, 0, 0, 0.0f, 0.0f, east_of, 0.0f, 0.0f, 0, 3.0f},
        {"pointing right keeps the signs", first_int, flip_first, flip_second, 5.0f, 2.0f, east_of, 0.0f, 2.0f, 5,
         1.5f},
        {"pointing left flips the int first value", first_int, flip_first, 0, 5.0f, 2.0f, west_of, 0.0f, 2.0f, -5,
         1.5f},
        {"pointing left flips the second value", 0, 0, flip_second, 5.0f, 2.0f, west_of, 5.0f, -2.0f, 0, 1.5f},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        effect_log().dispatched.clear();
        auto record = effect(1, 12);
        record.flags1 = c.flags1;
        record.flags2 = c.flags2;
        record.flags3 = c.flags3;
        record.first_value = c.first;
        record.second_value = c.second;
        record.scale = 1.5f;
        run(on_points(record, {c.target}, no_facing, {2, 3, 4, 4}, {0.25, 0.5, 0.75, 1.0}));
        ASSERT_EQ(effects.dispatched().size(), 1u);
        const core::EffectRequest& r = effects.dispatched()[0].request;
        EXPECT_EQ(r.id, 12);
        EXPECT_FLOAT_EQ(r.param, c.param);
        EXPECT_FLOAT_EQ(r.param2, c.param2);
        EXPECT_EQ(r.number, c.number);
        EXPECT_NEAR(r.scale, c.scale, 1e-4f);
        EXPECT_EQ(r.variant, 0) << "fields the record does not set stay 0";
        EXPECT_EQ(r.start_time, 0.0);
        EXPECT_EQ(effects.dispatched()[0].creation_switch, 1);
    }
}

TEST_F(effect_operation, TheRequestRunsFromTheSecondPointToTheEndTurnedAndPulledTowardTheCamera)
{
    auto record = effect(1, 12);
    record.depth_offset = 2.0f;
    auto turned = record;
    turned.flags2 = 1 << effectinf_t::turn_by_pi;
    core::current_camera().eye = cell_world(5, 3, 10.0f); // right above the target, 10 units up

    run(on_points(record, {{5.0f, 3.0f}}));
    run(on_points(turned, {{5.0f, 3.0f}}));
    run(on_points(record, {{2.0f, 3.0f}}, east)); // on the actor: the facing's angle
    ASSERT_EQ(effects.dispatched().size(), 3u);
    const core::EffectRequest& r = effects.dispatched()[0].request;
    // The end, 2 units beyond the target in z, is 0.5 units nearer the eye and smaller by as much.
    const core::vec3_t target = cell_world(5, 3);
    const float d = std::hypot(10.0f, 2.0f), k = (d - 0.5f) / d;
    EXPECT_NEAR(r.position[0], target.x, 1e-4f);
    EXPECT_NEAR(r.position[1], 10.0f - 10.0f * k, 1e-4f);
    EXPECT_NEAR(r.position[2], target.z + 2.0f * k, 1e-4f);
    EXPECT_NEAR(r.scale, k, 1e-5f);
    EXPECT_NEAR(r.direction[0], cell_world(2, 3).x + 0.5f * 15.0f / std::hypot(15.0f, 10.0f, 2.0f), 1e-3f);
    EXPECT_NEAR(r.orientation[0], pi / 2.0f, 1e-5f) << "pointing east, +x";
    EXPECT_NEAR(effects.dispatched()[1].request.orientation[0], pi / 2.0f + pi, 1e-5f);
    EXPECT_NEAR(effects.dispatched()[2].request.orientation[0], pi / 2.0f, 1e-5f) << "the facing east";
}

TEST_F(effect_operation, OnlyOneSegmentIsHeardTheFirstOrTheLast)
{
    write_effects({effect(1, 12)});
    sound::sound_effect_volume = 6000;
    const std::vector<stratum::float_point_t> targets{{3.0f, 3.0f}, {4.0f, 3.0f}, {5.0f, 3.0f}};
    struct case_t {
        const char* name;
        bool last_audible;
        std::vector<float> order; // target x of each dispatch
        std::vector<int> volumes;
    };
    const case_t cases[] = {{"the first heard, after the others", false, {4.0f, 5.0f, 3.0f}, {0, 0, 6000}},
                            {"the last heard, before the others", true, {5.0f, 4.0f, 3.0f}, {6000, 0, 0}}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        effect_log() = {};
        auto record = effect(1, 12);
        if (c.last_audible) record.flags2 = 1 << effectinf_t::last_target_audible;
        run(on_points(record, targets));
        ASSERT_EQ(effects.dispatched().size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            const dispatched_t& d = effects.dispatched()[i];
            EXPECT_NEAR(d.request.position[0], cell_world(c.order[i], 3).x, 1e-3f) << "dispatch " << i;
            EXPECT_EQ(d.effect_volume, c.volumes[i]) << "dispatch " << i;
        }
        EXPECT_EQ(effects.steps(), (std::vector<std::string>{"camera@0", "lights@0", "update 0@0", "camera stale@0"}));
        EXPECT_EQ(sound::sound_effect_volume, 6000);
    }

    effect_log() = {};
    run(on_points(effect(1, 12), {{3.0f, 3.0f}}));
    EXPECT_EQ(effects.dispatched().size(), 1u);
    EXPECT_TRUE(effects.steps().empty()) << "one segment is simply heard";
    run(on_points(effect(1, 12), {}));
    EXPECT_EQ(effects.dispatched().size(), 1u) << "no targets: nothing";
}

TEST_F(effect_operation, ThePointFunctionMovesTheActorsEndBeforeTheDispatch)
{
    auto record = effect(1, 12);
    auto swapped = record;
    swapped.flags1 = 1 << effectinf_t::swap_ends;
    effect_targets_t targets;
    targets.points = {{5.0f, 3.0f}};
    const point_function_t lift = [](core::vec3_t& p) { p.y += 100.0f; };
    run(play_effect_record(*implement, record, {}, actor_cell, no_facing, targets, lift));
    run(play_effect_record(*implement, swapped, {}, actor_cell, no_facing, targets, lift));
    ASSERT_EQ(effects.dispatched().size(), 2u);
    EXPECT_NEAR(effects.dispatched()[0].request.direction[1], 100.0f, 1e-2f) << "the start is the actor's";
    EXPECT_NEAR(effects.dispatched()[0].request.position[1], 0.0f, 1e-2f);
    EXPECT_NEAR(effects.dispatched()[1].request.position[1], 100.0f, 1e-2f) << "swapped: the end is";
}

TEST_F(effect_operation, TheFlashIdFlashesLongForAFirstValueAboveATenth)
{
    auto flash = effect(1, flash_effect_id);
    auto long_flash = flash;
    long_flash.first_value = 0.5f;
    run(on_points(flash, {{5.0f, 3.0f}}));
    run(on_points(long_flash, {{5.0f, 3.0f}}));
    EXPECT_TRUE(effects.dispatched().empty());
    const auto started = flashes();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_FALSE(started[0]->long_flash());
    EXPECT_TRUE(started[1]->long_flash());
}

TEST_F(effect_operation, AnItemFliesOnItsCurvesForItsDurationAndLands)
{
    auto item = effect(1, special_effect_id);
    item.first_value = 0.5f;  // seconds
    item.second_value = 4.0f; // above the middle
    item.start_height = 0.2f;
    item.end_height = 0.6f;
    run(on_points(item, {{5.0f, 3.0f}}));
    EXPECT_TRUE(effects.dispatched().empty());
    auto started = flights();
    ASSERT_EQ(started.size(), 1u);
    const auto flight = started[0];
    // From the request's end (the target, 3 high) to its second point (the actor, 1 high).
    EXPECT_NEAR(flight->height()(0.0f), 3.0f, 1e-3f);
    EXPECT_NEAR(flight->height()(0.5f), 2.0f + 4.0f, 1e-3f);
    EXPECT_NEAR(flight->height()(1.0f), 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(flight->scale()(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(flight->scale()(0.5f), 1.25f);
    EXPECT_FLOAT_EQ(flight->scale()(1.0f), 1.0f);
    ASSERT_NE(flight->puppet(), nullptr);
    const auto& p = flight->puppet()->impl();
    EXPECT_NEAR(p.position.y, 3.0f, 1e-3f);

    for (int i = 0; i < 15; ++i)
        step();
    EXPECT_TRUE(flight->attached()) << "a quarter of a second in";
    EXPECT_GT(p.position.y, 3.0f) << "rising towards the peak";
    EXPECT_GT(p.horizontal_factor, 1.0f);
    for (int i = 0; i < 30; ++i)
        step(true);
    EXPECT_TRUE(flight->attached()) << "a suspended battle holds the flight";
    for (int i = 0; i < 15; ++i)
        step();
    EXPECT_FALSE(flight->attached()) << "landed after half a second";
    EXPECT_NEAR(p.position.x, cell_world(2, 3).x, 1e-2f);
    EXPECT_NEAR(p.position.y, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(p.horizontal_factor, 1.0f);
}

TEST_F(effect_operation, AFlightOfNoTimeOrWithoutAPuppetStillEnds)
{
    run(on_points(effect(1, special_effect_id), {{5.0f, 3.0f}}));
    const auto instant = flights();
    ASSERT_EQ(instant.size(), 1u);
    step();
    EXPECT_FALSE(instant[0]->attached()) << "a first value of 0 lands on the next step";

    const auto bare = std::make_shared<fly_appearance_t>(core::vec3_t{0, 0, 0}, core::vec3_t{5, 0, 0}, 0.1f, 1.0f,
                                                         nullptr, "ITEM005");
    core.advancers.add(bare);
    core.suiciders.add(bare);
    for (int i = 0; i < 5; ++i)
        step();
    EXPECT_TRUE(bare->attached()) << "5 sub-steps are less than a tenth of a second";
    step();
    EXPECT_FALSE(bare->attached()) << "no puppet: nothing moves, and the flight still ends";
}

TEST_F(effect_operation, ASmokeBurstPutsEightPuffsInTwoRingsThenItsSound)
{
    std::vector<std::string> sounds;
    testing::heard_sound_t sound;
    sound.heard = [&sounds](const char* name, float volume) {
        sounds.push_back(std::string(name) + "@" + std::to_string(volume));
    };
    const core::vec3_t at{1.0f, 2.0f, 3.0f};
    const xorshift128_state_t before = global_xorshift_state;
    smoke_burst(*implement, at, 0);
    EXPECT_EQ(std::memcmp(&before, &global_xorshift_state, sizeof before), 0) << "size 0 draws nothing";
    ASSERT_EQ(effects.dispatched().size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        const dispatched_t& d = effects.dispatched()[i];
        EXPECT_EQ(d.request.id, 2);
        EXPECT_EQ(d.request.scale, 0.0f);
        EXPECT_EQ(d.creation_switch, 1);
        const float z = i < 4 ? 3.0f - 3.3f : 3.0f - 6.65f;
        EXPECT_EQ(d.request.position, (std::array<float, 3>{1.0f, 2.0f, z}));
    }
    EXPECT_EQ(sounds, std::vector<std::string>{"sc113@1.000000"});

    effect_log() = {};
    smoke_burst(*implement, at, 2);
    ASSERT_EQ(effects.dispatched().size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        const core::EffectRequest& r = effects.dispatched()[i].request;
        const float y = i < 4 ? 2.0f + 2.0f : 2.0f + 4.0f;
        EXPECT_EQ(r.scale, 20.0f);
        EXPECT_LE(std::abs(r.position[0] - 1.0f), 2.0f);
        EXPECT_LE(std::abs(r.position[1] - y), 2.0f);
    }
    EXPECT_EQ(EffectCreationGroupFlag, 0);
}

} // namespace
} // namespace halvex::Interface::testing
