// Procedural effect meshes: buffer resizing, the grid shapes and their colour and alpha
// gradients, read back from the vertex and index buffers.
#include "../../graphics/field/log_capture.h"
#include "effect/mesh/model.h"
#include "mesh_fixture.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using MeshModel = EffectMeshTest;

std::uint32_t vertex_alpha(D3DCOLOR c)
{
    return c >> 24;
}

TEST(MeshColor, ComponentsBecomeBytesWithOneAndZeroClamped)
{
    const struct {
        float x;
        std::uint32_t byte;
    } cases[] = {{1.0f, 255}, {0.5f, 128}, {0.2f, 51}, {0.0f, 0}, {-0.3f, 0}, {1.7f, 255}, {NAN, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(ColorByte(c.x), c.byte);
    }
    EXPECT_EQ(PackClampedColor(D3DXVECTOR4(1.0f, 0.5f, 0.0f, 0.2f)), 0x33FF8000u) << "R, G, B, A packed as ARGB";
    const D3DXVECTOR4 back = UnpackColor(0x80FF0040u);
    EXPECT_FLOAT_EQ(back.x, 1.0f);
    EXPECT_FLOAT_EQ(back.y, 0.0f);
    EXPECT_FLOAT_EQ(back.z, 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(back.w, 128.0f / 255.0f);
}

TEST_F(MeshModel, ResizeKeepsTheElementsBothCountsHave)
{
    MeshBuffers b;
    ASSERT_TRUE(b.Resize(4, 6));
    EXPECT_EQ(b.vertices.count, 4u);
    EXPECT_EQ(b.indices.count, 6u);
    auto write_vertices = [&](UINT n) {
        void* p = nullptr;
        ASSERT_EQ(b.vertices.buffer->Lock(0, 0, &p, 0), S_OK);
        for (UINT i = 0; i < n; ++i)
            static_cast<MeshVertex*>(p)[i] = {float(i), 0, 0, 0xFF000000u + i, 0, 0};
        b.vertices.buffer->Unlock();
    };
    auto vertex_x = [&](UINT i) { return reinterpret_cast<const MeshVertex*>(b.vertices.buffer->bytes().data())[i].x; };
    write_vertices(4);
    IDirect3DIndexBuffer9* kept_indices = b.indices.buffer;

    ASSERT_TRUE(b.Resize(8, 6));
    EXPECT_EQ(b.indices.buffer, kept_indices) << "an unchanged count keeps its buffer";
    ASSERT_EQ(b.vertices.buffer->bytes().size(), 8 * sizeof(MeshVertex));
    for (UINT i = 0; i < 4; ++i)
        EXPECT_EQ(vertex_x(i), float(i)) << "vertex " << i << " was copied into the larger buffer";

    ASSERT_TRUE(b.Resize(2, 6));
    ASSERT_EQ(b.vertices.buffer->bytes().size(), 2 * sizeof(MeshVertex));
    EXPECT_EQ(vertex_x(1), 1.0f) << "the smaller buffer keeps the first vertices";

    EXPECT_FALSE(b.Resize(20'000'000, 6)) << "480 MB of vertices cannot be made";
    EXPECT_EQ(b.vertices.count, 2u) << "a failed resize keeps the old buffer";
    EXPECT_FALSE(b.Resize(0x20000000, 6)) << "a length past 32 bits is refused, not wrapped";
    EXPECT_EQ(b.vertices.count, 2u);

    ASSERT_TRUE(b.Resize(0, 0));
    EXPECT_EQ(b.vertices.buffer, nullptr);
    EXPECT_EQ(b.indices.buffer, nullptr);
    EXPECT_EQ(b.vertices.count + b.indices.count, 0u);
}

// Effects make rings by the dozen a frame: an ended mesh's buffers serve the next mesh of the
// same grid on the same device, which reads as if freshly made.
TEST_F(MeshModel, AnEndedMeshsBuffersServeTheNextOfTheSameGrid)
{
    const bool was_kept = MeshBuffersKept();
    SetMeshBuffersKept(true);
    auto fresh = std::make_unique<C3DModel>();
    ASSERT_TRUE(fresh->CreateCylinder(32, 0.5f, 1.0f));
    const std::vector<MeshVertex> made = vertices_of(*fresh);
    const std::vector<std::uint16_t> made_indices = indices_of(*fresh);
    ASSERT_TRUE(fresh->FillColor(0x80FF0000u));
    const IDirect3DVertexBuffer9* vertices = fresh->buffers->vertices.buffer;
    fresh.reset();

    C3DModel other;
    ASSERT_TRUE(other.CreateSphere(16, 16, 0, 3.0f));
    EXPECT_NE(other.buffers->vertices.buffer, vertices) << "another grid makes its own buffers";
    C3DModel again;
    ASSERT_TRUE(again.CreateCylinder(32, 0.5f, 1.0f));
    EXPECT_EQ(again.buffers->vertices.buffer, vertices) << "the ended ring's buffers were taken back";
    EXPECT_EQ(std::memcmp(vertices_of(again).data(), made.data(), made.size() * sizeof(MeshVertex)), 0)
        << "the vertices were placed afresh, not left coloured by the ended ring";
    EXPECT_EQ(indices_of(again), made_indices);
    C3DModel grid;
    ASSERT_TRUE(grid.CreateGrid(4, 4));
    ASSERT_TRUE(grid.CreateGrid(4, 4)) << "a mesh made again gives its own buffers back first";
    for (const MeshVertex& v : vertices_of(grid))
        ASSERT_EQ(v.color, 0u) << "a bare grid starts zeroed, as a fresh buffer does";

    {
        C3DModel ring;
        ASSERT_TRUE(ring.CreateCylinder(12, 1.0f, 1.0f));
    }
    D3DApplication::Release();
    app = D3DApplication::Create(nullptr, width, height);
    ASSERT_TRUE(app);
    C3DModel on_new_device;
    ASSERT_TRUE(on_new_device.CreateCylinder(12, 1.0f, 1.0f));
    EXPECT_EQ(on_new_device.buffers->vertices.buffer->device(), app->device)
        << "buffers kept from a device that has gone are never handed out";
    SetMeshBuffersKept(was_kept);
}

// A wave of ended meshes past the bytes kept lets go of sets of the grid asked for longest
// ago: a grid asked for since keeps its set, though it was kept before the wave.
TEST_F(MeshModel, PastTheLimitTheGridAskedForLongestAgoGivesItsSetsUp)
{
    const bool was_kept = MeshBuffersKept();
    SetMeshBuffersKept(false); // nothing kept from before
    SetMeshBuffersKept(true);
    constexpr std::size_t limit = std::size_t(32) << 20;
    std::vector<std::unique_ptr<C3DModel>> wave(16); // about 2.3 MB each
    for (auto& grid : wave) {
        grid = std::make_unique<C3DModel>();
        ASSERT_TRUE(grid->CreateGrid(255, 255));
    }
    auto sphere = std::make_unique<C3DModel>();
    ASSERT_TRUE(sphere->CreateSphere(6, 4, 0, 1.0f));
    const IDirect3DVertexBuffer9* vertices = sphere->buffers->vertices.buffer;
    sphere.reset();
    wave.clear();
    EXPECT_LE(KeptMeshBufferBytes(), limit);
    EXPECT_GT(KeptMeshBufferBytes(), limit - limit / 8) << "the wave's sets were let go one at a time";
    C3DModel again;
    ASSERT_TRUE(again.CreateSphere(6, 4, 0, 1.0f));
    EXPECT_EQ(again.buffers->vertices.buffer, vertices) << "the sphere's set outlived the wave";
    SetMeshBuffersKept(false);
    EXPECT_EQ(KeptMeshBufferBytes(), 0u);
    SetMeshBuffersKept(was_kept);
}

TEST_F(MeshModel, CylinderOf32ColumnsIsTwoRingsAroundTheYAxis)
{
    C3DModel m;
    m.color = 0x80402010;
    ASSERT_TRUE(m.CreateCylinder(32, 0.5f, 1.0f));
    EXPECT_EQ(m.VertexCount(), 66u);
    EXPECT_EQ(m.IndexCount(), 192u);
    const auto v = vertices_of(m);
    ASSERT_EQ(v.size(), 66u);
    const struct {
        int ring;
        float height, radius;
    } rings[] = {{0, 1.0f, 0.5f}, {1, 0.0f, 1.0f}};
    for (const auto& r : rings) {
        SCOPED_TRACE(r.ring);
        const MeshVertex& first = v[std::size_t(r.ring) * 33];
        const MeshVertex& last = v[std::size_t(r.ring) * 33 + 32];
        EXPECT_NEAR(first.x, 0.0f, 1e-6f);
        EXPECT_FLOAT_EQ(first.z, -r.radius) << "the first vertex lies on the -Z axis";
        EXPECT_FLOAT_EQ(first.y, r.height);
        EXPECT_FLOAT_EQ(first.u, 0.0f);
        EXPECT_FLOAT_EQ(first.v, float(r.ring));
        EXPECT_NEAR(last.x, first.x, 1e-5f) << "the last vertex repeats the first";
        EXPECT_NEAR(last.z, first.z, 1e-5f);
        EXPECT_FLOAT_EQ(last.u, 1.0f);
        for (int j = 0; j <= 32; ++j) {
            const MeshVertex& p = v[std::size_t(r.ring) * 33 + j];
            EXPECT_NEAR(std::hypot(p.x, p.z), r.radius, 1e-5f);
            EXPECT_EQ(p.color, 0x80402010u);
        }
    }
    const auto i = indices_of(m);
    ASSERT_EQ(i.size(), 192u);
    const std::uint16_t first_cell[] = {0, 1, 33, 1, 34, 33};
    const std::uint16_t last_cell[] = {31, 32, 64, 32, 65, 64};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(i[k], first_cell[k]) << "index " << k;
        EXPECT_EQ(i[186 + k], last_cell[k]) << "index " << 186 + k;
    }
}

TEST_F(MeshModel, SphereRunsFromPoleToPoleOnTheUnitSphere)
{
    C3DModel m;
    ASSERT_TRUE(m.CreateSphere(8, 4, 0.0f, D3DX_PI));
    EXPECT_EQ(m.VertexCount(), 45u);
    EXPECT_EQ(m.IndexCount(), 8u * 4u * 6u);
    const auto v = vertices_of(m);
    ASSERT_EQ(v.size(), 45u);
    for (std::size_t k = 0; k < v.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(v[k].x * v[k].x + v[k].y * v[k].y + v[k].z * v[k].z, 1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(v[k].u, float(k % 9) / 8.0f);
        EXPECT_FLOAT_EQ(v[k].v, float(k / 9) / 4.0f);
    }
    EXPECT_NEAR(v[0].y, 1.0f, 1e-6f) << "the first ring is the top pole";
    EXPECT_NEAR(v[44].y, -1.0f, 1e-6f) << "the last ring is the bottom pole";
    EXPECT_NEAR(v[18].y, 0.0f, 1e-6f) << "the middle ring is the equator";
    EXPECT_NEAR(v[18].z, 1.0f, 1e-6f) << "past the top the latitude's cosine is negative: +Z";

    // Half a sphere: the last ring ends on the equator.
    ASSERT_TRUE(m.CreateSphere(8, 4, 0.0f, D3DX_PI / 2));
    EXPECT_NEAR(vertices_of(m)[44].y, 0.0f, 1e-6f);
}

TEST_F(MeshModel, ColorGradientPacksEachRingAndTheModelTakesTheFirst)
{
    C3DModel m;
    ASSERT_TRUE(m.CreateSphere(4, 2, 0.0f, D3DX_PI));
    ASSERT_TRUE(
        m.SetColorGradient(D3DXVECTOR4(1.0f, 0.5f, 0.0f, 1.0f), D3DXVECTOR4(0.0f, 0.0f, 1.0f, 0.5f), EaseLinear));
    const auto v = vertices_of(m);
    // The middle ring is halfway: (0.5, 0.25, 0.5, 0.75).
    const D3DCOLOR expected[] = {0xFFFF8000u, 0xBF804080u, 0x800000FFu};
    for (std::size_t k = 0; k < v.size(); ++k)
        EXPECT_EQ(v[k].color, expected[k / 5]) << "vertex " << k;
    EXPECT_EQ(m.color, 0xFFFF8000u);

    // A curve that is 1 from the start gives every ring after the first the last colour.
    ASSERT_TRUE(m.SetColorGradient(D3DXVECTOR4(0, 0, 0, 1), D3DXVECTOR4(1, 1, 1, 1), [](double) { return 1.0f; }));
    EXPECT_EQ(vertices_of(m)[0].color, 0xFFFFFFFFu);
}

TEST_F(MeshModel, AlphaGradientKeepsTheRgbAndClampsEachRing)
{
    C3DModel m;
    m.color = 0x11223344;
    ASSERT_TRUE(m.CreateSphere(3, 2, 0.0f, D3DX_PI));
    // 255 down to -240: the middle ring is 255 + trunc(0.5 x -495) = 8, the last clamps to 0.
    ASSERT_TRUE(m.SetAlphaGradient(255, -240, EaseLinear));
    const std::uint32_t expected[] = {255, 8, 0};
    const auto v = vertices_of(m);
    for (std::size_t k = 0; k < v.size(); ++k) {
        EXPECT_EQ(vertex_alpha(v[k].color), expected[k / 4]) << "vertex " << k;
        EXPECT_EQ(v[k].color & 0xFFFFFF, 0x223344u) << "vertex " << k;
    }
    ASSERT_TRUE(m.FillAlpha(300));
    EXPECT_EQ(vertex_alpha(vertices_of(m)[11].color), 255u);
    EXPECT_EQ(m.color, 0xFF223344u);
}

TEST_F(MeshModel, GridsThatCannotBeDrawnFailWithALogLine)
{
    LogCapture log;
    C3DModel m;
    EXPECT_FALSE(m.Draw()) << "an unbuilt model draws nothing";
    EXPECT_FALSE(m.SetAlphaGradient(0, 255, EaseLinear));
    EXPECT_FALSE(m.CreateGrid(0, 4));
    EXPECT_FALSE(m.CreateSphere(8, 0, 0.0f, D3DX_PI)) << "no rings: nothing to divide the latitudes by";
    EXPECT_FALSE(m.CreateGrid(256, 256)) << "65,792 vertices are past what 16-bit indices reach";
    EXPECT_NE(log.text().find("C3DModel::CreateGrid: error"), std::string::npos) << log.text();
    EXPECT_FALSE(m.Draw());
    EXPECT_TRUE(m.CreateGrid(255, 255)) << "65,536 vertices are the most";
}

} // namespace
