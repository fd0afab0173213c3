// Pictures of the screen effects on the headless device: the scope's hole over a check pattern,
// and a darkened field with a unit drawn out of the dark.
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "interface/screen/screen_effects_fixture.h"
#include "platform/d3d9/d3dx9math.h"

#include <gtest/gtest.h>

namespace halvex::Interface::testing {
namespace {

class screen_golden_test : public screen_device_fixture {
protected:
    void clear_to_pattern()
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF6080A0, 1.0f, 0);
        for (UINT y = 0; y < height; y += 10)
            for (UINT x = (y / 10) % 2 * 10; x < width; x += 20) {
                const RECT r{LONG(x), LONG(y), LONG(x + 10), LONG(y + 10)};
                device->Clear(1, &r, D3DCLEAR_TARGET, 0xFFE0E0E0, 1.0f, 0);
            }
    }
    ::testing::AssertionResult matches(const char* name)
    {
        return golden::matches(name, golden::back_buffer_pixels(device), int(width), int(height));
    }
};

TEST_F(screen_golden_test, TheScopeShadesAllButItsHole)
{
    visible_screen_rect = {0, 0, LONG(width), LONG(height)};
    display_scale = double(width) / 1280.0;
    auto scope = make_pre_shared<scope_t>(core, implement.get(), 2, true);
    device->BeginScene();
    clear_to_pattern();
    draw::state_t state;
    scope->draw(state);
    device->EndScene();
    EXPECT_TRUE(matches("screen_scope_hole"));
}

TEST_F(screen_golden_test, TheDarkFieldWithAUnitDrawnOutOfIt)
{
    struct vertex {
        float x, y, z, nx, ny, nz;
    };
    const auto quad = [](float x0, float y0, float x1, float y1, float z) {
        return std::array<vertex, 4>{vertex{x0, y1, z, 0, 0, -1}, vertex{x1, y1, z, 0, 0, -1},
                                     vertex{x1, y0, z, 0, 0, -1}, vertex{x0, y0, z, 0, 0, -1}};
    };
    // The field looks along +z from 10 in front; its own light shines the same way.
    field.camera = {0, 0, 0, 0, 0, 10};
    field.lights[0].Type = D3DLIGHT_DIRECTIONAL;
    field.lights[0].Diffuse = {0.8f, 0.7f, 0.6f, 1};
    field.lights[0].Direction = {0, 0, 1};
    field.light_enable[0] = true;
    field.ambient = base_ambient = 0xFF303030;
    effects.set_dark(1, 0.6f);
    steps(50);
    add_actor(1);
    hand_effects_to_cockpit();

    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, float(width) / float(height), 1.0f, 100.0f);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    D3DMATERIAL9 material{};
    material.Diffuse = material.Ambient = {1, 1, 1, 1};
    device->SetMaterial(&material);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    field.ApplyLights(device);
    field.ApplyAmbient(device);
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    const auto ground = quad(-6, -3, 6, 3, 1);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, ground.data(), sizeof(vertex));
    auto* actor = implement->find_actor(1).get();
    actor->lift_darkness(true, device);
    const auto unit = quad(-1, -2, 1, 2, 0);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, unit.data(), sizeof(vertex));
    actor->lift_darkness(false, device);
    // A second field piece after the unit: dark again.
    const auto beside = quad(2, -1, 4, 1, 0);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, beside.data(), sizeof(vertex));
    device->EndScene();
    EXPECT_TRUE(matches("screen_dark_unit_lit"));
}

} // namespace
} // namespace halvex::Interface::testing
