// Title items from layout and motion files: grid orders and cell limits, conditional grids and
// pages, missing files and pictures, the easing curves and the motions' delays, reverse and
// chains.
#include "title_fixture.h"

#include <cmath>

namespace {

using namespace halvex::system;
using title_test::cell;

class TitleItems : public TitleFixture {
protected:
    // The items built from the records (no process).
    bool build(const std::vector<STitleLayout>& records, const std::vector<STitleMotion>& motions = {})
    {
        write_layout("items", records);
        if (!motions.empty()) write_motion("items_motion", motions);
        if (!title_state()) title_init();
        return title_add_item("items", motions.empty() ? "" : "items_motion");
    }
    std::vector<std::string> cells()
    {
        std::vector<std::string> out;
        for (const auto& item : state().items)
            out.push_back(std::to_string(item->rect.left) + "," + std::to_string(item->rect.top) + ":" +
                          std::to_string(item->left_result));
        return out;
    }
    static STitleLayout grid(std::int32_t order, std::int32_t limit = 6)
    {
        STitleLayout r = cell(1, 10, 20, 0);
        r.columns = 3;
        r.rows = 2;
        r.order = order;
        r.cell_limit = limit;
        r.step_x = 100;
        r.step_y = 50;
        return r;
    }
};

TEST_F(TitleItems, GridOrdersPlaceTheCellsAndNumberTheirResults)
{
    const struct {
        const char* what;
        STitleLayout record;
        std::vector<std::string> cells;
    } cases[] = {
        {"rows", grid(1), {"10,20:0", "110,20:1", "210,20:2", "10,70:3", "110,70:4", "210,70:5"}},
        {"columns", grid(2), {"10,20:0", "10,70:1", "110,20:2", "110,70:3", "210,20:4", "210,70:5"}},
        {"diagonal", grid(3), {"10,20:0", "110,70:1", "110,70:2", "110,70:3", "210,120:4", "210,120:5"}},
        {"other", grid(7), {"10,20:0", "10,20:1", "10,20:2", "10,20:3", "10,20:4", "10,20:5"}},
        {"limit 4", grid(1, 4), {"10,20:0", "110,20:1", "210,20:2", "10,70:3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        title_init();
        ASSERT_TRUE(build({c.record}));
        EXPECT_EQ(cells(), c.cells);
    }
}

TEST_F(TitleItems, ConditionalGridsShowSeenOrUnseenEntriesAndKeepTheirNumbers)
{
    auto& t = halvex::script::title_lists();
    t.names = {"a", "*b", "c", "d"};
    t.flags = {1, 1, 0, 4};
    halvex::script::title_pages().mode = 0;
    halvex::script::title_pages().set_page(1);
    STitleLayout seen = grid(1, 4);
    seen.condition = 0x102; // only the low byte counts
    seen.right_result = 50;
    ASSERT_TRUE(build({seen}));
    EXPECT_EQ(cells(), (std::vector<std::string>{"10,20:0", "10,70:3"})) << "seen entries 0 and 3";
    EXPECT_EQ(state().items[1]->tooltip, 3);
    EXPECT_EQ(state().items[1]->right_result, 53);

    title_init();
    STitleLayout unseen = grid(1, 4);
    unseen.condition = 1;
    ASSERT_TRUE(build({unseen}));
    ASSERT_EQ(state().items.size(), 1u) << "entry 2 alone is unseen; a placeholder counts as neither";
    EXPECT_EQ(state().items[0]->rect.left, 210);
    EXPECT_EQ(state().items[0]->left_result, -1) << "unseen cells cannot be clicked";

    title_init();
    halvex::script::title_pages().set_page(0);
    ASSERT_TRUE(build({seen}));
    EXPECT_TRUE(state().items.empty()) << "on page 0 a conditional grid shows nothing";
}

TEST_F(TitleItems, RecordsBelongToEveryPageOneOrAllButOne)
{
    halvex::script::title_pages().mode = 0;
    auto every = cell(1, 0, 0), second = cell(2, 0, 0), not_second = cell(3, 0, 0);
    second.page = 2;
    not_second.page = -2;
    for (std::int32_t page : {1, 2}) {
        SCOPED_TRACE(page);
        halvex::script::title_pages().set_page(page);
        title_init();
        ASSERT_TRUE(build({every, second, not_second}));
        std::vector<std::int32_t> ids;
        for (const auto& item : state().items)
            ids.push_back(item->id);
        EXPECT_EQ(ids, (page == 1 ? std::vector<std::int32_t>{1, 3} : std::vector<std::int32_t>{1, 2}));
    }
}

TEST_F(TitleItems, UnusableFilesAndMissingPicturesBuildNothingMore)
{
    title_init();
    EXPECT_FALSE(title_add_item("no_such_layout", ""));
    testing_env::write_file_bytes(dir_ + "/data/short.dat", std::string(251, '\0'));
    EXPECT_FALSE(title_add_item("short", "")) << "no whole record";
    testing_env::write_file_bytes(dir_ + "/data/long.dat", title_test::layout_bytes({cell(1, 0, 0)}) + "xyz");
    EXPECT_TRUE(title_add_item("long", ""));
    EXPECT_NE(log_text().find("\"long\" ends in 3 bytes"), std::string::npos);
    title_init();
    write_layout("one", {cell(1, 0, 0)});
    testing_env::write_file_bytes(dir_ + "/data/empty_motion.dat", "");
    EXPECT_FALSE(title_add_item("one", "empty_motion")) << "a motion file that exists must be usable";
    EXPECT_TRUE(title_add_item("one", "no_such_motion")) << "a missing motion file is none";
    EXPECT_EQ(state().items.size(), 1u);

    write_sheet("sheet", 64, 32, 0xFF0000FF);
    auto pictured = cell(2, 0, 0), missing = cell(3, 0, 0);
    pictured.pictures[0] = "sheet";
    pictured.source_x[0] = 100; // beyond the sheet: wraps to 100 mod 64
    pictured.source_y[0] = -40;
    missing.pictures[1] = "not_there";
    EXPECT_FALSE(build({pictured, missing}));
    EXPECT_NE(log_text().find("not_there"), std::string::npos);
    ASSERT_EQ(state().items.size(), 2u) << "the items before the missing picture stay";
    const RECT& src = state().items[1]->sources[0];
    EXPECT_EQ(src.left, 36);
    EXPECT_EQ(src.top, -8) << "the remainder keeps the dividend's sign";
    EXPECT_EQ(src.right - src.left, 100);
}

TEST_F(TitleItems, EveryCurveRunsFromItsStartToItsEnd)
{
    const struct {
        int curve;
        float at0, at_half, at1;
    } cases[] = {
        {0, 1, 1, 1},          {1, 0, 0.5f, 1},       {2, 0, 0.70710677f, 1}, {3, 0, 0.5f, 1}, {4, 0, 0.70710677f, 1},
        {5, 0, 0.8408964f, 1}, {6, 0, 0.9170040f, 1}, {7, 0, 0.9576033f, 1},  {8, 0, 0.5f, 1}, {9, 0, 0.25f, 1},
        {10, 0, 0.125f, 1},    {11, 0, 0.0625f, 1},   {12, 0, 1, 0},          {13, 0, 1, 0},   {14, 0, 1, 0},
        {15, 0, 1, 0},         {16, 0, 1, 0},         {17, 0, 1, 0},          {18, 0, 1, 0},   {19, 0, 1, 0},
        {20, 0, 1, 0},         {21, 0, 1, 0},         {22, 0, 1, 0},          {23, 1, 1, 1},   {-1, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("curve " + std::to_string(c.curve));
        EXPECT_NEAR(title_curve(c.curve, 0), c.at0, 1e-6);
        EXPECT_NEAR(title_curve(c.curve, 0.5), c.at_half, 1e-6);
        EXPECT_NEAR(title_curve(c.curve, 1), c.at1, 1e-6);
    }
    EXPECT_NEAR(title_curve(15, 0.25), std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(title_curve(20, 0.25), 0.25, 1e-6);
}

TEST_F(TitleItems, MotionsWaitForTheirDelayRunReversedAndChain)
{
    STitleMotion slide{};
    slide.id = 1;
    slide.pictures = 1;
    slide.delay = 0.5f;
    slide.duration = 1;
    slide.kind = 1;
    slide.curve = 1;
    slide.a = 100;
    STitleMotion back = slide;
    back.delay = 1.5f; // after the first
    back.a = -50;
    STitleMotion reversed = slide;
    reversed.id = 2;
    reversed.reverse = 1;
    STitleMotion other = slide;
    other.id = 9;
    auto first = cell(1, 0, 0, 1), second = cell(2, 0, 0, 2);
    write_sheet("plain", 100, 40, 0xFFFFFFFF);
    first.pictures[0] = second.pictures[0] = "plain";
    ASSERT_TRUE(build({first, second}, {slide, back, reversed, other}));
    ASSERT_EQ(state().items[0]->motions.size(), 2u) << "the item's own motions, in file order";
    ASSERT_EQ(state().items[1]->motions.size(), 1u);
    title_exec();
    auto dx_at = [&](double seconds) {
        for (auto& item : state().items)
            for (auto& m : item->motions)
                m.elapsed = float(seconds);
        return std::pair(title_motion_values(*state().items[0], 0).dx, title_motion_values(*state().items[1], 0).dx);
    };
    EXPECT_EQ(dx_at(0.25), std::pair(0.0f, 100.0f)) << "during the delay: the start; reversed, the full offset";
    EXPECT_EQ(dx_at(1.0), std::pair(50.0f, 50.0f));
    dx_at(0);
    // The title's update ends the first motion at its end; the second of the chain takes over.
    for (int i = 0; i < 3; ++i)
        title_process()->Update(0.5);
    EXPECT_EQ(state().items[0]->motions[0].duration, 0.0f);
    EXPECT_EQ(state().items[1]->motions[0].duration, 0.0f);
    EXPECT_FLOAT_EQ(title_motion_values(*state().items[0], 0).dx, 0.0f) << "the second starts at its delay";
    title_process()->Update(0.5);
    EXPECT_FLOAT_EQ(title_motion_values(*state().items[0], 0).dx, -25.0f);
    EXPECT_FLOAT_EQ(title_motion_values(*state().items[1], 0).dx, 0.0f) << "an ended motion moves nothing";
}

} // namespace

namespace {

TEST_F(TitleItems, AMissingHoverOrPressedPictureLeavesTheItemInItsNormalPicture)
{
    write_sheet("red", 100, 40, 0xFF0000FF);
    write_sheet("green", 100, 40, 0x00FF00FF);
    write_sheet("blue", 100, 40, 0x0000FFFF);
    auto full = cell(1, 100, 100, 1), bare = cell(2, 300, 100, 2);
    full.pictures[0] = bare.pictures[0] = "red";
    full.pictures[1] = "green";
    full.pictures[2] = "blue";
    ASSERT_TRUE(build({full, bare}));
    const struct {
        const char* what;
        std::int32_t hover, clicked;
        std::uint32_t full_pixel, bare_pixel;
    } cases[] = {
        {"at rest", -1, -1, 0xFFFF0000, 0xFFFF0000},     {"full hovered", 0, -1, 0xFF00FF00, 0xFFFF0000},
        {"bare hovered", 1, -1, 0xFFFF0000, 0xFFFF0000}, {"full clicked", 0, 0, 0xFF0000FF, 0xFFFF0000},
        {"bare clicked", 1, 1, 0xFFFF0000, 0xFFFF0000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state().hover = c.hover;
        state().clicked = c.clicked;
        app->device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        title_draw_items(state());
        const auto pixels = picture();
        EXPECT_EQ(pixels[120 * 1280 + 150], c.full_pixel);
        EXPECT_EQ(pixels[120 * 1280 + 350], c.bare_pixel);
    }
}

} // namespace
