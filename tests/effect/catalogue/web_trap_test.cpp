// The web trap and the ground fires, held by a puppet's effect holder as their requesters hold
// them, and the web's bursts, on the sink whose effect port is the table's.
#include "core/effect_port.h"
#include "effect/catalogue/web_trap.h"
#include "effect/core/state_guard.h"
#include "ice_heal_fixture.h"
#include "sprite/puppet/effect_holder.h"

#include <memory>

namespace {

using efEffect::CGroundFire;
using efEffect::CSetTrap;

class catalogue_web_trap : public ice_heal_sink {
protected:
    void TearDown() override
    {
        EffectUpdateMask = 0xFFFFFFFFu;
        ice_heal_sink::TearDown();
    }
    // A holder of the id placed at the stage centre, its effect made and registered.
    static std::unique_ptr<halvex::puppet::effect_t> held(int id)
    {
        auto holder = std::make_unique<halvex::puppet::effect_t>(id, false, 0, 0, 0);
        const float at[3] = {0, 0, 0}, size[2] = {2, 2}, extra[3] = {0, 0, 0};
        holder->place(nullptr, at, size, extra, 0xFFFFFFFF);
        return holder;
    }
};

TEST_F(catalogue_web_trap, ATrapStandsUntilToldToGoThenFadesOverHalfASecond)
{
    auto holder = held(278);
    auto* trap = dynamic_cast<CSetTrap*>(holder->live_effect());
    ASSERT_NE(trap, nullptr);
    ASSERT_EQ(trap->held.size(), 3u);
    EXPECT_EQ(record().count_texture("s_spiderweb"), 1u) << "the held web is the trap's own";
    step({0});
    step_for(3, 0.1);
    ASSERT_TRUE(trap->flags & CEffect::flag_registered) << "a standing trap never ends";
    EXPECT_FLOAT_EQ(trap->held[1]->current.halfWidth, 0.8f * 2);
    trap->SetAlpha(200);
    step_for(1, 0.1);
    EXPECT_TRUE(trap->flags & CEffect::flag_registered) << "only 0 starts the fade";

    trap->SetAlpha(0);
    step({0.25});
    EXPECT_EQ(trap->held[0]->current.color >> 24, 0x64u / 2);
    EXPECT_EQ(trap->held[2]->current.color >> 24, 0xc8u / 2);
    trap->SetAlpha(0);
    step({0.2});
    EXPECT_TRUE(trap->flags & CEffect::flag_registered) << "a second 0 does not restart the fade";
    step({0.05});
    EXPECT_FALSE(trap->flags & CEffect::flag_registered) << "faded; the holder still has it";
    EXPECT_EQ(holder->live_effect(), trap);
    holder.reset();
    EXPECT_EQ(live_count<CSetTrap>(), 0u);
}

TEST_F(catalogue_web_trap, AFadeWaitsWhileTheTrapsGroupIsHeld)
{
    auto holder = held(278);
    auto* trap = dynamic_cast<CSetTrap*>(holder->live_effect());
    ASSERT_NE(trap, nullptr);
    step({0, 0.1});
    trap->SetAlpha(0);
    EffectUpdateMask = ~trap->updateGroups;
    step_for(2, 0.1);
    EXPECT_DOUBLE_EQ(trap->fadeTime, 0);
    EXPECT_TRUE(trap->flags & CEffect::flag_registered);
    EffectUpdateMask = 0xFFFFFFFFu;
    step_for(0.6, 0.1);
    EXPECT_FALSE(trap->flags & CEffect::flag_registered);
}

TEST_F(catalogue_web_trap, TheTrapsShadowDrawsUnderItsOwnBlendAndPutsTheOldOneBack)
{
    auto holder = held(278);
    auto* trap = dynamic_cast<CSetTrap*>(holder->live_effect());
    ASSERT_NE(trap, nullptr);
    step({0, 0.2});
    IDirect3DDevice9* device = EffectDevice();
    ASSERT_NE(device, nullptr);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    EXPECT_TRUE(trap->Draw());
    DWORD source = 0, destination = 0;
    device->GetRenderState(D3DRS_SRCBLEND, &source);
    device->GetRenderState(D3DRS_DESTBLEND, &destination);
    EXPECT_EQ(source, DWORD(D3DBLEND_SRCALPHA));
    EXPECT_EQ(destination, DWORD(D3DBLEND_ONE));
}

TEST_F(catalogue_web_trap, GroundFiresArrivePreRunAndStopOnAColourWithoutAlpha)
{
    struct case_t {
        int id;
        int layer;
        double oldest;
    };
    for (const case_t& c : {case_t{282, 5, 0.6}, case_t{283, 2, 3.0}}) {
        SCOPED_TRACE("effect id " + std::to_string(c.id));
        ResetEffects();
        auto holder = held(c.id);
        auto* fire = dynamic_cast<CGroundFire*>(holder->live_effect());
        ASSERT_NE(fire, nullptr);
        EXPECT_EQ(fire->preRunAge, 0.0f);
        {
            const sink_record_t r = record();
            const auto puffs = r.with_texture("smoke_00");
            ASSERT_FALSE(puffs.empty());
            double oldest = 0, youngest = 10;
            for (const auto* p : puffs) {
                EXPECT_EQ(p->layer, c.layer);
                oldest = std::max(oldest, p->age);
                youngest = std::min(youngest, p->age);
            }
            EXPECT_LE(oldest, c.oldest + 1e-6);
            EXPECT_GT(oldest, c.oldest - 0.1) << "a full column of every age";
            EXPECT_LT(youngest, 0.1);
        }
        for (std::uint32_t colour : {0xFF000000u, 0x80FFFFFFu, 0x01000000u}) {
            fire->SetParam(int(colour));
            step({1.0 / 60});
            EXPECT_TRUE(fire->flags & CEffect::flag_registered) << std::hex << colour;
        }
        fire->SetParam(0x00FFFFFF);
        EXPECT_TRUE(fire->flags & CEffect::flag_registered);
        step({1.0 / 60});
        EXPECT_FALSE(fire->flags & CEffect::flag_registered) << "stopped at its next update";
    }
}

TEST_F(catalogue_web_trap, AShortBurstThrowsOnlySparks)
{
    struct case_t {
        float duration;
        std::size_t rings;
    };
    for (const case_t& c : {case_t{0.05f, 0}, case_t{0, 0}, case_t{0.35f, 3}}) {
        ResetEffects();
        efEffect::SpawnEffectId280(D3DXVECTOR3(0, 0, 0), 2, c.duration);
        const sink_record_t r = record();
        EXPECT_EQ(r.count_texture("wind_00"), c.rings) << c.duration;
        EXPECT_EQ(r.count_texture("ball_03"), 20u) << c.duration;
        for (const auto* s : r.with_texture("ball_03")) {
            EXPECT_GE(s->start.color >> 24, 140u);
            EXPECT_LT(s->start.color >> 24, 255u);
        }
    }
}

TEST_F(catalogue_web_trap, TheWebsFlashSpreadsSixWebsATenthApart)
{
    efEffect::SpawnEffectId279(D3DXVECTOR3(0, 0, 0), 2);
    const sink_record_t r = record();
    const auto webs = r.with_texture("s_spiderweb");
    ASSERT_EQ(webs.size(), 7u);
    for (std::size_t i = 1; i < webs.size(); ++i)
        EXPECT_NEAR(webs[i]->age, -0.1 * double(i - 1), 1e-9);
    EXPECT_EQ(played().size(), 4u);
}

} // namespace
