// Beams: the path they keep, how its points age and expire, how the ribbon narrows or fades
// toward its old end, and the head billboards they own.
#include "lightning_fixture.h"

#include <string>

namespace {

class Beams : public lightning_test {
protected:
    // A head billboard of the given duration at the origin.
    static CBillboard* head(double duration)
    {
        BillboardDesc d;
        MakeBillboardDesc(d, D3DXVECTOR3(0, 0, 0), D3DXVECTOR2(2, 3), 0xFFFFFFFF, D3DXVECTOR4(0, 0, 1, 1), 0);
        return new CBillboard(duration, d, 5);
    }
};

TEST_F(Beams, ABeamKeepsTheLast129PointsAndItsTextureRunsOnWithTheDistance)
{
    // Width 0.5 and the whole texture across: V grows by 1 per unit of path.
    auto* beam = new CEffectBeam(0xFFFFFFFF, false, 1.0, 0.5f, 0);
    for (int i = 0; i < 130; ++i) {
        const D3DXVECTOR3 p(float(i), 0, 10);
        beam->AddPoint(&p);
    }
    EXPECT_EQ(beam->lastPoint, 128);
    EXPECT_EQ(beam->point[0], D3DXVECTOR3(1, 0, 10)) << "the first point was dropped";
    EXPECT_EQ(beam->point[128], D3DXVECTOR3(129, 0, 10));
    for (int i = 0; i <= 128; ++i)
        ASSERT_FLOAT_EQ(beam->v[i], float(i + 1)) << "point " << i;
}

TEST_F(Beams, TheFirstPointStartsThePathAndTheHeadCanBeMoved)
{
    auto* beam = new CEffectBeam(0xFFFFFFFF, false, 1.0, 0.5f, 0);
    const D3DXVECTOR3 a(0, 0, 10), b(2, 0, 10), c(3, 0, 10), moved(0, 1, 10);
    beam->SetHead(&a);
    EXPECT_EQ(beam->lastPoint, -1) << "no head to move yet";
    beam->finished = 1;
    beam->AddPoint(&a);
    EXPECT_EQ(beam->lastPoint, 0);
    EXPECT_EQ(beam->finished, 0) << "a first point starts the beam again";
    EXPECT_EQ(beam->v[0], 0.0f);
    beam->SetHead(&moved);
    EXPECT_EQ(beam->point[0], moved);
    EXPECT_EQ(beam->v[0], 0.0f);
    beam->SetHead(&a);
    beam->AddPoint(&b);
    EXPECT_FLOAT_EQ(beam->v[1], 2.0f);
    beam->SetHead(&c);
    EXPECT_EQ(beam->point[1], c);
    EXPECT_FLOAT_EQ(beam->v[1], 3.0f) << "the head's V follows it";
}

TEST_F(Beams, PointsAgeUntilTheirLifeAndTheBeamEndsWhenAllHaveExpired)
{
    auto* beam = new CEffectBeam(0xFFFFFFFF, false, 1.0, 0.5f, 2.0f);
    const D3DXVECTOR3 a(0, 0, 10), b(1, 0, 10), c(2, 0, 10);
    beam->AddPoint(&a);
    beam->AddPoint(&b);
    UpdateEffects(0);
    UpdateEffects(0.25);
    EXPECT_EQ(beam->pointAge[0], 0.25);
    EXPECT_FLOAT_EQ(beam->v[0], 0.5f) << "V scrolls by 2 per second";
    beam->AddPoint(&c);
    for (int frame = 0; frame < 4; ++frame)
        UpdateEffects(0.25);
    EXPECT_EQ(beam->pointAge[0], 1.0) << "a point stops ageing at its life";
    EXPECT_EQ(beam->pointAge[2], 1.0);
    EXPECT_EQ(beam->finished, 0) << "the newest point had not expired when this update began";
    UpdateEffects(0.25);
    EXPECT_TRUE(live<CEffectBeam>().empty()) << "every point expired and no head billboard";
}

TEST_F(Beams, HeadBillboardsKeepTheBeamGoingAndEndWithIt)
{
    auto* beam = new CEffectBeam(0xFFFFFFFF, false, 0.5, 0.5f, 0);
    const D3DXVECTOR3 a(0, 0, 10);
    beam->AddPoint(&a);
    beam->AddChild(head(1.0));
    beam->AddChild(head(2.0));
    beam->AddChild(nullptr);
    ASSERT_EQ(beam->children.size(), 2u);
    UpdateEffects(0);
    for (int frame = 1; frame <= 7; ++frame)
        UpdateEffects(0.25);
    EXPECT_EQ(beam->children[0], nullptr) << "the shorter head ended and was deleted";
    EXPECT_NE(beam->children[1], nullptr);
    EXPECT_EQ(beam->children[1]->age, beam->time) << "a head is as old as its beam";
    UpdateEffects(0.25);
    EXPECT_TRUE(live<CEffectBeam>().empty()) << "the last head ended with its beam's points long gone";
}

TEST_F(Beams, TheRibbonNarrowsOrFadesTowardItsOldEnd)
{
    struct row {
        const char* name;
        bool fade;
        double time;
        double ages[3];
        float half_widths[3]; // pixels at depth 10
        std::uint32_t alphas[3];
    };
    const row rows[] = {
        {"narrowing", false, 2.0, {0.75, 0.5, 0.0}, {1.2f, 2.4f, 4.8f}, {255, 255, 255}},
        {"fading in while the beam is new", true, 0.5, {0.5, 0.25, 0.0}, {4.8f, 4.8f, 4.8f}, {0, 127, 255}},
        {"fading later", true, 2.0, {1.0, 0.75, 0.5}, {4.8f, 4.8f, 4.8f}, {0, 127, 255}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        reset_burst_state();
        recorded_strips().clear();
        auto* beam = new CEffectBeam(0xFF808080, r.fade, 1.0, 1.0f, 0);
        for (int i = 0; i < 3; ++i) {
            const D3DXVECTOR3 p(float(i) - 1, 0, 10);
            beam->AddPoint(&p);
        }
        UpdateEffects(0);
        beam->time = r.time;
        for (int i = 0; i < 3; ++i)
            beam->pointAge[i] = r.ages[i];
        DrawEffectLayer(5, 0xFFFFFFFFu);
        ASSERT_EQ(recorded_strips().size(), 1u);
        const auto& v = recorded_strips()[0].vertices;
        ASSERT_EQ(v.size(), 6u);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE("point " + std::to_string(i));
            EXPECT_NEAR(v[2 * i].y - v[2 * i + 1].y, 2 * r.half_widths[i], 1e-3);
            EXPECT_EQ(v[2 * i].diffuse >> 24, r.alphas[i]);
            EXPECT_EQ(v[2 * i].diffuse & 0xFFFFFF, 0x808080u);
            EXPECT_EQ(v[2 * i].v, beam->v[i]);
            EXPECT_EQ(v[2 * i].u, 0.0f);
            EXPECT_EQ(v[2 * i + 1].u, 1.0f);
        }
    }
}

TEST_F(Beams, ABeamDrawsFromTwoPointsBreaksBehindTheCameraAndDrawsItsHeadsAtTheNewest)
{
    auto* beam = new CEffectBeam(0xFFFFFFFF, true, 10.0, 1.0f, 0);
    const D3DXVECTOR3 a(-4, 0, 10), b(-2, 0, 10), behind(0, 0, -5), c(2, 0, 10), d(4, 0, 10);
    beam->AddPoint(&a);
    CBillboard* child = head(10.0);
    beam->AddChild(child);
    UpdateEffects(0);
    DrawEffectLayer(5, 0xFFFFFFFFu);
    EXPECT_TRUE(recorded_strips().empty()) << "one point is no ribbon";
    EXPECT_EQ(child->current.position, a) << "the head billboards sit on the newest point";

    for (const auto* p : {&b, &behind, &c, &d})
        beam->AddPoint(p);
    DWORD color_op = 0;
    device->GetTextureStageState(0, D3DTSS_COLOROP, &color_op);
    DrawEffectLayer(5, 0xFFFFFFFFu);
    ASSERT_EQ(recorded_strips().size(), 2u);
    EXPECT_EQ(recorded_strips()[0].triangles, 2u);
    EXPECT_EQ(recorded_strips()[1].triangles, 2u);
    EXPECT_EQ(child->current.position, d);
    EXPECT_EQ(child->current.halfWidth, 2.0f) << "the bright core's size is put back";
    EXPECT_EQ(child->current.halfHeight, 3.0f);
    DWORD after = 0;
    device->GetTextureStageState(0, D3DTSS_COLOROP, &after);
    EXPECT_EQ(after, color_op);
}

} // namespace
