#include "effect/billboard/billboard_fixture.h"

namespace {

void expect_point(const WorldVertex& v, const D3DXVECTOR3& expected, const char* corner)
{
    EXPECT_NEAR(v.x, expected.x, 1e-5f) << corner;
    EXPECT_NEAR(v.y, expected.y, 1e-5f) << corner;
    EXPECT_NEAR(v.z, expected.z, 1e-5f) << corner;
}

using billboard_kinds = billboard_test;

} // namespace

TEST(SpriteSheetCells, FramesFollowTheEasedAgeAndTheModeAfterTheCycle)
{
    struct cell_case {
        const char* name;
        int mode;
        EaseCurve curve;
        double age;
        int frame;
    };
    // Four frames in one row, one cycle per second.
    const cell_case cases[] = {
        {"start", 2, EaseLinear, 0.0, 0},
        {"a fifth of the way", 2, EaseLinear, 0.2, 1},
        {"just before 0.6", 2, EaseLinear, 0.59, 2},
        {"the last frame from 0.6 on", 2, EaseLinear, 0.61, 3},
        {"end of the cycle", 2, EaseLinear, 1.0, 3},
        {"mode 2 holds the last frame", 2, EaseLinear, 1.5, 3},
        {"mode 1 loops through frac(t) x 3.5", 1, EaseLinear, 1.5, 1},
        {"mode 1 late in the loop", 1, EaseLinear, 1.9, 3},
        {"other modes go back to the first frame", 0, EaseLinear, 1.5, 0},
        {"no curve is linear", 2, nullptr, 0.45, 2},
        {"the curve eases the age", 2, EaseSquare, 0.5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteSheet sheet;
        sheet.mode = c.mode;
        sheet.cycle = 1.0;
        sheet.cellWidth = 0.25f, sheet.cellHeight = 1.0f;
        sheet.columns = 4, sheet.rows = 1;
        sheet.frameCount = 4;
        sheet.curve = c.curve;
        const D3DXVECTOR4 cell = sheet.CellRect(c.age);
        EXPECT_FLOAT_EQ(cell.x, 0.25f * float(c.frame));
        EXPECT_FLOAT_EQ(cell.z, 0.25f * float(c.frame + 1));
        EXPECT_FLOAT_EQ(cell.w, 1.0f);
    }

    // Rows wrap by the column count; the first frame shifts the whole sequence.
    SpriteSheet grid;
    grid.mode = 2, grid.cycle = 1.0, grid.cellWidth = 0.5f, grid.cellHeight = 0.5f, grid.columns = 2;
    grid.frameCount = 3, grid.firstFrame = 1, grid.curve = EaseLinear;
    const D3DXVECTOR4 last = grid.CellRect(2.0);
    EXPECT_FLOAT_EQ(last.x, 0.5f);
    EXPECT_FLOAT_EQ(last.y, 0.5f);
    // A sheet whose columns were never set and a zero cycle still pick a cell.
    grid.columns = 0, grid.cycle = 0;
    const D3DXVECTOR4 odd = grid.CellRect(0.0);
    EXPECT_FLOAT_EQ(odd.y, 0.0f);
}

TEST_F(billboard_kinds, SpriteKindsFrameTheCellInTheirOwnUvRectangle)
{
    BillboardDesc d = desc(D3DXVECTOR3(0, 0, 0), 1, 1);
    // The sheet (two by two) fills the upper-left quarter of the texture.
    d.uv = D3DXVECTOR4(0, 0, 0.5f, 0.5f);
    CBBSprite screen(2.0, d, 0);
    const D3DXVECTOR3 up(0, 1, 0);
    CPRSprite world(2.0, d, 0, 0, &up);
    for (SpriteSheet* sheet : {&screen.sheet, &world.sheet}) {
        sheet->mode = 2, sheet->cycle = 1.0, sheet->cellWidth = 0.5f, sheet->cellHeight = 0.5f;
        sheet->columns = 2, sheet->rows = 2, sheet->frameCount = 4, sheet->curve = EaseLinear;
    }
    for (CBillboard* b : {static_cast<CBillboard*>(&screen), static_cast<CBillboard*>(&world)}) {
        b->age = 0.7; // frame 3: column 1, row 1
        ASSERT_TRUE(b->Animate(0));
        EXPECT_FLOAT_EQ(b->current.uv.x, 0.25f);
        EXPECT_FLOAT_EQ(b->current.uv.y, 0.25f);
        EXPECT_FLOAT_EQ(b->current.uv.z, 0.5f);
        EXPECT_FLOAT_EQ(b->current.uv.w, 0.5f);
        ASSERT_TRUE(b->Animate(0)) << "the cell is taken anew from the billboard's own rectangle each time";
        EXPECT_FLOAT_EQ(b->current.uv.x, 0.25f);
        b->age = 2.0;
        EXPECT_FALSE(b->Animate(0));
    }
}

TEST_F(billboard_kinds, AfterImagesAreFrozenCopiesAtMostOneAFrame)
{
    auto* source = new CBBAfter(1.0, desc(D3DXVECTOR3(0, 0, 0), 1, 1), 3);
    EXPECT_EQ(source->afterImageInterval, double(0.1f));
    EXPECT_EQ(source->afterImageDuration, 1.0);
    AddBillboard(source);
    source->afterImageDuration = 2.0;
    source->texture = padded_texture(16, 16, 16, 16);
    source->positionChannel.Set(&move3, nullptr, D3DXVECTOR3(1, 0, 0));
    CVertexMgr* manager = GetVertexManager(3);
    update(0);
    // Frames of 1/32 s: the tenths are crossed at ages 0.125, 0.21875 and 0.3125.
    std::vector<float> spawned_at;
    for (int frame = 1; frame <= 10; ++frame) {
        const std::uint32_t before = manager->HeldCount();
        update(1.0 / 32);
        if (manager->HeldCount() > before) spawned_at.push_back(float(source->age));
    }
    ASSERT_EQ(spawned_at, (std::vector<float>{0.125f, 0.21875f, 0.3125f}));
    EXPECT_EQ(source->texture->count, 4) << "each copy holds its own texture reference";

    const CBillboard* copy = manager->slots[1];
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(dynamic_cast<const CBBAfter*>(copy), nullptr) << "a copy is a plain billboard";
    EXPECT_EQ(copy->duration, 2.0);
    EXPECT_EQ(copy->continueBits, 0u);
    EXPECT_FLOAT_EQ(copy->current.position.x, 0.125f) << "it stays where the source was when it was made";
    EXPECT_NEAR(copy->age, 0.3125 - 0.125, 1e-9);

    // A frame crossing several tenths makes one copy.
    const std::uint32_t before = manager->HeldCount();
    update(0.35);
    EXPECT_EQ(manager->HeldCount(), before + 1);
}

TEST_F(billboard_kinds, WorldQuadsLieFlatTurnAboutOrOntoTheirAxisOrFaceTheCamera)
{
    struct world_case {
        const char* name;
        D3DXVECTOR3 axis;
        std::uint8_t align, face;
        float rotation;
        D3DXVECTOR3 eye;
        D3DXVECTOR3 corners[4]; // upper-left, upper-right, lower-left, lower-right, around (1, 2, 3)
    };
    // Half extents 2 × 1.
    const world_case cases[] = {
        {"flat in X-Z", {0, 1, 0}, 0, 0, 0, {0, 0, -10}, {{-1, 2, 4}, {3, 2, 4}, {-1, 2, 2}, {3, 2, 2}}},
        {"a quarter turn about the vertical",
         {0, 1, 0},
         0,
         0,
         D3DX_PI / 2,
         {0, 0, -10},
         {{2, 2, 5}, {2, 2, 1}, {0, 2, 5}, {0, 2, 1}}},
        {"its normal turned onto -Z stands facing -Z",
         {0, 0, -1},
         1,
         0,
         0,
         {0, 0, -10},
         {{-1, 3, 3}, {3, 3, 3}, {-1, 1, 3}, {3, 1, 3}}},
        {"facing an eye on +X about the vertical",
         {0, 1, 0},
         0,
         1,
         0,
         {10, 2, 3},
         {{1, 3, 1}, {1, 3, 5}, {1, 1, 1}, {1, 1, 5}}},
        {"facing an eye on -Z about the vertical",
         {0, 1, 0},
         0,
         1,
         0.7f,
         {1, 2, -10},
         {{-1, 3, 3}, {3, 3, 3}, {-1, 1, 3}, {3, 1, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        look(c.eye, D3DXVECTOR3(1, 2, 3), 200, 200);
        BillboardDesc d = desc(D3DXVECTOR3(1, 2, 3), 2, 1, 0x80FF0000);
        d.rotation = c.rotation;
        CPrimitive quad(1.0, d, 6, c.align, &c.axis);
        quad.faceCamera = c.face;
        EXPECT_EQ(quad.GetFVF(), 450u);
        EXPECT_EQ(quad.GetStride(), 28u);
        WorldVertex v[4];
        ASSERT_EQ(quad.BuildVertices(v), 4);
        const char* names[4] = {"upper-left", "upper-right", "lower-left", "lower-right"};
        for (int i = 0; i < 4; ++i) {
            expect_point(v[i], c.corners[i], names[i]);
            EXPECT_EQ(hex(v[i].diffuse), hex(0x80800000)) << "premultiplied on layer 6";
            EXPECT_EQ(v[i].specular, 0u);
        }
        EXPECT_EQ(v[0].u, 0.0f);
        EXPECT_EQ(v[3].v, 1.0f);
    }
}

TEST_F(billboard_kinds, ATriangleProjectsItsOwnVerticesAndRepeatsTheThird)
{
    look(D3DXVECTOR3(0, 0, -10), D3DXVECTOR3(0, 0, 0), 200, 200);
    EffectFogState& fog = GetEffectCamera().fog;
    fog.enabled = 1, fog.mode = D3DFOG_LINEAR, fog.densityOrStart = 10, fog.end = 30;
    BillboardDesc d = desc(D3DXVECTOR3(0, 0, 0), 1, 1, 0x80FFFFFF);
    d.uv = D3DXVECTOR4(0.5f, 0.25f, 1, 1);
    for (int layer : {0, 6}) {
        SCOPED_TRACE(layer == 6 ? "premultiplied layer" : "plain layer");
        CTriangle shard(1.0, d, layer);
        // The first vertex twice as far away lands on the same pixel as (-1, 1, 0) would.
        shard.vertices[0] = D3DXVECTOR3(-2, 2, 10), shard.vertices[1] = D3DXVECTOR3(1, 1, 0);
        shard.vertices[2] = D3DXVECTOR3(0, -1, 0);
        shard.uvs[1] = D3DXVECTOR2(0.25f, 0), shard.uvs[2] = D3DXVECTOR2(0, 0.5f);
        shard.colors[0] = 0x80FF0000, shard.colors[1] = 0xFF00FF00, shard.colors[2] = 0x400000FF;
        ScreenVertex v[4];
        ASSERT_EQ(shard.BuildVertices(v), 4);
        const float xy[3][2] = {{90, 90}, {110, 90}, {100, 110}};
        const std::uint32_t plain[3] = {0x40FF0000, 0x8000FF00, 0x200000FF};
        const std::uint32_t premultiplied[3] = {0x40400000, 0x80008000, 0x20000020};
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(v[k].x, xy[k][0], 1e-3f) << "vertex " << k;
            EXPECT_NEAR(v[k].y, xy[k][1], 1e-3f) << "vertex " << k;
            EXPECT_EQ(hex(v[k].diffuse), hex(layer == 6 ? premultiplied[k] : plain[k])) << "vertex " << k;
        }
        EXPECT_FLOAT_EQ(v[0].rhw, 0.05f);
        EXPECT_EQ(hex(v[0].specular), hex(0x7F000000)) << "fog by each vertex's own depth";
        EXPECT_EQ(hex(v[1].specular), hex(0xFF000000));
        EXPECT_FLOAT_EQ(v[1].u, 0.75f);
        EXPECT_FLOAT_EQ(v[2].v, 0.75f);
        EXPECT_EQ(std::memcmp(&v[3], &v[2], sizeof v[2]), 0) << "the fourth vertex repeats the third";

        shard.vertices[2] = D3DXVECTOR3(0, -1, -20);
        EXPECT_EQ(shard.BuildVertices(v), 0) << "one vertex behind the camera hides the shard";
    }
}

TEST_F(billboard_kinds, APlaneIsPlacedInPixelsOrAtAProjectedPoint)
{
    look(D3DXVECTOR3(3, 4, -7), D3DXVECTOR3(0, 0, 0), 1280, 720);
    GetEffectCamera().fog.enabled = 1;
    GetEffectCamera().fog.mode = D3DFOG_LINEAR;
    C2DPlane plane(1.0, desc(D3DXVECTOR3(640, 360, 0.5f), 100, 50), 0);
    ScreenVertex v[4];
    ASSERT_EQ(plane.BuildVertices(v), 4);
    const float corners[4][2] = {{540, 310}, {740, 310}, {540, 410}, {740, 410}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, corners[i][0]);
        EXPECT_FLOAT_EQ(v[i].y, corners[i][1]);
        EXPECT_EQ(v[i].z, 0.5f);
        EXPECT_EQ(v[i].rhw, 1.0f);
        EXPECT_EQ(v[i].specular, 0u) << "planes are never fogged";
    }

    look(D3DXVECTOR3(0, 0, -10), D3DXVECTOR3(0, 0, 0), 200, 200);
    C2DPlane anchored(1.0, desc(D3DXVECTOR3(1, 0, 0), 10, 5), 0);
    anchored.projectFrom3D = 1;
    ASSERT_EQ(anchored.BuildVertices(v), 4);
    EXPECT_FLOAT_EQ(v[0].x, 100);
    EXPECT_FLOAT_EQ(v[0].y, 95);
    EXPECT_FLOAT_EQ(v[3].x, 120) << "pixel extents do not shrink with distance";
    EXPECT_FLOAT_EQ(v[3].y, 105);
    EXPECT_EQ(v[3].rhw, 1.0f);
    anchored.current.position.z = -20;
    EXPECT_EQ(anchored.BuildVertices(v), 0);
}
