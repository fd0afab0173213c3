#include "effect_core_fixture.h"

#include <bit>
#include <cfloat>
#include <cmath>

namespace {

using EffectCameraTest = effect_core_test;
using EffectCameraDeviceTest = effect_device_test;

EffectFogState fog(std::uint32_t mode, float density_or_start, float end = 0)
{
    EffectFogState f;
    f.enabled = 1;
    f.mode = mode;
    f.densityOrStart = density_or_start;
    f.end = end;
    return f;
}

TEST(EffectFogFactor, ReplacesTheAlphaByteWithTheFogFactor)
{
    struct row {
        const char* name;
        EffectFogState fog;
        float depth;
        std::uint32_t alpha; // 0x100: the colour comes back unchanged
    };
    const row rows[] = {
        {"linear 10..30, halfway", fog(3, 10, 30), 20, 127},
        {"linear before the start", fog(3, 10, 30), 5, 255},
        {"linear past the end", fog(3, 10, 30), 40, 0},
        {"linear with start = end at the end", fog(3, 30, 30), 30, 0},
        {"exp: 1 / e at depth × density 1", fog(1, 0.1f, 0), 10, 93},
        {"exp2: 1 / e at (depth × density)² 1", fog(2, 0.1f, 0), 10, 93},
        {"exp2 falls faster past 1", fog(2, 0.1f, 0), 20, 4},
        {"exp at depth 0", fog(1, 0.5f, 0), 0, 255},
        {"no mode", fog(0, 10, 30), 20, 0x100},
        {"an unknown mode", fog(7, 10, 30), 20, 0x100},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const std::uint32_t out = FogFactor(r.fog, r.depth, 0x40123456u);
        if (r.alpha == 0x100) {
            EXPECT_EQ(out, 0x40123456u);
        } else {
            EXPECT_EQ(out >> 24, r.alpha);
            EXPECT_EQ(out & 0xFFFFFFu, 0x123456u) << "the colour bytes stay";
        }
    }
}

TEST_F(EffectCameraTest, SnapshotOfTheSceneCameraAndViewport)
{
    struct row {
        const char* name;
        D3DXVECTOR3 eye, at;
        float yaw, pitch, distance;
        D3DXVECTOR3 forward, right;
    };
    const float q = float(D3DX_PI / 4);
    const float s = std::sqrt(0.5f);
    const row rows[] = {
        {"looking along +z", {0, 0, -10}, {0, 0, 0}, 0, 0, 10, {0, 0, 1}, {1, 0, 0}},
        {"looking along +x", {-4, 0, 0}, {0, 0, 0}, 2 * q, 0, 4, {1, 0, 0}, {0, 0, -1}},
        {"looking down at 45 degrees", {0, 5, -5}, {0, 0, 0}, 0, q, std::sqrt(50.0f), {0, -s, s}, {s, 0, 0}},
    };
    SetCameraViewport(D3DVIEWPORT9{10, 20, 200, 100, 0, 1});
    D3D_SetPerspective(float(D3DX_PI / 3), 2.0f, 1.0f, 100.0f);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const D3DXVECTOR3 up(0, 1, 0);
        SetCameraLookAt(&r.eye, &r.at, &up);
        ASSERT_TRUE(SetupEffectCamera());
        const EffectCamera& c = GetEffectCamera();
        EXPECT_EQ(c.valid, 1);
        EXPECT_FLOAT_EQ(c.halfWidth, 100);
        EXPECT_FLOAT_EQ(c.halfHeight, 50);
        EXPECT_FLOAT_EQ(c.offsetX, 1.1f);
        EXPECT_FLOAT_EQ(c.offsetY, 1.4f);
        EXPECT_NEAR(c.yaw, r.yaw, 1e-6);
        EXPECT_NEAR(c.pitch, r.pitch, 1e-6);
        EXPECT_EQ(c.roll, 0);
        EXPECT_NEAR(c.distance, r.distance, 1e-5);
        EXPECT_NEAR(c.forward.x, r.forward.x, 1e-6);
        EXPECT_NEAR(c.forward.y, r.forward.y, 1e-6);
        EXPECT_NEAR(c.forward.z, r.forward.z, 1e-6);
        EXPECT_NEAR(c.right.x, r.right.x, 1e-6);
        EXPECT_NEAR(c.right.y, r.right.y, 1e-6);
        EXPECT_NEAR(c.right.z, r.right.z, 1e-6);
        EXPECT_FLOAT_EQ(c.sizeScale, scene_camera.projection._11 * 100) << "P11 × half the width";
        EXPECT_TRUE(c.viewProjection == scene_camera.view * scene_camera.projection);

        // A point projected with the record lands where Direct3D's viewport transform puts it,
        // and a unit length at it covers sizeScale / w pixels.
        const D3DXVECTOR3 world(1.5f, -0.5f, 2.0f);
        D3DXVECTOR4 clip;
        D3DXVec3Transform(&clip, &world, &c.viewProjection);
        D3DXVECTOR3 expected;
        D3DXVec3Project(&expected, &world, &scene_camera.viewport, &scene_camera.projection, &scene_camera.view,
                        nullptr);
        EXPECT_NEAR((clip.x / clip.w + c.offsetX) * c.halfWidth, expected.x, 1e-3);
        EXPECT_NEAR((c.offsetY - clip.y / clip.w) * c.halfHeight, expected.y, 1e-3);
    }
    InvalidateEffectCamera();
    EXPECT_EQ(GetEffectCamera().valid, 0);
}

TEST_F(EffectCameraDeviceTest, FogIsCapturedFromTheDeviceStates)
{
    auto set_float = [&](D3DRENDERSTATETYPE s, float v) { device->SetRenderState(s, std::bit_cast<DWORD>(v)); };
    struct row {
        const char* name;
        DWORD enable, range, table_mode, vertex_mode;
        std::uint32_t fail_state; // a state whose read fails; 0 none
        std::uint8_t enabled;
        std::uint32_t mode_state, mode;
    };
    const row rows[] = {
        {"linear table fog", TRUE, FALSE, D3DFOG_LINEAR, D3DFOG_NONE, 0, 1, D3DRS_FOGTABLEMODE, D3DFOG_LINEAR},
        {"range fog reads the vertex mode", TRUE, TRUE, D3DFOG_NONE, D3DFOG_EXP2, 0, 1, D3DRS_FOGVERTEXMODE,
         D3DFOG_EXP2},
        {"fog off", FALSE, FALSE, D3DFOG_LINEAR, D3DFOG_NONE, 0, 0, 0, 0},
        {"a failed colour read leaves fog off", TRUE, FALSE, D3DFOG_LINEAR, D3DFOG_NONE, D3DRS_FOGCOLOR, 0,
         D3DRS_FOGTABLEMODE, D3DFOG_LINEAR},
        {"a failed range read", TRUE, FALSE, D3DFOG_LINEAR, D3DFOG_NONE, D3DRS_RANGEFOGENABLE, 0, 0, 0},
    };
    set_float(D3DRS_FOGSTART, 10);
    set_float(D3DRS_FOGEND, 30);
    set_float(D3DRS_FOGDENSITY, 0.25f);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        device->SetRenderState(D3DRS_FOGENABLE, r.enable);
        device->SetRenderState(D3DRS_RANGEFOGENABLE, r.range);
        device->SetRenderState(D3DRS_FOGTABLEMODE, r.table_mode);
        device->SetRenderState(D3DRS_FOGVERTEXMODE, r.vertex_mode);
        if (r.fail_state) device->fail_call(IDirect3DDevice9::test_call_t::get_render_state, r.fail_state);
        EffectFogState f;
        EXPECT_EQ(CaptureFogState(f), r.enabled != 0);
        device->clear_call_failures();
        EXPECT_EQ(f.enabled, r.enabled);
        EXPECT_EQ(f.mode, r.mode);
        if (r.mode) EXPECT_EQ(f.modeState, r.mode_state);
        if (r.enabled && r.mode == D3DFOG_LINEAR) {
            EXPECT_EQ(f.densityOrStart, 10);
            EXPECT_EQ(f.end, 30);
        }
        if (r.enabled && r.mode == D3DFOG_EXP2) EXPECT_EQ(f.densityOrStart, 0.25f);
    }
    // The frame's capture goes into the camera record.
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_RANGEFOGENABLE, FALSE);
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    SetupEffectCamera();
    EXPECT_EQ(GetEffectCamera().fog.enabled, 1);
    EXPECT_EQ(FogFactor(GetEffectCamera().fog, 20, 0) >> 24, 127u);
}

efEffect::CLight* fading_light(double fade_in, double fade_out, bool end_when_faded, float base_range)
{
    auto* l = new efEffect::CLight();
    l->fadeIn = fade_in;
    l->fadeOut = fade_out;
    l->endWhenFaded = end_when_faded ? 1 : 0;
    l->baseRange = base_range;
    EffectLights().push_back(l);
    return l;
}

TEST_F(EffectCameraTest, LightsFadeTheirRangeWithTheirTime)
{
    constexpr float pi2 = 9.869605f;
    struct row {
        const char* name;
        double fade_in, fade_out;
        double time;
        float range;     // -1: unchanged from the new light (0)
        float intensity; // the eased value kept
        bool goes_on;
    };
    const row rows[] = {
        {"fade-in at its start is dark", 0.5, 0, 0.0, 0, 0, true},
        {"halfway through the fade-in", 0.5, 0, 0.25, 1.0f * pi2, 0.5f, true},
        {"full from the end of the fade-in", 0.5, 0, 0.5, 2.0f * pi2, 1, true},
        {"and after it", 0.5, 0, 3.0, 2.0f * pi2, 1, true},
        {"fade-out at its start is full", 0, 1, 0.0, 2.0f * pi2, 1, true},
        {"a quarter into the fade-out", 0, 1, 0.25, 1.5f * pi2, 0.75f, true},
        {"at the end of the fade-out", 0, 1, 1.0, 0, 0, true},
        {"past a fade-out that does not end the light", 0, 1, 1.5, -1, 0, true},
        {"a steady light is left as made", 0, 0, 2.0, -1, 0, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        efEffect::CLight* l = fading_light(r.fade_in, r.fade_out, false, 2.0f);
        l->time = r.time;
        EXPECT_EQ(l->Update(0), r.goes_on);
        EXPECT_FLOAT_EQ(l->intensity, r.intensity);
        if (r.range > 0) {
            EXPECT_FLOAT_EQ(l->light.Range, r.range);
            EXPECT_EQ(l->light.Attenuation0, 1.0f);
            const float e = r.range / pi2;
            EXPECT_FLOAT_EQ(l->light.Attenuation1, 6.2831855f / (e * e));
            EXPECT_FLOAT_EQ(l->light.Attenuation2, l->light.Attenuation1);
        } else {
            EXPECT_EQ(l->light.Range, 0);
            EXPECT_EQ(l->light.Attenuation1, FLT_MAX) << "a dark light adds nothing";
        }
        delete l;
        EXPECT_TRUE(EffectLights().empty()) << "a light leaves the list with its effect";
    }

    // A directional light keeps its own settings; a custom curve and attenuation factor shape it.
    efEffect::CLight* sun = fading_light(1, 0, false, 2);
    sun->light.Type = D3DLIGHT_DIRECTIONAL;
    sun->time = 0.5;
    sun->Update(0);
    EXPECT_EQ(sun->light.Range, 0);
    EXPECT_FLOAT_EQ(sun->intensity, 0.5f);
    efEffect::CLight* squared = fading_light(1, 0, false, 2);
    squared->curve = EaseSquare;
    squared->attenuationFactor = 0.5f;
    squared->time = 0.5;
    squared->Update(0);
    EXPECT_FLOAT_EQ(squared->light.Range, 0.5f * pi2);
    EXPECT_FLOAT_EQ(squared->light.Attenuation2, squared->light.Attenuation1 * 0.5f);
}

TEST_F(EffectCameraTest, ALightThatEndsWhenFadedEndsInTheFirstUpdatePastItsFadeOut)
{
    efEffect::CLight* l = fading_light(0, 1, true, 1);
    std::vector<double> frames{0.0, 0.5, 0.5, 0.25};
    int updates_alive = 0;
    for (double dt : frames) {
        UpdateEffects(dt);
        if (EffectLights().empty()) break;
        ++updates_alive;
    }
    EXPECT_EQ(updates_alive, 3) << "alive at t = 0, 0.5 and 1.0; ended at 1.25";
    EXPECT_EQ(LiveEffectCount(), 0u);
    (void)l;
}

TEST_F(EffectCameraDeviceTest, LightsTakeTheFirstFreeDeviceLightFromOne)
{
    ASSERT_EQ(app->caps.MaxActiveLights, 8u);
    struct row {
        const char* name;
        std::vector<DWORD> enabled_by_scene;
        std::vector<DWORD> set_but_off;
        int first, second;
    };
    const row rows[] = {
        {"1 and 2 in use", {1, 2}, {}, 3, 4},
        {"nothing in use: never index 0", {}, {}, 1, 2},
        {"a light set but off is free", {1}, {2}, 2, 3},
        {"all of 1..7 in use", {1, 2, 3, 4, 5, 6, 7}, {}, -1, -1},
        {"only 7 left", {1, 2, 3, 4, 5, 6}, {}, 7, -1},
    };
    D3DLIGHT9 scene_light;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        reset_effect_core();
        graphics_test::TearDown();
        graphics_test::SetUp();
        for (DWORD i : r.enabled_by_scene) {
            device->SetLight(i, &scene_light);
            device->LightEnable(i, TRUE);
        }
        for (DWORD i : r.set_but_off)
            device->SetLight(i, &scene_light);
        efEffect::CLight* a = fading_light(0, 0, false, 1);
        efEffect::CLight* b = fading_light(0, 0, false, 1);
        BindEffectLights();
        EXPECT_EQ(a->lightIndex, r.first);
        EXPECT_EQ(b->lightIndex, r.second);
        if (r.first > 0) {
            BOOL on = FALSE;
            device->GetLightEnable(DWORD(r.first), &on);
            EXPECT_TRUE(on);
            // The light is sent again every time, so its fading range reaches the device.
            a->light.Range = 42;
            BindEffectLights();
            EXPECT_EQ(a->lightIndex, r.first) << "a bound light keeps its index";
            D3DLIGHT9 sent;
            device->GetLight(DWORD(r.first), &sent);
            EXPECT_EQ(sent.Range, 42);
            delete a;
            device->GetLightEnable(DWORD(r.first), &on);
            EXPECT_FALSE(on) << "the light's end switches its device light off";
        }
    }
}

TEST_F(EffectCameraDeviceTest, DisablingALightFreesItsIndexForTheNextOne)
{
    efEffect::CLight* a = fading_light(0, 0, false, 1);
    BindEffectLights();
    ASSERT_EQ(a->lightIndex, 1);
    DisableEffectLight(a);
    EXPECT_EQ(a->lightIndex, -1);
    efEffect::CLight* b = fading_light(0, 0, false, 1);
    BindEffectLights();
    EXPECT_EQ(a->lightIndex, 1) << "rebound from scratch";
    EXPECT_EQ(b->lightIndex, 2);
    DisableEffectLight(nullptr);
}

CameraKey key(float x, float distance)
{
    CameraKey k;
    k.target = {x, 2 * x, 3 * x};
    k.second = {x, x, x};
    k.up = {0, 1, 0};
    k.yaw = x / 10;
    k.pitch = x / 20;
    k.third = x;
    k.distance = distance;
    return k;
}

TEST(EffectCameraPathEvaluate, PicksOrBlendsTheKeysAtTheNormalisedTime)
{
    struct row {
        const char* name;
        std::vector<CameraKey> keys;
        std::vector<double> times;
        double span;
        double u;
        float x; // the current key's target.x; NaN: unchanged
    };
    const std::vector<CameraKey> two{key(0, 10), key(8, 20)};
    const std::vector<CameraKey> three{key(0, 10), key(8, 20), key(10, 30)};
    const float unchanged = std::nanf("");
    const row rows[] = {
        {"no key changes nothing", {}, {}, 1, 0.5, unchanged},
        {"a span of 0 takes the last key", three, {0, 0.5, 1}, 0, 0.1, 10},
        {"u at 1 or more takes the last", three, {0, 0.5, 1}, 1, 1.5, 10},
        {"u at 0 or less takes the first", three, {0, 0.5, 1}, 1, -0.5, 0},
        {"a single key", {key(4, 1)}, {0}, 1, 0.5, 4},
        {"two keys blend over u", two, {0, 1}, 1, 0.25, 2},
        {"two keys ignore their times", two, {0, 0.9}, 1, 0.5, 4},
        {"inside the first span", three, {0, 0.5, 1}, 1, 0.25, 4},
        {"inside the second span", three, {0, 0.5, 1}, 1, 0.75, 9},
        {"times that do not reach u take the last", three, {0, 0.25, 0.5}, 1, 0.75, 10},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EffectCameraPath path;
        path.keys = r.keys;
        path.times = r.times;
        path.span = r.span;
        path.current.target.x = unchanged;
        path.Evaluate(r.u);
        if (std::isnan(r.x)) {
            EXPECT_TRUE(std::isnan(path.current.target.x));
        } else {
            EXPECT_FLOAT_EQ(path.current.target.x, r.x);
        }
    }

    // Every one of the 13 floats is blended.
    EffectCameraPath path;
    path.keys = two;
    path.times = {0, 1};
    path.span = 1;
    path.Evaluate(0.5);
    const CameraKey& k = path.current;
    EXPECT_FLOAT_EQ(k.target.y, 8);
    EXPECT_FLOAT_EQ(k.target.z, 12);
    EXPECT_FLOAT_EQ(k.second.x, 4);
    EXPECT_FLOAT_EQ(k.up.y, 1);
    EXPECT_FLOAT_EQ(k.yaw, 0.4f);
    EXPECT_FLOAT_EQ(k.pitch, 0.2f);
    EXPECT_FLOAT_EQ(k.third, 4);
    EXPECT_FLOAT_EQ(k.distance, 15);
}

TEST_F(EffectCameraTest, ThePathAdvancesWithTheEffectUpdateAndStopsAtItsEnd)
{
    auto& path = GetEffectCameraPath();
    path.keys = {key(0, 10), key(8, 20)};
    path.times = {0, 1};
    path.span = 1;
    path.duration = 2;
    UpdateEffects(0.5);
    EXPECT_FLOAT_EQ(path.current.target.x, 2);
    path.curve = EaseSquare;
    UpdateEffects(0.5);
    EXPECT_FLOAT_EQ(path.current.target.x, 2) << "u = 0.5 eased by the square";
    UpdateEffects(1.0);
    EXPECT_FLOAT_EQ(path.current.target.x, 8);
    EXPECT_EQ(path.duration, 0.0) << "the path has ended";
    UpdateEffects(1.0);
    EXPECT_EQ(path.elapsed, 2.0) << "an ended path no longer advances";
}

TEST_F(EffectCameraTest, AnActivePathPointsTheSceneCameraAlongItsKey)
{
    SetCameraViewport(D3DVIEWPORT9{0, 0, 320, 240, 0, 1});
    SetupEffectCamera();
    struct row {
        const char* name;
        float yaw, pitch;
        D3DXVECTOR3 eye;
    };
    const float q = float(D3DX_PI / 4);
    const row rows[] = {
        {"straight", 0, 0, {1, 2, -7}},
        {"turned a quarter", 2 * q, 0, {-9, 2, 3}},
        {"looking down", 0, q, {1, 2 + 10 * std::sqrt(0.5f), 3 - 10 * std::sqrt(0.5f)}},
    };
    auto& path = GetEffectCameraPath();
    path.useCount = 1;
    path.keys = {CameraKey{}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        path.current = CameraKey{};
        path.current.target = {1, 2, 3};
        path.current.up = {0, 1, 0};
        path.current.yaw = r.yaw;
        path.current.pitch = r.pitch;
        path.current.distance = 10;
        ApplyEffectCameraPath(path);
        EXPECT_NEAR(scene_camera.eye.x, r.eye.x, 1e-4);
        EXPECT_NEAR(scene_camera.eye.y, r.eye.y, 1e-4);
        EXPECT_NEAR(scene_camera.eye.z, r.eye.z, 1e-4);
        EXPECT_TRUE(scene_camera.at == path.current.target);
        const EffectCamera& c = GetEffectCamera();
        EXPECT_NEAR(c.yaw, r.yaw, 1e-5) << "the effect camera follows";
        EXPECT_NEAR(c.pitch, r.pitch, 1e-5);
        EXPECT_NEAR(c.distance, 10, 1e-4);
        EXPECT_TRUE(c.viewProjection == scene_camera.view * scene_camera.projection);
    }

    // Inactive or empty paths leave the camera alone.
    const D3DXVECTOR3 eye = scene_camera.eye;
    path.current.distance = 50;
    path.useCount = 0;
    ApplyEffectCameraPath(path);
    path.useCount = 1;
    path.keys.clear();
    ApplyEffectCameraPath(path);
    EXPECT_TRUE(scene_camera.eye == eye);
}

} // namespace

namespace {

// A grand spell's share of the path: it holds a use for as long as it lives.
class holder_t final : public probe_t {
public:
    using probe_t::probe_t;

private:
    EffectCameraPathUse use_;
};

void fill_path(EffectCameraPath& path)
{
    path.keys = {key(0, 10), key(8, 20)};
    path.keyWords = {1, 2};
    path.times = {0, 1};
    path.span = 1;
}

TEST_F(EffectCameraTest, UsesRiseAndFallWithTheirHoldersAndTheLastEmptiesThePath)
{
    auto& path = GetEffectCameraPath();
    auto* first = new holder_t(log, "first");
    auto* second = new holder_t(log, "second");
    auto* third = new holder_t(log, "third");
    EXPECT_EQ(path.useCount, 3);
    fill_path(path);
    path.duration = 4;

    delete second;
    delete first;
    EXPECT_EQ(path.useCount, 1);
    EXPECT_EQ(path.keys.size(), 2u) << "emptied while one holder was left";

    // The table deletes the last holder when its update ends it.
    third->end_on_update = 1;
    UpdateEffects(0.1);
    EXPECT_TRUE(log["third"].deleted);
    EXPECT_EQ(path.useCount, 0);
    EXPECT_TRUE(path.keys.empty());
    EXPECT_TRUE(path.keyWords.empty());
    EXPECT_TRUE(path.times.empty());
    EXPECT_EQ(path.span, 0.0);

    // A release with no use left changes nothing.
    ReleaseEffectCameraPath();
    EXPECT_EQ(path.useCount, 0);
}

TEST_F(EffectCameraTest, ResetEffectsEmptiesThePathAndItsUses)
{
    auto& path = GetEffectCameraPath();
    new holder_t(log, "a");
    HoldEffectCameraPath(); // a holder outside the table
    fill_path(path);
    path.duration = 2;
    ResetEffects();
    EXPECT_TRUE(log["a"].deleted);
    EXPECT_EQ(path.useCount, 0);
    EXPECT_TRUE(path.keys.empty());
    EXPECT_TRUE(path.keyWords.empty());
    EXPECT_TRUE(path.times.empty());
    EXPECT_EQ(path.span, 0.0);
    EXPECT_EQ(path.duration, 0.0);
    ReleaseEffectCameraPath();
    EXPECT_EQ(path.useCount, 0) << "the outside holder's late release stays at 0";
}

TEST_F(EffectCameraTest, AnUnusedPathLeavesTheViewAloneWhateverItsKeys)
{
    SetCameraViewport(D3DVIEWPORT9{0, 0, 320, 240, 0, 1});
    const D3DXVECTOR3 eye(5, 6, -7), at(0, 0, 0), up(0, 1, 0);
    SetCameraLookAt(&eye, &at, &up);
    auto& path = GetEffectCameraPath();
    fill_path(path);
    path.current = key(3, 10);
    path.duration = 1;
    UpdateEffects(0.5);
    EXPECT_TRUE(scene_camera.eye == eye) << "the path took the view with no one holding it";
    EXPECT_FLOAT_EQ(path.current.target.x, 4) << "the flight still runs";

    HoldEffectCameraPath();
    UpdateEffects(0.1);
    EXPECT_FALSE(scene_camera.eye == eye) << "a held path sets the view";
    ReleaseEffectCameraPath();
}

} // namespace
