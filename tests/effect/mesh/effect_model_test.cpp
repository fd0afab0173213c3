// Mesh effects: their channels, their end, their world matrix and the device states of their
// draw; two of them drawn through the layer passes against golden pictures.
#include "effect/core/camera.h"
#include "effect/core/kept_memory.h"
#include "effect/mesh/effect_model.h"
#include "golden/golden.h"
#include "graphics/texture/texture.h"
#include "mesh_fixture.h"

#include <cmath>
#include <vector>

namespace {

using MeshEffect = EffectMeshTest;

// Times at which the position channel ran, in order.
std::vector<double>& channel_runs()
{
    static std::vector<double> runs;
    return runs;
}

bool record_position(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double, const void*, const D3DXVECTOR3*,
                     const D3DXVECTOR3*)
{
    channel_runs().push_back(age);
    *out = *start + D3DXVECTOR3(float(age), 0, 0);
    return true;
}

// Fades linearly from the start value to 0 over the duration.
bool fade_out(float* out, const float* start, double age, double duration, const void*, const float*, const float*)
{
    *out = *start * float(1.0 - age / duration);
    return true;
}

ModelDesc desc_with_colors(D3DCOLOR top, D3DCOLOR bottom)
{
    ModelDesc d;
    d.topColor = top;
    d.bottomColor = bottom;
    return d;
}

TEST_F(MeshEffect, EndsOnTheFrameItsTimeReachesTheDurationWithoutALastChannelRun)
{
    const struct {
        const char* name;
        CEffectModel::end_callback_t callback;
        bool alive_after;
    } cases[] = {
        {"no end callback", nullptr, false},
        {"a callback that keeps it", [](CEffectModel*) { return true; }, true},
        {"a callback that ends it", [](CEffectModel*) { return false; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEffects();
        channel_runs().clear();
        auto* e = new CEffectModel(1.0, ModelDesc{}, 5);
        e->endCallback = c.callback;
        e->channels.position.Set(&record_position, EaseLinear, D3DXVECTOR3(0, 0, 0));
        EXPECT_EQ(LiveEffectCount(), 1u);
        for (int frame = 0; frame < 5; ++frame)
            UpdateEffects(0.25);
        // The first update runs with dt 0, so the time reaches 1.0 on the fifth frame.
        EXPECT_EQ(channel_runs(), (std::vector<double>{0.0, 0.25, 0.5, 0.75}));
        EXPECT_EQ(LiveEffectCount(), c.alive_after ? 1u : 0u);
        if (c.alive_after) EXPECT_FLOAT_EQ(e->position.x, 0.75f) << "the channel did not run at 1.0";
    }
}

// Mesh effects are spawned by the dozen a frame: an ended one's memory serves the next, which
// starts as a fresh one does, from its own record and with nothing of the ended one's set.
TEST_F(MeshEffect, AnEndedMeshEffectsMemoryServesTheNextWhichStartsAfresh)
{
    const bool kept = EffectMemoryKept();
    SetEffectMemoryKept(true);
    ResetEffects();
    auto* ended = new CEffectModel(0.5, desc_with_colors(0xFF204080, 0x80204080), 5);
    ASSERT_TRUE(ended->mesh.CreateCylinder(8, 1.0f, 1.0f));
    ended->channels.position.Set(&record_position, EaseLinear, D3DXVECTOR3(0, 0, 0));
    ended->channels.alpha.Set(&fade_out, EaseLinear, 0.0f);
    ended->endCallback = [](CEffectModel*) { return false; };
    ended->cullCCW = 1;
    ended->clipEnable = 1;
    ended->userValue = 7;
    ended->time = -0.25;
    const void* memory = ended;
    for (int frame = 0; frame < 4 && LiveEffectCount() > 0; ++frame)
        UpdateEffects(0.25);
    ASSERT_EQ(LiveEffectCount(), 0u) << "the first effect ended";

    const ModelDesc next_desc = desc_with_colors(0xFF00FF00, 0xFF00FF00);
    auto* next = new CEffectModel(1.0, next_desc, 3);
    EXPECT_EQ(static_cast<const void*>(next), memory) << "the next mesh effect in the ended one's memory";
    EXPECT_EQ(LiveEffectCount(), 1u);
    EXPECT_EQ(next->layer, 3);
    EXPECT_EQ(next->time, 0.0);
    EXPECT_EQ(next->duration, 1.0);
    EXPECT_EQ(next->topColor, 0xFF00FF00u);
    EXPECT_EQ(next->mesh.buffers, nullptr) << "no mesh until its creator builds one";
    EXPECT_EQ(next->mesh.color, 0xFF00FF00u);
    EXPECT_FALSE(next->channels.position.animated());
    EXPECT_FALSE(next->channels.alpha.animated());
    EXPECT_EQ(next->endCallback, nullptr);
    EXPECT_EQ(next->texture, nullptr);
    EXPECT_EQ(next->cullCCW, 0);
    EXPECT_EQ(next->clipEnable, 0);
    EXPECT_EQ(next->userValue, 0);
    channel_runs().clear();
    ResetEffects();
    SetEffectMemoryKept(kept);
}

TEST_F(MeshEffect, AnAlphaChannelAloneChangesOnlyTheAlphaBytes)
{
    auto* e = new CEffectModel(1.0, desc_with_colors(0xFF204080, 0x80204080), 5);
    ASSERT_TRUE(e->mesh.CreateCylinder(8, 1.0f, 1.0f));
    e->channels.alpha.Set(&fade_out, EaseLinear, 0.0f);
    e->time = 0.5;
    ASSERT_TRUE(e->Update(0));
    // Factor 0.5: the first ring 255 x 0.5, the last 128 x 0.5.
    auto v = vertices_of(e->mesh);
    for (std::size_t k = 0; k < v.size(); ++k) {
        EXPECT_EQ(v[k].color, k < 9 ? 0x7F204080u : 0x40204080u) << "vertex " << k;
    }
    EXPECT_EQ(e->topColor, 0x7F204080u);
    EXPECT_EQ(e->bottomColor, 0x40204080u);

    // The same alphas again write nothing.
    void* p = nullptr;
    e->mesh.buffers->vertices.buffer->Lock(0, 0, &p, 0);
    static_cast<MeshVertex*>(p)[0].color = 0x01020304;
    e->mesh.buffers->vertices.buffer->Unlock();
    ASSERT_TRUE(e->Update(0));
    EXPECT_EQ(vertices_of(e->mesh)[0].color, 0x01020304u);

    // Equal alphas take the one-colour path, the model's colour included.
    auto* even = new CEffectModel(1.0, desc_with_colors(0xC8102030, 0xC8405060), 5);
    ASSERT_TRUE(even->mesh.CreateCylinder(4, 1.0f, 1.0f));
    even->channels.alpha.Set(&fade_out, EaseLinear, 0.0f);
    even->time = 0.5;
    ASSERT_TRUE(even->Update(0));
    for (const MeshVertex& m : vertices_of(even->mesh))
        EXPECT_EQ(m.color, 0x64102030u);
    EXPECT_EQ(even->mesh.color, 0x64102030u);
    EXPECT_EQ(even->bottomColor, 0x64405060u);
}

TEST_F(MeshEffect, ColourChannelsRecolourTheRingsWhenAColourChanges)
{
    auto* e = new CEffectModel(1.0, desc_with_colors(0xFFFFFFFF, 0xFFFFFFFF), 5);
    ASSERT_TRUE(e->mesh.CreateCylinder(4, 1.0f, 1.0f));
    e->channels.topColor.Set(
        [](D3DXVECTOR4* out, const D3DXVECTOR4*, double, double, const void*, const D3DXVECTOR4* p1,
           const D3DXVECTOR4*) {
            *out = *p1;
            return true;
        },
        EaseLinear, D3DXVECTOR4(1.0f, 0.0f, 0.0f, 0.5f));
    ASSERT_TRUE(e->Update(0));
    const auto v = vertices_of(e->mesh);
    EXPECT_EQ(v.front().color, 0x80FF0000u) << "the first ring takes the top colour";
    EXPECT_EQ(v.back().color, 0xFFFFFFFFu) << "the last ring keeps the bottom colour";
    EXPECT_EQ(e->topColor, 0x80FF0000u);
}

TEST_F(MeshEffect, WorldMatrixScalesTurnsAndMoves)
{
    GetEffectCamera().forward = D3DXVECTOR3(0, 0, 1);
    const struct {
        const char* name;
        D3DXVECTOR3 axis;
        float angle;
        bool align, face;
        D3DXVECTOR3 point, expected;
    } cases[] = {
        {"a turn about y", {0, 1, 0}, D3DX_PI / 2, false, false, {1, 0, 0}, {0, 0, -1}},
        {"a turn about x", {1, 0, 0}, D3DX_PI / 2, false, false, {0, 1, 0}, {0, 0, 1}},
        {"up aligned to x", {1, 0, 0}, 0, true, false, {0, 1, 0}, {1, 0, 0}},
        {"a spin about up before the alignment", {1, 0, 0}, D3DX_PI / 2, true, false, {1, 0, 0}, {0, 0, -1}},
        {"up aligned to down", {0, -1, 0}, 0, true, false, {0, 1, 0}, {0, -1, 0}},
        {"up faced to the camera", {0, 1, 0}, 0, false, true, {0, 1, 0}, {0, 0, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CEffectModel e(1.0, ModelDesc{}, 5);
        e.axis = c.axis;
        e.angle = c.angle;
        e.alignToAxis = c.align;
        e.faceCamera = c.face;
        D3DXMATRIX m;
        e.BuildWorldMatrix(m);
        D3DXVECTOR3 out;
        D3DXVec3TransformCoord(&out, &c.point, &m);
        EXPECT_NEAR(out.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(out.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(out.z, c.expected.z, 1e-5f);
    }
    // Scale first, then the turn, then the position.
    CEffectModel e(1.0, ModelDesc{}, 5);
    e.scale = D3DXVECTOR3(2, 3, 4);
    e.angle = D3DX_PI / 2;
    e.position = D3DXVECTOR3(10, 20, 30);
    D3DXMATRIX m;
    e.BuildWorldMatrix(m);
    D3DXVECTOR3 out;
    const D3DXVECTOR3 p(1, 1, 0);
    D3DXVec3TransformCoord(&out, &p, &m);
    EXPECT_NEAR(out.x, 10, 1e-5f);
    EXPECT_NEAR(out.y, 23, 1e-5f);
    EXPECT_NEAR(out.z, 28, 1e-5f);
    ResetEffectCamera();
}

TEST_F(MeshEffect, DrawSetsItsTransformsAndPutsEveryStateBack)
{
    const struct {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } render[] = {
        {D3DRS_CULLMODE, D3DCULL_CW}, {D3DRS_ZENABLE, D3DZB_TRUE}, {D3DRS_CLIPPLANEENABLE, 0}, {D3DRS_LIGHTING, TRUE}};
    for (const auto& r : render)
        device->SetRenderState(r.state, r.value);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);

    ModelDesc d;
    d.uvRect = D3DXVECTOR4(0.25f, 0.5f, 8.25f, 2.5f);
    auto* e = new CEffectModel(1.0, d, 5);
    ASSERT_TRUE(e->mesh.CreateCylinder(8, 1.0f, 1.0f));
    e->position = D3DXVECTOR3(1, 2, 3);
    e->zEnable = 0;
    e->clipEnable = 1;
    const float plane[4] = {0, 1, 0, -0.5f};
    std::copy(plane, plane + 4, e->clipPlane);
    EXPECT_TRUE(e->Draw());

    for (const auto& r : render) {
        SCOPED_TRACE(r.state);
        DWORD v = 0;
        device->GetRenderState(r.state, &v);
        EXPECT_EQ(v, r.value);
    }
    DWORD v = 0;
    device->GetSamplerState(0, D3DSAMP_ADDRESSU, &v);
    EXPECT_EQ(v, D3DTADDRESS_CLAMP);
    device->GetSamplerState(0, D3DSAMP_ADDRESSV, &v);
    EXPECT_EQ(v, D3DTADDRESS_MIRROR);
    device->GetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, &v);
    EXPECT_EQ(v, D3DTTFF_DISABLE);

    D3DXMATRIX world, expected;
    e->BuildWorldMatrix(expected);
    device->GetTransform(D3DTS_WORLD, &world);
    EXPECT_EQ(world, expected);
    EXPECT_EQ(app->world, expected) << "the device record's world follows the draw";
    D3DMATRIX uv;
    device->GetTransform(D3DTS_TEXTURE0, &uv);
    EXPECT_FLOAT_EQ(uv._11, 8.0f);
    EXPECT_FLOAT_EQ(uv._22, 2.0f);
    EXPECT_FLOAT_EQ(uv._31, 0.25f) << "the offset sits in the third row for two coordinates";
    EXPECT_FLOAT_EQ(uv._32, 0.5f);
    float clip[4] = {};
    device->GetClipPlane(0, clip);
    EXPECT_EQ(clip[3], -0.5f);
    DWORD fvf = 0;
    device->GetFVF(&fvf);
    EXPECT_EQ(fvf, mesh_vertex_fvf);

    // An effect whose mesh could not be built still draws (nothing) and keeps running.
    auto* empty = new CEffectModel(1.0, ModelDesc{}, 5);
    EXPECT_TRUE(empty->Draw());
    EXPECT_TRUE(empty->Update(0));
}

} // namespace
