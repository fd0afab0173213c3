// The world end on the recording sink: its clock at twice the frame's pace (still on the first,
// zero-step update), the gathering, glows and pillars of its first phase, one collapsing ring
// for two cues in one frame, the burst, the white flash and its end; its size and colours
// whatever the request's scale, for both of its ids.
#include "catalogue_sink.h"
#include "effect/catalogue/fades.h"
#include "effect/catalogue/world_end.h"

#include <algorithm>
#include <cmath>

namespace {

using efEffect::CWorldEnd;

class catalogue_world_end : public catalogue_sink {
protected:
    // The pillars hang below their position: anchor y −1.
    static std::size_t pillars(const sink_record_t& rec)
    {
        std::size_t n = 0;
        for (const auto* e : rec.with_texture("ball_02"))
            n += e->start.anchorY == -1;
        return n;
    }
    static std::size_t rings(const sink_record_t& rec)
    {
        std::size_t n = 0;
        for (const auto& m : rec.meshes)
            n += m.layer == 2 && m.texture == "effect06";
        return n;
    }
    static CWorldEnd* world_end()
    {
        const auto all = live<CWorldEnd>();
        return all.size() == 1 ? all[0] : nullptr;
    }
};

TEST_F(catalogue_world_end, ItsClockRunsDoubleFromTheFirstStepOn)
{
    for (int id : {419, 420}) {
        SCOPED_TRACE(id);
        ResetEffects();
        halvex::core::EffectRequest r = request(id, 5);
        r.position = {1, 2, 3};
        EXPECT_EQ(DispatchEffect(r), nullptr);
        CWorldEnd* w = world_end();
        ASSERT_NE(w, nullptr);
        EXPECT_FLOAT_EQ(w->size, 1.5f) << "the request's scale is not used";
        EXPECT_EQ(w->main, 0xA0D2F0u);
        EXPECT_EQ(w->light, 0xFFFFFFu);
        EXPECT_EQ(w->centre, D3DXVECTOR3(1, 2, 3));
        step({0});
        EXPECT_DOUBLE_EQ(w->time, 0) << "the zero step leaves the clock still";
        EXPECT_EQ(record().elements.size(), 0u);
        step({0.125});
        EXPECT_DOUBLE_EQ(w->time, 0.25);
        const sink_record_t rec = record();
        const auto motes = rec.with_texture("ball_02");
        ASSERT_EQ(motes.size(), 8u) << "one per 0.03 clock seconds";
        for (const auto* m : motes) {
            EXPECT_EQ(m->layer, 2);
            EXPECT_EQ(m->depth_test, 0);
            EXPECT_EQ(m->start.color, 0xC8A0D2F0u);
            EXPECT_EQ(m->billboard->positionChannel.p1, D3DXVECTOR3(1, 2, 3));
            const float reach = apart(m->start.position, D3DXVECTOR3(1, 2, 3));
            EXPECT_GE(reach, 15 - 1e-3f);
            EXPECT_LE(reach, 22.5f + 1e-3f);
        }
    }
}

TEST_F(catalogue_world_end, GlowsSwellAndPillarsRiseTwoPerCrossing)
{
    DispatchEffect(request(419));
    step({0, 0.25});
    sink_record_t rec = record();
    ASSERT_EQ(rec.count_texture("ball_03"), 2u) << "the glows at clock 0.5";
    EXPECT_EQ(pillars(rec), 0u);
    const auto glows = rec.with_texture("ball_03");
    EXPECT_EQ(glows[0]->start.color, 0xFFA0D2F0u);
    EXPECT_NEAR(glows[0]->billboard->sizeChannel.p1.x + glows[1]->billboard->sizeChannel.p1.x, 22.5f, 1e-4f);

    // Clock 1.0: phase 1 begins, and the crossings at 0.6 and 0.9 give their pillars at once.
    step({0.25});
    EXPECT_EQ(world_end()->phase, 1);
    rec = record();
    EXPECT_EQ(pillars(rec), 4u);
    // A frame of 0.25 s (0.5 on the clock) spans two crossings: four pillars, turning by turns.
    step({0.25});
    rec = record();
    ASSERT_EQ(pillars(rec), 8u);
    int up = 0, down = 0;
    for (const auto* e : rec.with_texture("ball_02")) {
        if (e->start.anchorY != -1) continue;
        EXPECT_EQ(e->start.halfHeight, 0);
        EXPECT_NEAR(e->start.position.y, -3, 1e-5f) << "2 K below the centre";
        const float turn = e->billboard->rotationChannel.p1;
        up += std::fabs(turn - 3.1415927f) < 1e-5f;
        down += std::fabs(turn + 3.1415927f) < 1e-5f;
    }
    EXPECT_EQ(up, 4);
    EXPECT_EQ(down, 4);
}

TEST_F(catalogue_world_end, TwoRingCuesInOneFrameMakeOneRingThenTheBurstTheFlashAndTheEnd)
{
    DispatchEffect(request(419));
    step({0});
    step_for(1.75, 0.125);
    ASSERT_NE(world_end(), nullptr);
    EXPECT_DOUBLE_EQ(world_end()->time, 3.5);
    EXPECT_EQ(rings(record()), 0u);
    const std::size_t gathered = record().count_texture("ball_02");
    // 3.5 → 4.1 on the clock passes the cues at 3.8 and 4.0.
    step({0.3});
    sink_record_t rec = record();
    EXPECT_EQ(rings(rec), 1u);
    EXPECT_LE(rec.count_texture("ball_02"), gathered) << "nothing is gathered after 3.0";
    const auto first = std::find_if(rec.meshes.begin(), rec.meshes.end(),
                                    [](const sink_mesh_t& m) { return m.texture == "effect06"; });
    ASSERT_NE(first, rec.meshes.end());
    EXPECT_EQ(first->model->scale, D3DXVECTOR3(60, 0, 60));
    EXPECT_EQ(first->model->zEnable, 0);
    EXPECT_EQ(first->model->faceCamera, 1);
    step({0.0625});
    EXPECT_EQ(rings(record()), 2u) << "the cue at 4.2";

    step({0.125});
    EXPECT_EQ(record().count_texture("circle_17"), 0u);
    step({0.125});
    rec = record();
    EXPECT_EQ(rec.count_texture("circle_17"), 1u);
    EXPECT_EQ(rec.count_texture("ring00"), 1u);
    std::size_t held_back = 0;
    for (const auto* e : rec.with_texture("ball_03"))
        held_back += e->age < -0.5;
    EXPECT_EQ(held_back, 2u) << "the two glows wait 1 s";
    EXPECT_EQ(live_count<efEffect::CScreenFade>(), 0u);
    step_for(0.5, 0.125);
    ASSERT_EQ(live_count<efEffect::CScreenFade>(), 1u) << "the white flash at clock 5.5";
    EXPECT_EQ(live<efEffect::CScreenFade>()[0]->colour, 0xFFFFFFFFu);
    ASSERT_NE(world_end(), nullptr);
    step_for(0.5, 0.125);
    EXPECT_EQ(world_end(), nullptr) << "ended at clock 6.5, 3.25 s after it started";
}

TEST_F(catalogue_world_end, AFrameRunningPastTheGatheringsEndKeepsTheCuesItPassed)
{
    DispatchEffect(request(419));
    step({0});
    step_for(1.375, 0.125);
    ASSERT_DOUBLE_EQ(world_end()->time, 2.75);
    // 2.75 → 4.25 on the clock: the gathering's last frame, and the ring cues at 3.8, 4.0 and
    // 4.2 in one.
    step({0.75});
    EXPECT_EQ(rings(record()), 1u);
    step({0.125});
    EXPECT_EQ(rings(record()), 1u) << "the passed cues do not fire again";
    EXPECT_EQ(record().count_texture("circle_17"), 1u) << "the burst at 4.5";
}

} // namespace
