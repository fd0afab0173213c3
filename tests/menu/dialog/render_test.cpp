// The dialog renderer on a headless device: the settings frame with its sound page, one row
// muted and disabled, the focus on a slider, over the menu tests' check pattern.
#include "menu/balloon/balloon.h"
#include "menu/device_fixture.h"
#include "menu/dialog/help_balloon.h"
#include "menu/dialog/layout.h"
#include "menu/dialog/render.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>
#include <vector>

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

TEST_F(DialogRender, TheSettingsPagesAndTheVoicePopup)
{
    struct shown_t {
        int id;
        const char* text; // edits and labels; null for a check or position only
        int value;        // check state or position
    };
    const struct {
        const char* layout;
        const char* golden;
        std::vector<shown_t> shown;
    } pages[] = {
        {"119.json",
         "../menu/dialog_settings_message",
         {{1325, nullptr, 153},
          {1251, "153", 0},
          {1253, nullptr, 8},
          {1255, "Sample", 0},
          {1340, "Gothic", 0},
          {1348, "0", 0},
          {1262, nullptr, 1},
          {1260, nullptr, 2}}},
        {"131.json",
         "../menu/dialog_settings_voice",
         {{1308, nullptr, 1},
          {1307, nullptr, 1},
          {1056, nullptr, 1},
          {1065, nullptr, 1},
          {1192, nullptr, 0},
          {1191, nullptr, 1},
          {1100, "100 %", 0},
          {1101, "70 %", 0},
          {1102, "100 %", 0},
          {1103, "100 %", 0}}},
        {"115.json",
         "../menu/dialog_settings_game",
         {{1203, nullptr, 1},
          {1205, nullptr, 1},
          {1206, nullptr, 1},
          {1208, nullptr, 1},
          {1213, nullptr, 1},
          {1352, nullptr, 1},
          {1337, nullptr, 1},
          {1358, nullptr, 1}}},
        {"117.json",
         "../menu/dialog_settings_system",
         {{1217, "Processor", 0},
          {1218, "3.60GHz", 0},
          {1219, "16.00GB", 0},
          {1220, "System", 0},
          {1224, "Video", 0},
          {1225, "1.02.03.0004", 0}}},
        {"132.json", "../menu/dialog_voice_popup", {{1244, nullptr, 70}, {1245, "70", 0}}},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.layout);
        open(640, 480);
        clear_to_pattern();
        dialog::dialog_t page(layout_file(p.layout), {});
        page.open(0);
        for (const shown_t& s : p.shown) {
            const dialog::control_t* c = page.item(s.id);
            ASSERT_NE(c, nullptr) << s.id;
            if (s.text)
                page.set_text(s.id, s.text);
            else if (c->kind == dialog::kind_t::check_box)
                page.set_check(s.id, s.value != 0);
            else
                page.set_pos(s.id, s.value);
        }
        dialog::renderer_t renderer;
        renderer.draw(page, 61, 50);
        EXPECT_TRUE(golden::matches(p.golden, pixels(), int(width), int(height)));
    }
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
