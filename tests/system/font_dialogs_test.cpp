// The message font: loading the stored choice (and refusing one of the wrong size), the font
// chooser over a fixed font list, and dialog 133's offset edit, its store and its preview.
#include "app/settings.h"
#include "base/log.h"
#include "base/path.h"
#include "base/registry.h"
#include "base/text.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/device/application.h"
#include "menu/dialog/layout.h"
#include "menu/dialog/render.h"
#include "platform/win32/file.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "program_files.h"
#include "script/message/message_bank.h"
#include "script/message/message_font.h"
#include "system/box/message_box_host.h"
#include "system/settings/font_dialogs.h"
#include "system/settings/message_page.h"
#include "testing/temp_env.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace font_dialogs_test {

using halvex::script::current_message_font;
using halvex::script::default_message_font_record;
using halvex::script::message_font_load;

const char* const font_values[] = {"MessageFont"};

LOGFONTA logfont_of(const std::string& face, LONG weight)
{
    LOGFONTA lf = default_message_font_record().logfont;
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    std::memcpy(lf.lfFaceName, face.data(), face.size());
    lf.lfWeight = weight;
    lf.lfHeight = 22;
    return lf;
}

class fixed_font_list_t final : public halvex::system::font_list_t {
public:
    std::vector<platform::font::family_style_t> family_styles() override
    {
        return {
            {"Gabriola", "Regular", 400, false},
            {"Sitka Small", "Regular", 400, false},
            {"Sitka Small", "Bold", 700, false},
            {"Sitka Small", "Bold Italic", 700, true},
            {"Sitka Small", "Semibold Oblique", 600, false},
            {"Sitka Small", "斜体", 400, false},
        };
    }
};

class MessageFont : public ::testing::Test {
protected:
    void SetUp() override
    {
        halvex::paths::set_program_folder(platform::wide_from_utf8(testing_env::source_dir() + "/data"));
        halvex::app::shell_settings() = {};
        settings_testing::ask_with_message_box();
        halvex::system::set_font_list(&fonts_);
    }
    void TearDown() override
    {
        halvex::system::set_font_list(nullptr);
        settings_testing::end_page_test("main", font_values);
        for (const char* face : {"Gabriola", "Sitka Small"})
            registry_delete_value(registry_common_root, "v1_font", face);
        message_font_load();
        halvex::app::shell_settings() = {};
        halvex::paths::set_program_folder(L"");
    }
    static dialog::template_t layout(const char* file)
    {
        dialog::template_t t;
        EXPECT_TRUE(dialog::load_layout(file, t));
        return t;
    }
    static LOGFONTA stored_font(DWORD& size)
    {
        LOGFONTA lf;
        DWORD type = 0;
        size = 0;
        registry_read_value(HKEY_CURRENT_USER, "main", "MessageFont", &type, &lf, sizeof lf, &size);
        return lf;
    }
    fixed_font_list_t fonts_;
};

TEST_F(MessageFont, TheStoredChoiceGivesTheFaceItsOffsetAndKind)
{
    const LONG normal = default_message_font_record().logfont.lfWeight;
    const struct {
        const char* name;
        std::string face;
        LONG weight;
        int kind;
        float offset;
    } cases[] = {
        {"a listed face at the default weight", to_multibyte(L"BIZ UDゴシック"), normal, 0, 0.0f},
        {"another face at the default weight", "Gabriola", normal, 4, 0.5f},
        {"another weight", "Sitka Small", 700, 3, 0.43f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LOGFONTA lf = logfont_of(c.face, c.weight);
        registry_write_binary("main", "MessageFont", &lf, sizeof lf);
        message_font_load();
        EXPECT_EQ(std::string(current_message_font().logfont.lfFaceName), c.face);
        EXPECT_EQ(current_message_font().logfont.lfHeight, 0) << "the window sets the height";
        EXPECT_EQ(current_message_font().kind, c.kind);
        EXPECT_FLOAT_EQ(current_message_font().offset, c.offset);
        EXPECT_EQ(std::string(halvex::script::default_message_font_description().logfont.lfFaceName), c.face)
            << "the message window builds its font from the choice";
        EXPECT_EQ(halvex::script::default_message_font_description().logfont.lfHeight,
                  halvex::script::message_line_height());
    }
}

TEST_F(MessageFont, AValueOfTheWrongSizeReadsAsTheDefaultWithOneLogLine)
{
    const std::string log = testing_env::make_temp_dir("font_log") + "/test.log";
    set_log_file_path(platform::wide_from_utf8(log));
    const LOGFONTA lf = logfont_of("Gabriola", 700);
    char longer[sizeof lf + 4] = {};
    std::memcpy(longer, &lf, sizeof lf);
    for (const DWORD size : {DWORD(59), DWORD(sizeof longer), DWORD(0)}) {
        SCOPED_TRACE(size);
        registry_write_binary("main", "MessageFont", longer, size);
        message_font_load();
        EXPECT_EQ(std::string(current_message_font().logfont.lfFaceName),
                  default_message_font_record().logfont.lfFaceName);
        EXPECT_EQ(current_message_font().kind, default_message_font_record().kind);
        EXPECT_TRUE(registry_value_exists("main", "MessageFont")) << "the value stays where it is";
    }
    const std::string text = testing_env::read_file_bytes(log);
    EXPECT_NE(text.find("MessageFont: 59 bytes stored"), std::string::npos) << text;
    std::size_t lines = 0;
    for (std::size_t at = text.find("MessageFont:"); at != std::string::npos; at = text.find("MessageFont:", at + 1))
        ++lines;
    EXPECT_EQ(lines, 3u) << "one line a load";
    set_log_file_path(L"");
}

TEST_F(MessageFont, TheChooserListsUprightStylesAndStoresTheChoice)
{
    dialog::dialog_t chooser(layout("dialog\\font_chooser.json"), halvex::system::font_chooser_proc);
    chooser.open(0);
    EXPECT_FALSE(chooser.item(1138)->enabled) << "the size list can't be used";
    EXPECT_FALSE(chooser.item(1140)->enabled) << "the script list can't be used";
    const dialog::control_t* faces = chooser.item(1136);
    ASSERT_EQ(faces->items.size(), 2u);
    EXPECT_EQ(faces->items[1].text, "Sitka Small");
    chooser.item(1136)->value = 0;
    chooser.command(1136, dialog::code::cbn_selchange);
    chooser.item(1137)->value = 0;
    chooser.item(1136)->value = 1;
    chooser.command(1136, dialog::code::cbn_selchange);
    const dialog::control_t* styles = chooser.item(1137);
    ASSERT_EQ(styles->items.size(), 2u) << "no italic, oblique or 斜体 style";
    EXPECT_EQ(styles->items[0].text, "Regular");
    EXPECT_EQ(styles->items[1].text, "Bold");
    EXPECT_EQ(styles->value, 0) << "the remembered style is selected again";
    chooser.item(1137)->value = 1;
    chooser.command(dialog::id_ok);
    EXPECT_TRUE(chooser.ended());
    EXPECT_EQ(chooser.result(), dialog::id_ok);
    DWORD size = 0;
    const LOGFONTA stored = stored_font(size);
    EXPECT_EQ(size, 60u);
    EXPECT_STREQ(stored.lfFaceName, "Sitka Small");
    EXPECT_EQ(stored.lfWeight, 700);
    EXPECT_EQ(current_message_font().kind, 3);
}

TEST_F(MessageFont, TheDefaultFaceAtTheDefaultWeightDeletesTheValue)
{
    LOGFONTA italic = logfont_of("Gabriola", 400);
    italic.lfItalic = italic.lfUnderline = italic.lfStrikeOut = 1;
    halvex::system::store_message_font(italic);
    DWORD size = 0;
    const LOGFONTA stored = stored_font(size);
    EXPECT_EQ(size, 60u);
    EXPECT_EQ(stored.lfItalic + stored.lfUnderline + stored.lfStrikeOut, 0);
    const LOGFONTA& def = default_message_font_record().logfont;
    halvex::system::store_message_font(logfont_of(def.lfFaceName, def.lfWeight));
    EXPECT_FALSE(registry_value_exists("main", "MessageFont"));
    EXPECT_STREQ(current_message_font().logfont.lfFaceName, def.lfFaceName);
}

TEST_F(MessageFont, TheOffsetEditRefusesWhatIsNoNumberAndOkStoresHundredths)
{
    const LOGFONTA lf = logfont_of("Gabriola", 400);
    registry_write_binary("main", "MessageFont", &lf, sizeof lf);
    message_font_load();
    auto type = [](dialog::dialog_t& d, const char* text) {
        d.set_text(1341, text);
        d.command(1341, dialog::code::en_update);
    };
    {
        dialog::dialog_t box(layout("dialog\\133.json"), halvex::system::font_offset_dialog_proc);
        box.open(0);
        EXPECT_EQ(box.text(1268), "Gabriola");
        EXPECT_EQ(box.text(1341), "50");
        type(box, "4x");
        EXPECT_EQ(box.text(1341), "50") << "text that is no number goes back to the last valid";
        type(box, "-");
        EXPECT_EQ(box.text(1341), "-") << "a lone minus matches";
        box.command(dialog::id_ok);
        EXPECT_FALSE(box.ended()) << "but OK refuses it";
        type(box, "999");
        box.command(dialog::id_ok);
        EXPECT_EQ(box.result(), dialog::id_ok);
    }
    float stored = 0.0f;
    DWORD t = 0, size = 0;
    ASSERT_TRUE(registry_read_value(registry_common_root, "v1_font", "Gabriola", &t, &stored, sizeof stored, &size));
    EXPECT_FLOAT_EQ(stored, 9.99f);
    EXPECT_FLOAT_EQ(current_message_font().offset, 9.99f) << "the font is loaded again";
    {
        dialog::dialog_t box(layout("dialog\\133.json"), halvex::system::font_offset_dialog_proc);
        box.open(0);
        EXPECT_EQ(box.text(1341), "999");
        halvex::system::queue_message_box_answer(IDYES);
        box.command(1344);
        EXPECT_EQ(box.text(1341), "50") << "the built-in offset";
        box.command(dialog::id_ok);
    }
    EXPECT_FALSE(registry_read_value(registry_common_root, "v1_font", "Gabriola", &t, &stored, sizeof stored, &size))
        << "the default deletes it";
}

TEST_F(MessageFont, TheMessagePageOpensTheOffsetDialogAndShowsWhatItStored)
{
    dialog::template_t page_layout;
    ASSERT_TRUE(dialog::load_layout("dialog\\119.json", page_layout));
    dialog::dialog_t page(std::move(page_layout), halvex::system::message_page_proc);
    page.open(0);
    EXPECT_EQ(page.text(1348), "0");
    // Typed into the offset edit (it has the focus), then the default button.
    PostMessageA(nullptr, WM_CHAR, '7', 0);
    PostMessageA(nullptr, WM_KEYDOWN, VK_RETURN, 0);
    page.command(1347);
    EXPECT_EQ(page.text(1348), "7");
    const char* face = default_message_font_record().logfont.lfFaceName;
    float stored = 0.0f;
    DWORD t = 0, size = 0;
    EXPECT_TRUE(registry_read_value(registry_common_root, "v1_font", face, &t, &stored, sizeof stored, &size));
    EXPECT_FLOAT_EQ(stored, 0.07f);
    registry_delete_value(registry_common_root, "v1_font", face);
    // Nothing to read: the chooser is cancelled and the face stays.
    page.command(1339);
    EXPECT_EQ(page.text(1340), face);
    platform::window::reset_queue();
}

TEST_F(MessageFont, TheUpArrowLowersTheOffset)
{
    dialog::dialog_t box(layout("dialog\\133.json"), halvex::system::font_offset_dialog_proc);
    box.open(0);
    const std::string before = box.text(1341);
    box.set_focus(1342);
    box.key(VK_UP);
    EXPECT_EQ(std::atoi(box.text(1341).c_str()), std::atoi(before.c_str()) - 1);
}

TEST_F(MessageFont, TheOffsetDialogWithItsPreview)
{
    ASSERT_TRUE(D3DApplication::Create(nullptr, 640, 360)) << "no headless device: " << d3d9_last_error();
    IDirect3DDevice9* device = d3d_application()->device;
    const LOGFONTA lf = logfont_of("Sitka Small", 700);
    registry_write_binary("main", "MessageFont", &lf, sizeof lf);
    message_font_load();
    {
        dialog::dialog_t box(layout("dialog\\133.json"), halvex::system::font_offset_dialog_proc);
        box.open(0);
        box.set_text(1341, "-40");
        dialog::renderer_t renderer;
        renderer.set_owner_draw([&box](const dialog::control_t& c, int x, int y) {
            if (c.id == 1345) halvex::system::draw_font_offset_preview(box, c, x, y);
        });
        ASSERT_TRUE(SUCCEEDED(device->BeginScene()));
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF404040, 1.0f, 0);
        renderer.draw(box, 90, 60);
        device->EndScene();
        EXPECT_TRUE(golden::matches("../system/font_offset_dialog", golden::back_buffer_pixels(device), 640, 360));
    }
    D3DApplication::Release();
}

} // namespace font_dialogs_test
