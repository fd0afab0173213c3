#include "core/has_3d.h"
#include "floor_fixture.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/device/application.h"

using namespace halvex::stratum;

namespace {
constexpr UINT kWidth = 320, kHeight = 180;
} // namespace

class GridOverlayPictures : public floor_fixture {
protected:
    void SetUp() override
    {
        floor_fixture::SetUp();
        std::filesystem::copy(testing_env::source_dir() + "/data/bmp", dir_ + "/bmp",
                              std::filesystem::copy_options::recursive);
        app_ = D3DApplication::Create(nullptr, kWidth, kHeight);
        if (!app_) GTEST_SKIP() << "no headless OpenGL context on this machine";
        halvex::core::current_camera_t& cam = halvex::core::current_camera();
        saved_ = cam;
        cam.viewport = {0, 0, kWidth, kHeight, 0, 1};
        D3DXMATRIX view, projection;
        const D3DXVECTOR3 eye(0, 45, -25), at(0, 0, 0), up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 0.8f, float(kWidth) / float(kHeight), 1.0f, 500.0f);
        D3DXMatrixMultiply(&cam.view_projection, &view, &projection);
        ++cam.change_counter;
    }
    void TearDown() override
    {
        if (app_) halvex::core::current_camera() = saved_;
        slot.release();
        D3DApplication::Release();
        floor_fixture::TearDown();
    }
    std::vector<std::uint32_t> draw(halvex::draw::container_t& registry)
    {
        IDirect3DDevice9* device = app_->device;
        EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202830, 1.0f, 0), S_OK);
        EXPECT_EQ(device->BeginScene(), S_OK);
        registry.draw_all({});
        EXPECT_EQ(device->EndScene(), S_OK);
        return golden::back_buffer_pixels(device);
    }

    D3DApplication* app_ = nullptr;
    halvex::core::current_camera_t saved_;
};

TEST_F(GridOverlayPictures, GridOutlinesBoxRaysAndFrameMatchTheGolden)
{
    halvex::draw::container_t registry;
    const xorshift128_state_t state{};
    ASSERT_TRUE(slot.create(&state, nullptr, &registry,
                            ascii_map({"###########", "#####.#####", "#####.#####", "###11111###", "###11111###",
                                       "###11111###", "###########"})));
    auto grid = floor().grid_line();
    auto outline = floor().find_drawer(0xff00ffff, {{3, 3}, {7, 5}});
    auto box = floor().make_grid_box({{5, 4}});
    box->near_drawer()->factor = box->far_drawer()->factor = 0.5; // a fixed phase of the pulse
    auto rays = floor().make_grid_dir({4, 4, 7, 5}, 0);
    auto corners = floor().make_grid_oblique({5, 4, 6, 5});
    auto frame = floor().make_grid_enclosed({3, 3, 8, 6});
    EXPECT_TRUE(golden::matches("../battle/grid_overlays", draw(registry), int(kWidth), int(kHeight), 8));
}
