// The screen flash: it fades from the colour's alpha to nothing in half a second of advanced
// time, draws over everything (the top-level list) and then removes itself from the system
// and the list.
#include "camp/flash/solid_flash.h"
#include "core/core.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/device/application.h"
#include "menu/toplevel/toplevel_draw.h"

namespace {

using halvex::camp::solid_flash_t;

halvex::advancer::input_gate_t step(double dt)
{
    halvex::advancer::input_gate_t gate;
    gate.dt = dt;
    return gate;
}

struct SolidFlash : ::testing::Test {
    halvex::core::core_t system;
    void TearDown() override { halvex::menu::toplevel_draw_list::instance().clear(); }
    // Advances the system's nodes by `seconds` in sub-steps of `dt`.
    void advance(double seconds, double dt = 0.05)
    {
        for (int i = 0; i < int(seconds / dt + 0.5); ++i)
            system.advancers.advance_all(step(dt));
    }
};

TEST_F(SolidFlash, TheAlphaFallsFromTheColoursAlphaToNothing)
{
    struct case_t {
        const char* name;
        std::uint32_t colour;
        double duration, elapsed;
        int alpha;
    };
    const case_t cases[] = {
        {"at the start", 0xFFFFFFFF, 0.5, 0.0, 255},
        {"halfway: 255 x 0.5, truncated", 0xFFFFFFFF, 0.5, 0.25, 127},
        {"at the end", 0xFFFFFFFF, 0.5, 0.5, 0},
        {"past the end it stays at nothing", 0xFFFFFFFF, 0.5, 0.9, 0},
        {"a translucent colour fades from its own alpha", 0x80FF0000, 0.5, 0.25, 64},
        {"no duration draws nothing", 0xFFFFFFFF, 0.0, 0.0, 0},
    };
    auto flash = halvex::camp::make_solid_flash(system);
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        flash->colour = c.colour;
        flash->duration = c.duration;
        flash->elapsed = c.elapsed;
        EXPECT_EQ(int(flash->alpha()), c.alpha);
    }
}

TEST_F(SolidFlash, AfterHalfASecondTheFlashEndsItselfAndLeavesTheDrawList)
{
    std::weak_ptr<solid_flash_t> flash = halvex::camp::make_solid_flash(system);
    ASSERT_FALSE(flash.expired()) << "the system's self-ending nodes keep the flash";
    const void* entry = static_cast<const halvex::camp::has_toplevel_draw_t*>(flash.lock().get());
    EXPECT_EQ(system.advancers.live_count(), 1u);
    EXPECT_TRUE(halvex::menu::is_toplevel_draw_registered(entry, false));
    EXPECT_EQ(flash.lock()->colour, 0xFFFFFFFFu);
    EXPECT_EQ(flash.lock()->duration, 0.5);

    // In the core's sub-steps of 1/59 s: 29 make 0.4915 s, the 30th passes half a second.
    constexpr double dt = halvex::core::core_t::sub_step_seconds;
    advance(29 * dt, dt);
    ASSERT_FALSE(flash.expired()) << "after 29 sub-steps the flash still shows";
    EXPECT_NEAR(flash.lock()->elapsed, 29 * dt, 1e-9);
    advance(dt, dt);
    EXPECT_TRUE(flash.expired()) << "the 30th sub-step ended the flash";
    EXPECT_EQ(system.suiciders.size(), 0u);
    EXPECT_FALSE(halvex::menu::is_toplevel_draw_registered(entry, false));
}

TEST_F(SolidFlash, TimeCountsOnlyWhileTheSystemRunsAndAdvances)
{
    auto flash = halvex::camp::make_solid_flash(system);
    system.running = 0;
    advance(1.0);
    EXPECT_EQ(flash->elapsed, 0.0) << "a system that stopped running holds the flash";
    system.running = 1;
    auto held = step(0.1);
    held.advancing = false;
    system.advancers.advance_all(held);
    EXPECT_EQ(flash->elapsed, 0.0) << "a suspended sub-step holds it too";
    system.advancers.advance_all(step(0.1));
    EXPECT_NEAR(flash->elapsed, 0.1, 1e-12);
}

TEST_F(SolidFlash, HalfwayTheCanvasIsHalfWhiteOverTheScene)
{
    constexpr UINT width = 640, height = 360;
    D3DApplication* app = D3DApplication::Create(nullptr, width, height, false, D3DFMT_D24S8);
    ASSERT_TRUE(app) << "a headless device";
    IDirect3DDevice9* device = app->device;
    device->BeginScene();
    // The scene beneath: four bands of colour.
    const D3DCOLOR bands[] = {0xFF000000, 0xFFC03020, 0xFF2060C0, 0xFF208040};
    for (UINT i = 0; i < 4; ++i) {
        const RECT r{LONG(i * width / 4), 0, LONG((i + 1) * width / 4), LONG(height)};
        device->Clear(1, &r, D3DCLEAR_TARGET, bands[i], 1.0f, 0);
    }
    auto flash = halvex::camp::make_solid_flash(system);
    advance(0.25);
    ASSERT_EQ(int(flash->alpha()), 127);
    halvex::menu::toplevel_draw_list::instance().draw_all();
    const auto p = golden::back_buffer_pixels(device);
    device->EndScene();
    // Over black: white at 127 / 255.
    EXPECT_NEAR(int(p[180 * width + 40] & 0xFF), 127, 2);
    EXPECT_TRUE(golden::matches("../camp/flash_halfway", p, int(width), int(height)));
    D3DApplication::Release();
}

} // namespace
