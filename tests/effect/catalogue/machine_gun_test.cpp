// The machine-gun shot (held by a puppet's effect holder), the shear hits and the explosion
// bursts, on the sink whose effect port is the table's.
#include "effect/catalogue/machine_gun.h"
#include "effect/catalogue/streaks.h"
#include "ice_heal_fixture.h"
#include "sprite/puppet/effect_holder.h"

#include <cstdlib>
#include <memory>

namespace {

using efEffect::CMachineGun;
using efEffect::CShearHit;

class catalogue_machine_gun : public ice_heal_sink {
protected:
    static RECT beam_rect(const CMachineGun& shot)
    {
        float r[4];
        shot.beam->GetScreenRect(r);
        return RECT{LONG(r[0]), LONG(r[1]), LONG(r[2]), LONG(r[3])};
    }
};

TEST_F(catalogue_machine_gun, Id209HandsItsShotToTheHolderWhichKeepsAndDeletesIt)
{
    {
        std::unique_ptr<CEffect> bare(DispatchEffect(request(209)));
        ASSERT_NE(dynamic_cast<CMachineGun*>(bare.get()), nullptr);
        EXPECT_FALSE(bare->flags & CEffect::flag_registered) << "handed back for its requester to register";
    }
    ResetEffects();
    // Large enough for whole units to measure the rectangle by.
    auto holder = std::make_unique<halvex::puppet::effect_t>(209, false, 0, 60.0f, 0);
    holder->yaw = -1;
    const float at[3] = {1, 2, 0}, size[2] = {1, 40}, extra[3] = {0, 0, 0};
    holder->place(nullptr, at, size, extra, 0xFFFFFFFF);
    auto* shot = dynamic_cast<CMachineGun*>(holder->live_effect());
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(shot->flags & CEffect::flag_registered) << "the holder registers it";
    EXPECT_FLOAT_EQ(shot->facing, -1);
    {
        const sink_record_t r = record();
        EXPECT_EQ(r.count_texture("hit1"), 1u);
        EXPECT_EQ(r.count_texture("shine_00"), 1u);
        EXPECT_EQ(r.count_texture("ball_02"), 1u);
        EXPECT_EQ(r.count_texture("ball_03") + r.count_texture("ball_05"), 6u) << "five glow balls and the slug";
        const CBillboard* slug = r.elements.back().billboard;
        ASSERT_EQ(sink_texture_name(slug->texture), "ball_03");
        EXPECT_FLOAT_EQ(slug->positionChannel.p1.x, 1 - 60) << "toward -x";
        EXPECT_FLOAT_EQ(slug->initial.halfWidth, 10);
    }
    step({0, 0.1});
    std::vector<RECT> rects;
    shot->CollectScreenRects(rects);
    ASSERT_EQ(rects.size(), 1u);
    const RECT beam = beam_rect(*shot);
    EXPECT_NEAR(rects[0].left, (beam.left + beam.right) / 2, 1) << "the right half";
    EXPECT_NEAR(rects[0].right, beam.right, 1);
    EXPECT_NEAR(std::abs(rects[0].bottom - rects[0].top), 0.6 * std::abs(beam.bottom - beam.top), 1)
        << "a fifth off at top and bottom";
    step_for(0.2, 0.05);
    EXPECT_FALSE(shot->flags & CEffect::flag_registered) << "ended; the holder still has it";
    EXPECT_EQ(holder->live_effect(), shot);
    holder.reset();
    EXPECT_EQ(live_count<CMachineGun>(), 0u);
}

TEST_F(catalogue_machine_gun, ADelayedShotsSlugFliesAtOnceWhileTheShotWaits)
{
    auto* shot = new CMachineGun(D3DXVECTOR3(0, 0, 0), 1, 10, 40, 0.25, -0.5);
    shot->RegisterEffect(1);
    step({0, 0.1});
    EXPECT_LT(shot->time, 0);
    EXPECT_DOUBLE_EQ(shot->beam->age, 0) << "no update yet";
    const sink_record_t r = record();
    const auto slugs = r.with_texture("ball_03");
    ASSERT_EQ(slugs.size(), 1u);
    EXPECT_GT(slugs[0]->billboard->current.position.x, 5) << "already on its way";
    step_for(0.5, 0.05);
    std::vector<RECT> rects;
    shot->CollectScreenRects(rects);
    ASSERT_EQ(rects.size(), 1u);
    const RECT beam = beam_rect(*shot);
    EXPECT_NEAR(rects[0].left, beam.left, 1) << "the left half for facing +1";
    EXPECT_NEAR(rects[0].right, (beam.left + beam.right) / 2, 1);
    step_for(0.3, 0.05);
    EXPECT_EQ(live_count<CMachineGun>(), 0u);
}

TEST_F(catalogue_machine_gun, WithoutItsBeamAShotReportsNothingAndEnds)
{
    auto* shot = new CMachineGun(D3DXVECTOR3(0, 0, 0), -1, 0.5f, 4, 0.25, 0);
    shot->RegisterEffect(1);
    shot->beam.reset();
    std::vector<RECT> rects;
    shot->CollectScreenRects(rects);
    EXPECT_TRUE(rects.empty());
    step({0});
    EXPECT_EQ(live_count<CMachineGun>(), 0u);
}

TEST_F(catalogue_machine_gun, AShearHitStampsItsMarksOnItsFirstFrameAndEnds)
{
    new CShearHit(D3DXVECTOR3(0, 0, 0), 2);
    step({0});
    EXPECT_EQ(live_count<CShearHit>(), 0u);
    const sink_record_t r = record();
    const auto marks = r.with_texture("recite_0");
    ASSERT_EQ(marks.size(), 3u);
    const int layers[3] = {5, 5, 6};
    const float reach[3] = {15, 24, 24};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(marks[std::size_t(i)]->layer, layers[i]) << i;
        EXPECT_FLOAT_EQ(marks[std::size_t(i)]->billboard->sizeChannel.p1.x, reach[i]) << i;
    }
    EXPECT_EQ(uv_of(*marks[1]->billboard), "0 0.5 0.5 1");
    EXPECT_EQ(marks[2]->start.color, 0x3CFFFFFFu);
    EXPECT_GT(r.elements.size(), 3u) << "and the ball spray";
}

TEST_F(catalogue_machine_gun, TheShearAndExplosionIdsRun)
{
    struct case_t {
        int id;
        std::size_t concentrates;
    };
    for (const case_t c : {case_t{186, 0}, case_t{465, 0}, case_t{187, 1}, case_t{277, 1}, case_t{386, 2}}) {
        SCOPED_TRACE(c.id);
        ResetEffects();
        DispatchEffect(request(c.id));
        EXPECT_EQ(live_count<efEffect::CConcentrate>(), c.concentrates);
        step({0, 0.1, 0.1});
        const sink_record_t r = record();
        EXPECT_GT(r.elements.size(), 0u);
        if (c.concentrates) {
            EXPECT_EQ(r.count_texture("explo_16"), 40u);
            EXPECT_EQ(r.count_texture("hit2"), 12u + 16u) << "the spark circle and 16 sparks";
        } else {
            EXPECT_EQ(r.count_texture("recite_0"), 3u);
        }
    }
}

} // namespace
