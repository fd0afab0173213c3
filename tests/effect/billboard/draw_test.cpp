#include "effect/billboard/billboard_fixture.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Effect goldens live in tests/fixtures/effect/, beside the golden folder.
::testing::AssertionResult matches_golden(const std::string& name, const std::vector<std::uint32_t>& pixels, UINT w,
                                          UINT h)
{
    return golden::matches("../../effect/billboard/" + name, pixels, int(w), int(h));
}

DWORD float_bits(float f)
{
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

const ScreenVertex& screen_vertex(const batch_call& call, std::size_t i)
{
    return reinterpret_cast<const ScreenVertex*>(call.vertices.data())[i];
}

class billboard_batches : public billboard_draw_test {
protected:
    void SetUp() override
    {
        billboard_draw_test::SetUp();
        look(D3DXVECTOR3(0, 0, -10), D3DXVECTOR3(0, 0, 0), width, height);
        for (auto*& t : textures)
            ASSERT_EQ(D3D_CreateTexture(4, 4, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, &t), S_OK);
    }
    void TearDown() override
    {
        billboard_draw_test::TearDown();
        for (auto* t : textures)
            if (t) t->Release();
    }

    // A billboard of layer 3 holding its own reference to the texture (null: untextured).
    static CBillboard* add(D3DTexture* texture, float x = 0)
    {
        CBillboard* b = AddBillboard(new CBillboard(5.0, desc(D3DXVECTOR3(x, 0, 0), 0.5f, 0.5f), 3));
        if (texture) texture->AddRef();
        b->texture = texture;
        return b;
    }

    // Gives the textures colours of their own and blends by alpha, so that drawing order shows.
    void blend_coloured_textures()
    {
        textures[0]->ColorFill(nullptr, 0xC0E04020u);
        textures[1]->ColorFill(nullptr, 0x8020C0E0u);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }

    D3DTexture* textures[2] = {};
};

class billboard_pictures : public billboard_draw_test {
protected:
    // "sheet": two by two cells of red, green, blue and yellow, each with a white upper-left
    // corner.
    void write_sheet()
    {
        write_effect_picture("sheet", 16, 16, [](int x, int y) -> std::uint32_t {
            const std::uint32_t cells[4] = {0xFFE03030, 0xFF30E030, 0xFF3030E0, 0xFFE0E030};
            if (x % 8 < 2 && y % 8 < 2) return 0xFFFFFFFF;
            return cells[(y / 8) * 2 + x / 8];
        });
    }
};

} // namespace

TEST_F(billboard_batches, ATextureChangeBreaksTheBatchAndRunsShareOneDraw)
{
    struct order_case {
        const char* name;
        const char* order; // the texture of each billboard in slot order
        std::vector<const char*> batches;
    };
    const order_case cases[] = {
        {"interleaved", "ABAB", {"A", "B", "A", "B"}},
        {"in runs", "AABB", {"AA", "BB"}},
        {"one texture", "AAAA", {"AAAA"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEffects();
        recorded_batches().clear();
        for (const char* t = c.order; *t; ++t)
            add(textures[*t - 'A'], float(t - c.order));
        frame(3);
        const auto& calls = recorded_batches();
        ASSERT_EQ(calls.size(), c.batches.size());
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const UINT quads = UINT(std::strlen(c.batches[i]));
            EXPECT_EQ(calls[i].texture, textures[c.batches[i][0] - 'A']->texture) << "batch " << i;
            EXPECT_EQ(calls[i].vertex_count, 4 * quads) << "batch " << i;
            EXPECT_EQ(calls[i].triangle_count, 2 * quads) << "batch " << i;
            EXPECT_EQ(calls[i].stride, 32u);
            EXPECT_EQ(calls[i].fvf, 452u);
            EXPECT_EQ(std::memcmp(calls[i].indices.data(), QuadIndexTable(), calls[i].indices.size() * 2), 0);
        }
    }
}

TEST_F(billboard_batches, AQuadJoinsAnEarlierBatchOfItsTextureOnlyPastQuadsItDoesNotTouch)
{
    struct join_case {
        const char* name;
        const char* order; // the texture of each billboard in slot order
        float spacing;     // world units between neighbours (a quad is one wide)
        std::vector<const char*> batches;
        std::vector<float> at = {}; // where each one stands instead, when given
    };
    const join_case cases[] = {
        {"apart", "ABAB", 3.0f, {"AA", "BB"}},
        {"touching", "ABAB", 1.0f, {"A", "B", "A", "B"}},
        // The last quad lies between the B batch's two, touching neither.
        {"between a batch's quads", "ABBA", 0.0f, {"AA", "BB"}, {-6.0f, -3.0f, 3.0f, 0.0f}},
        {"on one of a batch's quads", "ABBA", 0.0f, {"A", "BB", "A"}, {-6.0f, -3.0f, 3.0f, 2.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEffects();
        recorded_batches().clear();
        std::vector<D3DTexture*> made;
        for (const char* t = c.order; *t; ++t) {
            const std::size_t i = std::size_t(*t - 'A');
            if (made.size() <= i) made.resize(i + 1, nullptr);
            if (!made[i]) ASSERT_EQ(D3D_CreateTexture(4, 4, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, &made[i]), S_OK);
            const auto k = std::size_t(t - c.order);
            add(made[i], c.at.empty() ? (float(k) - 1.5f) * c.spacing : c.at[k]);
        }
        frame(3);
        const auto& calls = recorded_batches();
        EXPECT_EQ(calls.size(), c.batches.size());
        for (std::size_t i = 0; i < std::min(calls.size(), c.batches.size()); ++i) {
            EXPECT_EQ(calls[i].texture, made[std::size_t(c.batches[i][0] - 'A')]->texture) << "batch " << i;
            EXPECT_EQ(calls[i].vertex_count, 4 * std::strlen(c.batches[i])) << "batch " << i;
        }
        ResetEffects();
        for (D3DTexture* t : made)
            if (t) t->Release();
    }
}

// A world quad is placed on the screen as the device projects it; one reaching behind the eye
// shows where its corners' projections do not, so nothing joins a batch across it.
TEST_F(billboard_batches, AWorldQuadJoinsAnEarlierBatchPastQuadsItDoesNotTouchUnlessOneReachesBehindTheEye)
{
    struct world_case {
        const char* name;
        // The world quad of texture B drawn between two of texture A, far left and far right.
        D3DXVECTOR3 at;
        float halfWidth, halfLength, turn;
        std::vector<const char*> batches;
    };
    // The long edge of the second runs from in front of the eye, left of the right-hand quad,
    // to behind it; what shows of it reaches across the right-hand quad, while its corners
    // project to the left of it.
    const world_case cases[] = {
        {"apart", D3DXVECTOR3(0, 0, 0), 1.5f, 1.5f, 0, {"AA", "B"}},
        {"reaching behind the eye", D3DXVECTOR3(0.897f, 0, -8.976f), 0.1f, 2.06f, -0.24498f, {"A", "B", "A"}},
    };
    const D3DXVECTOR3 up(0, 1, 0);
    const auto add_world = [&](D3DTexture* texture, const D3DXVECTOR3& at, float half_width, float half_length,
                               float turn) {
        BillboardDesc d = desc(at, half_width, half_length);
        d.rotation = turn;
        CBillboard* b = AddBillboard(new CPrimitive(5.0, d, 3, 0, &up));
        texture->AddRef();
        b->texture = texture;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEffects();
        recorded_batches().clear();
        add_world(textures[0], D3DXVECTOR3(-6, 0, 0), 0.5f, 0.5f, 0);
        add_world(textures[1], c.at, c.halfWidth, c.halfLength, c.turn);
        add_world(textures[0], D3DXVECTOR3(6, 0, 0), 0.5f, 0.5f, 0);
        frame(3);
        const auto& calls = recorded_batches();
        ASSERT_EQ(calls.size(), c.batches.size());
        for (std::size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].texture, textures[c.batches[i][0] - 'A']->texture) << "batch " << i;
            EXPECT_EQ(calls[i].vertex_count, 4 * std::strlen(c.batches[i])) << "batch " << i;
            EXPECT_EQ(calls[i].fvf, 450u);
        }
    }
}

TEST_F(billboard_batches, BatchedQuadsShowWhatDrawingThemOneByOneInSlotOrderShows)
{
    blend_coloured_textures();
    // Scattered quads, some overlapping, some apart, a world quad among them.
    const auto place = [](int i) { return D3DXVECTOR3(float((i * 37) % 17) - 8, float((i * 11) % 13) - 6, 0); };
    const int count = 60;
    const auto add_one = [&](int i) {
        if (i == count / 2) {
            const D3DXVECTOR3 up(0, 1, 0);
            AddBillboard(new CPrimitive(5.0, desc(place(i), 1.5f, 1.5f), 3, 0, &up));
            return;
        }
        CBillboard* b = AddBillboard(new CBillboard(5.0, desc(place(i), 1.5f, 1.5f), 3));
        b->texture = textures[(i / 2) % 2];
        b->texture->AddRef();
        b->zEnable = 0;
    };
    look(D3DXVECTOR3(0, 0, -12), D3DXVECTOR3(0, 0, 0), width, height);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    for (int i = 0; i < count; ++i) {
        ResetEffects();
        add_one(i);
        frame(3);
    }
    const auto one_by_one = pixels();
    ResetEffects();
    recorded_batches().clear();
    for (int i = 0; i < count; ++i)
        add_one(i);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    frame(3);
    EXPECT_LT(recorded_batches().size(), std::size_t(count) / 2) << "the quads were hardly batched";
    EXPECT_TRUE(pixels() == one_by_one) << "the batched picture differs";
}

// Blending that adds a term of the source alone shows the same sum in any order, so there the
// quads join their texture's batch whatever they touch; writing depth or blending by the target
// keeps slot order.
TEST_F(billboard_batches, UnderAddingBlendsQuadsJoinTheirTexturesBatchAcrossQuadsTheyTouch)
{
    struct blend_case {
        const char* name;
        DWORD destination, z_write;
        std::size_t batches; // at most, for the scattered quads below
    };
    const blend_case cases[] = {
        {"adding, no depth written", D3DBLEND_ONE, FALSE, 3},
        {"adding, depth written", D3DBLEND_ONE, TRUE, 30},
        {"over the target by alpha", D3DBLEND_INVSRCALPHA, FALSE, 30},
    };
    const auto place = [](int i) { return D3DXVECTOR3(float((i * 37) % 17) - 8, float((i * 11) % 13) - 6, 0); };
    const int count = 60;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        blend_coloured_textures();
        device->SetRenderState(D3DRS_DESTBLEND, c.destination);
        device->SetRenderState(D3DRS_ZWRITEENABLE, c.z_write);
        const auto add_one = [&](int i) {
            if (i == count / 2) {
                const D3DXVECTOR3 up(0, 1, 0);
                AddBillboard(new CPrimitive(5.0, desc(place(i), 1.5f, 1.5f), 3, 0, &up));
                return;
            }
            CBillboard* b = AddBillboard(new CBillboard(5.0, desc(place(i), 1.5f, 1.5f), 3));
            b->texture = textures[(i / 2) % 2];
            b->texture->AddRef();
            b->zEnable = 0;
        };
        look(D3DXVECTOR3(0, 0, -12), D3DXVECTOR3(0, 0, 0), width, height);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        for (int i = 0; i < count; ++i) {
            ResetEffects();
            add_one(i);
            frame(3);
        }
        const auto one_by_one = pixels();
        ResetEffects();
        recorded_batches().clear();
        for (int i = 0; i < count; ++i)
            add_one(i);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        frame(3);
        EXPECT_LE(recorded_batches().size(), c.batches) << "drawn in " << recorded_batches().size() << " batches";
        if (c.batches > 3) EXPECT_GT(recorded_batches().size(), std::size_t(3)) << "touching quads left slot order";
        EXPECT_TRUE(pixels() == one_by_one) << "the batched picture differs";
        ResetEffects();
    }
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

TEST_F(billboard_batches, The257thQuadStartsASecondBatch)
{
    for (int i = 0; i < 257; ++i)
        add(textures[0], float(i % 7) - 3);
    frame(3);
    const auto& calls = recorded_batches();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].vertex_count, 1024u);
    EXPECT_EQ(calls[0].triangle_count, 512u);
    EXPECT_EQ(calls[1].vertex_count, 4u);
    EXPECT_EQ(calls[1].triangle_count, 2u);
}

TEST_F(billboard_batches, DepthFlagAndVertexFormatBreakBatchesAndTheDrawPutsItsStatesBack)
{
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
    add(nullptr, -2);
    add(nullptr, -1)->zEnable = 0;
    add(nullptr, 0)->zEnable = 0;
    const D3DXVECTOR3 up(0, 1, 0);
    AddBillboard(new CPrimitive(5.0, desc(D3DXVECTOR3(1, 0, 0), 0.5f, 0.5f), 3, 0, &up));
    add(nullptr, 2);
    frame(3);
    const auto& calls = recorded_batches();
    ASSERT_EQ(calls.size(), 4u);
    const struct {
        UINT vertices, stride;
        DWORD fvf, z;
    } expected[] = {{4, 32, 452, 1}, {8, 32, 452, 0}, {4, 28, 450, 1}, {4, 32, 452, 1}};
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].vertex_count, expected[i].vertices) << "batch " << i;
        EXPECT_EQ(calls[i].stride, expected[i].stride) << "batch " << i;
        EXPECT_EQ(calls[i].fvf, expected[i].fvf) << "batch " << i;
        EXPECT_EQ(calls[i].z_enable, expected[i].z) << "batch " << i;
    }
    DWORD value = 0;
    device->GetRenderState(D3DRS_ZENABLE, &value);
    EXPECT_EQ(value, DWORD(TRUE));
    device->GetRenderState(D3DRS_LIGHTING, &value);
    EXPECT_EQ(value, DWORD(TRUE));
    device->GetSamplerState(0, D3DSAMP_ADDRESSU, &value);
    EXPECT_EQ(value, DWORD(D3DTADDRESS_CLAMP));
    device->GetSamplerState(0, D3DSAMP_ADDRESSV, &value);
    EXPECT_EQ(value, DWORD(D3DTADDRESS_MIRROR));
}

TEST_F(billboard_batches, WaitingHiddenAndEndedBillboardsAreNotDrawnButFrozenOnesAre)
{
    add(nullptr, -3)->age = -0.5;
    add(nullptr, -2)->drawGroups = 2;
    AddBillboard(new CBillboard(0.0, desc(D3DXVECTOR3(-1, 0, 0), 0.5f, 0.5f), 3));
    CBillboard* frozen = add(nullptr, 1);
    frozen->updateGroups = 2;
    EffectUpdateMask = 0xFFFFFFFDu;
    UpdateEffects(0);
    UpdateEffects(0.1);
    // Added after the update: the draw animates it first (its colour channel runs).
    CBillboard* late = add(nullptr, 3);
    late->colorChannel.Set(&set4, nullptr, D3DXVECTOR4(1, 0, 0, 1));
    DrawEffectLayer(3, 1);
    const auto& calls = recorded_batches();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].vertex_count, 8u);
    EXPECT_EQ(frozen->age, 0.0);
    // The late one took the slot the ended one freed, before the frozen one; their left
    // edges lie at (x / 10 + 1) x 48 - 2.4 pixels.
    EXPECT_NEAR(screen_vertex(calls[0], 0).x, 62.4f - 2.4f, 1e-3f);
    EXPECT_EQ(screen_vertex(calls[0], 0).diffuse, 0xFFFF0000u);
    EXPECT_NEAR(screen_vertex(calls[0], 4).x, 52.8f - 2.4f, 1e-3f);
    EXPECT_TRUE(late->flags & CBillboard::flag_animated);
}

TEST_F(billboard_batches, DrawingFromTheLayersBufferShowsWhatDrawingFromUserMemoryShows)
{
    blend_coloured_textures();
    const auto picture = [&] {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        DrawEffectLayer(3, 0xFFFFFFFFu);
        return pixels();
    };
    // A growing layer remakes its buffer; a shrinking one draws a part of it; full batches of
    // one state (700 quads of one texture) are drawn from it as one run.
    struct layer_case_t {
        int count;
        bool one_state;
    };
    for (const layer_case_t c : {layer_case_t{3, false}, {300, false}, {5, false}, {700, true}}) {
        SCOPED_TRACE(std::to_string(c.count) + " billboards");
        ResetEffects();
        for (int i = 0; i < c.count; ++i) {
            CBillboard* b = add(textures[c.one_state ? 0 : (i / 3) % 2], float(i % 9) - 4 + float(i) * 0.01f);
            b->zEnable = !c.one_state && i % 4 == 0;
        }
        const D3DXVECTOR3 up(0, 1, 0);
        AddBillboard(new CPrimitive(5.0, desc(D3DXVECTOR3(1, 1, 0), 0.5f, 0.5f), 3, 0, &up));
        UpdateEffects(0);
        set_batch_drawer(&batch_recorder);
        const auto from_user_memory = picture();
        ASSERT_NE(std::count(from_user_memory.begin(), from_user_memory.end(), 0xFF000000u),
                  std::ptrdiff_t(from_user_memory.size()))
            << "nothing was drawn";
        set_batch_drawer(nullptr);
        const auto from_buffer = picture();
        EXPECT_TRUE(from_buffer == from_user_memory) << "the pictures differ";
        IDirect3DVertexBuffer9* stream = nullptr;
        UINT offset = 0, stride = 0;
        device->GetStreamSource(0, &stream, &offset, &stride);
        EXPECT_EQ(stream, nullptr) << "the layer's buffer is left as the stream source";
        if (stream) stream->Release();
    }
}

TEST_F(billboard_pictures, FoggedBillboardsFadeIntoTheFogColourWithDepth)
{
    write_effect_picture("disc", 16, 16, [](int x, int y) -> std::uint32_t {
        const int dx = 2 * x - 15, dy = 2 * y - 15;
        if (dx * dx + dy * dy > 14 * 14) return 0x00000000;
        return ((x / 4 + y / 4) & 1) ? 0xFFFFD020 : 0xFFE02010;
    });
    look(D3DXVECTOR3(0, 0, -10), D3DXVECTOR3(0, 0, 0), width, height);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Vertex fog (range fog on): the device takes the factor from the specular alpha.
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRS_FOGSTART, float_bits(10));
    device->SetRenderState(D3DRS_FOGEND, float_bits(30));
    device->SetRenderState(D3DRS_FOGCOLOR, 0xFF3060C0);
    // View depths 5, 20 and 40, placed and sized to show alike: unfogged, half and all fog.
    const struct {
        float depth, screen_x;
    } discs[] = {{5, 18}, {20, 48}, {40, 78}};
    for (const auto& d : discs) {
        const float x = (d.screen_x / 48 - 1) * d.depth;
        BillboardDesc bd = desc(D3DXVECTOR3(x, 0, d.depth - 10), d.depth / 5, d.depth / 5);
        ASSERT_NE(AddBillboardWithTexture("disc", new CBillboard(5.0, bd, 3)), nullptr);
    }
    frame(3);
    ASSERT_EQ(recorded_batches().size(), 1u) << "one texture, one batch";
    const auto& call = recorded_batches()[0];
    EXPECT_EQ(screen_vertex(call, 0).specular, 0xFF000000u);
    EXPECT_EQ(screen_vertex(call, 4).specular, 0x7F000000u);
    EXPECT_EQ(screen_vertex(call, 8).specular, 0x00000000u);
    EXPECT_TRUE(matches_golden("fogged_billboards", pixels(), width, height));
}

TEST_F(billboard_pictures, WorldQuadsLieOnTheGroundOrStandTowardTheCamera)
{
    write_effect_picture("checker", 16, 16,
                         [](int x, int y) -> std::uint32_t { return ((x / 4 + y / 4) & 1) ? 0xFFF0F0F0 : 0xFF2080E0; });
    write_sheet();
    look(D3DXVECTOR3(0, 3, -4), D3DXVECTOR3(0, 0, 0), width, height);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF101010, 1.0f, 0);
    const D3DXVECTOR3 up(0, 1, 0);
    AddBillboardWithTexture("checker", new CPrimitive(5.0, desc(D3DXVECTOR3(0, 0, 0.5f), 1.5f, 1.5f), 3, 0, &up));
    auto* standing = new CPrimitive(5.0, desc(D3DXVECTOR3(2.6f, 1, 0.5f), 0.8f, 1), 3, 0, &up);
    standing->faceCamera = 1;
    AddBillboardWithTexture("checker", standing);
    auto* cell = new CPRSprite(5.0, desc(D3DXVECTOR3(-2.6f, 0, 0), 0.8f, 0.8f), 3, 0, &up);
    cell->sheet.mode = 2, cell->sheet.cycle = 1.0, cell->sheet.cellWidth = 0.5f, cell->sheet.cellHeight = 0.5f;
    cell->sheet.columns = 2, cell->sheet.rows = 2, cell->sheet.frameCount = 4, cell->sheet.curve = EaseLinear;
    AddBillboardWithTexture("sheet", cell)->age = 0.5; // frame 2: the blue cell, lower-left
    frame(3);
    EXPECT_EQ(recorded_batches().size(), 2u) << "the checker quads share a batch";
    EXPECT_TRUE(matches_golden("world_quads", pixels(), width, height));
}

TEST_F(billboard_pictures, ScreenKindsShowTheirCellShardAndPlane)
{
    write_sheet();
    look(D3DXVECTOR3(0, 0, -10), D3DXVECTOR3(0, 0, 0), width, height);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF101010, 1.0f, 0);

    // The yellow cell (frame 3) of the sheet, turned a quarter clockwise.
    BillboardDesc sprite_desc = desc(D3DXVECTOR3(-2, 2, 0), 1.5f, 1.5f);
    sprite_desc.rotation = D3DX_PI / 2;
    auto* sprite = new CBBSprite(5.0, sprite_desc, 3);
    sprite->sheet.mode = 2, sprite->sheet.cycle = 1.0, sprite->sheet.cellWidth = 0.5f, sprite->sheet.cellHeight = 0.5f;
    sprite->sheet.columns = 2, sprite->sheet.frameCount = 4, sprite->sheet.curve = EaseLinear;
    AddBillboardWithTexture("sheet", sprite)->age = 0.9;

    // A shard of three colours, one of them half transparent over the clear colour.
    auto* shard = new CTriangle(5.0, desc(D3DXVECTOR3(2, 2, 0), 1, 1, 0xFFFFFFFF), 3);
    shard->vertices[0] = D3DXVECTOR3(-1.5f, 1.5f, 0), shard->vertices[1] = D3DXVECTOR3(1.5f, 0.5f, 0);
    shard->vertices[2] = D3DXVECTOR3(-0.5f, -1.5f, 0);
    shard->colors[0] = 0xFFFF0000, shard->colors[1] = 0xFF00FF00, shard->colors[2] = 0x800000FF;
    AddBillboard(shard);

    // A plane in pixels, anchored on its upper-left corner and turned a little.
    BillboardDesc plane_desc = desc(D3DXVECTOR3(30, 62, 0), 14, 8, 0xFFFFFFFF);
    plane_desc.anchorX = -1, plane_desc.anchorY = -1, plane_desc.rotation = 0.3f;
    AddBillboardWithTexture("sheet", new C2DPlane(5.0, plane_desc, 3))->zEnable = 0;

    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    frame(3);
    EXPECT_EQ(recorded_batches().size(), 3u);

    // Drawn alone (slot 2): a shard as a list of one triangle, a world quad as a strip.
    SetupEffectCamera();
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    CTriangle alone(1.0, desc(D3DXVECTOR3(3, -3, 0), 1, 1, 0xFFFFFFFF), 3);
    alone.vertices[0] = D3DXVECTOR3(-1, 0.5f, 0), alone.vertices[1] = D3DXVECTOR3(1, 0.5f, 0);
    alone.vertices[2] = D3DXVECTOR3(0, -1, 0);
    alone.colors[0] = alone.colors[1] = alone.colors[2] = 0xFFFF8000;
    EXPECT_TRUE(alone.Draw());
    const D3DXVECTOR3 facing(0, 0, -1);
    CPrimitive upright(1.0, desc(D3DXVECTOR3(-3, -3, 0), 1, 0.5f, 0xFF80FFFF), 3, 1, &facing);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_WORLD, &identity);
    EXPECT_TRUE(upright.Draw());
    EXPECT_TRUE(matches_golden("screen_kinds", pixels(), width, height));
}
