// One burst in each of the layers 0, 4, 5, 6 and 7, drawn by the effect table's layer pass
// with the sample effect pictures at a fixed moment, against golden pictures; every pass
// leaves the device as it found it.
#include "burst_pictures.h"
#include "effect/burst/bursts.h"
#include "effect/burst/shards.h"
#include "effect/mesh/model.h"
#include "golden/golden.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

TEST_F(BurstPictures, OneBurstInEachLayer)
{
    const D3DXVECTOR3 centre(0, 0.5f, 0);
    C3DModel sphere;
    struct row {
        const char* name;
        int layer;
        std::function<void()> spawn;
    };
    const row rows[] = {
        {"layer0_growing_ring", 0, [&] { SpawnGrowingBillboard("circle_11", centre, 0.5, 2.5f, 0xFFFFD060, 0); }},
        {"layer4_ground_ring", 4,
         [&] { SpawnGrowingPrimitive("circle_30", D3DXVECTOR3(0, 0, 0), 0.5, 3.0f, 0xE060C0FF, 4); }},
        {"layer5_hit_burst", 5, [&] { SpawnEffectId12(centre, 1.5f); }},
        {"layer6_premultiplied_shine", 6,
         [&] {
             SpawnGrowingBillboardSqrt("shine_00", centre, 0.5, 2.5f, 0xC0FF6040, 6);
             SpawnGrowingBillboardSqrt("ball_03", centre + D3DXVECTOR3(1, 0, 0), 0.5, 1.2f, 0x8040A0FF, 6);
         }},
        {"layer7_shattered_sphere", 7,
         [&] {
             sphere.color = 0xFFFFE0A0;
             ASSERT_TRUE(sphere.CreateSphere(8, 4, 0, D3DX_PI));
             D3DXMATRIX grow, move;
             D3DXMatrixScaling(&grow, 1.6f, 1.6f, 1.6f);
             D3DXMatrixTranslation(&move, centre.x, centre.y, centre.z);
             const D3DXMATRIX world = grow * move;
             ASSERT_TRUE(SpawnTriangleShards(sphere, "ball_02", 7, &world, nullptr, 1.0, 2.0f));
         }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        reset_burst_state();
        global_xorshift_state = xorshift128_state_t{};
        // Premultiplied colours blend with the source taken whole.
        device->SetRenderState(D3DRS_SRCBLEND, r.layer == 6 ? D3DBLEND_ONE : D3DBLEND_SRCALPHA);
        r.spawn();
        EXPECT_TRUE(
            golden::matches("../../effect/burst/" + std::string(r.name), draw_layer(r.layer), int(width), int(height)));
    }
}

} // namespace
