// The blue bomb, the dark magic and the purple burst on the recording sink: the bomb's last
// phase in a frame that spans both cues, its short fires, the black holes and sounds by id, the
// holes' disc facing a camera that looks straight down, and the sparks' sizes.
#include "catalogue_sink.h"
#include "effect/catalogue/blizzard.h"
#include "effect/catalogue/dark_magic.h"
#include "effect/catalogue/velmic_bomb.h"

#include <algorithm>

namespace {

using efEffect::CBlackHole;
using efEffect::CBrenthBomb;
using efEffect::CBrenthBombFire;
using efEffect::CCrushIce;
using efEffect::CDarkMagic;

class catalogue_dark_magic : public catalogue_sink {};

TEST_F(catalogue_dark_magic, OneFrameSpanningBothCuesMakesThePulseRingThenTheFiresAndTheIceChain)
{
    new CBrenthBomb(D3DXVECTOR3(0, 0, 0), 17, 3);
    EXPECT_EQ(record().count_texture("s_ring0"), 3u) << "three rings sliding to the centre";
    step({0, 0.5});
    EXPECT_EQ(live_count<CBrenthBombFire>(), 0u);
    step({0.5});
    EXPECT_EQ(record().count_texture("s_ring0"), 4u) << "the pulse ring";
    const auto fires = live<CBrenthBombFire>();
    ASSERT_EQ(fires.size(), 32u);
    EXPECT_EQ(fires[0]->colour, 0xC85032C8u);
    EXPECT_EQ(fires[2]->colour, 0xC83232C8u);
    const auto spikes = live<CCrushIce>();
    ASSERT_EQ(spikes.size(), 7u);
    const double starts[] = {0.30, 0.36, 0.42, 0.48, 0.54, 0.62, 0.82};
    for (std::size_t i = 0; i < spikes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(spikes[i]->time, -starts[i] * 3, 1e-9);
        EXPECT_NEAR(spikes[i]->duration, 3 - starts[i] * 3, 1e-9);
        EXPECT_EQ(spikes[i]->closing, i == 6 ? 1 : 0);
        EXPECT_FLOAT_EQ(spikes[i]->size, i == 6 ? 10.2f : 6.8f);
        EXPECT_GT(spikes[i]->direction.y, 0.89f) << "leaning outward from the ring, the last straight up";
    }
    EXPECT_EQ(spikes[6]->direction, D3DXVECTOR3(0, 1, 0));
    EXPECT_EQ(played(), (std::vector<std::string>{"ef063", "ef064", "ef077"}));
    EXPECT_EQ(live_count<CBrenthBomb>(), 0u);
}

TEST_F(catalogue_dark_magic, AFireShorterThanOneIntervalEmitsNothing)
{
    new CBrenthBombFire(0.04, D3DXVECTOR3(0, 0, 0), 1, 0xC83232C8);
    new CBrenthBombFire(0.2, D3DXVECTOR3(5, 0, 0), 1, 0xC83232C8);
    step({0, 0.02});
    EXPECT_EQ(live_count<CBrenthBombFire>(), 2u);
    step({0.02});
    EXPECT_EQ(live_count<CBrenthBombFire>(), 1u) << "ends on the frame that reaches its duration";
    EXPECT_EQ(record().count_texture("ball_02"), 0u);
    step({0.02});
    EXPECT_EQ(record().count_texture("ball_02"), 1u) << "the long fire's first puff at 0.05 s";
}

TEST_F(catalogue_dark_magic, TheBurstScattersItsBlackHolesAndSoundsById)
{
    const struct {
        int id;
        std::size_t holes;
        std::vector<std::string> sounds;
    } cases[] = {
        {345, 1, {"ef098", "ef153", "ef073"}},
        {346, 17, {"ef098", "ef153", "ef073", "ef931", "ef077b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ResetEffects();
        burst_plays().clear();
        DispatchEffect(request(c.id, 1));
        EXPECT_EQ(played(), (std::vector<std::string>{"ef075", "ef109"}));
        EXPECT_EQ(record().elements.size(), 64u) << "the core and the gathering motes";
        step({0, 0.9});
        EXPECT_EQ(live_count<CBlackHole>(), 0u);
        step({0.11});
        const auto holes = live<CBlackHole>();
        ASSERT_EQ(holes.size(), c.holes);
        EXPECT_EQ(played_since(2), c.sounds);
        EXPECT_EQ(live_count<CDarkMagic>(), 0u);
        double last = 0;
        for (const auto* h : holes)
            last = std::min(last, h->time);
        EXPECT_NEAR(last, c.holes > 1 ? -0.75 : 0, 1e-9) << "each small hole 0.05 s after the one before";
    }
}

TEST_F(catalogue_dark_magic, WithTheCameraLookingStraightDownTheHolesLieOnAFlatDisc)
{
    GetEffectCamera().forward = D3DXVECTOR3(0, -1, 0);
    new CDarkMagic(D3DXVECTOR3(1, 2, 3), 4, false, 16, 1.0);
    step({0, 1.0});
    const auto holes = live<CBlackHole>();
    ASSERT_EQ(holes.size(), 17u);
    for (const auto* h : holes) {
        EXPECT_NEAR(h->position.y, 2, 1e-4f);
        EXPECT_LE(std::hypot(h->position.x - 1, h->position.z - 3), 4 + 1e-4f);
    }
}

TEST_F(catalogue_dark_magic, ThePurpleBurstsSparksKeepTheirSizeWhateverTheScale)
{
    for (float scale : {0.5f, 4.0f}) {
        SCOPED_TRACE(scale);
        ResetEffects();
        efEffect::SpawnEffectId663(D3DXVECTOR3(0, 0, 0), scale);
        const sink_record_t rec = record();
        const auto sparks = rec.with_texture("ball_02");
        ASSERT_EQ(sparks.size(), 32u);
        for (const auto* s : sparks) {
            const float g = s->billboard->sizeChannel.p1.x;
            EXPECT_GE(g, 0.15f);
            EXPECT_LE(g, 1.2f);
            EXPECT_LE(apart(s->start.position, D3DXVECTOR3(0, 0, 0)), 0.4f * scale + 1e-4f);
            EXPECT_LE(s->age, 0);
            EXPECT_GE(s->age, -0.2);
        }
        EXPECT_EQ(rec.count_texture("circle_11"), 6u);
        EXPECT_EQ(rec.count_texture("circle_02"), 6u);
        EXPECT_EQ(rec.count_texture("circle_04"), 4u);
        EXPECT_EQ(rec.count_texture("circle_30"), 3u);
    }
}

} // namespace
