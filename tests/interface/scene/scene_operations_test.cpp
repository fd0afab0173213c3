// Scene operations: a btSingly record placed on its targets and dispatched in order under the
// interface switch, its height and scale modes, the quiet forms that step the new effects at
// a lowered volume and put the volumes back, the white flash, and the record at a unit's actor.
#include "interface/scene/scene_fixture.h"
#include "interface/scene/scene_operations.h"
#include "menu/widget/shapes.h"
#include "sound/sound_settings.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace halvex::Interface::testing {
namespace {

constexpr std::int32_t plain_kind = 1;

class scene_operations : public scene_fixture {
protected:
    std::shared_ptr<callback_t> on_targets(std::int32_t key, const std::vector<stratum::grid_rect_t>& rects,
                                           const std::vector<std::int32_t>& ids = {},
                                           const stratum::grid_rect_t* origin = nullptr,
                                           const volume_function_t& volume = {})
    {
        return play_singly(*implement, key, origin, rects.size(), ids.empty() ? nullptr : ids.data(),
                           sizeof(std::int32_t), rects.data(), sizeof(stratum::grid_rect_t), volume);
    }
};

const stratum::grid_rect_t a_cell{2, 3, 3, 4}, b_cell{5, 1, 6, 2}, big{6, 4, 8, 6};

TEST_F(scene_operations, ARecordPlaysOnEachTargetInOrderUnderTheInterfaceSwitch)
{
    auto raised = singly(5, 12);
    raised.height_offset = 2.0f;
    raised.scale = 1.5f;
    write_singly({raised});

    const auto command = on_targets(5, {a_cell, b_cell, big});
    EXPECT_TRUE(effects.dispatched().empty()) << "nothing shows before the command runs";
    run(command);

    ASSERT_EQ(effects.ids(), (std::vector<int>{12, 12, 12}));
    const stratum::grid_rect_t order[3] = {a_cell, b_cell, big};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const dispatched_t& d = effects.dispatched()[std::size_t(i)];
        const core::vec3_t at = world_of(order[i]);
        EXPECT_FLOAT_EQ(d.request.position[0], at.x);
        EXPECT_FLOAT_EQ(d.request.position[1], 2.0f);
        EXPECT_FLOAT_EQ(d.request.position[2], at.z);
        EXPECT_EQ(d.request.scale, 1.5f);
        EXPECT_EQ(d.creation_switch, 1) << "filed with the actors' effects";
        EXPECT_EQ(d.effect_volume, sound::sound_effect_volume) << "a plain record is heard";
    }
    EXPECT_EQ(EffectCreationGroupFlag, 0) << "the switch is put back after each dispatch";
    EXPECT_TRUE(effects.steps().empty()) << "a plain record leaves the first step to the frame";
}

TEST_F(scene_operations, HeightAndScaleComeFromFactorsOrValuesAndTheVolumeFallsBackToDefaults)
{
    auto relative = singly(1, 12);
    relative.height_factor = 0.5f;
    relative.scale_factor = 2.0f;
    relative.height_offset = relative.scale = 100.0f; // a factor wins over its value
    auto absolute = singly(2, 12);
    absolute.height_offset = 3.0f;
    absolute.scale = 0.25f;
    const auto unscaled = singly(3, 12);
    write_singly({relative, absolute, unscaled});

    struct case_t {
        const char* name;
        std::int32_t key;
        rs_volume_t told; // what the volume function fills (NaN parts fall back)
        bool knows;
        float y, w;
    };
    const case_t cases[] = {
        {"factors of the told size", 1, {3.0f, 4.0f}, true, 2.0f, 6.0f},
        {"factors of a NaN size", 1, {nan_f, nan_f}, true, 3.75f, 5.0f},
        {"factors of an unknown unit", 1, {3.0f, 4.0f}, false, 3.75f, 5.0f},
        {"absolute values", 2, {3.0f, 4.0f}, true, 3.0f, 0.25f},
        {"no scale at all: 1", 3, {3.0f, 4.0f}, true, nan_f, 1.0f},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        effect_log().dispatched.clear();
        const volume_function_t volume = [&c](rs_volume_t& out, std::int32_t) {
            out = c.told;
            return c.knows;
        };
        run(on_targets(c.key, {a_cell}, {7}, &a_cell, volume));
        ASSERT_EQ(effects.dispatched().size(), 1u);
        const core::EffectRequest& r = effects.dispatched()[0].request;
        if (!std::isnan(c.y)) EXPECT_FLOAT_EQ(r.position[1], c.y);
        EXPECT_FLOAT_EQ(r.scale, c.w);
    }

    // Null ids: every target asks for unit 0.
    std::vector<std::int32_t> asked;
    const volume_function_t asking = [&asked](rs_volume_t&, std::int32_t id) {
        asked.push_back(id);
        return false;
    };
    run(on_targets(1, {a_cell, b_cell}, {}, nullptr, asking));
    EXPECT_EQ(asked, (std::vector<std::int32_t>{0, 0}));
}

TEST_F(scene_operations, AScatteredSparkStaysWithinNinetyFiveDegreesOfTheOriginsSide)
{
    auto scattered = singly(4, 12);
    scattered.scale_factor = 1.0f;
    write_singly({scattered});
    const std::vector<stratum::grid_rect_t> targets(200, a_cell);
    const core::vec3_t centre = world_of(a_cell);
    const float arc = 95.0f * std::numbers::pi_v<float> / 180.0f + 1e-5f;

    struct case_t {
        const char* name;
        stratum::grid_rect_t origin;
        float towards; // the angle about y (from +z towards +x) of the origin's side
    };
    // The origin three cells east of the target lies towards +x.
    const case_t cases[] = {{"origin on the target: the -z side", a_cell, std::numbers::pi_v<float>},
                            {"origin to the east", {5, 3, 6, 4}, std::numbers::pi_v<float> / 2.0f}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        effect_log().dispatched.clear();
        run(on_targets(4, targets, {}, &c.origin));
        ASSERT_EQ(effects.dispatched().size(), targets.size());
        for (const dispatched_t& d : effects.dispatched()) {
            const float dx = d.request.position[0] - centre.x, dz = d.request.position[2] - centre.z;
            ASSERT_NEAR(std::hypot(dx, dz), 1.75f, 1e-4f);
            const float off = std::remainder(std::atan2(dx, dz) - c.towards, 2.0f * std::numbers::pi_v<float>);
            ASSERT_LE(std::abs(off), arc) << "the spark left the arc";
            ASSERT_GE(d.request.position[1], 1.0f - 1e-4f);
            ASSERT_LE(d.request.position[1], 6.0f + 1e-4f);
            ASSERT_FLOAT_EQ(d.request.scale, 2.5f) << "the default width times the factor";
        }
    }
}

TEST_F(scene_operations, QuietRecordsStepTheirEffectsAtALoweredVolumeAndPutTheVolumesBack)
{
    auto silent = singly(1, 12);
    silent.flags = 1;
    auto half = singly(2, 12);
    half.flags = 2;
    auto both = singly(3, 12);
    both.flags = 3;
    write_singly({silent, half, both});
    sound::sound_settings().voice_volume = 8000;
    sound::sound_effect_volume = 7000;
    const int half_level = sound::sound_effect_level() / 2;

    struct case_t {
        const char* name;
        std::int32_t key;
        int effect_volume, voice_volume;
    };
    const case_t cases[] = {{"silent", 1, 0, 0}, {"half", 2, half_level, 4000}, {"both bits: silent", 3, 0, 0}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        effect_log() = {};
        run(on_targets(c.key, {a_cell, b_cell}));
        ASSERT_EQ(effects.dispatched().size(), 2u);
        for (const dispatched_t& d : effects.dispatched()) {
            EXPECT_EQ(d.effect_volume, c.effect_volume);
            EXPECT_EQ(d.voice_volume, c.voice_volume);
        }
        const std::string at = "@" + std::to_string(c.effect_volume);
        EXPECT_EQ(effects.steps(),
                  (std::vector<std::string>{"camera" + at, "lights" + at, "update 0" + at, "camera stale" + at}))
            << "one zero-second step for the whole record";
        EXPECT_EQ(sound::sound_effect_volume, 7000);
        EXPECT_EQ(sound::sound_settings().voice_volume, 8000);
    }
}

TEST_F(scene_operations, ASilentRecordPutsTheVolumesBackWhenADispatchThrows)
{
    auto silent = singly(1, 12);
    silent.flags = 1;
    write_singly({silent});
    sound::sound_effect_volume = 7000;
    struct failing_port_t final : recording_port_t {
        CEffect* dispatch(const core::EffectRequest&) override { throw std::runtime_error("the effect system failed"); }
    };
    static failing_port_t port;
    core::set_effect_port(&port);
    EXPECT_THROW(run(on_targets(1, {a_cell})), std::runtime_error);
    EXPECT_EQ(sound::sound_effect_volume, 7000);
    EXPECT_EQ(effects.steps(), (std::vector<std::string>{"camera@0", "lights@0", "update 0@0", "camera stale@0"}));
    EXPECT_EQ(EffectCreationGroupFlag, 0);
}

TEST_F(scene_operations, AFlashRecordStartsOneWhiteFlashPerTargetThatWaitsWhileTheBattleIsSuspended)
{
    write_singly({singly(38, flash_effect_id), singly(39, special_effect_id)});
    run(on_targets(38, {a_cell, b_cell, big}));
    run(on_targets(39, {a_cell, b_cell}));
    EXPECT_TRUE(effects.dispatched().empty()) << "neither id goes to the dispatcher";
    const auto started = flashes();
    ASSERT_EQ(started.size(), 3u);
    for (const auto& flash : started) {
        EXPECT_FALSE(flash->long_flash());
        EXPECT_EQ(flash->box()->alpha(), 0.0);
        EXPECT_EQ(flash->box()->key(), 0x7FFFFFFC) << "above the heads-up display";
    }

    for (int i = 0; i < 30; ++i)
        step(true);
    for (const auto& flash : started) {
        EXPECT_EQ(flash->state(), 0);
        EXPECT_EQ(flash->box()->alpha(), 0.0) << "a suspended battle keeps the flash unlit";
    }
    for (int i = 0; i < 10; ++i)
        step();
    EXPECT_EQ(started[0]->box()->alpha(), 1.0) << "lit after a tenth of a second";
}

TEST_F(scene_operations, AFlashFadesInHoldsAndFadesOutInHalfASecondOrOnePointTwoWhenLong)
{
    for (const bool long_flash : {false, true}) {
        SCOPED_TRACE(long_flash ? "long" : "short");
        const auto flash = white_t::make(core, long_flash);
        const std::weak_ptr<widget::solid_box_t> box = flash->box();
        advancer::input_gate_t gate;
        gate.dt = 0.01;
        flash->advance(gate); // the first step only starts it
        int steps = 0;
        double brightest = 0.0;
        while (flash->attached() && steps < 1000) {
            flash->advance(gate);
            brightest = std::max(brightest, flash->box()->alpha());
            ++steps;
        }
        const double seconds = steps * gate.dt;
        const double expected = long_flash ? 1.2 : 0.5;
        // Each of the three phases may end up to one step late.
        EXPECT_GE(seconds, expected - 1e-9);
        EXPECT_LE(seconds, expected + 3 * gate.dt + 1e-9);
        EXPECT_EQ(brightest, 1.0);
        EXPECT_EQ(flash->box()->alpha(), 0.0);
        EXPECT_EQ(flash->state(), 4);
        EXPECT_FALSE(flash->attached()) << "the flash removed itself";
    }
}

TEST_F(scene_operations, TheOneTargetFormSizesTheUnitByItsActor)
{
    auto big_kind = kind(plain_kind);
    big_kind.scale_factor = 2.0f;
    big_kind.footprint_factor = 0.5f;
    write_kinds({big_kind});
    auto relative = singly(1, 12);
    relative.height_factor = 1.0f;
    relative.scale_factor = 1.0f;
    write_singly({relative});
    const auto init = init_of(9, plain_kind);
    ASSERT_NE(implement->create_actor(&init), nullptr);

    run(play_singly(*implement, 1, a_cell, 9, a_cell));
    run(play_singly(*implement, 1, a_cell, 10, a_cell));
    ASSERT_EQ(effects.dispatched().size(), 2u);
    // Width: record scale 2 × puppet scale 1 × footprint 0.5; height: 1 × 2 × 1 (NaN factor).
    EXPECT_FLOAT_EQ(effects.dispatched()[0].request.scale, 1.0f);
    EXPECT_FLOAT_EQ(effects.dispatched()[0].request.position[1], 2.0f);
    EXPECT_FLOAT_EQ(effects.dispatched()[1].request.scale, 2.5f) << "no actor: the default size";
    EXPECT_FLOAT_EQ(effects.dispatched()[1].request.position[1], 7.5f);
}

TEST_F(scene_operations, ARecordAtAUnitTakesTheActorsPositionRaisedByTheRecord)
{
    write_kinds({kind(plain_kind)});
    auto raised = singly(1, 12);
    raised.height_offset = 1.5f;
    raised.scale = 3.0f;
    raised.height_factor = 10.0f; // not read here
    write_singly({raised, singly(2, 12)});
    const auto actor = make_actor(init_of(4, plain_kind), {5.0f, 0.0f, 10.0f});
    implement->actors[4] = actor;

    run(make_singly_at_unit_callback(*implement, 1, 4));
    run(make_singly_at_unit_callback(*implement, 1, 99));
    run(make_singly_at_unit_callback(*implement, 2, 4));
    run(make_singly_at_unit_callback(*implement, 77, 4));
    ASSERT_EQ(effects.dispatched().size(), 3u) << "no record: nothing";
    const core::EffectRequest& at_actor = effects.dispatched()[0].request;
    EXPECT_EQ(at_actor.position, (std::array<float, 3>{5.0f, 1.5f, 10.0f}));
    EXPECT_EQ(at_actor.scale, 3.0f);
    EXPECT_EQ(effects.dispatched()[0].creation_switch, 1);
    const core::EffectRequest& no_actor = effects.dispatched()[1].request;
    EXPECT_TRUE(std::isnan(no_actor.position[0]) && std::isnan(no_actor.position[1]));
    const core::EffectRequest& unset = effects.dispatched()[2].request;
    EXPECT_TRUE(std::isnan(unset.position[1]) && std::isnan(unset.scale)) << "NaN values are passed on";
}

TEST_F(scene_operations, AMissingRecordOrNoTargetsGiveACommandThatDoesNothing)
{
    write_singly({singly(1, 12)});
    for (const auto& command : {on_targets(2, {a_cell}), on_targets(1, {}),
                                play_singly(*implement, 1, nullptr, 3, nullptr, 0, nullptr, 0, {})}) {
        ASSERT_NE(command, nullptr);
        run(command);
        EXPECT_TRUE(command->finished());
    }
    EXPECT_TRUE(effects.dispatched().empty());
}

} // namespace
} // namespace halvex::Interface::testing
