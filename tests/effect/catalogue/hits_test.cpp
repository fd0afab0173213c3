// Hit bursts, blood splashes, the slashes and the hit glows, on the sink.
#include "catalogue_sink.h"
#include "effect/catalogue/hits.h"

#include <cmath>

namespace {

class catalogue_hits : public catalogue_sink {
protected:
    static std::size_t primitives(const sink_record_t& r, const std::string& texture)
    {
        std::size_t n = 0;
        for (const auto& e : r.elements)
            n += e.kind == "primitive" && e.texture == texture;
        return n;
    }
};

TEST_F(catalogue_hits, ImpactBurstsThrowTheirSparkBallsAndHitSparks)
{
    const struct {
        int id;
        std::size_t balls;
        bool sparks;
        D3DCOLOR ball_colour;
    } cases[] = {
        {166, 8, false, 0x8CC86432}, {167, 8, true, 0x8CC86432}, {169, 6, true, 0x8CC86496},
        {170, 4, false, 0x8C6464C8}, {171, 8, true, 0x8C6464C8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("effect id " + std::to_string(c.id));
        ResetEffects();
        DispatchEffect(request(c.id, 2));
        const sink_record_t r = record();
        EXPECT_EQ(primitives(r, "ball_03"), c.balls);
        EXPECT_EQ(primitives(r, "hit2"), c.sparks ? 12u : 0u);
        for (const auto& e : r.elements)
            if (e.kind == "primitive" && e.texture == "ball_03") EXPECT_EQ(e.start.color, c.ball_colour);
    }
}

TEST_F(catalogue_hits, BloodSplashesStepThroughTheirCellsOneAfterAnother)
{
    for (int id : {173, 174}) {
        SCOPED_TRACE("effect id " + std::to_string(id));
        ResetEffects();
        DispatchEffect(request(id, 2));
        const sink_record_t r = record();
        const auto sprites = r.with_texture("blood_00");
        ASSERT_EQ(sprites.size(), id == 173 ? 12u : 13u);
        for (std::size_t i = 0; i < 12; ++i) {
            const auto* b = static_cast<const CBBSprite*>(sprites[i]->billboard);
            const int first = id == 173 ? (i % 4 == 0 ? 4 : 12) : (i % 2 == 0 ? 4 : 12);
            EXPECT_EQ(b->sheet.firstFrame, first) << "splash " << i;
            EXPECT_NEAR(b->age, -0.005 * double(i), 1e-12);
            EXPECT_FLOAT_EQ(b->initial.anchorY, 0.9f);
            EXPECT_EQ(b->layer, 2);
        }
        if (id == 174) {
            const auto* centre = static_cast<const CBBSprite*>(sprites[12]->billboard);
            EXPECT_EQ(centre->sheet.firstFrame, 0);
            EXPECT_FLOAT_EQ(centre->initial.halfWidth, 1.8f);
            EXPECT_EQ(centre->initial.anchorY, 0.0f);
        }
    }
}

TEST_F(catalogue_hits, TheSlashHitTakesItsAngleAndColoursFromTheRequest)
{
    const struct {
        const char* name;
        float degrees, facing, element;
        float rotation; // degrees
        D3DCOLOR streak, glow;
    } cases[] = {
        {"-30 degrees facing left", -30, -1, 1, 30, 0xB4C83232, 0xFFC83232},
        {"-30 degrees facing right", -30, 1, 2, 330, 0xB43232C8, 0xFF3232C8},
        {"an element of 0", 90, 1, 0, 90, 0x786464C8, 0xC86464C8},
        {"an element of 7", 90, 1, 7, 90, 0x786464C8, 0xC86464C8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEffects();
        halvex::core::EffectRequest r = request(154, 2);
        r.param = c.degrees;
        r.param2 = c.element;
        r.orientation[0] = c.facing;
        efEffect::SpawnEffectId154(r, 0.1);
        const sink_record_t rec = record();
        const auto line = rec.with_texture("ball_03");
        ASSERT_EQ(line.size(), 1u);
        EXPECT_NEAR(line[0]->start.rotation, c.rotation * 3.1415927f / 180, 1e-4f);
        EXPECT_EQ(line[0]->start.color, c.streak);
        EXPECT_EQ(rec.with_texture("hit1")[0]->start.color, c.glow);
        for (const auto& e : rec.elements)
            EXPECT_DOUBLE_EQ(e.age, -0.1);
    }
}

TEST_F(catalogue_hits, GrowingCirclesHalveTheirAlphaAndGlowsFollowTheirDelay)
{
    efEffect::SpawnGrowingCircle(D3DXVECTOR3(0, 0, 0), 2, 0xFF808080, 0.1);
    efEffect::SpawnHitGlow(D3DXVECTOR3(0, 0, 0), 2, 0xDCC85032, 0.2);
    const sink_record_t r = record();
    const auto circles = r.with_texture("circle_11");
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_EQ(circles[0]->start.color, 0x7F808080u);
    EXPECT_DOUBLE_EQ(circles[0]->age, -0.1);
    EXPECT_DOUBLE_EQ(circles[1]->age, -0.15);
    EXPECT_EQ(r.count_texture("ball_02"), 2u);
    EXPECT_EQ(r.count_texture("hit1"), 1u);
}

TEST_F(catalogue_hits, TheDoubleSlashFacesTheCameraAndStaysWholeWhenItLooksAlongZ)
{
    const auto offsets = [&](const D3DXVECTOR3& eye) {
        ResetEffects();
        aim_camera(eye, D3DXVECTOR3(0, 0, 0));
        efEffect::SpawnEffectId600(D3DXVECTOR3(0, 0, 0), 2, 0.5f);
        std::vector<D3DXVECTOR3> points;
        const sink_record_t r = record();
        for (const auto* e : r.with_texture("hit2"))
            points.push_back(e->start.position);
        return points;
    };
    // Six streaks a pass at p - o, p and p + o with |o| = 0.6 × scale.
    for (const D3DXVECTOR3& eye : {D3DXVECTOR3(0, 4, -8), D3DXVECTOR3(0, 0, -8), D3DXVECTOR3(1e-7f, 0, -8)}) {
        SCOPED_TRACE("eye x " + std::to_string(eye.x) + " y " + std::to_string(eye.y));
        const auto points = offsets(eye);
        ASSERT_EQ(points.size(), 12u);
        for (const D3DXVECTOR3& p : points) {
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            const float d = D3DXVec3Length(&p);
            EXPECT_TRUE(std::fabs(d) < 1e-5f || std::fabs(d - 1.2f) < 1e-4f) << d;
        }
    }
    // A view along z gives no horizontal direction: the slash keeps its own plane rather than
    // turning a quarter turn toward a direction made of rounding.
    const D3DXMATRIX along_z = efEffect::SlashFacing(D3DXVECTOR3(1e-7f, 0, 1));
    const D3DXMATRIX sideways = efEffect::SlashFacing(D3DXVECTOR3(1, 0, 0));
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(along_z.m[i / 4][i % 4], identity.m[i / 4][i % 4]) << "element " << i;
    D3DXVECTOR3 z(0, 0, 1), turned;
    D3DXVec3TransformNormal(&turned, &z, &sideways);
    EXPECT_NEAR(turned.x, 1, 1e-5f);
}

} // namespace
