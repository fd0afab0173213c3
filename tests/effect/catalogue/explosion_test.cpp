// The explosion domes and the explosion bursts, and the crushed-ground field, on the sink.
#include "catalogue_sink.h"
#include "effect/catalogue/crush.h"
#include "effect/catalogue/explosion.h"
#include "effect/catalogue/fire_storm.h"
#include "effect/catalogue/ice.h"
#include "effect/catalogue/smoke.h"
#include "effect/lightning/bolt.h"
#include "effect/lightning/thunder_ball.h"

#include <algorithm>
#include <cmath>

namespace {

using efEffect::CExplosion;

class catalogue_explosion : public catalogue_sink {
protected:
    // The dome's caps and cylinders last 1.5 s, the flash's ring 0.9 s.
    static std::size_t meshes_with(const sink_record_t& r, const std::string& texture, double duration = 1.5)
    {
        return std::size_t(std::count_if(r.meshes.begin(), r.meshes.end(), [&](const sink_mesh_t& m) {
            return m.texture == texture && m.duration == duration;
        }));
    }
    static std::size_t count_of(const std::vector<std::string>& names, const char* name)
    {
        return std::size_t(std::count(names.begin(), names.end(), name));
    }
};

TEST_F(catalogue_explosion, VariantsOutsideTheFourTakeTheGreenColours)
{
    const auto green = CExplosion::ColoursOf(2);
    EXPECT_EQ(green.c2, 0xC864FA14u);
    for (int v : {0, 3, 6, 9, -1}) {
        const auto c = CExplosion::ColoursOf(v);
        EXPECT_EQ(c.c1, green.c1) << v;
        EXPECT_EQ(c.c5, green.c5) << v;
    }
    EXPECT_EQ(CExplosion::ColoursOf(7).c3, 0xFA5FBEFFu);
}

TEST_F(catalogue_explosion, TheDomeIsBuiltOnTheFirstUpdateWithOrWithoutItsFlash)
{
    const struct {
        float flash;
        std::size_t flashes;
        std::uint32_t billboard_alpha, far_alpha;
    } rows[] = {{0, 0, 0, 0}, {0.5f, 1, 127, 30}, {1, 1, 255, 60}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.flash);
        ResetEffects();
        new CExplosion(D3DXVECTOR3(0, 0, 0), 2, false, row.flash, 1);
        EXPECT_TRUE(record().meshes.empty()) << "nothing before the first update";
        step({0});
        const sink_record_t made = record();
        EXPECT_EQ(meshes_with(made, "effect06"), 6u) << "six caps";
        EXPECT_EQ(meshes_with(made, "effect09"), 3u) << "three cylinders";
        EXPECT_EQ(made.count_texture("circle_18"), 1u);
        const auto flash = made.with_texture("circle_11");
        ASSERT_EQ(flash.size(), row.flashes);
        if (row.flashes) EXPECT_EQ(flash[0]->start.color >> 24, row.billboard_alpha);
        std::size_t cylinders = 0;
        for (const auto& m : made.meshes)
            if (m.duration == 0.9) {
                ++cylinders;
                EXPECT_EQ(m.model->initial.bottomColor >> 24, row.far_alpha);
            }
        EXPECT_EQ(cylinders, row.flashes);
        EXPECT_TRUE(record().pending_sounds.empty());
    }
    EXPECT_TRUE(played().empty()) << "the sound flag is clear";
}

TEST_F(catalogue_explosion, WindPuffPairsEveryTenthOfASecondUntilItEnds)
{
    new CExplosion(D3DXVECTOR3(0, 0, 0), 2, true, 0, 4);
    step({0});
    EXPECT_EQ(record().count_texture("wind_00"), 0u);
    step({0.25});
    EXPECT_EQ(record().count_texture("wind_00"), 4u) << "a step of 0.25 s makes two pairs";
    const auto heard = played();
    EXPECT_EQ(count_of(heard, "ef929b") + count_of(heard, "ef078b") + count_of(heard, "ef079"), 3u);
    step_for(0.45, 0.05);
    EXPECT_EQ(live_count<CExplosion>(), 1u);
    step({0.05});
    EXPECT_EQ(live_count<CExplosion>(), 0u) << "ends at 0.75 s";
    EXPECT_EQ(record().count_texture("wind_00"), 14u) << "seven pairs";
}

TEST_F(catalogue_explosion, TheSparksKeepTheirSizeWhateverTheSpread)
{
    for (float d : {0.5f, 5.0f}) {
        SCOPED_TRACE(d);
        ResetEffects();
        seed(3);
        efEffect::SpawnEffectId285Part3(D3DXVECTOR3(0, 0, 0), d);
        const sink_record_t made = record();
        const auto sparks = made.with_texture("ball_02");
        ASSERT_EQ(sparks.size(), 20u);
        float far = 0;
        for (std::size_t k = 0; k < sparks.size(); ++k) {
            const float q = k < 10 ? 1.0f : 0.5f;
            EXPECT_GE(sparks[k]->start.halfWidth, 0.28f * q - 1e-6f);
            EXPECT_LE(sparks[k]->start.halfWidth, 0.42f * q + 1e-6f);
            EXPECT_LE(sparks[k]->age, 0.0);
            EXPECT_GT(sparks[k]->age, -0.07);
            far = std::max(far, D3DXVec3Length(&sparks[k]->billboard->positionChannel.p1));
        }
        EXPECT_LE(far, 1.8f * 1.4f * d + 1e-4f);
        EXPECT_GE(far, 1.2f * 1.4f * d * 0.9f);
    }
}

TEST_F(catalogue_explosion, EachExplosionIdFillsItsSlotsAndEnds)
{
    const struct {
        int id;
        std::vector<const char*> sounds;
        std::size_t explosions, explodes;
    } rows[] = {
        {77, {"ef929b", "ef078b", "ef079"}, 1, 0},
        {264, {"ef929b"}, 1, 0},
        {383, {"ef929b"}, 1, 0},
        {285, {"sb002", "sb005", "ef064"}, 0, 0},
        {286, {"sb002", "sb005", "ef064", "ef060"}, 0, 0},
        {288, {"sb002", "sb005", "ef061"}, 0, 1},
        {289, {"sb002", "sb005", "ef061", "ef060"}, 0, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("effect id " + std::to_string(row.id));
        ResetEffects();
        const std::size_t heard = played().size();
        halvex::core::EffectRequest r = request(row.id, 2);
        r.position = {0, 1, 0};
        DispatchEffect(r);
        EXPECT_EQ(live_count<CExplosion>(), row.explosions);
        EXPECT_EQ(live_count<efEffect::CExplode>(), row.explodes);
        step({0});
        const auto now = played_since(heard);
        for (const char* s : row.sounds)
            EXPECT_EQ(count_of(now, s), 1u) << s;
        if (row.id == 285 || row.id == 286) {
            const sink_record_t made = record();
            // 20 smoke puffs, 0.1 s late, and 20 sparks.
            EXPECT_EQ(made.count_texture("smoke_00"), 20u);
            EXPECT_EQ(made.with_texture("ball_02").size() >= 20u, true);
        }
        EXPECT_GT(run_for_peak(3), 0u);
        EXPECT_EQ(LiveEffectCount(), 0u) << "still running after 3 s";
    }
}

TEST_F(catalogue_explosion, TheCrushFieldIsADiamondThatDoesNotScale)
{
    std::vector<D3DXVECTOR3> first;
    for (float scale : {1.0f, 3.0f}) {
        SCOPED_TRACE(scale);
        ResetEffects();
        halvex::core::EffectRequest r = request(88, scale);
        r.position = {10, 0, 20};
        const std::size_t heard = played().size();
        DispatchEffect(r);
        EXPECT_EQ(live_count<efEffect::CFireStorm>(), 1u);
        EXPECT_EQ(live_count<efEffect::CGlaciation>(), 1u);
        const auto pieces = live<efEffect::CCrush>();
        ASSERT_EQ(pieces.size(), 13u) << "the centre and the outer ring";
        std::vector<D3DXVECTOR3> at;
        for (const auto* p : pieces) {
            EXPECT_DOUBLE_EQ(p->time, -0.3);
            const int i = int(std::lround((p->position.z - 20) / 5)), j = int(std::lround((p->position.x - 10) / 5));
            const int h = std::abs(i) + std::abs(j);
            EXPECT_TRUE(h == 0 || h == 3) << i << " " << j;
            EXPECT_FLOAT_EQ(p->size.y, h == 0 ? 4.8f : 3.2f);
            at.push_back(p->position);
        }
        if (first.empty())
            first = at;
        else
            EXPECT_EQ(at, first) << "the same points at any scale";
        const auto bolts = live<CLightningVolt>();
        ASSERT_EQ(bolts.size(), 24u);
        for (const auto* b : bolts) {
            const int h = int(std::lround(std::abs(b->end.x - 10) / 5 + std::abs(b->end.z - 20) / 5));
            EXPECT_EQ(h, 2) << "only the middle ring is struck";
            EXPECT_FLOAT_EQ(b->start.y - b->end.y, 40);
            EXPECT_EQ(b->taperEnds, 1);
        }
        EXPECT_EQ(live_count<CThunderBall>(), 8u);
        const sink_record_t made = record();
        EXPECT_EQ(made.count_texture("circle_11"), 8u);
        const auto winds = made.with_texture("wind_03");
        ASSERT_EQ(winds.size(), 8u);
        EXPECT_DOUBLE_EQ(winds.front()->age, 0.0);
        EXPECT_NEAR(winds.back()->age, -1.4, 1e-9);
        EXPECT_FLOAT_EQ(winds.front()->start.halfWidth, 30);
        std::size_t late = 0;
        for (const auto& s : made.pending_sounds)
            late += std::abs(s.delay - 0.3) < 1e-9;
        EXPECT_EQ(late, 7u);
        const auto now = played_since(heard);
        EXPECT_EQ(count_of(now, "ef121"), 1u);
    }
}

} // namespace
