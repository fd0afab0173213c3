// The iceberg on the recording sink: its mesh posed and drawn from construction and hidden at
// 6.2 s, the sparkles and motes of a long frame of the rise, the light at the top, the spray
// turned toward a camera looking straight down or up, the shards' picture quarters, the
// shattering's motes on the frame that crosses it; without its mesh it ends at once; and the
// camera path's uses with several grand spells alive.
#include "catalogue_sink.h"
#include "effect/catalogue/catastrophe.h"
#include "effect/catalogue/fades.h"
#include "effect/catalogue/iceberg.h"
#include "graphics/field/field_map.h"
#include "graphics/model/model.h"

#include <cmath>
#include <set>

namespace {

using efEffect::CIceberg;

class catalogue_iceberg : public catalogue_sink {
protected:
    static CIceberg* iceberg()
    {
        const auto all = live<CIceberg>();
        return all.size() == 1 ? all[0] : nullptr;
    }
    // The device camera looking along `forward` at the origin, with an up of its own.
    static void look_along(const D3DXVECTOR3& forward, const D3DXVECTOR3& up)
    {
        const D3DXVECTOR3 at(0, 0, 0);
        const D3DXVECTOR3 eye = at - 20 * forward;
        SetCameraLookAt(&eye, &at, &up);
        SetupEffectCamera();
    }
    // Runs an iceberg at the origin to just past its shattering.
    static void shatter()
    {
        new CIceberg(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0.7f, 0.25f, 0.7f), 0.35f);
        step({0});
        step_for(4.875, 0.125);
        step({0.05});
    }
};

TEST_F(catalogue_iceberg, TheMeshStandsAtTheTargetFromTheStartAndIsHiddenAt6_2)
{
    halvex::core::EffectRequest r = request(425, 2);
    r.position = {3, 0, -2};
    DispatchEffect(r);
    CIceberg* ice = iceberg();
    ASSERT_NE(ice, nullptr);
    EXPECT_FLOAT_EQ(ice->size, 0.7f);
    EXPECT_FLOAT_EQ(ice->spread, 98);
    EXPECT_FLOAT_EQ(ice->height, 30);
    ASSERT_NE(ice->mesh.model, nullptr);
    const CModel* model = ice->mesh.model->model;
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->flags & CModel::RENDER_LIST, 0) << "the scene's model passes draw it";
    EXPECT_FLOAT_EQ(model->world._11, 1.4f);
    EXPECT_FLOAT_EQ(model->world._22, 0.5f);
    EXPECT_FLOAT_EQ(model->world._41, 3);
    EXPECT_FLOAT_EQ(model->world._43, -2);
    EXPECT_EQ(GetEffectCameraPath().useCount, 1);
    EXPECT_EQ(played(), std::vector<std::string>{"ef077b"});
    step({0});
    step_for(6.125, 0.125);
    ASSERT_NE(iceberg(), nullptr);
    EXPECT_NE(model->flags & CModel::RENDER_LIST, 0);
    step({0.125});
    EXPECT_EQ(model->flags & CModel::RENDER_LIST, 0) << "hidden from 6.2 s";
    step_for(0.5, 0.125);
    ASSERT_NE(iceberg(), nullptr);
    step({0.125});
    EXPECT_EQ(iceberg(), nullptr) << "ended at 6.8 s";
    EXPECT_EQ(GetEffectCameraPath().useCount, 0);
    EXPECT_EQ(live_count<efEffect::CFieldFade>(), 1u) << "the field brightens again";
}

TEST_F(catalogue_iceberg, AFrameOf0_03sDuringTheRiseMakesThreeSparklesAndSixMotes)
{
    new CIceberg(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0.7f, 0.25f, 0.7f), 0.35f);
    step({0, 0.03});
    const sink_record_t rec = record();
    const auto sparkles = rec.with_texture("cross_00");
    const auto motes = rec.with_texture("ball_02");
    ASSERT_EQ(sparkles.size(), 3u);
    ASSERT_EQ(motes.size(), 6u);
    std::set<std::uint32_t> rgb;
    for (const auto* m : motes) {
        rgb.insert(m->start.color & 0xFFFFFFu);
        EXPECT_GE(m->start.color >> 24, 160u);
        EXPECT_LT(m->start.color >> 24, 240u);
        EXPECT_EQ(m->animators[5], "") << "the motes do not fade";
        EXPECT_LT(m->billboard->positionChannel.p1.y, 0) << "they drop away";
    }
    EXPECT_EQ(rgb, (std::set<std::uint32_t>{0x643296, 0x6464C8}));
    for (const auto* s : sparkles) {
        EXPECT_EQ(s->billboard->alphaChannel.user, reinterpret_cast<const void*>(&EaseFlicker));
        // The level starts 10 K below the ground; the sparkle lies within 10 g of it.
        EXPECT_LT(s->start.position.y, -3.5f + 10 * 1.0001f + 1e-3f);
    }
}

TEST_F(catalogue_iceberg, TheSprayTurnsTowardACameraStraightAboveOrBelow)
{
    const D3DXMATRIX down = CIceberg::TurnTowardViewer(D3DXVECTOR3(0, -1, 0));
    const D3DXMATRIX up = CIceberg::TurnTowardViewer(D3DXVECTOR3(0, 1, 0));
    D3DXVECTOR3 out;
    const D3DXVECTOR3 rising(0.3f, 1, 0.2f);
    D3DXVec3TransformNormal(&out, &rising, &down);
    EXPECT_NEAR(apart(out, rising), 0, 1e-6f) << "looking straight down: unturned";
    D3DXVec3TransformNormal(&out, &rising, &up);
    EXPECT_NEAR(out.x, 0.3f, 1e-5f);
    EXPECT_NEAR(out.y, -1, 1e-5f) << "looking straight up: turned by π about −x";
    EXPECT_NEAR(out.z, -0.2f, 1e-5f);

    const struct {
        const char* name;
        D3DXVECTOR3 forward, up;
        float sign;
    } cameras[] = {{"down", {0, -1, 0}, {0, 0, 1}, 1}, {"up", {0, 1, 0}, {0, 0, 1}, -1}};
    for (const auto& c : cameras) {
        SCOPED_TRACE(c.name);
        ResetEffects();
        look_along(c.forward, c.up);
        shatter();
        const sink_record_t rec = record();
        std::size_t shards = 0;
        for (const auto& e : rec.elements) {
            if (e.texture != "ice_04" && e.texture != "ice_05" && e.kind != "after-image") continue;
            ++shards;
            EXPECT_GE(c.sign * e.billboard->positionChannel.p1.y, -1e-3f) << "toward the viewer";
        }
        EXPECT_EQ(shards, 128u);
    }
}

TEST_F(catalogue_iceberg, ShardsShowTheirQuartersAndTheShatteringFrameHasNoNaN)
{
    shatter();
    const sink_record_t rec = record();
    std::size_t fourths = 0, fifths = 0;
    for (const auto& e : rec.elements) {
        const std::string uv = uv_of(*e.billboard);
        if (e.texture == "ice_04") {
            ++fourths;
            EXPECT_EQ(uv, "0.5 0.5 1 1");
        } else if (e.texture == "ice_05") {
            ++fifths;
            EXPECT_NE(uv, "0 0.5 0.5 1") << "never the empty lower left quarter";
        }
    }
    EXPECT_EQ(fourths + fifths, 64u);
    EXPECT_GT(fourths, 10u);
    EXPECT_GT(fifths, 10u);
    // 4.875 → 4.925 crosses the shattering: its motes start from the centre, not from a root
    // of a negative share.
    std::size_t streaks = 0;
    for (const auto& e : rec.elements) {
        if (e.texture != "ball_02" || e.start.halfWidth == e.start.halfHeight) continue;
        ++streaks;
        EXPECT_FALSE(std::isnan(e.start.position.x));
        EXPECT_LE(e.start.halfHeight, 8.0f) << "not scaled by the size";
    }
    EXPECT_GT(streaks, 0u);
}

TEST_F(catalogue_iceberg, WithoutItsMeshItEndsAtOnceAndStillLetsGoOfThePath)
{
    GetEffectCameraPath().keys.resize(2);
    new CIceberg(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1), 1, "no_such_iceberg");
    auto* other = new efEffect::CCatastrophe(D3DXVECTOR3(0, 0, 0), 1);
    EXPECT_EQ(GetEffectCameraPath().useCount, 2);
    step({0});
    EXPECT_EQ(iceberg(), nullptr);
    EXPECT_EQ(GetEffectCameraPath().useCount, 1);
    EXPECT_EQ(GetEffectCameraPath().keys.size(), 2u) << "the catastrophe still holds the path";
    EXPECT_EQ(live_count<efEffect::CFieldFade>(), 1u);
    EXPECT_EQ(record().elements.size(), 0u);
    ASSERT_EQ(live_count<efEffect::CCatastrophe>(), 1u);
    (void)other;
    step_for(7.75, 0.125);
    EXPECT_EQ(live_count<efEffect::CCatastrophe>(), 0u);
    EXPECT_EQ(GetEffectCameraPath().useCount, 0);
    EXPECT_TRUE(GetEffectCameraPath().keys.empty()) << "the last user empties it";
}

TEST_F(catalogue_iceberg, ThreeGrandSpellsHoldThePathUntilTheLastEnds)
{
    halvex::core::EffectRequest r = request(425);
    DispatchEffect(r);
    DispatchEffect(r);
    DispatchEffect(request(426));
    EXPECT_EQ(GetEffectCameraPath().useCount, 3);
    step({0});
    step_for(7.0, 0.125);
    EXPECT_EQ(GetEffectCameraPath().useCount, 1) << "the icebergs ended at 6.8 s";
    EXPECT_EQ(live_count<efEffect::CFieldFade>(), 2u);
    step_for(1.0, 0.125);
    EXPECT_EQ(GetEffectCameraPath().useCount, 0);
}

} // namespace
