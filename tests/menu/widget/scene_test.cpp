// A heads-up scene of every widget kind over the sample tables and pictures, drawn plainly,
// under a fractional translation (snapped) and under a rotation (not snapped).
#include "menu/balloon/balloon.h"
#include "menu/layer/scopes.h"
#include "menu/widget/font_text.h"
#include "menu/widget/frame_box.h"
#include "menu/widget/image_box.h"
#include "menu/widget/image_text.h"
#include "menu/widget/line.h"
#include "menu/widget/shapes.h"
#include "widget_fixture.h"

namespace {

using namespace halvex::widget;

class Scene : public widget_test::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        open_device(320, 200);
        use_sample_tables();
        add(std::make_shared<gradation_box_t>(rect_t{10, 10, 150, 40}, 12.0f, directional_t::up, 0xFF203050,
                                              0xFF90B0F0));
        add(std::make_shared<solid_box_t>(rect_t{10, 50, 150, 62}, 0xFF202020));
        auto gauge = std::make_shared<solid_gauge_t>(rect_t{11, 51, 149, 61}, directional_t::right, 0xFFE04040);
        gauge->set_value(0.6);
        add(gauge);
        auto image_gauge = std::make_shared<image_gauge_t>(4001, directional_t::right, D3DXVECTOR2{10, 70});
        image_gauge->set_range(0, 100).set_value(40);
        add(image_gauge);
        add(std::make_shared<line_segment_t>(D3DXVECTOR2{10, 95}, D3DXVECTOR2{150, 120}, 0xFFFFFF80, 1.0, 2.0f));
        auto number = std::make_shared<image_text_t>(1, D3DXVECTOR2{240, 12});
        number->set_align(0, -1).set_number(1120).set_round(true); // "11" takes the kerning pair
        add(number);
        add(std::make_shared<image_box_t>(4002, D3DXVECTOR2{240, 60}));
        for (int mode = 0; mode < 4; ++mode) {
            auto text = std::make_shared<font_text_t>(16, D3DXVECTOR2{170.0f, 90.0f + 18.0f * float(mode)}, 0xFFFFFFFF);
            text->set_align(-1, -1).set_text("Edge " + std::to_string(mode));
            text->set_edge_mode(mode).set_edge_color(0xFF000000);
            add(text);
        }
        add(std::make_shared<frame_box_t>(rect_t{250, 100, 305, 185}));
        auto balloon = std::make_shared<balloon_box_t>(rect_t{20, 140, 140, 170});
        balloon->set_backdrop(true);
        add(balloon);
    }
    void add(std::shared_ptr<halvex::draw::node_t> node)
    {
        nodes.push_back(node);
        container.add(node);
    }
    std::vector<std::uint32_t> draw_under(const D3DXMATRIX* m)
    {
        clear_to_pattern();
        halvex::draw::state_t state;
        if (m) {
            state.transform = std::make_shared<const D3DXMATRIX>(*m);
            state.snap = halvex::graphic::is_pure_translation(*m) ? 1 : 0;
        }
        menu2::draw_scope_t scope;
        const auto before = menu_test::device_state(device);
        container.draw_all(state);
        EXPECT_EQ(menu_test::state_differences(menu_test::device_state(device), before), std::vector<std::size_t>{})
            << "every widget puts the device back";
        return pixels();
    }

    std::vector<std::shared_ptr<halvex::draw::node_t>> nodes;
    halvex::draw::container_t container;
};

TEST_F(Scene, EveryWidgetKindDrawsTogether)
{
    EXPECT_TRUE(golden::matches("../menu/widget_scene", draw_under(nullptr), int(width), int(height)));
}

TEST_F(Scene, AFractionalTranslationSnapsToWholePixels)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, 3.4f, 2.6f, 0);
    const auto moved = draw_under(&m);
    EXPECT_TRUE(golden::matches("../menu/widget_scene_translated", moved, int(width), int(height)));
    // The same scene moved by whole pixels (3, 3) looks the same wherever the widgets snap.
    D3DXMatrixTranslation(&m, 3.0f, 3.0f, 0);
    const auto whole = draw_under(&m);
    const std::size_t gauge_pixel = std::size_t(58 * width + 80); // inside the solid gauge
    EXPECT_EQ(moved[gauge_pixel], whole[gauge_pixel]);
}

TEST_F(Scene, ARotationDrawsWithoutSnapping)
{
    D3DXMATRIX to_origin, turn, back, m;
    D3DXMatrixTranslation(&to_origin, -160, -100, 0);
    D3DXMatrixRotationZ(&turn, 0.08f);
    D3DXMatrixTranslation(&back, 160, 100, 0);
    D3DXMatrixMultiply(&m, &to_origin, &turn);
    D3DXMatrixMultiply(&m, &m, &back);
    EXPECT_TRUE(golden::matches("../menu/widget_scene_rotated", draw_under(&m), int(width), int(height)));
}

} // namespace
