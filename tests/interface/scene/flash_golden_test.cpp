// The white flash drawn on the headless device over two colours, halfway through its fade-in.
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/device/application.h"
#include "interface/scene/scene_fixture.h"
#include "interface/scene/scene_operations.h"
#include "menu/layer/scopes.h"
#include "menu/widget/shapes.h"

namespace halvex::Interface::testing {
namespace {

class flash_golden : public scene_fixture {
protected:
    static constexpr UINT width = 320, height = 180;

    void SetUp() override
    {
        scene_fixture::SetUp();
        app = D3DApplication::Create(nullptr, width, height);
        ASSERT_NE(app, nullptr) << "a headless device";
        device = app->device;
    }
    void TearDown() override
    {
        D3DApplication::Release();
        scene_fixture::TearDown();
    }

    // A blue canvas with an orange block in the middle: the flash whitens both alike.
    void clear_to_two_colours()
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF305070, 1.0f, 0);
        const RECT block{80, 45, 240, 135};
        device->Clear(1, &block, D3DCLEAR_TARGET, 0xFFC04020, 1.0f, 0);
    }

    D3DApplication* app = nullptr;
    IDirect3DDevice9* device = nullptr;
};

TEST_F(flash_golden, HalfwayThroughItsFadeInTheFlashWhitensTheWholeCanvas)
{
    playBombRemove(core, false);
    const auto started = flashes();
    ASSERT_EQ(started.size(), 1u);
    advancer::input_gate_t gate;
    gate.dt = 0.05;
    started[0]->advance(gate); // starts
    started[0]->advance(gate); // half of the tenth of a second
    ASSERT_DOUBLE_EQ(started[0]->box()->alpha(), 0.5);

    device->BeginScene();
    clear_to_two_colours();
    D3DXMATRIX canvas;
    D3DXMatrixScaling(&canvas, float(width) / 1280.0f, float(height) / 720.0f, 1.0f);
    draw::state_t state;
    state.transform = std::make_shared<const D3DXMATRIX>(canvas);
    {
        menu2::draw_scope_t scope;
        core.draws.draw_all(state);
    }
    device->EndScene();
    EXPECT_TRUE(golden::matches("../interface/scene_white_flash_half", golden::back_buffer_pixels(device), int(width),
                                int(height)));
}

} // namespace
} // namespace halvex::Interface::testing
