// The dialog renderer on a headless device: the settings frame with its sound page, one row
// muted and disabled, the focus on a slider, over the menu tests' check pattern.
#include "menu/balloon/balloon.h"
#include "menu/device_fixture.h"
#include "menu/dialog/help_balloon.h"
#include "menu/dialog/layout.h"
#include "menu/dialog/render.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>

namespace dialog_render_test {

class DialogRender : public menu_test::DeviceTest {};

dialog::template_t layout_file(const char* name)
{
    dialog::template_t t;
    std::string error;
    const std::string text = testing_env::read_file_bytes(testing_env::source_dir() + "/data/dialog/" + name);
    EXPECT_TRUE(dialog::parse_layout(text, name, t, error)) << error;
    return t;
}

TEST_F(DialogRender, TheSettingsFrameWithItsSoundPage)
{
    open(640, 480);
    clear_to_pattern();
    dialog::template_t frame_layout = layout_file("113.json");
    for (dialog::control_t& c : frame_layout.controls)
        if (c.kind == dialog::kind_t::tab)
            c.items = {{"Sound", 0}, {"Message", 0}, {"Voice", 0}, {"Game", 0}, {"System", 0}};
    dialog::dialog_t frame(std::move(frame_layout), {});
    frame.open(0);
    const dialog::control_t* tab = frame.item(1270);
    ASSERT_NE(tab, nullptr);
    dialog::dialog_t* page = frame.open_page(layout_file("126.json"), {}, tab->rect.x + dialog::unit_x_pixels(1),
                                             tab->rect.y + dialog::unit_y_pixels(14), 0);
    page->set_range(1232, 0, 100);
    page->set_pos(1232, 100);
    page->set_text(1233, "100");
    page->set_pos(1240, 35);
    page->set_text(1241, "35");
    page->set_check(1243, true);
    for (const int id : {1244, 1245, 1246})
        page->enable(id, false);
    frame.set_focus(1240);
    dialog::renderer_t renderer;
    renderer.draw(frame, 61, 50);
    EXPECT_TRUE(golden::matches("../menu/dialog_settings_sound", pixels(), int(width), int(height)));
}

TEST_F(DialogRender, AHelpBalloonShowsOnceTheMouseHasRestedOnItsControl)
{
    open(640, 480);
    clear_to_pattern();
    dialog::dialog_t page(layout_file("126.json"), {});
    page.open(0);
    page.item(1240)->help = "Sets the sound effects' volume.";
    const POINT origin{61, 50};
    const dialog::control_t& bar = *page.item(1240);
    dialog::help_balloon_t help;
    const struct {
        const char* name;
        int rest_ms;
        bool enabled;
        bool shown;
    } cases[] = {
        {"not yet rested", 499, true, false},
        {"rested", 500, true, true},
        {"switched off", 500, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page.mouse_move(0, 0);
        page.mouse_move(bar.rect.x + 4, bar.rect.y + 4);
        page.advance(c.rest_ms);
        help.update(page, origin, c.enabled, 500);
        EXPECT_EQ(help.balloon() != nullptr, c.shown);
    }
    help.update(page, origin, true, 500);
    ASSERT_NE(help.balloon(), nullptr);
    EXPECT_EQ(help.balloon()->body, "Sets the sound effects' volume.");
    EXPECT_EQ(help.balloon()->anchor_x, origin.x + bar.rect.x + bar.rect.w / 2);
    EXPECT_EQ(help.balloon()->anchor_y, origin.y + bar.rect.y);
    dialog::renderer_t renderer;
    renderer.draw(page, origin.x, origin.y);
    help.draw();
    EXPECT_TRUE(golden::matches("../menu/dialog_help_balloon", pixels(), int(width), int(height)));

    page.mouse_down(bar.rect.x + 4, bar.rect.y + 4);
    help.update(page, origin, true, 500);
    EXPECT_EQ(help.balloon(), nullptr) << "a press hides it";
    page.mouse_up(bar.rect.x + 4, bar.rect.y + 4);
    page.advance(500);
    page.mouse_move(bar.rect.x + 4, bar.rect.y + 200);
    page.advance(500);
    help.update(page, origin, true, 500);
    EXPECT_EQ(help.balloon(), nullptr) << "a control without help shows none";
}

} // namespace dialog_render_test
