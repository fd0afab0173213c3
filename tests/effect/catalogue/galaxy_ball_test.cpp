// The galaxy ball on the recording sink: its gathering, core, strikes and sounds, its swirls and
// crackle on its own clock, the dark set's bolt picture and a galaxy without a life; and the
// held energy ball and magma through a puppet's effect holder (placed, moved, scaled, replaced).
#include "effect/catalogue/galaxy_ball.h"
#include "effect/dispatch/in_place.h"
#include "effect/lightning/bolt.h"
#include "effect/lightning/thunder_ball.h"
#include "port_sink.h"
#include "sprite/puppet/effect_holder.h"

#include <algorithm>
#include <cmath>

namespace {

using efEffect::CGalaxyBall;

class catalogue_galaxy_ball : public catalogue_port_sink {};

TEST_F(catalogue_galaxy_ball, TheBrightBallGathersAboveTheTargetAndSchedulesItsStrikes)
{
    halvex::core::EffectRequest r = request(424, 2);
    r.position = {1, 0, -1};
    EXPECT_EQ(DispatchEffect(r), nullptr);
    const sink_record_t rec = record();
    const D3DXVECTOR3 c(1, 12, -1);
    const auto gathering = rec.with_texture("ball_05");
    ASSERT_EQ(gathering.size(), 101u) << "100 particles and the core";
    int particles = 0;
    for (const auto* e : gathering) {
        if (e->kind == "primitive") {
            EXPECT_EQ(e->start.position, D3DXVECTOR3(1, 0, -1)) << "the core sits at the target";
            EXPECT_EQ(e->start.color, 0xF06464C8u);
            EXPECT_DOUBLE_EQ(e->age, -0.7);
            continue;
        }
        EXPECT_DOUBLE_EQ(e->age, -particles * 3.0 / 150);
        ++particles;
        EXPECT_EQ(e->depth_test, 0);
        EXPECT_EQ(e->start.color, 0xB46450DCu);
        const float reach = apart(e->start.position, c);
        EXPECT_GE(reach, 10 - 1e-3f);
        EXPECT_LE(reach, 15 + 1e-3f);
        EXPECT_EQ(e->billboard->positionChannel.p1, c);
    }
    EXPECT_EQ(particles, 100);

    const auto galaxies = live<CGalaxyBall>();
    ASSERT_EQ(galaxies.size(), 1u);
    EXPECT_DOUBLE_EQ(galaxies[0]->time, -0.7) << "it starts when the gathering ends";
    EXPECT_FLOAT_EQ(galaxies[0]->radius, 10);
    ASSERT_EQ(rec.meshes.size(), 3u);
    for (int n = 0; n < 3; ++n)
        EXPECT_NEAR(rec.meshes[std::size_t(n)].time, -(2.7 + 0.05 * n), 1e-12);
    EXPECT_EQ(live_count<::CLightningVolt>(), 48u);
    EXPECT_EQ(live_count<CThunderBall>(), 16u);

    // The strike rings lie at 10 and 20 whatever the scale.
    const auto rings = rec.with_texture("circle_11");
    ASSERT_EQ(rings.size(), 16u);
    int near = 0, far = 0;
    for (const auto* ring : rings) {
        const float reach = std::hypot(ring->start.position.x - 1, ring->start.position.z + 1);
        near += std::fabs(reach - 10) < 1e-3f;
        far += std::fabs(reach - 20) < 1e-3f;
        EXPECT_EQ(ring->start.color, 0xA06464C8u);
        EXPECT_LE(ring->age, -2.7);
        EXPECT_GE(ring->age, -2.9);
    }
    EXPECT_EQ(near, 8);
    EXPECT_EQ(far, 8);
    EXPECT_EQ(played(), (std::vector<std::string>{"ef075", "ef104", "ef077"}));
    ASSERT_EQ(rec.pending_sounds.size(), 5u);
    EXPECT_NEAR(rec.pending_sounds[0].delay, 0.8, 1e-12);
    for (std::size_t i = 1; i < 5; ++i)
        EXPECT_NEAR(rec.pending_sounds[i].delay, 2.7, 1e-12);
}

TEST_F(catalogue_galaxy_ball, TheDarkBallTakesTheGoldBoltForEveryVolt)
{
    for (const bool bright : {true, false}) {
        SCOPED_TRACE(bright ? "bright" : "dark");
        ResetEffects();
        CGalaxyBall::Create(D3DXVECTOR3(0, 0, 0), bright, 1, bright ? 3.0 : 2.0);
        for (const auto* volt : live<::CLightningVolt>())
            EXPECT_EQ(sink_texture_name(volt->texture), bright ? "" : "thunder_04");
        for (const auto* ball : live<CThunderBall>())
            EXPECT_EQ(ball->blueVariant, bright ? 1 : 0);
    }
}

TEST_F(catalogue_galaxy_ball, TheGalaxySwirlsCracklesAndEndsOnItsOwnClock)
{
    CGalaxyBall::Create(D3DXVECTOR3(0, 0, 0), true, 1, 3.0);
    step({0});
    step_for(0.7, 0.05);
    ASSERT_EQ(live_count<CGalaxyBall>(), 1u);
    EXPECT_EQ(record().count_texture("galaxy01"), 0u);
    // The first frame after the delay has no step; the next passes the 0.01 s cue.
    step({0.05, 0.05});
    const sink_record_t rec = record();
    const auto swirls = rec.with_texture("galaxy01");
    ASSERT_EQ(swirls.size(), 3u);
    // Told apart by their colours: each turns at its own speed and way.
    const struct {
        D3DCOLOR colour;
        int n;
        float spin;
    } expected[3] = {{0xB46464C8, 1, 1.0f}, {0xB4643296, 2, -0.8f}, {0xB43232C8, 3, 0.6f}};
    for (const auto& x : expected) {
        SCOPED_TRACE(x.n);
        const auto it = std::find_if(swirls.begin(), swirls.end(),
                                     [&](const sink_element_t* e) { return e->start.color == x.colour; });
        ASSERT_NE(it, swirls.end());
        const float turn = float(x.n) * 3.1415927f / 4;
        EXPECT_FLOAT_EQ((*it)->start.rotation, turn);
        EXPECT_NEAR((*it)->billboard->rotationChannel.p1, turn + 4 * 3.1415927f * x.spin, 1e-4f);
        EXPECT_EQ((*it)->layer, 5);
        EXPECT_DOUBLE_EQ((*it)->lifetime, 3.0);
    }
    ASSERT_EQ(rec.with_texture("circle_02").size(), 1u);
    EXPECT_EQ(rec.with_texture("circle_02")[0]->layer, 2);
    EXPECT_EQ(rec.with_texture("circle_02")[0]->start.color, 0xC8000000u);

    // Crackle while t < 0.98 T − 0.2 = 2.74: volts of 0.4 s come and go, and none after.
    // The crackle's volts start near the centre, 12 above the target (the ball lightnings'
    // own bolts start on the ground).
    const auto crackle = [] {
        std::size_t n = 0;
        for (const auto* volt : live<::CLightningVolt>())
            n += volt->start.y > 6;
        return n;
    };
    step_for(2.6, 0.05);
    EXPECT_GT(crackle(), 0u);
    step_for(0.5, 0.05);
    EXPECT_EQ(crackle(), 0u) << "the crackle stopped before the end";
    EXPECT_EQ(live_count<CGalaxyBall>(), 0u) << "the galaxy ended with its life";
}

TEST_F(catalogue_galaxy_ball, AGalaxyWithoutALifeIsFullGrownAndEndsAtOnce)
{
    CGalaxyBall::Create(D3DXVECTOR3(0, 0, 0), true, 1, 0.0);
    step({0, 0.05, 0.05});
    EXPECT_EQ(live_count<CGalaxyBall>(), 0u);
    for (const auto& e : record().elements)
        EXPECT_FALSE(std::isnan(e.start.position.x));
}

TEST_F(catalogue_galaxy_ball, TheEnergyBallColoursFollowItsVariant)
{
    EXPECT_EQ(efEffect::EnergyBallColours(1).particles, 0xC6C85032u);
    EXPECT_EQ(efEffect::EnergyBallColours(4).swirl[2], 0xA03C3C14u);
    EXPECT_EQ(efEffect::EnergyBallColours(5).particles, 0xC6C86496u);
    EXPECT_EQ(efEffect::EnergyBallColours(7).swirl[1], 0xB487CDEBu);
    for (int other : {0, 2, 3, 6, 8, -1})
        EXPECT_EQ(efEffect::EnergyBallColours(other).particles, 0xB432C832u) << other;
    EXPECT_EQ(efEffect::GalaxyColours(true).half, 0x786464C8u);
    EXPECT_EQ(efEffect::GalaxyColours(false).ring, 0x6A969632u);
}

// A puppet's holder keeps the energy ball: registered and kept, it streams particles into the
// point it is moved to and swirls at the scale it is given, until the holder lets it go.
TEST_F(catalogue_galaxy_ball, TheHeldEnergyBallFollowsItsHolderUntilItIsReplaced)
{
    const float at[3] = {1, 0, 2}, size[2] = {1, 2}, extra[3] = {0, 0, 0};
    auto holder = std::make_unique<halvex::puppet::effect_t>(670, false, 0, 0, 0);
    holder->place(nullptr, at, size, extra, 0xFFFFFFFF);
    auto* ball = dynamic_cast<efEffect::CEnergyBall*>(holder->live_effect());
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(ball->flags & CEffect::flag_registered);
    EXPECT_TRUE(ball->flags & CEffect::flag_kept);
    EXPECT_EQ(ball->position, D3DXVECTOR3(1, 0, 2));
    EXPECT_FLOAT_EQ(ball->size, 2);
    step({0});
    EXPECT_EQ(record().elements.size(), 0u) << "nothing on the zero-step frame";
    step({0.125});
    sink_record_t rec = record();
    EXPECT_EQ(rec.count_texture("ball_05"), 6u) << "one particle per 0.02 s";
    for (const auto* p : rec.with_texture("ball_05")) {
        EXPECT_EQ(p->billboard->positionChannel.p1, D3DXVECTOR3(1, 0, 2));
        EXPECT_EQ(p->start.color, 0xB432C832u) << "variant 0 takes the last row";
    }
    EXPECT_EQ(rec.count_texture("galaxy01"), 0u);

    // Moved and scaled while kept; a long frame makes two swirl sets.
    const float moved[3] = {-3, 1, 0}, bigger[2] = {1, 3};
    holder->place(nullptr, moved, bigger, extra, 0xFFFFFFFF);
    step({0.5});
    rec = record();
    EXPECT_EQ(rec.count_texture("galaxy01"), 6u);
    EXPECT_EQ(rec.count_texture("circle_02"), 2u);
    for (const auto* s : rec.with_texture("galaxy01")) {
        EXPECT_EQ(s->start.position, D3DXVECTOR3(-3, 1, 0));
        EXPECT_DOUBLE_EQ(s->lifetime, 0.5);
        EXPECT_EQ(s->depth_test, 1);
    }
    EXPECT_FLOAT_EQ(rec.with_texture("galaxy01")[1]->billboard->sizeChannel.p1.x, 3.0f);
    std::size_t at_new_point = 0;
    for (const auto* p : rec.with_texture("ball_05"))
        at_new_point += p->billboard->positionChannel.p1 == D3DXVECTOR3(-3, 1, 0);
    EXPECT_EQ(at_new_point, 25u);

    // Faded out, the holder deletes it; faded in again it makes a fresh one.
    holder->place(nullptr, moved, bigger, extra, 0x00FFFFFF);
    EXPECT_EQ(holder->live_effect(), nullptr);
    EXPECT_EQ(live_count<efEffect::CEnergyBall>(), 0u);
    holder.reset();
    step_for(1, 0.1);
    EXPECT_EQ(LiveEffectCount(), 0u);
}

TEST_F(catalogue_galaxy_ball, TheHeldMagmaThrowsBlobsFromWhereItIsHeld)
{
    const float at[3] = {0, 0, 0}, size[2] = {1, 9}, extra[3] = {0, 0, 0};
    halvex::puppet::effect_t holder(672, false, 0, 0, 0);
    holder.place(nullptr, at, size, extra, 0xFFFFFFFF);
    auto* magma = dynamic_cast<efEffect::CMagma*>(holder.live_effect());
    ASSERT_NE(magma, nullptr);
    step({0, 0.25});
    const sink_record_t rec = record();
    ASSERT_EQ(rec.count_texture("circle_02"), 4u) << "a bright and a dark disc per 0.1 s";
    EXPECT_EQ(rec.count(2), 2u);
    const auto blobs = rec.with_texture("ball_02");
    ASSERT_EQ(blobs.size(), 16u);
    for (const auto* b : blobs) {
        const std::uint32_t alpha = b->start.color >> 24;
        EXPECT_GE(alpha, 140u);
        EXPECT_LE(alpha, 254u);
        EXPECT_EQ(b->start.color & 0xFFFFFFu, 0xC86432u);
        EXPECT_EQ(b->billboard->positionChannel.p2, D3DXVECTOR3(0, -30, 0));
        EXPECT_GT(b->billboard->positionChannel.p1.y, -5 - 1e-3f) << "thrown up, or only a little down";
    }
    const float moved[3] = {4, 0, 0};
    holder.place(nullptr, moved, size, extra, 0xFFFFFFFF);
    EXPECT_EQ(magma->position, D3DXVECTOR3(4, 0, 0));
    step({0.1});
    std::size_t at_new_point = 0;
    const sink_record_t later = record();
    for (const auto* b : later.with_texture("ball_02"))
        at_new_point += b->start.position == D3DXVECTOR3(4, 0, 0);
    EXPECT_EQ(at_new_point, 8u);
}

} // namespace
