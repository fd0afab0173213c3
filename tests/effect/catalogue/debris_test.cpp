// The impact and debris bursts on the recording sink: the heart pop, the impact ring at fixed
// places, the rock pieces cut from their row of cells and thrown along their curve, the rising
// streaks, and the whirlwind's disc column at scale 0.
#include "catalogue_sink.h"
#include "effect/catalogue/debris.h"

#include <cmath>
#include <set>

namespace {

class catalogue_debris : public catalogue_sink {};

TEST_F(catalogue_debris, TheBezierRunsFromTheStartThroughThePullToTheEnd)
{
    const D3DXVECTOR3 S(0, 4, 0), C(2, 0, 0), E(4, 1, 0);
    const struct {
        double age;
        D3DXVECTOR3 want;
    } cases[] = {{0, S}, {0.5, (S + C * 2.0f + E) * 0.25f}, {1, E}};
    for (const auto& c : cases) {
        D3DXVECTOR3 out;
        EXPECT_TRUE(AnimQuadBezier3D(&out, &S, c.age, 1.0, nullptr, &C, &E));
        EXPECT_NEAR(out.x, c.want.x, 1e-5f);
        EXPECT_NEAR(out.y, c.want.y, 1e-5f);
    }
}

TEST_F(catalogue_debris, ThePiecesComeFromTheSecondRowOfTheSheetAndWaitUpToAFurtherSixTenths)
{
    efEffect::SpawnEffectId404(D3DXVECTOR3(0, 0, 0), 0.6f, 2, 3, 1.0, 0.3);
    const sink_record_t rec = record();
    const auto pieces = rec.with_texture("kyper0");
    ASSERT_EQ(pieces.size(), 30u);
    std::set<int> cells;
    for (const auto* p : pieces) {
        EXPECT_EQ(p->layer, 2);
        EXPECT_FLOAT_EQ(p->start.uv.y, 0.25f);
        EXPECT_FLOAT_EQ(p->start.uv.w, 0.5f);
        const int cell = int(std::lround(p->start.uv.x * 4));
        EXPECT_FLOAT_EQ(p->start.uv.x, 0.25f * float(cell));
        cells.insert(cell);
        EXPECT_EQ(p->billboard->positionChannel.animator, &AnimQuadBezier3D);
        EXPECT_LE(std::fabs(p->billboard->rotationChannel.p1 - p->start.rotation), 3.14159265f / 3 + 1e-5f);
        EXPECT_LE(p->age, -0.3);
        EXPECT_GE(p->age, -0.9);
        EXPECT_GE(p->start.position.y, 1.4f * 3 - 1e-5f) << "starting above the ground";
        EXPECT_GE(p->lifetime, 0.8);
        EXPECT_LE(p->lifetime, 1.2);
    }
    EXPECT_TRUE(*cells.begin() >= 0 && *cells.rbegin() <= 3);
    EXPECT_GT(cells.size(), 1u);
}

TEST_F(catalogue_debris, TheImpactRingKeepsItsPlacesWhateverTheScale)
{
    for (float scale : {0.5f, 3.0f}) {
        SCOPED_TRACE(scale);
        ResetEffects();
        burst_plays().clear();
        DispatchEffect(request(401, scale));
        // Eight spark balls at each point, waiting at least the point's delay.
        std::map<std::pair<long, long>, double> points;
        for (const auto& e : record().elements) {
            if (e.texture != "ball_03" || e.start.color != 0x8CC86432) continue;
            const auto key = std::make_pair(std::lround(e.start.position.x), std::lround(e.start.position.z));
            auto [it, fresh] = points.emplace(key, e.age);
            if (!fresh) it->second = std::max(it->second, e.age);
        }
        ASSERT_EQ(points.size(), 12u);
        for (const auto& [at, latest] : points) {
            const double d = std::hypot(double(at.first), double(at.second));
            const double delay = d == 5 ? 0 : d < 8 ? 0.1 : 0.2;
            EXPECT_TRUE(d == 5 || d == 10 || std::fabs(d - 5 * std::sqrt(2.0)) < 1e-9) << d;
            EXPECT_LE(latest, -delay + 1e-12);
        }
        EXPECT_EQ(played(), (std::vector<std::string>{"ef044", "sb001", "sb022", "ef703"}));
    }
}

TEST_F(catalogue_debris, AtScaleZeroTheWhirlwindStillBuildsItsColumnOfDiscsUpToItsHeight)
{
    efEffect::SpawnEffectId466(D3DXVECTOR3(0, 0, 0), 0);
    float top = 0;
    std::size_t discs = 0;
    for (const auto& e : record().elements) {
        if (e.texture != "wind_00" || e.start.color != 0x3CFFFFFF) continue;
        ++discs;
        top = std::max(top, e.start.position.y);
        EXPECT_EQ(e.start.halfWidth, 0);
        EXPECT_EQ(e.animators[3], "AnimDrift1D");
    }
    EXPECT_EQ(discs, 40u);
    EXPECT_FLOAT_EQ(top, 3.3f * 19 / 20);
}

TEST_F(catalogue_debris, TheHeartPopsUnderTheFlashAndGrowsThreeTimes)
{
    efEffect::SpawnEffectId80(D3DXVECTOR3(0, 1, 0), 2);
    const sink_record_t rec = record();
    const auto hearts = rec.with_texture("heart_01");
    ASSERT_EQ(hearts.size(), 1u);
    const float w = hearts[0]->start.halfWidth;
    EXPECT_GE(w, 0.8f);
    EXPECT_LE(w, 1.2f);
    EXPECT_LE(std::fabs(hearts[0]->start.rotation), 0.2f);
    EXPECT_EQ(hearts[0]->depth_test, 0);
    EXPECT_FLOAT_EQ(hearts[0]->billboard->sizeChannel.p1.x, 3 * w);
}

} // namespace
