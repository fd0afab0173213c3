// Cut-in pictures: their names, the still and animated layouts, mirroring, and the device state
// around their draw, read back from the headless render target.
#include "effect/catalogue/cut_in.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "ice_heal_fixture.h"

namespace {

using efEffect::CCutIn;

class catalogue_cut_in : public ice_heal_sink {
protected:
    void SetUp() override
    {
        width = 128;
        height = 72;
        ice_heal_sink::SetUp();
        if (HasFatalFailure()) return;
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        saved_scale_ = display_scale;
        display_scale = 0.06;
    }
    void TearDown() override
    {
        display_scale = saved_scale_;
        ice_heal_sink::TearDown();
    }
    std::vector<std::uint32_t> draw()
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        DrawEffectLayer(8, 0xFFFFFFFFu);
        device->EndScene();
        return golden::back_buffer_pixels(device);
    }
    // The brightest column's x of the picture's lit pixels.
    static double centre_of_light(const std::vector<std::uint32_t>& pixels, int w)
    {
        double sum = 0, weight = 0;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const double v = double((pixels[i] >> 16) & 0xFF) + double((pixels[i] >> 8) & 0xFF);
            sum += v * double(int(i) % w);
            weight += v;
        }
        return weight > 0 ? sum / weight : -1;
    }

private:
    double saved_scale_ = 1;
};

TEST_F(catalogue_cut_in, NamesOfTheTwoFamilies)
{
    EXPECT_EQ(CCutIn::PictureName(10, -1), "effect\\cut010");
    EXPECT_EQ(CCutIn::PictureName(1234, -1), "effect\\cut1234");
    EXPECT_EQ(CCutIn::PictureName(7, 0), "effect\\cutin07a");
    EXPECT_EQ(CCutIn::PictureName(345, 2), "effect\\cutin345c");
    EXPECT_EQ(CCutIn::PictureName(2000, 1), "effect\\cutin2000b");
}

TEST_F(catalogue_cut_in, AnAnimatedCutInEndsAt18SEvenWhenAFrameJumpsPastIt)
{
    for (double last : {1.0 / 30, 5.0}) {
        SCOPED_TRACE(last);
        ResetEffects();
        DispatchEffect(request(555, 1));
        ASSERT_EQ(live_count<CCutIn>(), 1u);
        CCutIn* cut = live<CCutIn>()[0];
        EXPECT_EQ(cut->layer, 8);
        ASSERT_NE(cut->pictures[0], nullptr);
        EXPECT_EQ(cut->pictures[1], nullptr);
        EXPECT_NE(cut->speedLines[0], nullptr);
        EXPECT_EQ(record().count_texture("effect06"), 1u) << "the glow plane";
        step({0});
        step_for(last > 1 ? 0.5 : 1.75, 1.0 / 30);
        EXPECT_EQ(live_count<CCutIn>(), 1u);
        step({last});
        EXPECT_EQ(live_count<CCutIn>(), 0u);
    }
    EXPECT_EQ(plays_of("ef720"), 2u);
}

TEST_F(catalogue_cut_in, AStillCutInStaysUntilTheTableIsResetAndOneWithoutAPictureEnds)
{
    halvex::core::EffectRequest r = request(657, 1);
    r.param = 1;
    r.param2 = 2;
    DispatchEffect(r);
    CCutIn* cut = live<CCutIn>().at(0);
    EXPECT_NE(cut->pictures[1], nullptr) << "a pair named with the same letter";
    step({0});
    step_for(5, 0.1);
    EXPECT_EQ(live_count<CCutIn>(), 1u);
    ResetEffects();
    capture_log log;
    r.param = 99;
    r.param2 = 0;
    DispatchEffect(r);
    DispatchEffect(r);
    step({0});
    EXPECT_EQ(live_count<CCutIn>(), 0u);
    EXPECT_EQ(log.count("missing cut-in picture(effect\\cutin99a)"), 1u) << "logged once";
}

TEST_F(catalogue_cut_in, AMirroredPairDrawsMirroredAndTheDeviceStateIsAsBefore)
{
    halvex::core::EffectRequest r = request(657, 1);
    r.param = 1;
    r.param2 = 0;
    DispatchEffect(r);
    step({0});
    const auto plain = draw();
    ResetEffects();
    r.orientation[0] = -1;
    DispatchEffect(r);
    step({0});
    DWORD before[6];
    const D3DRENDERSTATETYPE states[4] = {D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_ZENABLE, D3DRS_ZWRITEENABLE};
    for (int i = 0; i < 4; ++i)
        device->GetRenderState(states[i], &before[i]);
    device->GetTextureStageState(0, D3DTSS_COLOROP, &before[4]);
    device->GetSamplerState(0, D3DSAMP_ADDRESSU, &before[5]);
    const float depth = quad_depth;
    const auto mirrored = draw();
    DWORD after[6];
    for (int i = 0; i < 4; ++i)
        device->GetRenderState(states[i], &after[i]);
    device->GetTextureStageState(0, D3DTSS_COLOROP, &after[4]);
    device->GetSamplerState(0, D3DSAMP_ADDRESSU, &after[5]);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(after[i], before[i]) << "state " << i;
    EXPECT_EQ(quad_depth, depth);
    // The silhouette leans: mirrored, its light sits on the other side of the centre.
    const double a = centre_of_light(plain, int(width)), b = centre_of_light(mirrored, int(width));
    ASSERT_GT(a, 0);
    EXPECT_NEAR(a + b, double(width) - 1, 2.0) << "mirrored about the screen centre";
    EXPECT_GT(std::fabs(a - b), 1.0);
    EXPECT_TRUE(golden::matches("effect/catalogue/cut_in_still_mirrored", mirrored, int(width), int(height)));
}

TEST_F(catalogue_cut_in, CutIn10MidSlide)
{
    DispatchEffect(request(555, 1));
    step({0});
    step_for(0.5, 1.0 / 30);
    EXPECT_TRUE(golden::matches("effect/catalogue/cut_in_10", draw(), int(width), int(height)));
}

TEST_F(catalogue_cut_in, CreateCutInBuildsInGroupTwo)
{
    halvex::core::EffectRequest r = request(590, 1);
    r.param = 1;
    r.param2 = 0;
    r.orientation[0] = -2;
    DispatchEffect(r);
    CCutIn* cut = live<CCutIn>().at(0);
    EXPECT_EQ(cut->updateGroups, halvex::core::effect_group_actors);
    EXPECT_EQ(cut->mirror, 1);
    EXPECT_EQ(plays_of("ef70z2"), 1u);
    EXPECT_EQ(record().pending_sounds.size(), 2u);
}

} // namespace
