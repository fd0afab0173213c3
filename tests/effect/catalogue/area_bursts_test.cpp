// The area bursts: the row by type, size and width, and the row's sounds.
#include "catalogue_sink.h"
#include "effect/catalogue/area_bursts.h"
#include "effect/catalogue/crush.h"
#include "effect/catalogue/fire.h"
#include "effect/catalogue/wind.h"
#include "effect/lightning/thunder_ball.h"

#include <algorithm>
#include <cmath>

namespace {

class catalogue_area_bursts : public catalogue_sink {};

TEST_F(catalogue_area_bursts, AWideFireRowGrowsSmallerAndLaterOutward)
{
    const D3DXVECTOR3 centre(1, 0, 2);
    for (float size : {2.0f, 6.0f}) {
        SCOPED_TRACE(size);
        ResetEffects();
        efEffect::SpawnAreaBursts(centre, 1, size, 3);
        const auto fires = live<efEffect::CFire>();
        ASSERT_EQ(fires.size(), 7u);
        const float r = std::max(4.0f, size);
        for (const auto* f : fires) {
            const float k = (f->position.x - centre.x) / r;
            const int ring = int(std::lround(std::fabs(k)));
            EXPECT_NEAR(k, std::round(k), 1e-5f);
            EXPECT_FLOAT_EQ(f->position.z, centre.z);
            const float scaled = (1 - 0.1f * float(ring)) * size;
            EXPECT_NEAR(f->smokeSize, 0.8f * scaled + 0.1f, 1e-5f) << "ring " << ring;
            EXPECT_NEAR(f->time, -0.18 * ring, 1e-9) << "ring " << ring;
        }
    }
}

TEST_F(catalogue_area_bursts, EachTypeRepeatsItsBurstAndWideRowsAddTheirSounds)
{
    const struct {
        int id;
        std::size_t bursts; // effects of the type's own kind
        std::vector<std::string> row_sounds;
    } cases[] = {
        {623, 1, {}},
        {624, 5, {"ef704"}},
        {625, 7, {"ef704", "ef703", "ef077"}},
        {637, 7, {"ef121", "ef077"}},
        {631, 7, {"ef153", "ef931", "ef930b", "ef803"}},
        {632, 5, {}},
        {634, 35, {"ef073", "ef810", "ef803", "ef806", "ef077"}},
        {628, 63, {"ef806", "ef803", "ef382"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("effect id " + std::to_string(c.id));
        ResetEffects();
        burst_plays().clear();
        DispatchEffect(request(c.id, 2));
        std::size_t bursts = 0;
        if (c.id <= 625)
            bursts = live_count<efEffect::CFire>();
        else if (c.id >= 635)
            bursts = live_count<efEffect::CWindSonic>();
        else if (c.id >= 629 && c.id <= 631)
            bursts = live_count<CThunderBall>();
        else if (c.id >= 632)
            bursts = live_count<efEffect::CCrush>();
        else {
            for (const auto& m : record().meshes)
                bursts += m.texture == "ice_00";
        }
        EXPECT_EQ(bursts, c.bursts);
        // The row's sounds come last and at once; the bursts' own wait with their delays or
        // play at once before them.
        const std::vector<std::string> all = played();
        ASSERT_GE(all.size(), c.row_sounds.size());
        const std::vector<std::string> tail(all.end() - long(c.row_sounds.size()), all.end());
        EXPECT_EQ(tail, c.row_sounds);
    }
}

TEST_F(catalogue_area_bursts, TheWindRowAndTypesOutsideTheTableMakeNothingElse)
{
    DispatchEffect(request(599, 2));
    std::size_t sounds = 0;
    for (const auto& s : record().pending_sounds)
        sounds += s.name == "ef105";
    EXPECT_EQ(sounds, 3u * 7 - 1) << "three each, the centre's first at once";
    for (int type : {5, 0, 8, -1}) {
        SCOPED_TRACE(type);
        ResetEffects();
        burst_plays().clear();
        efEffect::SpawnAreaBursts(D3DXVECTOR3(0, 0, 0), type, 2, 3);
        EXPECT_EQ(LiveEffectCount(), 0u);
        EXPECT_TRUE(record().elements.empty());
        EXPECT_TRUE(played().empty());
    }
}

} // namespace
