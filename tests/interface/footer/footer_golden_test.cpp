// Footers and condition icons of four units drawn over the sample HUD pictures on a headless
// device: a name, a numbered HP, a pinch HP and a boss gauge, two of them under icons.
#include "base/path.h"
#include "decoration_fixture.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "interface/actor/decorations.h"
#include "interface/helpers/widget_helpers.h"
#include "menu/layer/scopes.h"
#include "menu/widget/image_table.h"
#include "testing/temp_env.h"

#include <filesystem>

namespace halvex::Interface::testing {
namespace {

namespace fs = std::filesystem;

class footer_golden : public decoration_fixture {
protected:
    static constexpr UINT width = 640, height = 360;

    void SetUp() override
    {
        decoration_fixture::SetUp();
        const std::string built = testing_env::binary_dir() + "/data/widget/";
        for (const char* name : {"btImage.dat", "btChCode.dat"})
            fs::copy_file(built + name, dir_ + "/data/" + name, fs::copy_options::overwrite_existing);
        fs::create_directories(dir_ + "/bmp");
        fs::copy(testing_env::source_dir() + "/data/bmp/battle", dir_ + "/bmp/battle", fs::copy_options::recursive);
        unload_picture_tables();
        app = D3DApplication::Create(nullptr, width, height);
        ASSERT_TRUE(app) << "a headless device";
        device = app->device;
        device->BeginScene();
        // The back buffer's viewport, and a closer camera: one cell spans 128 pixels.
        graphic::matrix_t vp = core::current_camera().view_projection;
        vp._11 = vp._22 = 0.08f;
        core::refresh_current_camera(D3DVIEWPORT9{0, 0, width, height, 0, 1}, vp, {});
    }
    void TearDown() override
    {
        actors_.clear(); // the texts let go of their fonts while the device lives
        implement->actors.clear();
        if (device) device->EndScene();
        D3DApplication::Release();
        unload_picture_tables();
        decoration_fixture::TearDown();
    }

    std::shared_ptr<actor_t> unit(std::int32_t id, std::int32_t display_class, float x)
    {
        actors_.push_back(actor_at(id, display_class, {x, 0, 0}));
        return actors_.back();
    }

    D3DApplication* app = nullptr;
    IDirect3DDevice9* device = nullptr;

private:
    std::vector<std::shared_ptr<actor_t>> actors_;
};

TEST_F(footer_golden, FootersAndIconsOverFourUnits)
{
    const auto named = unit(1, 0, -7.5f);
    const auto valet = unit(2, 6, -2.5f);
    const auto pinched = unit(3, 7, 2.5f);
    const auto boss = unit(4, 12, 7.5f);
    set_footer_text(*named, shared_string_from_chars("Mina", -1));
    set_footer_hp(*valet, 0, 40, 30);
    hp_gauge(*pinched, true, 5, 40);
    set_footer_hp(*boss, 0, 200, 120);
    named->set_conditions({1400, 1403}, {});
    boss->set_conditions({1405}, {});
    step();
    frame(); // builds the parts
    ASSERT_NE(footer_of(*named)->text_part->widget, nullptr);

    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF405040, 1.0f, 0);
    D3DXMATRIX canvas;
    D3DXMatrixScaling(&canvas, float(display_scale), float(display_scale), 1.0f);
    draw::state_t state;
    state.transform = std::make_shared<const D3DXMATRIX>(canvas);
    state.snap = 0;
    {
        menu2::draw_scope_t scope;
        core.draws.draw_all(state);
    }
    EXPECT_TRUE(
        golden::matches("../interface/footers_and_icons", golden::back_buffer_pixels(device), int(width), int(height)));
}

} // namespace
} // namespace halvex::Interface::testing
