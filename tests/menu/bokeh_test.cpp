// The bokeh backdrop: a blurred copy of the back buffer drawn over a patterned scene, its
// shared texture sized in powers of two and remade after a device reset, its level kept.
#include "device_fixture.h"
#include "menu/layer/bokeh.h"

namespace {

class Bokeh : public menu_test::DeviceTest {};

TEST_F(Bokeh, TheBackdropBlursThePatternInsideTheRectangle)
{
    open(640, 360);
    clear_to_pattern();
    menu2::bokeh_t bokeh;
    const RECT rect{80, 60, 560, 300};
    const auto before = menu_test::device_state(device);
    const auto scene = pixels();
    ASSERT_TRUE(bokeh.Draw(&rect, 1.0f));
    EXPECT_EQ(menu_test::state_differences(menu_test::device_state(device), before), std::vector<std::size_t>{});
    const auto p = pixels();
    EXPECT_EQ(p[5 * width + 5], scene[5 * width + 5]) << "outside the rectangle nothing changes";
    for (UINT x = 100; x < 108; ++x)
        EXPECT_NE(p[90 * width + x], scene[90 * width + x]) << "blurred at " << x;
    EXPECT_TRUE(golden::matches("../menu/bokeh", p, int(width), int(height)));
}

TEST_F(Bokeh, TheSharedTextureGrowsInPowersOfTwo)
{
    open(1280, 720);
    std::shared_ptr<CVirtual> slot;
    const RECT small{0, 0, 640, 360}, large{0, 0, 1280, 720}, thin{10, 10, 11, 200};
    menu2::bokeh_t::draw(slot, &small, 1.0f);
    auto* bokeh = dynamic_cast<menu2::bokeh_t*>(slot.get());
    ASSERT_NE(bokeh, nullptr);
    EXPECT_EQ(bokeh->texture_side(), 512u);
    CVirtual* same = slot.get();
    menu2::bokeh_t::draw(slot, &large, 0.5f);
    EXPECT_EQ(slot.get(), same) << "the slot keeps its backdrop";
    EXPECT_EQ(bokeh->texture_side(), 1024u) << "w = 640 needs 1024";
    EXPECT_FALSE(bokeh->Draw(&thin, 1.0f)) << "a region 1 pixel wide has nothing to blur";

    menu2::bokeh_t other;
    EXPECT_EQ(other.texture_side(), 1024u) << "one texture for the process";

    ASSERT_TRUE(SUCCEEDED(app->Reset())) << "the backdrop lets go of its render target";
    EXPECT_EQ(bokeh->texture_side(), 0u);
    EXPECT_TRUE(bokeh->Draw(&small, 1.0f));
    EXPECT_EQ(bokeh->texture_side(), 512u);
}

TEST_F(Bokeh, TheTexturesLevelIsTakenOnceAndLetGoByAReset)
{
    open(640, 360);
    menu2::bokeh_t bokeh;
    const RECT rect{0, 0, 320, 180};
    ASSERT_TRUE(bokeh.Draw(&rect, 1.0f));
    const auto shared = menu2::bokeh_t::shared_t::get();
    IDirect3DSurface9* level = shared->level;
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(bokeh.Draw(&rect, 1.0f));
    EXPECT_EQ(shared->level, level) << "the second draw took another level";
    ASSERT_TRUE(SUCCEEDED(app->Reset())) << "the kept level holds the render target";
    EXPECT_EQ(shared->level, nullptr);
    EXPECT_TRUE(bokeh.Draw(&rect, 1.0f));
    EXPECT_NE(shared->level, nullptr) << "the remade texture's level was not taken";
}

} // namespace
