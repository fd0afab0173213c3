// The message page on its sample layout: the window colour from the opacity slider and edit,
// the text sample growing at the text speed, the auto-advance rows, and what closing and the
// reset write to the settings file.
#include "app/settings.h"
#include "base/log.h"
#include "base/path.h"
#include "base/registry.h"
#include "menu/dialog/layout.h"
#include "platform/win32/file.h"
#include "platform/window/message_box.h"
#include "program_files.h"
#include "system/box/message_box_host.h"
#include "system/settings/message_page.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>
#include <string>

namespace {

const char* const message_values[] = {"MsgSkipUnseen",   "MsgSkipLowCancel", "MsgUseRuby",           "TextSpeed",
                                      "MsgAutoInterval", "MsgAutoUnit",      "MsgAutoNoVoiceToSkip", "MsgAlreadyColor",
                                      "MsgBtnAutoHide",  "WndColor",         "WndColorHSV",          "MessageFont"};

class MessagePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        halvex::paths::set_program_folder(platform::wide_from_utf8(testing_env::source_dir() + "/data"));
        halvex::app::shell_settings() = {};
        halvex::app::window_colour_hsv() = {};
        settings_testing::ask_with_message_box();
    }
    void TearDown() override
    {
        settings_testing::end_page_test("main", message_values);
        halvex::app::shell_settings() = {};
        halvex::app::window_colour_hsv() = {};
        halvex::paths::set_program_folder(L"");
    }
    static dialog::template_t layout()
    {
        dialog::template_t t;
        EXPECT_TRUE(dialog::load_layout("dialog\\119.json", t));
        return t;
    }
    static void type(dialog::dialog_t& page, int edit, const char* text)
    {
        page.set_text(edit, text);
        page.command(edit, dialog::code::en_update);
    }
};

TEST(WindowColour, HsvToArgb)
{
    const struct {
        window_hsv_t hsv;
        std::uint32_t argb;
    } cases[] = {
        {{0, 0, 255, 153}, 0x99FFFFFF},     {{0, 0, 255, 0}, 0x00FFFFFF},       {{0, 0, 128, 255}, 0xFF808080},
        {{0, 255, 255, 255}, 0xFFFF0000},   {{30, 255, 255, 255}, 0xFFFF7F00},  {{120, 255, 255, 255}, 0xFF00FF00},
        {{240, 255, 255, 255}, 0xFF0000FF}, {{300, 128, 200, 255}, 0xFFC863C8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hsv.hue);
        EXPECT_EQ(halvex::system::hsv_to_argb(c.hsv), c.argb);
    }
}

TEST_F(MessagePage, TheOpacityBecomesTheWindowColourAtOnce)
{
    dialog::dialog_t page(layout(), halvex::system::message_page_proc);
    page.open(0);
    EXPECT_EQ(page.pos(1325), 153);
    EXPECT_EQ(page.text(1251), "153");
    const struct {
        const char* how;
        int slider; // -1: typed instead
        const char* typed;
        int alpha;
    } cases[] = {
        {"slid to clear", 0, nullptr, 0x00}, {"slid to solid", 255, nullptr, 0xFF}, {"typed 300", -1, "300", 0xFF},
        {"typed letters", -1, "abc", 0x00},  {"typed 128", -1, "128", 0x80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        if (c.slider >= 0) {
            page.set_pos(1325, c.slider);
            page.send({dialog::msg::hscroll, 1325, dialog::code::tb_thumbtrack, 0});
        } else {
            type(page, 1251, c.typed);
        }
        EXPECT_EQ(halvex::app::shell_settings().WndColor >> 24, std::uint32_t(c.alpha));
        EXPECT_EQ(halvex::app::window_colour_hsv().alpha, c.alpha);
        EXPECT_EQ(page.pos(1325), c.alpha);
        EXPECT_EQ(page.text(1251), std::to_string(c.alpha));
    }
}

TEST_F(MessagePage, TheTextSampleGrowsAtTheTextSpeedAndStartsOver)
{
    const std::size_t whole = std::string("\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57\x95\x5c\x8e\xa6\x82\xcc\x83\x54\x83"
                                          "\x93\x83\x76\x83\x8b\x82\xc5\x82\xb7\x81\x42")
                                  .size();
    halvex::app::shell_settings().TextSpeed = 12;
    {
        dialog::dialog_t page(layout(), halvex::system::message_page_proc);
        page.open(0);
        page.advance(10);
        EXPECT_EQ(page.text(1255).size(), whole) << "no delay: the whole sample at once";
    }
    halvex::app::shell_settings().TextSpeed = 0;
    dialog::dialog_t page(layout(), halvex::system::message_page_proc);
    page.open(0);
    page.advance(10);
    EXPECT_EQ(page.text(1255).size(), 0u) << "the first step starts the sample";
    page.advance(110);
    EXPECT_EQ(page.text(1255).size(), 0u) << "0.110 s < 0.115 s";
    page.advance(10);
    EXPECT_EQ(page.text(1255).size(), 2u) << "one character (two bytes) per 0.115 s";
    const int full_ms = int(whole / 2) * 115;
    for (int t = 120; t < full_ms + 10; t += 10)
        page.advance(10);
    EXPECT_EQ(page.text(1255).size(), whole);
    for (int t = 0; t < 500; t += 10)
        page.advance(10);
    EXPECT_EQ(page.text(1255).size(), 0u) << "half a second after it is complete it starts over";
    // Moving the speed slider takes effect at once.
    page.set_pos(1253, 12);
    page.send({dialog::msg::hscroll, 1253, dialog::code::tb_thumbposition, 0});
    EXPECT_EQ(halvex::app::shell_settings().TextSpeed, 12u);
    page.advance(10);
    EXPECT_EQ(page.text(1255).size(), whole);
}

TEST_F(MessagePage, AutoAdvanceRowsReplaceBothTimings)
{
    halvex::app::shell_settings().MsgAutoUnit = 5;
    dialog::dialog_t page(layout(), halvex::system::message_page_proc);
    page.open(0);
    EXPECT_EQ(page.pos(1260), 2) << "a unit below every row shows the middle one";
    EXPECT_EQ(page.text(1259), "\x91\xac\x93\x78\x81\x69\x95\x81\x92\xca\x81\x6a");
    page.set_pos(1260, 4);
    page.send({dialog::msg::hscroll, 1260, dialog::code::tb_thumbposition, 0});
    EXPECT_EQ(halvex::app::shell_settings().MsgAutoUnit, 10u);
    EXPECT_EQ(halvex::app::shell_settings().MsgAutoInterval, 300u);
    EXPECT_EQ(halvex::system::auto_advance_row(80), 1);
    EXPECT_EQ(halvex::system::auto_advance_row(79), 2);
}

TEST_F(MessagePage, ClosingStoresTheBoxesAndOnlyWhatDiffers)
{
    {
        dialog::dialog_t page(layout(), halvex::system::message_page_proc);
        page.open(0);
        page.set_check(1263, true);
        page.command(1263);
        EXPECT_EQ(halvex::app::shell_settings().MsgAlreadyColor, 0u) << "taken over when the page closes";
    }
    EXPECT_EQ(halvex::app::shell_settings().MsgAlreadyColor, 1u);
    EXPECT_EQ(registry_read_dword("main", "MsgAlreadyColor"), 1u);
    EXPECT_FALSE(registry_value_exists("main", "WndColor")) << "the default colour is not written";
    EXPECT_FALSE(registry_value_exists("main", "WndColorHSV"));
    EXPECT_FALSE(registry_value_exists("main", "MsgUseRuby"));

    {
        dialog::dialog_t page(layout(), halvex::system::message_page_proc);
        page.open(0);
        type(page, 1251, "64");
    }
    EXPECT_EQ(registry_read_dword("main", "WndColor"), 0x40FFFFFFu);
    std::int32_t hsv[4] = {};
    DWORD size = 0;
    EXPECT_EQ(registry_read_default("main", "WndColorHSV", hsv, sizeof hsv, &size), 1);
    EXPECT_EQ(size, 16u);
    EXPECT_EQ(hsv[3], 64);
}

TEST_F(MessagePage, TheResetPutsTheDefaultsBackAndDeletesTheValues)
{
    auto& s = halvex::app::shell_settings();
    s.TextSpeed = 3;
    s.MsgUseRuby = 0;
    halvex::app::window_colour_hsv().alpha = 20;
    registry_write_dword(3, "main", "TextSpeed");
    registry_write_dword(0, "main", "MsgUseRuby");
    halvex::system::queue_message_box_answer(IDYES);
    {
        dialog::dialog_t page(layout(), halvex::system::message_page_proc);
        page.open(0);
        page.command(1265);
        EXPECT_EQ(s.TextSpeed, 8u);
        EXPECT_EQ(page.pos(1253), 8);
        EXPECT_TRUE(page.checked(1262));
        EXPECT_EQ(page.pos(1325), 153);
        EXPECT_EQ(s.WndColor, 0x99FFFFFFu);
        for (const char* name : message_values)
            EXPECT_FALSE(registry_value_exists("main", name)) << name;
    }
    for (const char* name : message_values)
        EXPECT_FALSE(registry_value_exists("main", name)) << name << ": the next close writes nothing either";
}

TEST_F(MessagePage, AStoredColourOfTheWrongSizeReadsAsTheDefault)
{
    const std::string log = testing_env::make_temp_dir("message_log") + "/test.log";
    set_log_file_path(platform::wide_from_utf8(log));
    const std::int32_t short_value[2] = {10, 20};
    registry_write_binary("main", "WndColorHSV", short_value, sizeof short_value);
    halvex::app::read_shell_settings();
    EXPECT_EQ(halvex::app::window_colour_hsv().alpha, 153);
    EXPECT_EQ(halvex::app::window_colour_hsv().hue, 0);
    const std::int32_t good[4] = {200, 100, 50, 40};
    registry_write_binary("main", "WndColorHSV", good, sizeof good);
    halvex::app::read_shell_settings();
    EXPECT_EQ(halvex::app::window_colour_hsv().hue, 200);
    EXPECT_EQ(halvex::app::window_colour_hsv().alpha, 40);
    EXPECT_NE(testing_env::read_file_bytes(log).find("\"WndColorHSV\" of 8 bytes"), std::string::npos);
    set_log_file_path(L"");
}

} // namespace
