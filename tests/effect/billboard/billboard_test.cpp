#include "effect/billboard/billboard_fixture.h"
#include "effect/core/kept_memory.h"

#include <cmath>

namespace {

// Animators of the test: values moving by p1 per second from their start.
bool grow2(D3DXVECTOR2* out, const D3DXVECTOR2* start, double age, double, const void*, const D3DXVECTOR2* p1,
           const D3DXVECTOR2*)
{
    *out = *start + *p1 * float(age);
    return true;
}
bool turn1(float* out, const float* start, double age, double, const void*, const float* p1, const float*)
{
    *out = *start + *p1 * float(age);
    return true;
}
// The start alpha scaled by p1, going on while the age is below p2.
bool fade1(float* out, const float* start, double age, double, const void*, const float* p1, const float* p2)
{
    *out = *start * *p1;
    return age < *p2;
}

} // namespace

TEST(BillboardColor, PackingTruncatesWithoutClampingAndPremultiplyingScalesByAlpha)
{
    struct pack_case {
        const char* name;
        float r, g, b, a;
        std::uint32_t expected;
    };
    const pack_case packs[] = {
        {"opaque white", 1, 1, 1, 1, 0xFFFFFFFF},
        {"halves truncate", 0.5f, 0.5f, 0.5f, 0.5f, 0x7F7F7F7F},
        {"a colour above 1 wraps in its byte", 1.5f, 0, 0, 1, 0xFF7E0000},
        {"an alpha above 1 keeps its low bits", 0, 0, 0, 2.0f, 0xFE000000},
        {"a negative green wraps", 0, -0.5f, 0, 1, 0xFF008100},
    };
    for (const auto& c : packs) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hex(PackColor(c.r, c.g, c.b, c.a)), hex(c.expected));
    }
    const std::uint32_t premultiplied[][2] = {
        {0x80FF0000, 0x80800000},
        {0xFF123456, 0xFF123456},
        {0x00FFFFFF, 0x00000000},
        {0x40FF8040, 0x40402010},
    };
    for (const auto& c : premultiplied)
        EXPECT_EQ(hex(PremultiplyAlpha(c[0])), hex(c[1])) << "premultiplying " << hex(c[0]);
}

TEST_F(billboard_test, ANewBillboardStartsFromItsDescriptorWithNoOpChannels)
{
    BillboardDesc d;
    MakeBillboardDesc(d, D3DXVECTOR3(1, 2, 3), D3DXVECTOR2(4, 5), 0x80FF0000, D3DXVECTOR4(0, 0, 1, 1), 0.5f);
    d.anchorX = 0.25f;
    CBillboard b(2.0, d, 3);
    EXPECT_EQ(b.initial.anchorX, 0.25f);
    EXPECT_EQ(b.current.halfHeight, 5.0f);
    EXPECT_FLOAT_EQ(b.startAlpha, 128.0f / 255.0f);
    EXPECT_EQ(b.flags, 0u);
    EXPECT_EQ(b.updateGroups, 1u);
    EXPECT_EQ(b.drawGroups, 1u);
    EXPECT_EQ(b.speed, 1.0);
    EXPECT_EQ(b.zEnable, 1);
    EXPECT_EQ(b.continueBits, 0u);
    EXPECT_FALSE(b.positionChannel.animated() || b.colorChannel.animated() || b.alphaChannel.animated());
    {
        halvex::core::creation_group_scope_t actors(true);
        CBillboard grouped(1.0, d, 3);
        EXPECT_EQ(grouped.updateGroups, 2u) << "billboards made while the creation flag is up join group 2";
    }
    MakeBillboardDesc(d, D3DXVECTOR3(0, 0, 0), D3DXVECTOR2(1, 1), 0, D3DXVECTOR4(0, 0, 1, 1), 0);
    EXPECT_EQ(d.anchorX, 0.0f) << "the descriptor maker centres the anchors";
}

TEST_F(billboard_test, ChannelsRunFromTheStartValuesAndAlphaWinsOverColour)
{
    CBillboard b(1.0, desc(D3DXVECTOR3(1, 0, 0), 1, 1, 0xFF102030), 0);
    b.positionChannel.Set(&move3, nullptr, D3DXVECTOR3(2, 0, 0));
    b.sizeChannel.Set(&grow2, nullptr, D3DXVECTOR2(1, 2));
    b.anchorChannel.Set(&grow2, nullptr, D3DXVECTOR2(-1, 1));
    b.rotationChannel.Set(&turn1, nullptr, 3.0f);
    b.uvChannel.Set(&set4, nullptr, D3DXVECTOR4(0.5f, 0.25f, 1, 0.75f));
    b.age = 0.5;
    ASSERT_TRUE(b.Animate(0.5));
    EXPECT_FLOAT_EQ(b.current.position.x, 2.0f);
    EXPECT_FLOAT_EQ(b.current.halfWidth, 1.5f);
    EXPECT_FLOAT_EQ(b.current.halfHeight, 2.0f);
    EXPECT_FLOAT_EQ(b.current.anchorX, -0.5f);
    EXPECT_FLOAT_EQ(b.current.rotation, 1.5f);
    EXPECT_FLOAT_EQ(b.current.uv.y, 0.25f);
    EXPECT_EQ(hex(b.current.color), hex(0xFF102030)) << "no colour animator: the packed colour is left alone";

    // Colour then alpha: the alpha channel replaces the alpha byte the colour channel wrote.
    b.colorChannel.Set(&set4, nullptr, D3DXVECTOR4(1, 0.5f, 0, 1));
    ASSERT_TRUE(b.Animate(0));
    EXPECT_EQ(hex(b.current.color), hex(0xFFFF7F00));
    b.alphaChannel.Set(&fade1, nullptr, 0.5f, 10.0f);
    ASSERT_TRUE(b.Animate(0));
    EXPECT_EQ(hex(b.current.color), hex(0x7FFF7F00));
}

TEST_F(billboard_test, AfterTheDurationOnlyContinuedChannelsRunUntilTheyStop)
{
    CBillboard b(1.0, desc(D3DXVECTOR3(0, 0, 0), 1, 1, 0xFFFFFFFF), 0);
    // Moves up at 1 unit per second and lands (answers false) at age 1.5.
    b.positionChannel.Set(&move3, nullptr, D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(1.5f, 0, 0));
    b.sizeChannel.Set(&grow2, nullptr, D3DXVECTOR2(1, 1));
    b.age = 1.0;
    EXPECT_FALSE(b.Animate(0)) << "without continue bits a billboard ends at its duration";

    b.continueBits = CBillboard::continue_position;
    b.age = 1.25;
    ASSERT_TRUE(b.Animate(0.25));
    EXPECT_FLOAT_EQ(b.current.position.y, 1.25f);
    EXPECT_FLOAT_EQ(b.current.halfWidth, 1.0f) << "channels without a continue bit stop at the duration";
    b.age = 1.75;
    EXPECT_FALSE(b.Animate(0.5)) << "the last continued channel said it is done";
    EXPECT_EQ(b.continueBits, 0u);
    EXPECT_FLOAT_EQ(b.current.position.y, 1.75f);

    // A faded alpha channel continues likewise; its bit goes when it answers false.
    CBillboard f(1.0, desc(D3DXVECTOR3(0, 0, 0), 1, 1, 0xFFFFFFFF), 0);
    f.alphaChannel.Set(&fade1, nullptr, 0.0f, 2.0f);
    f.continueBits = CBillboard::continue_alpha | CBillboard::continue_size;
    f.age = 1.5;
    EXPECT_TRUE(f.Animate(0));
    EXPECT_EQ(f.continueBits, CBillboard::continue_alpha | CBillboard::continue_size);
    EXPECT_EQ(f.current.color >> 24, 0u);
}

TEST_F(billboard_test, TheScreenQuadProjectsItsCentreAndScalesItsCornersByDistance)
{
    // Depth 10 in a 200 × 200 viewport: the centre at (100, 100), 10 pixels per world unit.
    look(D3DXVECTOR3(0, 0, -10), D3DXVECTOR3(0, 0, 0), 200, 200);
    struct quad_case {
        const char* name;
        D3DXVECTOR3 position;
        float anchor_x, anchor_y, rotation;
        float corners[4][2]; // upper-left, upper-right, lower-left, lower-right
    };
    // The eighth turn moves a 20-pixel offset by k along each axis.
    const float k = std::sqrt(2.0f) * 10;
    const quad_case cases[] = {
        {"centred", {0, 0, 0}, 0, 0, 0, {{80, 90}, {120, 90}, {80, 110}, {120, 110}}},
        {"further away is smaller", {0, 0, 10}, 0, 0, 0, {{90, 95}, {110, 95}, {90, 105}, {110, 105}}},
        {"right of and above the centre", {1, 2, 0}, 0, 0, 0, {{90, 70}, {130, 70}, {90, 90}, {130, 90}}},
        {"anchored on the left and top edges", {0, 0, 0}, -1, -1, 0, {{100, 100}, {140, 100}, {100, 120}, {140, 120}}},
        {"anchored on the right and bottom edges", {0, 0, 0}, 1, 1, 0, {{60, 80}, {100, 80}, {60, 100}, {100, 100}}},
        {"a quarter turn is clockwise on screen",
         {0, 0, 0},
         0,
         0,
         D3DX_PI / 2,
         {{110, 80}, {110, 120}, {90, 80}, {90, 120}}},
        {"an eighth turn about the upper-left anchor",
         {0, 0, 0},
         -1,
         -1,
         D3DX_PI / 4,
         {{100, 100}, {100 + 2 * k, 100 + 2 * k}, {100 - k, 100 + k}, {100 + k, 100 + 3 * k}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BillboardDesc d = desc(c.position, 2, 1);
        d.anchorX = c.anchor_x, d.anchorY = c.anchor_y, d.rotation = c.rotation;
        CBillboard b(1.0, d, 0);
        ScreenVertex v[4];
        ASSERT_EQ(b.BuildVertices(v), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(v[i].x, c.corners[i][0], 1e-3f) << "corner " << i;
            EXPECT_NEAR(v[i].y, c.corners[i][1], 1e-3f) << "corner " << i;
            EXPECT_FLOAT_EQ(v[i].rhw, 1.0f / (10 + c.position.z));
            EXPECT_EQ(v[i].z, v[0].z);
        }
        EXPECT_GT(v[0].z, 0.0f);
        EXPECT_LT(v[0].z, 1.0f);
    }
    CBillboard behind(1.0, desc(D3DXVECTOR3(0, 0, -20), 2, 1), 0);
    ScreenVertex v[4];
    EXPECT_EQ(behind.BuildVertices(v), 0) << "a billboard behind the camera makes no vertices";
}

TEST_F(billboard_test, QuadColoursUvsAndFogFollowLayerTextureAndDepth)
{
    look(D3DXVECTOR3(0, 0, -10), D3DXVECTOR3(0, 0, 0), 200, 200);
    // Layer 6 premultiplies; any other layer draws the colour as it is.
    for (int layer : {6, 5}) {
        CBillboard b(1.0, desc(D3DXVECTOR3(0, 0, 0), 1, 1, 0x80FF0000), layer);
        ScreenVertex v[4];
        ASSERT_EQ(b.BuildVertices(v), 4);
        for (const auto& vertex : v)
            EXPECT_EQ(hex(vertex.diffuse), hex(layer == 6 ? 0x80800000 : 0x80FF0000)) << "layer " << layer;
        EXPECT_EQ(v[0].specular, 0u) << "no fog, no specular";
    }

    // The UV rectangle is scaled to the part of a padded texture the picture fills.
    BillboardDesc d = desc(D3DXVECTOR3(0, 0, 0), 1, 1);
    d.uv = D3DXVECTOR4(0.5f, 0, 1, 1);
    CBillboard textured(1.0, d, 0);
    textured.texture = padded_texture(64, 32, 48, 16);
    ScreenVertex v[4];
    ASSERT_EQ(textured.BuildVertices(v), 4);
    const float uv[4][2] = {{0.375f, 0}, {0.75f, 0}, {0.375f, 0.5f}, {0.75f, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[i].u, uv[i][0]) << "corner " << i;
        EXPECT_FLOAT_EQ(v[i].v, uv[i][1]) << "corner " << i;
    }

    // Linear fog from 10 to 30 in the specular alpha, by view depth.
    EffectFogState& fog = GetEffectCamera().fog;
    fog.enabled = 1, fog.mode = D3DFOG_LINEAR, fog.densityOrStart = 10, fog.end = 30;
    const std::pair<float, std::uint32_t> depths[] = {{20, 127}, {5, 255}, {40, 0}};
    for (const auto& [depth, alpha] : depths) {
        CBillboard b(1.0, desc(D3DXVECTOR3(0, 0, depth - 10), 1, 1), 0);
        ASSERT_EQ(b.BuildVertices(v), 4);
        for (const auto& vertex : v)
            EXPECT_EQ(hex(vertex.specular), hex(alpha << 24)) << "at depth " << depth;
    }
}

TEST_F(billboard_test, TheScreenRectangleIsTheCurrentExtentAroundTheAnchor)
{
    BillboardDesc d = desc(D3DXVECTOR3(10, 20, 5), 2, 3);
    d.anchorX = -1, d.anchorY = 0.5f;
    CBillboard b(1.0, d, 0);
    float rect[4];
    b.GetScreenRect(rect);
    EXPECT_FLOAT_EQ(rect[0], 10);
    EXPECT_FLOAT_EQ(rect[1], 24.5f);
    EXPECT_FLOAT_EQ(rect[2], 14);
    EXPECT_FLOAT_EQ(rect[3], 18.5f);
}

TEST_F(billboard_test, AddingWithATextureNameGivesBackTheReferenceHeldBefore)
{
    EXPECT_EQ(AddBillboardWithTexture("glow", nullptr), nullptr);
    D3DTexture* before = padded_texture(4, 4, 4, 4);
    before->AddRef(); // the test's own reference
    auto* b = new CBillboard(1.0, desc(D3DXVECTOR3(0, 0, 0), 1, 1), 3);
    b->texture = before;
    EXPECT_EQ(AddBillboardWithTexture("no_such_picture", b), b);
    EXPECT_TRUE(b->flags & CBillboard::flag_held);
    EXPECT_EQ(b->texture, nullptr) << "a picture that does not load leaves the billboard untextured";
    EXPECT_EQ(before->count, 1) << "the billboard's old reference was released, not lost";
    before->Release();
}

// Billboards end by the hundred a frame: the next one of the same size takes an ended one's
// memory, and one of another size does not.
TEST_F(billboard_test, AnEndedBillboardsMemoryServesTheNextOneOfItsSize)
{
    const auto sixteenths = [](std::size_t size) { return (size + 15) / 16; };
    ASSERT_NE(sixteenths(sizeof(CPrimitive)), sixteenths(sizeof(CBillboard)));
    const bool kept = EffectMemoryKept();
    SetEffectMemoryKept(true);
    const D3DXVECTOR3 up(0, 1, 0);
    auto* first = new CBillboard(1.0, desc(D3DXVECTOR3(0, 0, 0), 1, 1), 3);
    const void* memory = first;
    delete first;
    auto* primitive = new CPrimitive(1.0, desc(D3DXVECTOR3(0, 0, 0), 1, 1), 3, 0, &up);
    EXPECT_NE(static_cast<const void*>(primitive), memory) << "a larger kind in a plain one's memory";
    auto* second = new CBillboard(1.0, desc(D3DXVECTOR3(1, 0, 0), 2, 2), 4);
    EXPECT_EQ(static_cast<const void*>(second), memory) << "a plain billboard after a plain one";
    EXPECT_EQ(second->layer, 4);
    EXPECT_EQ(second->current.halfWidth, 2.0f) << "the new one starts from its own descriptor";
    delete primitive;
    delete second;
    SetEffectMemoryKept(kept);
}
