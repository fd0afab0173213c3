#pragma once
// A headless device for the layer's drawing, the sample data as the program folder, and a
// widget that draws a translucent quad with transparent corners (so that the stencil mask's
// shape shows in pictures).
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"
#include "menu/layer/item_text.h"
#include "menu_fixture.h"

#include <string>
#include <vector>

namespace menu_test {

// Every render state, sampler-0 state, stage 0 state and the FVF of the device.
std::vector<DWORD> device_state(IDirect3DDevice9* device);

// The indices where two device states differ (render states first, then sampler 0, stage 0,
// the FVF, the viewport and the scissor rectangle).
std::vector<std::size_t> state_differences(const std::vector<DWORD>& a, const std::vector<DWORD>& b);

// A 16x16 picture: translucent white inside a circle, transparent outside it.
D3DTexture* make_disc_texture();

struct quad_widget_t : menu2::CWidget {
    quad_widget_t(D3DTexture* texture_, RECT area_, D3DCOLOR colour_) : texture(texture_), area(area_), colour(colour_)
    {
    }
    void Draw(bool stencil_only) override;
    std::uint32_t HandleEvent(const menu2::SInputEvent&, std::uint32_t flags) override { return flags; }
    D3DTexture* texture;
    RECT area;
    D3DCOLOR colour;
    int stencil_draws = 0;
};

// Texts 10 pixels per byte and 20 high, so that widths are known; `measured` keeps every text
// measured, in order.
class fixed_widths_t final : public menu2::text_measurer_t {
public:
    SIZE measure(D3DFont*, const std::string& text) override
    {
        measured.push_back(text);
        return SIZE{LONG(text.size() * 10), 20};
    }
    std::vector<std::string> measured;
};

class DeviceTest : public MenuLayerTest {
protected:
    void open(UINT width, UINT height, D3DFORMAT depth = D3DFMT_D24S8);
    void TearDown() override;
    // Clears the back buffer to a grey and white check pattern.
    void clear_to_pattern();
    std::vector<std::uint32_t> pixels() { return golden::back_buffer_pixels(device); }

    D3DApplication* app = nullptr;
    IDirect3DDevice9* device = nullptr;
    UINT width = 0, height = 0;
};

} // namespace menu_test
