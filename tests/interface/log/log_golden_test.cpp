// The dynamic log mid-rise on a headless device, against a golden picture: five lines that
// have risen half a row, the top one half faded, over the band. The canvas is drawn at half
// size, so the picture is 640 × 360.
#include "core/core.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/device/application.h"
#include "interface/half_canvas.h"
#include "interface/log/cockpit_log.h"
#include "interface/log/dynamic_log.h"
#include "menu/layer/scopes.h"
#include "menu/widget/font_text.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace halvex::Interface {
namespace {

constexpr UINT picture_width = 640, picture_height = 360;

class log_picture : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = D3DApplication::Create(nullptr, picture_width, picture_height);
        ASSERT_TRUE(app) << "no headless device: " << d3d9_last_error();
        device = app->device;
        device->BeginScene();
    }
    void TearDown() override
    {
        // The log's texts let go of their fonts while the device lives.
        if (auto shown = log->dynamic_log.lock()) shown->kill();
        log.reset();
        if (device) device->EndScene();
        D3DApplication::Release();
    }
    void run(double seconds)
    {
        core::frame_context_t frame;
        frame.elapsed = core::core_t::sub_step_seconds;
        for (int i = int(std::lround(seconds / core::core_t::sub_step_seconds)); i > 0; --i)
            core.update(frame);
    }

    D3DApplication* app = nullptr;
    IDirect3DDevice9* device = nullptr;
    core::core_t core;
    std::unique_ptr<cockpit_log_t> log = std::make_unique<cockpit_log_t>(&core);
};

TEST_F(log_picture, lines_mid_rise_over_the_band)
{
    for (const char* text : {"The slime attacks.", "Mina takes 12 damage.", "Mina attacks.",
                             "The slime takes 30 damage.", "The slime is defeated."})
        log->add_dynamic_log(0, basic_string_t<char>(text), {});
    run(2.5);
    auto shown = log->dynamic_log.lock();
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->lines.size(), 5u);
    EXPECT_NEAR(shown->lines.front().row, 0.5, 0.05);
    EXPECT_NEAR(shown->lines.front().text->alpha(), 0.5, 0.05);

    // A dark blue ground with a lighter stripe, so that the band's gradation shows.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF203048, 1.0f, 0);
    const RECT stripe{320, 0, 400, LONG(picture_height)};
    device->Clear(1, &stripe, D3DCLEAR_TARGET, 0xFF90A0B0, 1.0f, 0);
    const draw::state_t state = testing::half_canvas_state();
    {
        menu2::draw_scope_t scope;
        core.draws.draw_all(state);
    }
    EXPECT_TRUE(golden::matches("../interface/log_mid_rise", golden::back_buffer_pixels(device), int(picture_width),
                                int(picture_height)));
}

} // namespace
} // namespace halvex::Interface
