// The tempest with its tornado, a trap marker of each kind of glow and a capture drawn on the
// headless device at fixed moments, camera fixed, seeded.
#include "picture_device.h"

namespace {

class catalogue_marker_pictures : public catalogue_picture_device {};

TEST_F(catalogue_marker_pictures, TheTempestStandingWhole)
{
    reset_burst_state();
    seed(7);
    aim_camera(D3DXVECTOR3(0, 16, -40), D3DXVECTOR3(0, 6, 0));
    DispatchEffect(request(427, 0.5f));
    EXPECT_TRUE(golden::matches("effect/catalogue/tempest", picture_after(3.5, true), int(width), int(height)));
}

TEST_F(catalogue_marker_pictures, TrapMarkersOfEachGlowAndACapture)
{
    expect_shots({{"trap_plain", 470, 1.5f, 1.5, 6, 0.5f},
                  {"trap_glints", 473, 1.5f, 1.5, 6, 0.5f},
                  {"trap_pillar", 479, 1.5f, 1.5, 6, 0.8f},
                  {"trap_black", 472, 1.5f, 1.5, 6, 0.5f},
                  {"capture", 591, 1.5f, 0.6, 16, 3.0f}},
                 0);
}

} // namespace
