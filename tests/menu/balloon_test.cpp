// Text balloons: lines counted in bytes, placement above and below the anchor, drawing (the
// tail flipped, a balloon pushed inside the visible screen), the global list, and the widget
// layer's delayed item balloon.
#include "app/settings.h"
#include "base/path.h"
#include "device_fixture.h"
#include "menu/balloon/balloon.h"
#include "platform/win32/file.h"

namespace {

using menu_test::make_probe;

TEST(BalloonText, LinesAreCountedInBytesWithoutColourSpans)
{
    const struct {
        const char* text;
        int slash_is_text;
        int lines, widest;
    } cases[] = {
        {"abc/de", 0, 2, 3},
        {"abc/de", 1, 1, 6},
        {"one\ntwo three", 1, 2, 9},
        {"[FF0000]", 0, 1, 0},
        {"[FF0000]red[] and", 0, 1, 7},
        {"\x82\xa0\x82\xa2", 0, 1, 4}, // two CP932 characters
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CBalloon b;
        b.slash_is_text = c.slash_is_text;
        b.CountLines(c.text);
        EXPECT_EQ(b.line_count, c.lines);
        EXPECT_EQ(b.widest, c.widest);
    }
}

class Balloons : public menu_test::DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        open(640, 360); // half scale: a 12-pixel balloon font
    }
};

TEST_F(Balloons, BalloonsSitAboveOrBelowTheirAnchorAndStayOnScreen)
{
    clear_to_pattern();
    CBalloon* above = NewBalloon(180, 300, 0, "Hello/world");
    CBalloon* below = NewBalloon(460, 20, 0, "Below");
    CBalloon* pushed = NewBalloon(16, 240, 0, "Pushed");
    ASSERT_TRUE(above && below && pushed) << "the picture bmp\\balloon.png";
    EXPECT_EQ(above->cell_width(), 16);
    EXPECT_EQ(above->line_count, 2);
    EXPECT_LT(above->rect.bottom, 300) << "room above: the box ends above the anchor";
    EXPECT_GT(below->rect.top, 20) << "no room above: below the anchor";
    const RECT stored = pushed->rect;
    ASSERT_LT(stored.left, 0) << "the third one sticks out on the left";
    const auto before = menu_test::device_state(device);
    DrawBalloons();
    EXPECT_EQ(menu_test::state_differences(menu_test::device_state(device), before), std::vector<std::size_t>{});
    EXPECT_EQ(pushed->rect.left, stored.left) << "the stored rectangle is kept";
    EXPECT_NE(pushed->flags & CBalloon::flag_drawn, 0);
    EXPECT_TRUE(golden::matches("../menu/balloons", pixels(), int(width), int(height)));
    delete above;
    delete below;
    delete pushed;
}

TEST_F(Balloons, TheListDrawsEachBalloonOncePerFrame)
{
    int drawn = 0;
    auto count = [](CBalloon*, int message, const void*, void* user) {
        if (message == 1) ++*static_cast<int*>(user);
        return 0;
    };
    CBalloon* shown = CreateBalloon(100, 100, 40, 20, count, &drawn, 0);
    CBalloon* hidden = CreateBalloon(200, 100, 40, 20, count, &drawn, CBalloon::flag_hidden);
    ASSERT_TRUE(shown && hidden);
    const std::size_t listed = BalloonCount();
    DrawBalloons();
    DrawBalloons();
    EXPECT_EQ(drawn, 1) << "hidden never, the other once until the frame's reset";
    ResetBalloons();
    DrawBalloons();
    EXPECT_EQ(drawn, 2);
    delete hidden;
    EXPECT_EQ(BalloonCount(), listed - 1);
    delete shown;

    auto refuse = [](CBalloon*, int message, const void*, void*) { return message == 0 ? 1 : 0; };
    EXPECT_EQ(CreateBalloon(10, 10, 4, 4, refuse, nullptr, 0), nullptr) << "refused on creation";
    EXPECT_EQ(BalloonCount(), listed - 2);
}

TEST_F(Balloons, AMissingPictureMakesNoBalloon)
{
    halvex::paths::set_program_folder(platform::wide_from_utf8(testing_env::source_dir() + "/tests/fixtures/base"));
    const std::size_t listed = BalloonCount();
    EXPECT_EQ(NewBalloon(10, 10, 0, "text"), nullptr);
    EXPECT_EQ(BalloonCount(), listed);
}

TEST_F(Balloons, AnItemBalloonAppearsAfterBalloonTimeAndClosesOnReordering)
{
    auto a = make_probe("A");
    auto b = make_probe("B");
    frame();
    halvex::app::shell_settings().BalloonTime = 500;
    const std::uint32_t key = root().ShowBalloon("Item help", 100, 120);
    ASSERT_NE(key, 0u);
    for (int i = 0; i < 2; ++i)
        frame(0.2);
    EXPECT_EQ(root().ShownBalloon(), nullptr) << "0.4 s of 0.5";
    frame(0.1);
    ASSERT_NE(root().ShownBalloon(), nullptr);
    EXPECT_EQ(root().ShownKey(), key);
    EXPECT_NE(root().ShownBalloon()->flags & CBalloon::flag_hidden, 0) << "the layer draws it, not the list";
    frame();
    EXPECT_NE(root().ShownBalloon(), nullptr) << "stays while nothing changes";
    root().BringToFront(a.get());
    EXPECT_EQ(root().ShownBalloon(), nullptr);
    EXPECT_EQ(root().ShownKey(), 0u);

    // A change of the widget list closes a pending request on the next update.
    root().ShowBalloon("again", 10, 10);
    b.reset();
    frame(0.1);
    EXPECT_EQ(root().ShownBalloon(), nullptr);
    EXPECT_FALSE(root().BalloonPending());

    root().ShowBalloon("shown", 10, 10);
    frame(1.0);
    ASSERT_NE(root().ShownBalloon(), nullptr);
    EXPECT_EQ(root().ShowBalloon("", 10, 10), 0u) << "an empty text asks for nothing";
    EXPECT_EQ(root().ShownBalloon(), nullptr) << "and still closes the balloon";

    root().ShowBalloon("shown", 10, 10);
    frame(1.0);
    halvex::app::shell_settings().BalloonEnable = 0;
    frame();
    EXPECT_EQ(root().ShownBalloon(), nullptr) << "switched off: gone on the next update";
}

} // namespace
