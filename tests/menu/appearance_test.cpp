// Appearances: placements and their cached matrix, opacity, the "mainFrame" layout, the frame
// pictures and the standard frame's geometry and drawing.
#include "base/log.h"
#include "base/path.h"
#include "device_fixture.h"
#include "menu/layer/appearance.h"
#include "menu/layer/appearance_controls.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <cmath>

namespace {

using namespace menu2;

TEST(Placement, TheMatrixIsTheSharedIdentityOnlyAtTheOriginAndScaleOne)
{
    SPlacement still;
    EXPECT_EQ(still.matrix, SharedIdentity()) << "a default placement starts at the identity";
    SPlacement at_origin(0, 0, 1, 1);
    EXPECT_EQ(at_origin.matrix, nullptr);
    EXPECT_TRUE(at_origin.IsIdentity());

    SPlacement moved;
    EXPECT_TRUE(moved.SetPosition(10, 0));
    EXPECT_EQ(moved.matrix, nullptr) << "moving clears the cached matrix";
    EXPECT_FALSE(moved.SetPosition(10, 0)) << "the same position again changes nothing";
    const D3DXVECTOR2 p = moved.Transform(3, 4);
    EXPECT_FLOAT_EQ(p.x, 13);
    EXPECT_FLOAT_EQ(p.y, 4);

    SPlacement scaled(5, 6, 2, 1);
    const D3DXVECTOR2 q = scaled.Transform(3, 4);
    EXPECT_FLOAT_EQ(q.x, 11) << "points are scaled, then moved";
    EXPECT_FLOAT_EQ(q.y, 14);
}

TEST(Placement, ACopyNeverPointsIntoTheSourcesMatrix)
{
    auto source = std::make_unique<SPlacement>(7, 8, 1.5f, 1);
    source->Matrix();
    const SPlacement copy(*source);
    SPlacement assigned;
    assigned = *source;
    source.reset();
    EXPECT_FLOAT_EQ(copy.Transform(0, 0).x, 7);
    EXPECT_FLOAT_EQ(assigned.Transform(2, 2).y, 11);
}

TEST(Placement, OpacityBecomesTheDiffuseAlpha)
{
    const struct {
        float alpha;
        D3DCOLOR diffuse;
    } cases[] = {{-1, 0x00FFFFFF}, {0, 0x00FFFFFF}, {0.5f, 0x80FFFFFF}, {0.999f, 0xFFFFFFFF},
                 {1, 0xFFFFFFFF},  {3, 0xFFFFFFFF}, {NAN, 0x00FFFFFF}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        EXPECT_EQ(OpacityToDiffuse(c.alpha), c.diffuse);
    }
}

// A program folder of its own with the layout file given.
class FrameLayout : public ::testing::Test {
protected:
    void use_layout(const std::string& bytes)
    {
        dir = testing_env::make_temp_dir("frame_layout");
        testing_env::make_temp_dir("frame_layout/data");
        if (!bytes.empty()) testing_env::write_file_bytes(dir + "/data/mainFrame.dat", bytes);
        halvex::paths::set_program_folder(platform::wide_from_utf8(dir));
        ResetFrameLayout();
    }
    void TearDown() override
    {
        ResetFrameLayout();
        set_log_file_path(L"");
        log_enabled = was_logging;
        halvex::paths::set_program_folder(L"");
    }
    std::string dir;
    bool was_logging = log_enabled;
};

TEST_F(FrameLayout, SixtyFourBytesAreSixteenLittleEndianIntegers)
{
    std::string bytes;
    for (int i = 0; i < 16; ++i) {
        const std::int32_t v = i == 15 ? -2 : i * 3;
        bytes.append(reinterpret_cast<const char*>(&v), 4);
    }
    use_layout(bytes);
    const frame_layout_t& layout = GetFrameLayout();
    EXPECT_EQ(layout[layout_corner_y], 3);
    EXPECT_EQ(layout[layout_up_y], 27);
    EXPECT_EQ(layout[layout_right_y], -2);
}

TEST_F(FrameLayout, AWrongSizeIsLoggedAndGivesZeros)
{
    for (const std::size_t size : {std::size_t(60), std::size_t(63), std::size_t(65)}) {
        SCOPED_TRACE(size);
        use_layout(std::string(size, '\x05'));
        set_log_file_path(platform::wide_from_utf8(dir + "/layout.log"));
        log_enabled = true;
        const frame_layout_t& layout = GetFrameLayout();
        EXPECT_EQ(std::count(layout.begin(), layout.end(), 0), 16);
        EXPECT_NE(testing_env::read_file_bytes(dir + "/layout.log")
                      .find("error: mainFrame size error. 64 != " + std::to_string(size)),
                  std::string::npos);
    }
}

TEST_F(FrameLayout, AMissingFileGivesZerosAndTheFileIsReadOnce)
{
    use_layout("");
    EXPECT_EQ(GetFrameLayout()[layout_margin_left], 0);
    testing_env::write_file_bytes(dir + "/data/mainFrame.dat", std::string(64, '\x01'));
    EXPECT_EQ(GetFrameLayout()[layout_margin_left], 0) << "read once per run";
    ResetFrameLayout();
    EXPECT_EQ(GetFrameLayout()[layout_margin_left], 0x01010101);
}

// Frames on a headless device, with the sample data's pictures and no layout file.
class StandardFrame : public menu_test::DeviceTest {
protected:
    void SetUp() override
    {
        menu_test::DeviceTest::SetUp();
        open(200, 140);
        ResetFrameLayout();
    }
    void TearDown() override
    {
        ReleaseFramePictures();
        ResetFrameLayout();
        menu_test::DeviceTest::TearDown();
    }
    // The rectangle of quad q: (left, top, right, bottom, u0, v0, u1, v1).
    template <unsigned N> static std::array<float, 8> quad(const CQuadList<N>& list, unsigned q)
    {
        const auto& p = list.positions;
        const auto& v = list.vertices;
        return {p[q * 4].x, p[q * 4].y, p[q * 4 + 2].x, p[q * 4 + 2].y,
                v[q * 4].u, v[q * 4].v, v[q * 4 + 2].u, v[q * 4 + 2].v};
    }
};

TEST_F(StandardFrame, TheSamplePicturesLoadAtFullSizeAndOutOfRangeGivesNone)
{
    for (int i = 0; i < frame_picture_count; ++i) {
        SCOPED_TRACE(i);
        const picture_ptr_t p = GetFramePicture(i);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->image_width, 32u);
        EXPECT_EQ(GetFramePicture(i), p) << "loaded once and shared";
    }
    EXPECT_FALSE(GetFramePicture(6));
    EXPECT_FALSE(GetFramePicture(-1));
    EXPECT_EQ(LoadMenuTexture("no_such_frame"), nullptr);
    EXPECT_EQ(LoadMenuTexture(nullptr), nullptr);
    EXPECT_EQ(texture_downscale, 1);
}

TEST_F(StandardFrame, AMissingPictureIsLookedForOnceUntilReleasedOrTheFolderChanges)
{
    const std::string dir = testing_env::make_temp_dir("frame_pictures");
    halvex::paths::set_program_folder(platform::wide_from_utf8(dir));
    ReleaseFramePictures();
    const bool was_logging = log_enabled;
    set_log_file_path(platform::wide_from_utf8(dir + "/pictures.log"));
    log_enabled = true;
    EXPECT_FALSE(GetFramePicture(0));
    const std::string logged = testing_env::read_file_bytes(dir + "/pictures.log");
    EXPECT_NE(logged.find("frame0"), std::string::npos) << "the miss is logged";
    const std::vector<std::uint32_t> blue(32 * 32, 0xFF2040C0);
    golden::write_png(dir + "/bmp/frame0.png", golden::to_rgba(blue), 32, 32);
    EXPECT_FALSE(GetFramePicture(0)) << "a missing picture is not looked for by every widget";
    EXPECT_EQ(testing_env::read_file_bytes(dir + "/pictures.log"), logged) << "nor logged again";
    set_log_file_path(L"");
    log_enabled = was_logging;

    ReleaseFramePictures();
    ASSERT_TRUE(GetFramePicture(0)) << "released, the table looks again";
    EXPECT_EQ(GetFramePicture(0)->image_width, 32u);

    // A miss in one program folder is no miss in the next, and a picture of one is none of the next.
    const std::string next = testing_env::make_temp_dir("frame_pictures_next");
    EXPECT_FALSE(GetFramePicture(1));
    golden::write_png(next + "/bmp/frame1.png", golden::to_rgba(blue), 32, 32);
    halvex::paths::set_program_folder(platform::wide_from_utf8(next));
    EXPECT_TRUE(GetFramePicture(1));
    EXPECT_FALSE(GetFramePicture(0)) << "frame0 came from the folder before";
}

TEST_F(StandardFrame, ZeroCornerSizesTakeHalfOfThePicture)
{
    CStandardFrameAppearance frame(100, 50);
    frame.SetScale(1.0f);
    EXPECT_EQ(frame.GetCornerSize(),
              (std::array<int, 2>{CStandardFrameAppearance::unset, CStandardFrameAppearance::unset}));
    EXPECT_EQ(frame.GetFrameMargins(), (std::array<float, 4>{15, 15, 16, 16}));
    frame.dirty = false;
    frame.Update();
    ASSERT_EQ(frame.corners.count, 4u);
    // Each corner covers 16 x 16 picture pixels, the one at the anchor included.
    EXPECT_EQ(quad(frame.corners, 0), (std::array<float, 8>{-15.5f, -15.5f, 0.5f, 0.5f, 0, 0, 0.5f, 0.5f}));
    EXPECT_EQ(quad(frame.corners, 3), (std::array<float, 8>{99.5f, 49.5f, 115.5f, 65.5f, 0.5f, 0.5f, 1, 1}));
    // Edges start one pixel after their anchor and repeat along their length.
    ASSERT_EQ(frame.vertical_edges.count, 2u);
    EXPECT_EQ(quad(frame.vertical_edges, 1),
              (std::array<float, 8>{99.5f, 0.5f, 115.5f, 49.5f, 0.5f, 0, 1, 50.0f / 32}));
    ASSERT_EQ(frame.horizontal_edges.count, 2u);
    EXPECT_EQ(quad(frame.horizontal_edges, 0),
              (std::array<float, 8>{0.5f, -15.5f, 99.5f, 0.5f, 0, 0, 100.0f / 32, 0.5f}));
    ASSERT_EQ(frame.background.count, 1u);
    EXPECT_EQ(quad(frame.background, 0),
              (std::array<float, 8>{-14.5f, -14.5f, 116.5f, 66.5f, 0, 0, 131.0f / 32, 81.0f / 32}));
    EXPECT_EQ(frame.GetOuterBounds(SPlacement()), (SRect{-15, -15, 116, 66}));
    EXPECT_EQ(frame.GetInnerBounds(SPlacement(10, 20)), (SRect{10, 20, 110, 70}));
}

TEST_F(StandardFrame, AnEmptyFrameStillHasItsCornersButNoEdges)
{
    CStandardFrameAppearance frame(0, 0);
    frame.SetScale(1.0f);
    frame.Update();
    EXPECT_EQ(frame.corners.count, 4u);
    EXPECT_EQ(frame.background.count, 1u) << "the margins are positive";
    EXPECT_EQ(frame.vertical_edges.count, 0u);
    EXPECT_EQ(frame.horizontal_edges.count, 0u);
}

TEST_F(StandardFrame, OverridesAndTheSetterRule)
{
    CStandardFrameAppearance frame(40, 30);
    frame.dirty = false;
    frame.SetSize(40, 30);
    EXPECT_FALSE(frame.dirty) << "the same size does not dirty the frame";
    frame.SetSize(41, 30);
    EXPECT_TRUE(frame.dirty);
    frame.dirty = false;
    frame.SetCornerSize(8, CStandardFrameAppearance::unset);
    frame.SetMargins(2, 3, 4, 5);
    frame.SetScale(2.0f);
    EXPECT_TRUE(frame.dirty);
    EXPECT_EQ(frame.GetCornerSize()[0], 8);
    EXPECT_EQ(frame.GetFrameMargins(), (std::array<float, 4>{11, 25, 8, 22}));
}

TEST_F(StandardFrame, AMissingPictureLeavesItsPartUndrawn)
{
    CStandardFrameAppearance frame(60, 40);
    frame.SetScale(1.0f);
    frame.vertical_edges.picture.reset();
    frame.corners.picture.reset();
    frame.Update();
    EXPECT_EQ(frame.vertical_edges.count, 0u);
    EXPECT_EQ(frame.corners.count, 0u);
    EXPECT_EQ(frame.horizontal_edges.count, 2u);
    // Without corner picture the horizontal corner size comes from the vertical edges.
    EXPECT_EQ(frame.GetFrameMargins()[0], -1.0f) << "a corner size of 0 on the left";
    EXPECT_EQ(frame.GetFrameMargins()[1], 15.0f);
}

TEST_F(StandardFrame, DrawingLeavesTheDeviceAsItWasAndAZeroAlphaDrawsNothing)
{
    CStandardFrameAppearance frame(120, 70);
    frame.SetScale(1.0f);
    clear_to_pattern();
    const auto blank = pixels();
    const auto before = menu_test::device_state(device);
    UpdateAndDraw(frame, SPlacement(40, 30, 1, 0));
    EXPECT_EQ(pixels(), blank);
    frame.SetAlpha(0.0f);
    UpdateAndDraw(frame, SPlacement(40, 30));
    EXPECT_EQ(pixels(), blank) << "the frame's own alpha multiplies in";
    frame.SetAlpha(1.0f);
    UpdateAndDraw(frame, SPlacement(40, 30));
    EXPECT_NE(pixels(), blank);
    EXPECT_EQ(menu_test::state_differences(menu_test::device_state(device), before), std::vector<std::size_t>{});
}

} // namespace
