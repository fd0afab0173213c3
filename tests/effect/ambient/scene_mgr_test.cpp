// The scene particle manager: how many particles a frame emits, prewarming, the manager's own
// camera, a frozen scenario group, reuse of dead particles in place, the particle types, and
// drawing in batches. Settings are written into the scripts' records as the scene functions
// would.
#include "../billboard/billboard_fixture.h"
#include "base/random.h"
#include "effect/ambient/particles.h"
#include "effect/ambient/scene_mgr.h"
#include "script/functions/scene_functions.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using halvex::script::scene_settings;
using halvex::script::set_scene_camera_angles;

void reset_scene()
{
    scene_settings() = {};
    halvex::script::scene_camera() = {};
    global_xorshift_state = {};
}

// Settings as `_SceneSetInfo(type, speed, size, rate, "")` leaves them, but untextured.
void set_info(int type, float speed, float size, double rate)
{
    halvex::script::set_scene_info(type, speed, size, rate, "");
    scene_settings().texture.clear();
}

// A manager of the type (speed 1, size 1, rate 1) that has emitted `count` particles at once.
std::vector<CBillboard*>& emitted(int type, int count)
{
    set_info(type, 1, 1, 1);
    CreateSceneParticles(false);
    auto& particles = SceneMgrInstance->particles;
    for (int i = 0; i < count; ++i)
        EmitSceneParticle(particles, nullptr);
    return particles;
}

std::size_t live_particles()
{
    std::size_t n = 0;
    if (SceneMgrInstance)
        for (const CBillboard* b : SceneMgrInstance->particles)
            if (b && (b->flags & CBillboard::flag_held)) ++n;
    return n;
}

class scene_mgr_test : public billboard_test {
protected:
    void SetUp() override
    {
        billboard_test::SetUp();
        reset_scene();
    }
    void TearDown() override
    {
        billboard_test::TearDown();
        EXPECT_EQ(SceneMgrInstance, nullptr) << "the effect reset deletes the manager";
        reset_scene();
    }

    // Frames of dt through the effect table with the scenario's update mask, after the frame
    // that only marks a new effect as updated.
    static void advance(int frames, double dt, std::uint32_t mask = halvex::core::effect_group_scenario)
    {
        EffectUpdateMask = mask;
        UpdateEffects(0.0);
        for (int i = 0; i < frames; ++i)
            UpdateEffects(dt);
        EffectUpdateMask = 0xFFFFFFFFu;
    }
};

TEST_F(scene_mgr_test, EmissionCountsTheIntervalsAFrameCrosses)
{
    const struct {
        const char* what;
        int type;
        float speed;
        double rate, time, dt;
        std::size_t emitted;
    } cases[] = {
        {"T(3.2) - T(0.8)", 0, 1, 1, 0.16, 0.12, 3},
        {"orange motes at twice the rate", 2, 1, 2, 0.16, 0.12, 5},
        {"a firefly every 0.1 s", 1, 1, 1, 1.05, 0.3, 3},
        {"rain every 0.005 s", 3, 1, 1, 0.1, 0.05, 10},
        {"rate 0: the interval is infinite", 0, 1, 0, 0.16, 0.12, 0},
        {"a negative rate", 0, 1, -1, 0.16, 0.12, 0},
        {"type 5 emits nothing", 5, 1, 1, 0.16, 0.12, 0},
        {"type -1 emits nothing", -1, 1, 1, 0.16, 0.12, 0},
        {"speed scale 0", 0, 0, 1, 0.16, 0.12, 0},
        {"a negative speed scale", 3, -1, 1, 0.16, 0.12, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_info(c.type, c.speed, 1, c.rate);
        CreateSceneParticles(false);
        ASSERT_NE(SceneMgrInstance, nullptr);
        SceneMgrInstance->time = c.time;
        SceneMgrInstance->Update(c.dt);
        EXPECT_EQ(live_particles(), c.emitted);
        ReleaseSceneParticles();
    }
}

TEST_F(scene_mgr_test, TruncationToACountKeepsNegativeValuesDefined)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double x;
        std::uint32_t count;
    } cases[] = {{3.2, 3},
                 {0.8, 0},
                 {0.0, 0},
                 {-0.5, 0},
                 {-1.0, 0xFFFFFFFFu},
                 {-2.5, 0xFFFFFFFFu},
                 {-1e300, 0xFFFFFFFFu},
                 {4294967297.5, 1},
                 {nan, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(SceneEmissionCount(c.x), c.count);
    }
}

TEST_F(scene_mgr_test, PrewarmingSpreadsTheParticlesOverTheirLives)
{
    // Slow fireflies live 20 s and more, so that none of the 50 has died.
    set_info(1, 0.1f, 1, 1);
    CreateSceneParticles(true);
    ASSERT_NE(SceneMgrInstance, nullptr);
    const auto& particles = SceneMgrInstance->particles;
    ASSERT_EQ(particles.size(), 50u);
    for (std::size_t i = 0; i < particles.size(); ++i)
        EXPECT_NEAR(particles[i]->age, 5.0 - 0.1 * double(i), 1e-9) << "particle " << i;
    EXPECT_EQ(SceneMgrInstance->time, 0.0) << "prewarming leaves the manager's time alone";

    // Fast ones die within 5 s and are rebuilt in place.
    ReleaseSceneParticles();
    set_info(1, 1, 1, 1);
    CreateSceneParticles(true);
    EXPECT_LT(SceneMgrInstance->particles.size(), 50u);
    EXPECT_GT(live_particles(), 0u);

    // An interval of 0.2 s is longer than a step: nothing is emitted.
    ReleaseSceneParticles();
    set_info(1, 1, 1, 0.5);
    CreateSceneParticles(true);
    EXPECT_TRUE(SceneMgrInstance->particles.empty());

    constexpr int steps[5] = {150, 50, 150, 10, 10};
    for (const int type : {0, 1, 2, 3, 4})
        EXPECT_EQ(ScenePrewarmSteps(type), steps[type]) << "type " << type;
}

TEST_F(scene_mgr_test, PrewarmingATypeWithoutParticlesDoesNothing)
{
    // The settings start with type 5: a prewarmed start before any _SceneSetInfo.
    CreateSceneParticles(true);
    ASSERT_NE(SceneMgrInstance, nullptr);
    EXPECT_TRUE(SceneMgrInstance->particles.empty());
    EXPECT_TRUE(SceneMgrInstance->active && SceneMgrInstance->visible);
    for (const int type : {-1, 5, 6, 1000, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(ScenePrewarmSteps(type), 0);
        scene_settings().type = type;
        CreateSceneParticles(true);
        EXPECT_TRUE(SceneMgrInstance->particles.empty());
    }
}

TEST_F(scene_mgr_test, WithoutSpeedTheListStaysEmpty)
{
    set_info(0, 0, 1, 1);
    CreateSceneParticles(true);
    advance(200, 0.1);
    EXPECT_TRUE(SceneMgrInstance->particles.empty()) << SceneMgrInstance->particles.size() << " particles";
}

TEST_F(scene_mgr_test, SteadyRainKeepsItsListAtTheMostAliveAtOnce)
{
    set_info(3, 1, 1, 1);
    CreateSceneParticles(true);
    advance(60, 1.0 / 30);
    const std::size_t settled = SceneMgrInstance->particles.size();
    advance(300, 1.0 / 30);
    // Drops live 1 s or a little more and come 200 a second.
    EXPECT_LE(SceneMgrInstance->particles.size(), settled + settled / 10);
    EXPECT_GT(live_particles(), 150u);
}

TEST_F(scene_mgr_test, EmissionRebuildsTheFirstDeadParticleThenFillsAHole)
{
    auto& particles = emitted(0, 2);
    ASSERT_EQ(particles.size(), 2u);
    CBillboard* dead = particles[1];
    dead->flags &= ~CBillboard::flag_held;
    dead->age = 99;
    delete particles[0];
    particles[0] = nullptr;

    EmitSceneParticle(particles, nullptr);
    ASSERT_EQ(particles.size(), 2u);
    EXPECT_EQ(particles[1], dead) << "rebuilt in place";
    EXPECT_EQ(dead->age, 0.0);
    EXPECT_TRUE(dead->flags & CBillboard::flag_held);
    EmitSceneParticle(particles, nullptr);
    EXPECT_NE(particles[0], nullptr) << "the hole is filled before the list grows";
    EmitSceneParticle(particles, nullptr);
    EXPECT_EQ(particles.size(), 3u);
}

TEST_F(scene_mgr_test, TheCameraTurnsOverItsDurationAndASecondTurnStartsFromTheFirstTarget)
{
    const D3DXVECTOR3 eye(3, 4, 5), at(0, 0, 0), up(0, 1, 0);
    SetCameraLookAt(&eye, &at, &up);
    set_info(0, 1, 1, 0);
    set_scene_camera_angles(0, 0, 0, 0);
    set_scene_camera_angles(90, 0, 0, 2);
    CreateSceneParticles(false);

    // Where the manager looks: its camera applied to the scene camera, read, then put back.
    auto heading = [] {
        const camera_t saved = scene_camera;
        CSceneMgr::UpdateCamera(halvex::script::scene_camera());
        const D3DXVECTOR3 where = scene_camera.at;
        scene_camera = saved;
        return where;
    };
    advance(10, 0.1);
    EXPECT_NEAR(halvex::script::scene_camera().elapsed, 1.0, 1e-9);
    const D3DXVECTOR3 halfway = heading();
    EXPECT_NEAR(halfway.x, -std::sqrt(0.5f), 1e-4);
    EXPECT_NEAR(halfway.z, std::sqrt(0.5f), 1e-4);
    EXPECT_TRUE(scene_camera.eye == eye) << "the manager puts the scene camera back after its update";

    advance(30, 0.1);
    EXPECT_EQ(halvex::script::scene_camera().elapsed, 2.0) << "held at the duration";
    EXPECT_NEAR(heading().x, -1.0f, 1e-4) << "a quarter turn of yaw looks along -X";

    set_scene_camera_angles(90, 0, 0, 0);
    set_scene_camera_angles(0, 0, 0, 2);
    advance(10, 0.1);
    set_scene_camera_angles(-90, 0, 0, 2);
    const D3DXVECTOR3 start = heading();
    EXPECT_NEAR(start.x, 0.0f, 1e-4) << "from the first turn's target, straight ahead";
    EXPECT_NEAR(start.z, 1.0f, 1e-4);
}

TEST_F(scene_mgr_test, AFrozenScenarioGroupHoldsEveryParticle)
{
    set_info(0, 1, 1, 1);
    CreateSceneParticles(true);
    const std::size_t count = live_particles();
    ASSERT_GT(count, 0u);
    const CBillboard* first = SceneMgrInstance->particles[0];
    const double age = first->age;
    const D3DXVECTOR3 position = first->current.position;

    advance(20, 0.1, halvex::core::effect_group_ordinary | halvex::core::effect_group_actors);
    EXPECT_EQ(live_particles(), count);
    EXPECT_EQ(first->age, age);
    EXPECT_TRUE(first->current.position == position);

    advance(1, 0.1);
    EXPECT_GT(first->age, age) << "the scenario group moves again";
}

TEST_F(scene_mgr_test, EveryTypeStartsInsideItsBoxWithItsColourAndLife)
{
    const D3DXVECTOR3 eye(0, 0, 0), at(0, 0, 1), up(0, 1, 0);
    SetCameraLookAt(&eye, &at, &up);
    const struct {
        int type;
        std::uint32_t rgb;
        std::uint32_t alpha_low, alpha_high;
        double life_low, life_high;
    } cases[] = {
        // Life |top − bottom| / s × scale with s in [0.8, 1.0] × 2.
        {0, 0xFFFFFF, 102, 203, 100.0 / 2.0 * 0.25, 100.0 / 1.6 * 0.25},
        {1, 0xFFFFFF, 160, 254, 2.0 / 2.0, 4.0 / 1.6},
        {2, 0xC86428, 128, 254, 100.0 / 2.0 * 0.1, 100.0 / 1.6 * 0.1},
        {3, 0x6464C8, 102, 203, 100.0 / 2.0 * 0.01, 100.0 / 1.6 * 0.01},
        {4, 0x64C832, 102, 203, 100.0 / 2.0 * 0.01, 100.0 / 1.6 * 0.01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        set_info(c.type, 2, 1, 1);
        const auto& s = scene_settings();
        for (int i = 0; i < 40; ++i) {
            CBillboard* b = BuildSceneParticle(nullptr, s, nullptr);
            ASSERT_NE(b, nullptr);
            const D3DXVECTOR3 offset = b->initial.position - at;
            EXPECT_LE(std::fabs(offset.x), s.halfWidth);
            EXPECT_LE(std::fabs(offset.z), s.halfDepth);
            EXPECT_TRUE(offset.y >= s.bottom && offset.y <= s.top) << offset.y;
            EXPECT_EQ(b->initial.color & 0xFFFFFF, c.rgb);
            EXPECT_GE(b->initial.color >> 24, c.alpha_low);
            EXPECT_LE(b->initial.color >> 24, c.alpha_high);
            EXPECT_GE(b->duration, c.life_low - 1e-6);
            EXPECT_LE(b->duration, c.life_high + 1e-6);
            EXPECT_EQ(b->layer, 5);
            // Rain ends below the box (a particle at its full age has ended and is not moved).
            b->age = b->duration * (1 - 1e-6);
            b->Animate(0);
            if (c.type >= 3) EXPECT_LT(b->current.position.y - at.y, s.bottom);
            delete b;
        }
    }
    scene_settings().type = 5;
    EXPECT_EQ(BuildSceneParticle(nullptr, scene_settings(), nullptr), nullptr);
}

TEST_F(scene_mgr_test, AMoteCirclesItsPathAsItFalls)
{
    // Start (0, 10, 0), end (0, 0, 0); one turn a second of radius 2 in the XY plane.
    const D3DXVECTOR3 start(0, 10, 0), end(0, 0, 0), circle(2 * 3.1415927f, 2, 0);
    const struct {
        double age;
        D3DXVECTOR3 expected;
    } cases[] = {{0, {2, 10, 0}}, {0.25, {0, 11.75f, 0}}, {0.5, {-2, 9.5f, 0}}, {10, {2, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        D3DXVECTOR3 out;
        EXPECT_TRUE(AnimDrift(&out, &start, c.age, 10, nullptr, &end, &circle));
        EXPECT_NEAR(out.x, c.expected.x, 1e-4);
        EXPECT_NEAR(out.y, c.expected.y, 1e-4);
        EXPECT_NEAR(out.z, c.expected.z, 1e-4);
    }
}

class scene_mgr_draw_test : public billboard_draw_test {
protected:
    void SetUp() override
    {
        billboard_draw_test::SetUp();
        reset_scene();
    }
    void TearDown() override
    {
        billboard_draw_test::TearDown();
        reset_scene();
    }
};

TEST_F(scene_mgr_draw_test, LiveParticlesGoToTheDeviceInBatchesOf256Quads)
{
    auto& particles = emitted(3, 300);
    // Every drop straight ahead of the manager's camera, one of them dead.
    for (CBillboard* b : particles)
        b->current.position = D3DXVECTOR3(0, 0, 10);
    particles[7]->flags &= ~CBillboard::flag_held;
    frame(5);
    const auto& calls = recorded_batches();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].vertex_count, 1024u);
    EXPECT_EQ(calls[0].triangle_count, 512u);
    EXPECT_EQ(calls[1].vertex_count, 299u * 4 - 1024);
    EXPECT_EQ(calls[1].fvf, screen_vertex_fvf);

    recorded_batches().clear();
    SceneMgrInstance->visible = 0;
    frame(5);
    EXPECT_TRUE(recorded_batches().empty()) << "hidden";
}

} // namespace
