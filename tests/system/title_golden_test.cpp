// The sample title as the script "title" lays it out, drawn on the headless device: at rest
// after its motions, a gallery cell hovered long enough for its tooltip, a pressed button, and
// the variant menu over the gallery.
#include "golden/golden.h"
#include "title_fixture.h"

namespace {

using namespace halvex::system;

class TitleGolden : public TitleFixture {
protected:
    void SetUp() override
    {
        TitleFixture::SetUp();
        DeleteFileW(ResourcePathW(user_path_table, 1, 990));
        ASSERT_EQ(ExecScriptLabel(ScriptPath("title").c_str(), "top"), 1);
        frames(70); // the script lays the menu out; its motions end after 0.8 s
        ASSERT_TRUE(title_process());
        ASSERT_EQ(top_process(), title_process());
    }
    void TearDown() override
    {
        DeleteFileW(ResourcePathW(user_path_table, 1, 990));
        TitleFixture::TearDown();
    }
    // The gallery's first page with every entry seen but entry 0's second variant.
    void open_gallery()
    {
        auto& flags = halvex::script::title_lists().flags;
        std::fill(flags.begin(), flags.end(), std::uint8_t(0xFF));
        flags[0] = 1;
        run("SetTitleMode(1) SetTitlePage(1) BeginAddTitleItem() _AddTitleItem('title_gallery', -1, '') "
            "EndAddTitleItem()");
        ASSERT_EQ(state().items.size(), 4u) << "the backdrop, entry 0 (entry 1 is a placeholder) and two arrows";
    }
    void move_to(int x, int y)
    {
        point_at(x, y);
        send(WM_MOUSEMOVE);
    }
};

TEST_F(TitleGolden, TheTitleAtRest)
{
    EXPECT_EQ(state().items.size(), 7u) << "the backdrop, the five buttons and CREDITS";
    EXPECT_TRUE(golden::matches("../system/title_rest", picture(), 1280, 720));
}

TEST_F(TitleGolden, AHoveredGalleryCellShowsItsTooltip)
{
    ASSERT_NO_FATAL_FAILURE(open_gallery());
    move_to(420, 320);
    ASSERT_EQ(state().hover, 1);
    frames(40); // past the tooltip delay of 0.5 s
    ASSERT_TRUE(title_tooltip()) << "no tooltip after the delay";
    EXPECT_TRUE(golden::matches("../system/title_hover_tooltip", picture(), 1280, 720));
}

TEST_F(TitleGolden, APressedButtonShowsItsPressedPicture)
{
    move_to(640, 410); // "CONTINUE"
    send(WM_LBUTTONDOWN);
    send(WM_LBUTTONUP);
    ASSERT_EQ(state().clicked, 2);
    title_process()->Draw();
    EXPECT_TRUE(golden::matches("../system/title_pressed", picture(), 1280, 720));
}

TEST_F(TitleGolden, TheVariantMenuOverTheGallery)
{
    ASSERT_NO_FATAL_FAILURE(open_gallery());
    run("_MeMenu(0, 'EVENING', 'NIGHT', '', '', '', '', '', '')");
    ASSERT_TRUE(halvex::script::title_me_menu_open_now());
    frames(20);
    DrawMenus();
    EXPECT_TRUE(golden::matches("../system/title_variant_menu", picture(), 1280, 720));
}

} // namespace

namespace {

TEST_F(TitleGolden, TheSampleMenuOpensTheGalleryTurnsItsPageAndComesBackByEscape)
{
    auto click_at = [&](int x, int y) {
        move_to(x, y);
        send(WM_LBUTTONDOWN);
        send(WM_LBUTTONUP);
        frames(3); // the jump, the script, the title again
    };
    auto& flags = halvex::script::title_lists().flags;
    std::fill(flags.begin(), flags.end(), std::uint8_t(0xFF));
    click_at(640, 490); // "GALLERY"
    EXPECT_NE(printed().find("title: menu 3"), std::string::npos);
    ASSERT_EQ(top_process(), title_process()) << "the title is back on top";
    EXPECT_EQ(title_process()->active, 1);
    EXPECT_EQ(halvex::script::title_pages().mode, 1);
    EXPECT_EQ(state().items.size(), 4u) << "the gallery's first page";

    // Page Down clicks the next-page arrow.
    frames(2); // the input lock of ActiveMouse lets go
    send(WM_KEYDOWN, 34);
    deliver();
    frames(3);
    EXPECT_NE(printed().find("title: gallery page 2"), std::string::npos);
    ASSERT_EQ(state().items.size(), 4u) << "the backdrop, entry 2 and the arrows";

    // Escape is a right click on the item under the pointer: back to the menu.
    frames(2);
    move_to(640, 320);
    send(WM_KEYDOWN, 27);
    deliver();
    frames(3);
    EXPECT_NE(printed().find("title: back to the menu"), std::string::npos);
    EXPECT_EQ(halvex::script::title_pages().mode, 0);
    EXPECT_EQ(state().items.size(), 7u);
}

} // namespace
