// The burst functions: what each leaves with the layer managers and the effect table, the
// channels of the spark circle and the ring mesh, the colour table of the coloured hit, and
// the sounds the bursts play.
#include "burst_fixture.h"
#include "core/effect_port.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/core/animators.h"
#include "effect/core/curves.h"

#include <cmath>
#include <functional>
#include <string>

namespace {

const D3DXVECTOR3 origin(1, 2, 3);

bool same(const D3DXVECTOR4& a, const D3DXVECTOR4& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

template <class T> const void* curve_user(T curve)
{
    return reinterpret_cast<const void*>(curve);
}

class Bursts : public burst_test {};

TEST_F(Bursts, EachBurstLeavesItsObjectsInItsLayer)
{
    struct row {
        const char* name;
        std::function<void()> spawn;
        int layer;
        std::size_t billboards, primitives, models, delayed_sounds;
        bool z_test;
    };
    const row rows[] = {
        {"growing billboard", [] { SpawnGrowingBillboard("ball_03", origin, 1.0, 2, 0xFFFFFFFF, 0); }, 0, 1, 0, 0, 0,
         false},
        {"growing billboard, square root", [] { SpawnGrowingBillboardSqrt("ball_03", origin, 1.0, 2, 0xFFFFFFFF, 6); },
         6, 1, 0, 0, 0, false},
        {"growing primitive", [] { SpawnGrowingPrimitive("circle_11", origin, 1.0, 2, 0xFFFFFFFF, 4); }, 4, 0, 1, 0, 0,
         true},
        {"growing primitive, square root", [] { SpawnGrowingPrimitiveSqrt("circle_11", origin, 1.0, 2, 0xFFFFFFFF); },
         5, 0, 1, 0, 0, true},
        {"ring mesh", [] { SpawnEffectCylinder(origin, 0xFFFFFFFF, 2, 0x00FFFFFF, 1, 1.0); }, 5, 0, 0, 1, 0, false},
        {"streaks in the horizontal plane", [] { SpawnHitStreaks(origin, 0xFFFFFFFF, 1, 5, 1, 1.0, 0); }, 5, 0, 5, 0, 0,
         false},
        {"shine flash", [] { SpawnShineFlash(origin, 0xC86432, 1, 0.2, 0xC83232, 0); }, 5, 3, 0, 0, 0, false},
        {"shine burst", [] { SpawnShineBurst(origin, 0xFFFFFFFF, 1, 0.1); }, 5, 19, 0, 0, 0, false},
        {"hit sparks", [] { SpawnHitSparks(origin, 0xFFFFFFFF, 1, 1, 1.0, 0); }, 5, 0, 12, 0, 0, false},
        {"spark balls", [] { SpawnSparkBalls(origin, 0xFFFFFFFF, 8, 1, 1, 1.0, 0); }, 5, 0, 8, 0, 0, false},
        {"ball burst", [] { SpawnBallBurst(origin, 0xFFFFFFFF, 2); }, 5, 16, 0, 0, 0, false},
        {"shock rings", [] { SpawnShockRings(origin, 0xFFFFFFFF, 1, 2, 1, 0); }, 5, 10, 0, 0, 0, false},
        {"impact flash", [] { SpawnImpactFlash(origin, 0xFFFFFFFF, 1, 0.5f, 0xFFFFFFFF, 1.2f, false, 0); }, 5, 4, 0, 0,
         0, false},
        {"impact flash with streaks", [] { SpawnImpactFlash(origin, 0xFFFFFFFF, 1, 0.5f, 0xFFFFFFFF, 1.2f, true, 0); },
         5, 6, 0, 0, 0, false},
        {"coloured hit", [] { SpawnEffectId295Part4(origin, 0xFFFFFFFF, 1, 0xC86432, 0xC83232); }, 5, 19, 0, 0, 0,
         false},
        {"crosses", [] { SpawnEffectId589(origin, 1); }, 5, 3, 0, 0, 2, false},
        {"hit burst 12", [] { SpawnEffectId12(origin, 1); }, 5, 26, 12, 0, 0, false},
        {"hit burst 18", [] { SpawnEffectId18(origin, 1); }, 5, 6, 24, 0, 0, false},
        {"hit burst 160", [] { SpawnEffectId160(origin, 1); }, 5, 24, 0, 0, 0, false},
        {"hit burst 162", [] { SpawnEffectId162(origin, 1); }, 5, 6, 12, 0, 0, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        reset_burst_state();
        r.spawn();
        const auto billboards = held<CBillboard>(r.layer);
        const auto primitives = held<CPrimitive>(r.layer);
        EXPECT_EQ(billboards.size(), r.billboards);
        EXPECT_EQ(primitives.size(), r.primitives);
        std::size_t everywhere = 0;
        for (int layer = 0; layer < billboard_layer_count; ++layer)
            if (CVertexMgr* m = GetVertexManager(layer)) everywhere += m->HeldCount();
        EXPECT_EQ(everywhere, r.billboards + r.primitives) << "nothing in another layer";
        EXPECT_EQ(live<CEffectModel>().size(), r.models);
        EXPECT_EQ(live<CSoundEffect>().size(), r.delayed_sounds);
        auto check = [&](const CBillboard* b) {
            EXPECT_NE(b->texture, nullptr) << "its picture is in the sample data";
            EXPECT_EQ(b->zEnable, r.z_test ? 1 : 0);
            EXPECT_TRUE(same(b->current.uv, D3DXVECTOR4(0, 0, 1, 1)));
        };
        for (const auto* b : billboards)
            check(b);
        for (const auto* p : primitives)
            check(p);
        for (const auto* m : live<CEffectModel>())
            EXPECT_NE(m->texture, nullptr);
    }
}

TEST_F(Bursts, ASparkCircleOfNoneMakesNothingAndOfTwelveFliesOutInTheScreenPlane)
{
    SpawnHitSparkCircle(origin, 0x80FF0000, 2.0f, 0, 1.5f, 0.8, 0.1);
    SpawnHitSparkCircle(origin, 0x80FF0000, 2.0f, -3, 1.5f, 0.8, 0.1);
    EXPECT_EQ(GetVertexManager(5), nullptr);

    const float speed = 2.0f, size = 1.5f;
    SpawnHitSparkCircle(origin, 0x80FF0000, speed, 12, size, 0.8, 0.1);
    const auto sparks = held<CPrimitive>(5);
    ASSERT_EQ(sparks.size(), 12u);
    for (const CPrimitive* p : sparks) {
        const float theta = p->initial.rotation;
        const float s = p->initial.halfWidth / (0.21f * size);
        SCOPED_TRACE("angle " + std::to_string(theta));
        EXPECT_GE(theta, 0.0f);
        EXPECT_LT(theta, 6.2831855f);
        EXPECT_GE(s, 0.8f * speed - 1e-4f);
        EXPECT_LE(s, 1.2f * speed + 1e-4f);
        EXPECT_EQ(p->initial.halfHeight, 0.0f);
        EXPECT_EQ(p->initial.position, origin);
        EXPECT_EQ(p->initial.color, 0x80FF0000u);
        EXPECT_DOUBLE_EQ(p->duration, 0.35 * 0.8);
        EXPECT_LE(p->age, -0.1);
        EXPECT_GE(p->age, -(0.1 + 0.05 * 0.8));
        EXPECT_EQ(p->zEnable, 0);
        // Standing along its flight, turned toward the camera.
        EXPECT_EQ(p->alignToAxis, 1);
        EXPECT_EQ(p->faceCamera, 1);
        EXPECT_NEAR(p->axis.x, std::sin(theta), 1e-6f);
        EXPECT_NEAR(p->axis.y, std::cos(theta), 1e-6f);
        EXPECT_EQ(p->axis.z, 0.0f);
        // It thins to a third while it lengthens to s.
        EXPECT_EQ(p->sizeChannel.animator, &AnimLerp2D);
        EXPECT_EQ(p->sizeChannel.user, curve_user(&EaseLinear));
        EXPECT_NEAR(p->sizeChannel.p1.x, 0.07f * s * size, 1e-5f);
        EXPECT_NEAR(p->sizeChannel.p1.y, s, 1e-5f);
        // It flies against its axis, 1.2 to 1.8 times the speed.
        EXPECT_EQ(p->positionChannel.animator, &AnimLerp3D);
        EXPECT_EQ(p->positionChannel.user, curve_user(&EaseLinear));
        const D3DXVECTOR3 flight = p->positionChannel.p1 - origin;
        const float d = -D3DXVec3Dot(&flight, &p->axis);
        EXPECT_GE(d, 1.2f * speed - 1e-4f);
        EXPECT_LE(d, 1.8f * speed + 1e-4f);
        EXPECT_NEAR(D3DXVec3Length(&flight), d, 1e-4f) << "along the axis only";
        EXPECT_EQ(p->alphaChannel.animator, &AnimFadeInOut);
        EXPECT_EQ(p->alphaChannel.user, curve_user(&EaseLinear));
        EXPECT_EQ(p->alphaChannel.p1, 0.0f);
        EXPECT_EQ(p->alphaChannel.p2, 0.7f);
    }
}

TEST_F(Bursts, TheRingMeshWidensFlatFacingTheViewerOrLyingOnTheGround)
{
    for (const bool tinted : {false, true}) {
        SCOPED_TRACE(tinted ? "tinted" : "facing");
        reset_burst_state();
        CEffectModel* ring =
            (tinted ? SpawnEffectCylinderTinted : SpawnEffectCylinder)(origin, 0xFFFF8040, 3.0f, 0x204080C0, 2.5f, 1.0);
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->layer, 5);
        EXPECT_EQ(ring->initial.position, origin);
        EXPECT_EQ(ring->initial.scale, D3DXVECTOR3(0, 0, 0));
        EXPECT_TRUE(same(ring->initial.uvRect, D3DXVECTOR4(0, 0, 8, 2.5f)));
        EXPECT_EQ(ring->faceCamera, tinted ? 0 : 1);
        EXPECT_EQ(ring->zEnable, tinted ? 1 : 0);
        EXPECT_EQ(ring->mesh.columns, 32u);
        EXPECT_EQ(ring->mesh.VertexCount(), 66u);
        EXPECT_EQ(ring->channels.scale.animator, &AnimLerp3D);
        EXPECT_EQ(ring->channels.scale.user, curve_user(&EaseSqrt));
        EXPECT_EQ(ring->channels.scale.p1, D3DXVECTOR3(3, 0, 3));
        EXPECT_EQ(ring->channels.alpha.animator, &AnimFadeInOut);
        EXPECT_EQ(ring->channels.alpha.p2, 0.7f);
        // The inner ring (radius 0.5) takes the top colour, the outer one the bottom colour.
        const auto& bytes = ring->mesh.buffers->vertices.buffer->bytes();
        const auto* v = reinterpret_cast<const MeshVertex*>(bytes.data());
        EXPECT_NEAR(std::hypot(v[0].x, v[0].z), 0.5f, 1e-5f);
        EXPECT_EQ(v[0].color, 0xFFFF8040u);
        EXPECT_EQ(v[33].color, 0x204080C0u);
        // A quarter of the way through the square root has reached half the radius (the first
        // update only starts the clock).
        UpdateEffects(0.0);
        UpdateEffects(0.25);
        EXPECT_NEAR(ring->scale.x, 1.5f, 1e-5f);
        EXPECT_EQ(ring->scale.y, 0.0f);
    }
}

TEST_F(Bursts, TheColouredHitTakesItsColoursByVariant)
{
    struct row {
        int variant;
        D3DCOLOR glow, flash_start, flash_end;
    };
    const row rows[] = {
        {1, 0xC8C85032, 0x00C85032, 0x00C83232},  {2, 0xC86464C8, 0x006464C8, 0x003232C8},
        {3, 0xC832C832, 0x0032C832, 0x00145014},  {4, 0xC8969632, 0x00969632, 0x00969632},
        {5, 0xC8643296, 0x00C86496, 0x0028143C},  {6, 0xC8C86432, 0x00C86432, 0x00C86432},
        {0, 0xC8C86432, 0x00C86432, 0x00C85032},  {7, 0xC8C86432, 0x00C86432, 0x00C85032},
        {-1, 0xC8C86432, 0x00C86432, 0x00C85032},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE("variant " + std::to_string(r.variant));
        EXPECT_EQ(SpawnEffectId295(r.variant), r.glow);
        EXPECT_EQ(SpawnEffectId295Part2(r.variant), r.flash_start);
        EXPECT_EQ(SpawnEffectId295Part3(r.variant), r.flash_end);
    }

    // A request's param picks the variant: the glows, then the flash from its start to its end.
    halvex::core::EffectRequest request;
    request.id = 290;
    request.position = {1, 2, 3};
    request.scale = 2;
    request.param = 3;
    SpawnEffectId290(request);
    const auto objects = held<CBillboard>(5);
    ASSERT_EQ(objects.size(), 19u);
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ(objects[i]->initial.color, 0xC832C832u) << "glow " << i;
    const D3DCOLOR flash_alphas[3] = {200, 100, 240};
    for (std::size_t i = 0; i < 3; ++i) {
        const CBillboard* flash = objects[16 + i];
        EXPECT_EQ(flash->initial.color, flash_alphas[i] << 24 | 0x32C832u) << "flash " << i;
        EXPECT_EQ(flash->initial.position, origin);
        EXPECT_EQ(flash->colorChannel.animator, &AnimLerp4D);
        EXPECT_NEAR(flash->colorChannel.p1.y, float(0x50) / 255, 1e-6f) << "toward the end colour's green";
        EXPECT_EQ(flash->colorChannel.p1.w, 0.0f) << "fading out";
    }
}

TEST_F(Bursts, TheBurstsPlayTheirSounds)
{
    halvex::sound::sound_settings().sound_volume = 10000;
    const auto played = [] {
        std::vector<std::string> names;
        for (const auto& p : burst_plays())
            names.push_back(p.file);
        burst_plays().clear();
        return names;
    };
    using names = std::vector<std::string>;

    SpawnEffectId295Part4(origin, 0xFFFFFFFF, 3.0f, 0xC86432, 0xC83232);
    EXPECT_EQ(played(), names{"sb002.ogg"}) << "a scale of 3 or less";
    ClearEffectSoundGuard();
    SpawnEffectId295Part4(origin, 0xFFFFFFFF, 3.5f, 0xC86432, 0xC83232);
    EXPECT_EQ(played(), names{"sb000.ogg"});

    SpawnEffectId589(origin, 1.0f);
    const auto now = burst_plays();
    EXPECT_EQ(played(), (names{"ef014.ogg", "ef044.ogg", "ef109b.ogg"}));
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[0].attenuation, -1000) << "at 90 %";
    EXPECT_EQ(now[1].attenuation, 0);
    // The other two come 0.1 s apart, past the repeat guard.
    for (int frame = 0; frame < 8; ++frame)
        UpdateEffects(1.0 / 30);
    EXPECT_EQ(played(), (names{"ef044.ogg", "ef044.ogg"}));
    EXPECT_TRUE(live<CSoundEffect>().empty());
}

} // namespace
