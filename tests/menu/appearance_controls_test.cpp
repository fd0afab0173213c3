// The picture, arrow, scroll-bar and cursor appearances on a headless device with the sample
// data's frame pictures, and golden pictures of a frame with all of them.
#include "device_fixture.h"
#include "menu/layer/appearance_controls.h"
#include "menu/layer/scopes.h"

#include <cmath>
#include <numbers>

namespace {

using namespace menu2;

class Appearances : public menu_test::DeviceTest {
protected:
    void SetUp() override
    {
        menu_test::DeviceTest::SetUp();
        open(240, 160);
        ResetFrameLayout();
    }
    void TearDown() override
    {
        ReleaseFramePictures();
        ResetFrameLayout();
        menu_test::DeviceTest::TearDown();
    }
    static std::array<float, 4> box(const SRect& r) { return {r.left, r.top, r.right, r.bottom}; }
    // Quad q's (left, top, right, bottom) and texture (u0, v0, u1, v1).
    static std::array<float, 8> quad(const CQuadList<3>& list, unsigned q)
    {
        const auto& p = list.positions;
        const auto& v = list.vertices;
        return {p[q * 4].x, p[q * 4].y, p[q * 4 + 2].x, p[q * 4 + 2].y,
                v[q * 4].u, v[q * 4].v, v[q * 4 + 2].u, v[q * 4 + 2].v};
    }
    static std::unique_ptr<CStandardScrollBarAppearance> bar(int orientation, float page, int position)
    {
        auto b = std::make_unique<CStandardScrollBarAppearance>(orientation, 200.0f, D3DXVECTOR2(-2.0f, 0), 0.25f,
                                                                0.25f, 0.25f, 0.25f);
        b->SetRange(0, 1000);
        b->SetPage(page);
        b->SetPosition(position);
        return b;
    }
};

TEST_F(Appearances, ArrowsAreCutFromTheirPicturesAndCentredOnTheOrigin)
{
    const struct {
        int kind;
        SRect source;
    } cases[] = {{0, {17, 17, 31, 31}}, {2, {1, 17, 15, 31}}, {1, {1, 1, 15, 31}}, {3, {17, 1, 31, 31}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        CStandardButtonAppearance arrow(c.kind);
        const float w = c.source.right - c.source.left, h = c.source.bottom - c.source.top;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(arrow.Image(i).GetSourceRect(), c.source);
            EXPECT_TRUE(arrow.Image(i).HasDeviceTexture());
        }
        EXPECT_EQ(arrow.Image(0).GetX(), -w / 2);
        EXPECT_EQ(arrow.Image(1).GetY(), -h / 2 + 2) << "the pressed states are nudged";
        EXPECT_EQ(arrow.Image(2).GetX(), -w / 2 - 1);
    }
    CStandardButtonAppearance up(CStandardButtonAppearance::arrow_up);
    const SPlacement at(100, 50);
    EXPECT_EQ(box(up.GetBounds(at)), (std::array<float, 4>{93, 43, 107, 57}));
    EXPECT_TRUE(up.HitTest({93, 43}, at));
    EXPECT_FALSE(up.HitTest({107, 50}, at)) << "right and bottom are outside";
    up.SetState(7);
    EXPECT_EQ(up.GetState(), 0) << "states other than 0..2 are ignored";
}

TEST_F(Appearances, TheThumbSpansTheBarFromMinimumToMaximum)
{
    EXPECT_EQ(bar(0, 0.25f, 0)->ThumbOffset(), 0.0f);
    const auto at_end = bar(0, 0.25f, 1000);
    EXPECT_EQ(at_end->ThumbOffset() + at_end->ThumbLength(), 200.0f) << "the thumb's end at the bar's end";
    EXPECT_EQ(bar(0, 0.25f, 5000)->GetPosition(), 1000) << "the position stays in the range";
    const auto empty = bar(0, 0.25f, 0);
    empty->SetRange(5, 5);
    EXPECT_EQ(empty->ThumbOffset(), 0.0f) << "an empty range puts the thumb at the start";
    empty->Update();
    EXPECT_EQ(empty->QuadCount(), 3u);
}

TEST_F(Appearances, TheBarIsAThumbBetweenTwoCaps)
{
    const auto b = bar(0, 0.25f, 500);
    b->Update();
    ASSERT_EQ(b->QuadCount(), 3u);
    const float v1 = 1.0f / 32;
    EXPECT_EQ(quad(b->Quads(), 0), (std::array<float, 8>{-9.5f, 74.5f, 6.5f, 124.5f, 0.5f, v1, 1.0f, v1 + 13.0f / 32}));
    EXPECT_EQ(quad(b->Quads(), 1), (std::array<float, 8>{-9.5f, 66.5f, 6.5f, 74.5f, 0, 0, 0.5f, 0.25f}));
    EXPECT_EQ(quad(b->Quads(), 2), (std::array<float, 8>{-9.5f, 124.5f, 6.5f, 132.5f, 0, 0.25f, 0.5f, 0.5f}));

    const auto no_page = bar(0, 0.0f, 500);
    no_page->Update();
    ASSERT_EQ(no_page->QuadCount(), 2u) << "a page of 0 has only the caps";
    EXPECT_EQ(quad(no_page->Quads(), 0)[3], quad(no_page->Quads(), 1)[1]) << "adjacent at the thumb offset";
    EXPECT_EQ(quad(no_page->Quads(), 1)[1], 99.5f);
}

TEST_F(Appearances, AHorizontalBarIsTheVerticalOneTurned)
{
    const auto v = bar(0, 0.3f, 420), h = bar(1, 0.3f, 420);
    v->Update();
    h->Update();
    ASSERT_EQ(h->QuadCount(), v->QuadCount());
    for (unsigned i = 0; i < v->QuadCount() * 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(h->Quads().positions[i].x, v->Quads().positions[i].y, 1e-4);
        EXPECT_NEAR(h->Quads().positions[i].y, -v->Quads().positions[i].x, 1e-4);
    }
    const auto thumb = box(h->GetThumbRect(SPlacement()));
    const float start = v->ThumbOffset() - 4, end = v->ThumbOffset() + v->ThumbLength() + 4;
    const std::array<float, 4> turned{start, -4, end, 4};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(thumb[i], turned[i], 1e-4) << "corner value " << i;
}

TEST_F(Appearances, TheBarsRectanglesAndHitTests)
{
    const auto b = bar(0, 0.25f, 500);
    const SPlacement at(300, 10);
    EXPECT_EQ(box(b->GetThumbRect(at)), (std::array<float, 4>{296, 81, 304, 139}));
    EXPECT_EQ(box(b->GetBarRect(at)), (std::array<float, 4>{296, 6, 304, 214}));
    EXPECT_EQ(box(b->GetBeforeRect(at)), (std::array<float, 4>{296, 6, 304, 81}));
    EXPECT_EQ(box(b->GetAfterRect(at)), (std::array<float, 4>{296, 139, 304, 214}));
    EXPECT_TRUE(b->HitThumb({300, 100}, at));
    EXPECT_FALSE(b->HitThumb({304, 100}, at));
    EXPECT_TRUE(b->HitBefore({300, 50}, at));
    EXPECT_TRUE(b->HitAfter({300, 150}, at));
    EXPECT_TRUE(b->HitBar({296, 6}, at));
}

TEST_F(Appearances, APictureTakesItsUsablePartAndRoundsItsPosition)
{
    D3DTexture* t = nullptr;
    ASSERT_TRUE(SUCCEEDED(D3D_CreateTexture(32, 16, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t)));
    t->image_width = t->usable_width = 20;
    t->image_height = t->usable_height = 10;
    CImageAppearance image;
    image.SetPicture(picture_ptr_t(t, smart_ptr::releaser_t()));
    EXPECT_EQ(image.GetSourceRect(), (SRect{0, 0, 20, 10}));
    image.SetPosition(10.4f, 5.6f);
    image.Update();
    EXPECT_EQ(image.positions[0].x, 9.5f);
    EXPECT_EQ(image.positions[0].y, 5.5f);
    EXPECT_EQ(image.positions[2].x, 29.5f);
    EXPECT_EQ(image.positions[2].y, 15.5f);
    EXPECT_FLOAT_EQ(image.vertices[2].u, 20.0f / 32);
    EXPECT_FLOAT_EQ(image.vertices[2].v, 10.0f / 16);
    image.SetSourceRect({2, 2, 6, 6});
    image.Update();
    EXPECT_FLOAT_EQ(image.vertices[0].u, 2.0f / 32);
    EXPECT_EQ(image.positions[2].x, 13.5f);

    image.SetPicture(nullptr);
    EXPECT_FALSE(image.HasDeviceTexture());
    clear_to_pattern();
    const auto blank = pixels();
    UpdateAndDraw(image, SPlacement());
    EXPECT_EQ(pixels(), blank) << "nothing without a picture";
}

TEST_F(Appearances, TheCursorPulsesOnlyWhileFocused)
{
    CStandardCursorAppearance cursor(60, 20);
    const auto alpha_after_draw = [&] {
        UpdateAndDraw(cursor, SPlacement(10, 10));
        return int(cursor.current[0] >> 24);
    };
    EXPECT_EQ(alpha_after_draw(), 255) << "full opacity at time 0";
    AdvanceAll(std::numbers::pi / 4);
    EXPECT_NEAR(cursor.time, std::numbers::pi / 4, 1e-12) << "the advancable list moves its clock";
    EXPECT_EQ(alpha_after_draw(), 0);
    AdvanceAll(std::numbers::pi / 4);
    EXPECT_EQ(alpha_after_draw(), 255) << "a period of pi/2 seconds";
    AdvanceAll(0.3);
    cursor.OnChanged();
    EXPECT_EQ(cursor.time, 0.0);
    EXPECT_EQ(alpha_after_draw(), 255);

    clear_to_pattern();
    const auto blank = pixels();
    EXPECT_TRUE(cursor.SetState(1));
    cursor.OnChanged();
    UpdateAndDraw(cursor, SPlacement(10, 10));
    EXPECT_EQ(pixels(), blank) << "not focused: nothing drawn";
    EXPECT_FALSE(cursor.SetState(1));
}

TEST_F(Appearances, AFrameWithItsBarArrowsAndCursor)
{
    const auto draw_all = [&](float scale) {
        clear_to_pattern();
        draw_scope_t scope(false);
        CStandardFrameAppearance frame(120, 80);
        frame.SetScale(1.0f);
        UpdateAndDraw(frame, SPlacement(40, 40, scale));
        const auto b = bar(0, 0.4f, 300);
        b->SetLength(70);
        UpdateAndDraw(*b, SPlacement(180, 45, scale));
        for (int kind = 0; kind < 4; ++kind) {
            CStandardButtonAppearance arrow(kind);
            const float x[4] = {100, 25, 100, 210}, y[4] = {28, 80, 130, 80};
            UpdateAndDraw(arrow, SPlacement(x[kind], y[kind], scale));
        }
        CStandardCursorAppearance cursor(120, 20);
        UpdateAndDraw(cursor, SPlacement(40, 60, scale));
    };
    const auto before = menu_test::device_state(device);
    draw_all(1.0f);
    EXPECT_EQ(menu_test::state_differences(menu_test::device_state(device), before), std::vector<std::size_t>{});
    EXPECT_TRUE(golden::matches("../menu/appearances", pixels(), int(width), int(height)));
    draw_all(1.25f);
    EXPECT_TRUE(golden::matches("../menu/appearances_scaled", pixels(), int(width), int(height)));
}

} // namespace
