// The crush fields: pieces on a diamond by scale, the small field's bursts and start times, and
// the wider fields' sounds.
#include "catalogue_sink.h"
#include "effect/catalogue/crush.h"
#include "effect/catalogue/crush_fields.h"

#include <cmath>
#include <cstdlib>

namespace {

using efEffect::CCrush;

class catalogue_crush_fields : public catalogue_sink {};

TEST_F(catalogue_crush_fields, PiecesStandOnTheDiamondAndShrinkByRing)
{
    const struct {
        int id;
        std::size_t pieces;
        float spacing; // grid step × 5, for a scale of 12
        float centre;  // the centre piece's size m
        float rim;     // the outermost ring's
        std::size_t bursts;
    } fields[] = {
        {410, 5, 6, 1.5f, 1.0f, 5},
        {411, 13, 6, 1.8f, 0.6f, 0},
        {56, 25, 5, 2.0f, 0.5f, 0},
        {380, 25, 5, 2.0f, 0.5f, 0},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE("effect id " + std::to_string(f.id));
        ResetEffects();
        DispatchEffect(request(f.id, 12));
        const auto pieces = live<CCrush>();
        ASSERT_EQ(pieces.size(), f.pieces);
        float largest = 0, smallest = 1e9f;
        for (const CCrush* p : pieces) {
            const float m = p->size.x / 2;
            EXPECT_FLOAT_EQ(p->size.y, 4 * m);
            // The piece stands m below its grid point.
            EXPECT_NEAR(p->position.y, -m, 1e-5f);
            const float i = p->position.z / f.spacing, j = p->position.x / f.spacing;
            EXPECT_NEAR(i, std::round(i), 1e-5f);
            EXPECT_NEAR(j, std::round(j), 1e-5f);
            largest = std::max(largest, m);
            smallest = std::min(smallest, m);
        }
        EXPECT_FLOAT_EQ(largest, f.centre);
        EXPECT_FLOAT_EQ(smallest, f.rim);
        EXPECT_EQ(record().count_texture("ball_05"), f.bursts);
    }
}

TEST_F(catalogue_crush_fields, TheSmallFieldStartsEachRowsPieceAsFarAsItsBurstWaits)
{
    efEffect::SpawnEffectId410(D3DXVECTOR3(0, 0, 0), 10, 0);
    const sink_record_t r = record();
    for (const auto* column : r.with_texture("ball_05")) {
        const int row = int(std::lround(column->start.position.z / 5));
        EXPECT_NEAR(column->age, -0.02 * row, 1e-12) << "row " << row;
        EXPECT_EQ(column->depth_test, 1);
    }
    for (const CCrush* p : live<CCrush>()) {
        const int row = int(std::lround(p->position.z / 5));
        // Row -1 is already 0.02 s into its life and row 1 waits 0.02 s.
        EXPECT_NEAR(p->time, 0.02 * row, 1e-12) << "row " << row;
    }
    EXPECT_TRUE(played().empty()) << "410's sounds are its body's";
}

TEST_F(catalogue_crush_fields, AFieldOfScaleZeroStillMakesEveryPieceAndSound)
{
    const struct {
        int id;
        void (*spawn)(const D3DXVECTOR3&, float);
        std::size_t pieces;
        std::vector<std::string> sounds;
    } fields[] = {
        {411, efEffect::SpawnEffectId411, 13, {"ef073", "ef810", "ef803", "ef806"}},
        {56, efEffect::SpawnEffectId56, 25, {"ef077", "ef073", "ef810", "ef803", "ef806"}},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE("effect id " + std::to_string(f.id));
        ResetEffects();
        burst_plays().clear();
        f.spawn(D3DXVECTOR3(0, 0, 0), 0);
        const auto pieces = live<CCrush>();
        ASSERT_EQ(pieces.size(), f.pieces);
        for (const CCrush* p : pieces) {
            EXPECT_EQ(p->position, D3DXVECTOR3(0, 0, 0));
            EXPECT_EQ(p->size, D3DXVECTOR3(0, 0, 0));
        }
        EXPECT_EQ(played(), f.sounds);
    }
}

} // namespace
