// The alert and the miasma over a checked field, drawn with the sample pictures and tables on a
// headless device of the canvas size.
#include "base/path.h"
#include "battle/btConfig/bt_config.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/device/application.h"
#include "interface/screen/screen_effects_fixture.h"
#include "menu/layer/scopes.h"
#include "menu/widget/image_table.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace halvex::Interface::testing {
namespace {

namespace fs = std::filesystem;

class overlay_golden_test : public screen_effects_fixture {
protected:
    static constexpr UINT width = 1280, height = 720;

    void SetUp() override
    {
        dir_ = testing_env::make_temp_dir("overlays");
        const std::string built = testing_env::binary_dir() + "/data/";
        fs::create_directories(dir_ + "/data");
        fs::create_directories(dir_ + "/bmp");
        for (const char* name : {"widget/btImage.dat", "config/btConfig.dat"})
            fs::copy_file(built + name, dir_ + "/data/" + fs::path(name).filename().string());
        fs::copy(testing_env::source_dir() + "/data/bmp/battle", dir_ + "/bmp/battle", fs::copy_options::recursive);
        paths::set_program_folder(platform::wide_from_utf8(dir_));
        unload_picture_tables();
        bt_config_unload();
        saved_scale_ = display_scale;
        app = D3DApplication::Create(nullptr, width, height);
        ASSERT_TRUE(app) << "a headless device";
        device = app->device;
    }
    void TearDown() override
    {
        // The overlays and their pictures go before the device.
        core.suiciders.for_each([](const std::shared_ptr<suicider::node_t>& node) { node->kill(); });
        D3DApplication::Release();
        display_scale = saved_scale_;
        unload_picture_tables();
        bt_config_unload();
        paths::set_program_folder(L"");
    }
    std::vector<std::uint32_t> draw()
    {
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF6080A0, 1.0f, 0);
        for (UINT y = 0; y < height; y += 80)
            for (UINT x = (y / 80) % 2 * 80; x < width; x += 160) {
                const RECT r{LONG(x), LONG(y), LONG(x + 80), LONG(y + 80)};
                device->Clear(1, &r, D3DCLEAR_TARGET, 0xFFE0E0E0, 1.0f, 0);
            }
        {
            menu2::draw_scope_t scope;
            core.draws.draw_all(draw::state_t{});
        }
        device->EndScene();
        return golden::back_buffer_pixels(device);
    }

    std::string dir_;
    double saved_scale_ = 1.0;
    D3DApplication* app = nullptr;
    IDirect3DDevice9* device = nullptr;
};

TEST_F(overlay_golden_test, TheAlertFullyShown)
{
    effects.show_alert(true);
    steps(50); // past its 0.75 s fade-in
    ASSERT_EQ(effects.alert()->alpha, 1.0);
    EXPECT_TRUE(golden::matches("../interface/overlay_alert", draw(), int(width), int(height)));
}

TEST_F(overlay_golden_test, TheMiasmaAtTheMiddleStage)
{
    effects.show_miasma(1, true);
    ASSERT_EQ(effects.miasma()->opacity.whole(), 127);
    EXPECT_TRUE(golden::matches("../interface/overlay_miasma", draw(), int(width), int(height)));
}

} // namespace
} // namespace halvex::Interface::testing
