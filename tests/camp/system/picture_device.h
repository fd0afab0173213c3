#pragma once
// A headless device for the camp's golden pictures: opened over the sample pictures and tables
// copied into a test's program folder, it draws a camp's menus onto its back buffer and, when
// closed, puts away the frames and picture tables it loaded.
#include "camp/system/system.h"
#include "golden/back_buffer.h"
#include "graphics/device/application.h"
#include "menu/layer/appearance.h"
#include "menu/layer/scopes.h"
#include "menu/layer/widgets.h"
#include "menu/widget/image_table.h"
#include "menu/widget/menu.h"
#include "sample_pictures.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace camp_test {

class picture_device_t {
public:
    // Copies the sample pictures into `dir` and makes a `width` × `height` device.
    ::testing::AssertionResult open(const std::string& dir, UINT width, UINT height)
    {
        copy_sample_pictures(dir);
        halvex::unload_picture_tables();
        saved_scale_ = display_scale;
        app_ = D3DApplication::Create(nullptr, width, height);
        if (!app_) return ::testing::AssertionFailure() << "no headless device: " << d3d9_last_error();
        device = app_->device;
        device->BeginScene();
        return ::testing::AssertionSuccess();
    }
    void close()
    {
        halvex::widget::menu::set_default_edge_colour(0);
        menu2::ReleaseFramePictures();
        menu2::ResetFrameLayout();
        if (device) device->EndScene();
        if (app_) D3DApplication::Release();
        app_ = nullptr;
        device = nullptr;
        display_scale = saved_scale_;
        halvex::unload_picture_tables();
    }
    // Clears the back buffer to `backdrop`, draws the camp's draw list and the widget root
    // `passes` times in `state` (a first pass lays new menus out) and answers the back buffer.
    std::vector<std::uint32_t> picture(halvex::camp::system_t& system, const halvex::draw::state_t& state,
                                       D3DCOLOR backdrop, int passes = 1)
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, backdrop, 1.0f, 0);
        for (int pass = 0; pass < passes; ++pass) {
            menu2::draw_scope_t scope;
            system.draws.draw_all(state);
            widget_root().DrawWidgets();
            widget_root().AdvanceDrawFrame();
        }
        return golden::back_buffer_pixels(device);
    }

    IDirect3DDevice9* device = nullptr;

private:
    double saved_scale_ = 1.0;
    D3DApplication* app_ = nullptr;
};

} // namespace camp_test
