// The screen fade read back from the device, the field fade and the timed light, on the sink.
#include "catalogue_sink.h"
#include "effect/catalogue/fades.h"
#include "golden/back_buffer.h"

namespace {

using efEffect::CAutoLight;
using efEffect::CFieldFade;
using efEffect::CScreenFade;

class catalogue_fades : public catalogue_sink {
protected:
    // The middle pixel of the back buffer after the fade's layer is drawn over white.
    D3DCOLOR drawn_over_white()
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
        // What the host sets around the effect layers: blending by the vertex alpha.
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        device->BeginScene();
        DrawEffectLayer(8, 0xFFFFFFFFu);
        device->EndScene();
        const std::vector<std::uint32_t> pixels = golden::back_buffer_pixels(device);
        return pixels.empty() ? 0 : pixels[(height / 2) * width + width / 2] & 0xFFFFFF;
    }
};

TEST_F(catalogue_fades, AScreenFadeBlacksOutBetweenItsFractionsAndAZeroOneIsNeverDrawn)
{
    CScreenFade* fade = CScreenFade::Create(0xFF000000, 1.5, 0.333, 0.666);
    const struct {
        double time;
        std::uint32_t alpha;
        D3DCOLOR over_white;
    } cases[] = {
        {0.0, 0, 0xFFFFFF},    {0.25, 127, 0x808080},  {0.4995, 255, 0x000000},
        {0.75, 255, 0x000000}, {0.999, 255, 0x000000}, {1.25, 127, 0x808080},
    };
    step({0});
    for (const auto& c : cases) {
        SCOPED_TRACE("at " + std::to_string(c.time) + " s");
        fade->time = c.time;
        EXPECT_NEAR(double(fade->CurrentColour() >> 24), double(c.alpha), 1.0);
        const D3DCOLOR drawn = drawn_over_white();
        EXPECT_NEAR(double(drawn & 0xFF), double(c.over_white & 0xFF), 2.0) << std::hex << drawn;
    }
    fade->time = 1.5 - 1.0 / 60;
    step({1.0 / 60});
    EXPECT_EQ(live_count<CScreenFade>(), 0u) << "the fade outlived its duration";

    CScreenFade::Create(0xFF000000, 0, 0.333, 0.666);
    step({0});
    EXPECT_EQ(live_count<CScreenFade>(), 0u);
    EXPECT_EQ(drawn_over_white(), 0xFFFFFFu) << "a fade of no duration was drawn";
}

TEST_F(catalogue_fades, AFieldFadeLivesForItsDelayAndDuration)
{
    EXPECT_EQ(CFieldFade::Create(0, 1, 0), nullptr);
    EXPECT_EQ(LiveEffectCount(), 0u);
    CFieldFade::Create(0, 0, 0.25);
    step({0, 0.125});
    EXPECT_EQ(live_count<CFieldFade>(), 1u);
    step({0.125});
    EXPECT_EQ(live_count<CFieldFade>(), 0u) << "a delay-only fade ends when its time reaches the delay";
    CFieldFade::Create(0.5, 0, 0.25);
    step({0, 0.25, 0.25});
    EXPECT_EQ(live_count<CFieldFade>(), 1u);
    step({0.25});
    EXPECT_EQ(live_count<CFieldFade>(), 0u);
}

TEST_F(catalogue_fades, ALightHandsOverItsFadeOutFromTheIntensityItReached)
{
    // Frames of 1/8 s; the light, made after its driver, is a frame behind it when they meet.
    const struct {
        const char* name;
        double fade_in, hold;
        // The light's clock after the hand-over frame (past 0.5: it has ended).
        double after;
    } cases[] = {
        {"from full intensity", 0.25, 0.5, 0.125},
        {"from half way", 1.0, -0.375, 0.25 + 0.125},
        {"from a dark light", 0.0, 0.5, 0.5 + 0.125},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEffects();
        CAutoLight* driver =
            CAutoLight::Create(D3DXVECTOR3(0, 1, 0), D3DXVECTOR4(1, 0.5f, 0.25f, 1), 2, c.fade_in, c.hold, 0.5);
        efEffect::CLight* light = driver->light;
        ASSERT_EQ(EffectLights().size(), 1u);
        EXPECT_EQ(light->light.Attenuation0, FLT_MAX);
        EXPECT_EQ(light->light.Diffuse.g, 0.5f);
        step({0});
        step_for(c.fade_in + c.hold - 0.125, 0.125);
        EXPECT_EQ(live_count<CAutoLight>(), 1u);
        if (c.fade_in == 0) EXPECT_EQ(light->light.Range, 0.0f) << "a light without a fade-in stays dark";
        step({0.125});
        ASSERT_EQ(live_count<CAutoLight>(), 0u);
        if (c.after > 0.5) {
            EXPECT_EQ(live_count<efEffect::CLight>(), 0u);
            EXPECT_TRUE(EffectLights().empty());
            continue;
        }
        ASSERT_EQ(live_count<efEffect::CLight>(), 1u);
        EXPECT_NEAR(light->time, c.after, 1e-9);
        EXPECT_GT(light->light.Range, 0.0f);
        step_for(0.5 - c.after, 0.125);
        EXPECT_EQ(live_count<efEffect::CLight>(), 1u);
        step({0.125});
        EXPECT_EQ(live_count<efEffect::CLight>(), 0u);
        EXPECT_TRUE(EffectLights().empty());
    }
}

} // namespace
