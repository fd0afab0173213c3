// Frame and balloon boxes: placement in whole pixels under a transform, the balloon's colour and
// backdrop.
#include "menu/balloon/balloon.h"
#include "menu/layer/appearance.h"
#include "menu/widget/frame_box.h"
#include "widget_fixture.h"

#include <cstring>

namespace {

using namespace halvex::widget;

halvex::draw::state_t translated(float x, float y)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, 0);
    halvex::draw::state_t s;
    s.transform = std::make_shared<const D3DXMATRIX>(m);
    return s;
}

class FrameBoxes : public widget_test::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        open_device(320, 200);
    }
};

TEST_F(FrameBoxes, AFrameIsPlacedInWholePixelsUnderTheTranslation)
{
    frame_box_t box({100, 50, 300, 150});
    auto at = translated(10.4f, 0);
    box.prepare(at);
    EXPECT_EQ(box.placed().x, 110);
    EXPECT_EQ(box.placed().y, 50);
    EXPECT_EQ(box.placed().width, 200);
    EXPECT_EQ(box.placed().height, 100);
    ASSERT_TRUE(box.appearance());
    EXPECT_EQ(box.appearance()->GetWidth(), 200);
    at = translated(10.6f, 0);
    box.prepare(at);
    EXPECT_EQ(box.placed().x, 111) << "a new transform places it again";
    at = translated(10.5f, 0);
    box.prepare(at);
    EXPECT_EQ(box.placed().x, 110) << "110.5 rounds to even";
}

TEST_F(FrameBoxes, FramesMadeAfterTheBackdropFlagDrawTheBackdrop)
{
    frame_box_t before({0, 0, 10, 10});
    set_frame_backdrop(true);
    frame_box_t after({0, 0, 10, 10});
    set_frame_backdrop(false);
    EXPECT_FALSE(before.appearance()->GetBackdrop());
    EXPECT_TRUE(after.appearance()->GetBackdrop());
}

TEST_F(FrameBoxes, ABalloonDrawsAtMostOpaqueAndStaysOutOfTheGlobalDrawing)
{
    balloon_box_t box({0, 0, 100, 40});
    ASSERT_TRUE(box.balloon()) << "the picture bmp\\balloon.png";
    box.set_alpha(0.5);
    halvex::draw::state_t state;
    state.alpha = 4;
    box.prepare(state);
    box.draw(state);
    EXPECT_EQ(box.balloon()->tint, 0xFFFFFFFFu);
    EXPECT_NE(box.balloon()->flags & CBalloon::flag_hidden, 0) << "hidden again after its own draw";
    state.alpha = 0.5;
    box.draw(state);
    EXPECT_EQ(box.balloon()->tint, 0x3FFFFFFFu) << "0.25 x 255, truncated";
}

TEST_F(FrameBoxes, TheBackdropSurroundsTheBalloonAndGoesWhenSwitchedOff)
{
    balloon_box_t box({10, 20, 110, 60});
    halvex::draw::state_t state;
    box.set_backdrop(true);
    box.prepare(state);
    const int cx = 60, cy = 40;
    EXPECT_EQ(box.balloon()->anchor_x, cx);
    EXPECT_EQ(box.balloon()->anchor_y, cy);
    const RECT r = box.backdrop_rect();
    EXPECT_EQ(r.left, cx - 62);
    EXPECT_EQ(r.top, cy - 32);
    EXPECT_EQ(r.right, cx + 62);
    EXPECT_EQ(r.bottom, cy + 32);
    EXPECT_FALSE(box.has_backdrop_object()) << "made at the first draw";
    box.draw(state);
    EXPECT_TRUE(box.has_backdrop_object());
    const auto layout = box.layout_revision();
    box.set_backdrop(false);
    EXPECT_FALSE(box.has_backdrop_object());
    EXPECT_EQ(box.layout_revision(), layout + 1);
    box.set_backdrop(true);
    box.prepare(state);
    box.draw(state);
    EXPECT_TRUE(box.has_backdrop_object());
}

} // namespace

namespace {

TEST_F(FrameBoxes, ABalloonBoxStartsOpaqueWithoutBackdropAndKeepsAnEmptyRectangle)
{
    balloon_box_t box({40, 30, 40, 90});
    EXPECT_EQ(box.rect().left, 40);
    EXPECT_EQ(box.rect().right, 40) << "a zero width is not corrected";
    EXPECT_EQ(box.rect().bottom, 90);
    EXPECT_EQ(box.alpha(), 1.0);
    EXPECT_FALSE(box.backdrop());
    EXPECT_FALSE(box.has_backdrop_object()) << "made at the first draw with the backdrop on";
    const RECT none{};
    EXPECT_EQ(std::memcmp(&box.backdrop_rect(), &none, sizeof none), 0);
    ASSERT_TRUE(box.balloon());
    EXPECT_EQ(box.balloon()->flags, 0x04010004) << "centred, kept where placed, drawn by the box only";
}

} // namespace
