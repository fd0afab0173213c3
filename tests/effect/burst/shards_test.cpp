// Shattering a mesh: one shard per triangle where the drawn triangle was, flying away from the
// mesh's centre; nothing at all when a buffer of the mesh cannot be locked.
#include "burst_fixture.h"
#include "effect/burst/animators.h"
#include "effect/burst/shards.h"
#include "effect/core/animators.h"
#include "effect/core/curves.h"
#include "effect/mesh/model.h"

#include <cmath>
#include <cstring>

namespace {

class Shards : public burst_test {
protected:
    // A grid of 2 × 1 cells (6 vertices, 4 triangles) laid out by hand: x = 0, 1, 2 on two
    // rows at y = 0 and y = 3, u = x / 2, v = row, each vertex its own colour.
    void SetUp() override
    {
        burst_test::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(grid.CreateGrid(2, 1));
        void* data = nullptr;
        ASSERT_EQ(grid.buffers->vertices.buffer->Lock(0, 0, &data, 0), S_OK);
        auto* v = static_cast<MeshVertex*>(data);
        for (int i = 0; i < 6; ++i) {
            const int column = i % 3, row = i / 3;
            v[i] = MeshVertex{float(column), 3.0f * row, 0, 0xFF000000u | std::uint32_t(i), column / 2.0f, float(row)};
        }
        grid.buffers->vertices.buffer->Unlock();
    }

    std::vector<std::uint16_t> indices() const
    {
        const auto& bytes = grid.buffers->indices.buffer->bytes();
        std::vector<std::uint16_t> out(bytes.size() / 2);
        std::memcpy(out.data(), bytes.data(), bytes.size());
        return out;
    }

    C3DModel grid;
};

TEST_F(Shards, EachTriangleBecomesAShardWhereItWasDrawn)
{
    D3DXMATRIX move, uv_scale;
    D3DXMatrixTranslation(&move, 10, 0, 0);
    D3DXMatrixScaling(&uv_scale, 2, 4, 1);
    ASSERT_TRUE(SpawnTriangleShards(grid, "effect06", 7, &move, &uv_scale, 2.0, 3.0f));
    const auto shards = held<CTriangle>(7);
    const auto index = indices();
    ASSERT_EQ(shards.size(), 4u);
    ASSERT_EQ(index.size(), 12u);
    // The mesh's centre after the move: the mean of its vertices.
    const D3DXVECTOR3 centre(11, 1.5f, 0);
    for (std::size_t t = 0; t < shards.size(); ++t) {
        SCOPED_TRACE("triangle " + std::to_string(t));
        const CTriangle* s = shards[t];
        D3DXVECTOR3 corners[3];
        D3DXVECTOR3 sum(0, 0, 0);
        for (int k = 0; k < 3; ++k) {
            const int i = index[t * 3 + k];
            corners[k] = D3DXVECTOR3(10.0f + float(i % 3), 3.0f * float(i / 3), 0);
            sum += corners[k];
        }
        const D3DXVECTOR3 c = sum * 0.33333334f;
        EXPECT_NEAR(s->initial.position.x, c.x, 1e-5f);
        EXPECT_NEAR(s->initial.position.y, c.y, 1e-5f);
        for (int k = 0; k < 3; ++k) {
            const int i = index[t * 3 + k];
            EXPECT_NEAR(s->vertices[k].x, corners[k].x - c.x, 1e-5f) << "corner " << k;
            EXPECT_NEAR(s->vertices[k].y, corners[k].y - c.y, 1e-5f) << "corner " << k;
            EXPECT_EQ(s->uvs[k], D3DXVECTOR2(float(i % 3), 4.0f * float(i / 3))) << "corner " << k;
            EXPECT_EQ(s->colors[k], 0xFF000000u | std::uint32_t(i)) << "corner " << k;
        }
        EXPECT_EQ(s->initial.halfWidth, 1.0f);
        EXPECT_EQ(s->initial.color, 0xFFFFFFFFu);
        EXPECT_EQ(s->zEnable, 1);
        EXPECT_EQ(s->alignFlag, 0);
        EXPECT_NEAR(D3DXVec3Length(&s->axis), 1.0f, 1e-5f);
        EXPECT_NE(s->texture, nullptr);
        EXPECT_GE(s->duration, 0.7 * 2.0);
        EXPECT_LE(s->duration, 1.3 * 2.0);
        // Away from the centre through its own, 0.7 to 1.3 times the speed.
        EXPECT_EQ(s->positionChannel.animator, &AnimVelocity);
        EXPECT_EQ(s->positionChannel.user, reinterpret_cast<const void*>(&EaseSqrt));
        const D3DXVECTOR3 out = c - centre;
        const D3DXVECTOR3& velocity = s->positionChannel.p1;
        const float along = D3DXVec3Dot(&velocity, &out) / D3DXVec3Length(&out);
        EXPECT_NEAR(along, D3DXVec3Length(&velocity), 1e-4f);
        EXPECT_GE(along, 0.7f * 3.0f - 1e-4f);
        EXPECT_LE(along, 1.3f * 3.0f + 1e-4f);
        EXPECT_EQ(s->rotationChannel.animator, &AnimVelocity1D);
        EXPECT_GE(s->rotationChannel.p1, -3.1415927f);
        EXPECT_LT(s->rotationChannel.p1, 3.1415927f);
        EXPECT_EQ(s->alphaChannel.animator, &AnimFadeInOut);
        EXPECT_EQ(s->alphaChannel.p2, 0.7f);
    }
}

TEST_F(Shards, AMeshThatCannotBeReadMakesNothing)
{
    struct row {
        const char* name;
        void (*spoil)(C3DModel&);
    };
    const row rows[] = {
        {"no index buffer", [](C3DModel& m) { m.buffers->indices.Release(); }},
        {"no vertex buffer", [](C3DModel& m) { m.buffers->vertices.Release(); }},
        {"never built", [](C3DModel& m) { m.buffers.reset(); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        reset_burst_state();
        C3DModel spoiled;
        ASSERT_TRUE(spoiled.CreateGrid(2, 1));
        r.spoil(spoiled);
        EXPECT_FALSE(SpawnTriangleShards(spoiled, "effect06", 7, nullptr, nullptr, 1.0, 1.0f));
        EXPECT_EQ(GetVertexManager(7), nullptr);
    }

    // A triangle that names a vertex past the end is passed by; the others still fly.
    void* data = nullptr;
    ASSERT_EQ(grid.buffers->indices.buffer->Lock(0, 0, &data, 0), S_OK);
    static_cast<std::uint16_t*>(data)[4] = 99;
    grid.buffers->indices.buffer->Unlock();
    EXPECT_TRUE(SpawnTriangleShards(grid, nullptr, 7, nullptr, nullptr, 1.0, 1.0f));
    EXPECT_EQ(held<CTriangle>(7).size(), 3u);
}

} // namespace
