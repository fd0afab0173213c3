#include "system/settings/font_dialogs.h"

#include "app/main_window.h"
#include "app/settings.h"
#include "base/log.h"
#include "base/registry.h"
#include "base/seams.h"
#include "base/text.h"
#include "graphics/font/d3dfont.h"
#include "menu/dialog/layout.h"
#include "menu/dialog/modal.h"
#include "menu/dialog/render.h"
#include "menu/toplevel/render_state_guard.h"
#include "platform/win32/file.h"
#include "platform/window/window.h"
#include "script/message/message_bank.h"
#include "script/message/message_font.h"
#include "system/settings/settings_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace halvex::system {

namespace {

constexpr int face_list = 1136, style_list = 1137, size_list = 1138, script_list = 1140;
constexpr int offset_edit = 1341, offset_up_down = 1342, offset_reset_button = 1344;
constexpr int offset_preview = 1345, default_face_text = 1346, message_face_edit = 1268;

class fontconfig_list_t final : public font_list_t {
public:
    std::vector<platform::font::family_style_t> family_styles() override
    {
        return platform::font::list_family_styles();
    }
};

font_list_t*& installed_font_list()
{
    static font_list_t* list = nullptr;
    return list;
}

// The chooser's faces (CP932, each fitting a LOGFONTA) and the styles of the selected one.
struct chooser_state_t {
    std::vector<platform::font::family_style_t> fonts;
};
chooser_state_t& chooser_state()
{
    static chooser_state_t state;
    return state;
}

std::string cp932_face(const std::string& utf8)
{
    std::string face = to_multibyte(platform::wide_from_utf8(utf8));
    return face.size() < std::size_t(LF_FACESIZE) ? face : std::string();
}

void fill_styles(dialog::dialog_t& dialog)
{
    dialog::control_t* faces = dialog.item(face_list);
    dialog::control_t* styles = dialog.item(style_list);
    if (!faces || !styles) return;
    styles->items.clear();
    styles->value = -1;
    if (faces->value < 0 || faces->value >= int(faces->items.size())) return;
    const std::string& face = faces->items[std::size_t(faces->value)].text;
    for (const platform::font::family_style_t& f : chooser_state().fonts) {
        if (cp932_face(f.family) != face || f.slanted) continue;
        std::string style = to_multibyte(platform::wide_from_utf8(f.style));
        if (!slanted_style_name(style)) styles->items.push_back({std::move(style), long(f.weight)});
    }
}

// Selects the style equal to `text`, else the first beginning with it; none when neither.
void reselect_combo_text(dialog::dialog_t& dialog, const std::string& text)
{
    dialog::control_t* styles = dialog.item(style_list);
    if (!styles) return;
    styles->value = -1;
    int found = -1;
    for (int i = 0; i < int(styles->items.size()) && found < 0; ++i)
        if (styles->items[std::size_t(i)].text == text) found = i;
    for (int i = 0; i < int(styles->items.size()) && found < 0; ++i)
        if (styles->items[std::size_t(i)].text.compare(0, text.size(), text) == 0) found = i;
    if (found >= 0) styles->value = found;
}

void select_weight(dialog::dialog_t& dialog, LONG weight)
{
    dialog::control_t* styles = dialog.item(style_list);
    if (!styles || styles->items.empty()) return;
    int best = 0;
    for (int i = 1; i < int(styles->items.size()); ++i)
        if (std::abs(styles->items[std::size_t(i)].data - weight) <
            std::abs(styles->items[std::size_t(best)].data - weight))
            best = i;
    styles->value = best;
}

// The offset dialog's state while it is open.
struct offset_state_t {
    std::string last_valid;
    bool checking = false;
};
offset_state_t& offset_state()
{
    static offset_state_t state;
    return state;
}

bool whole_signed_digits(const std::string& text)
{
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// The edit as a number of hundredths; false when it is not one.
bool read_offset(const dialog::dialog_t& dialog, int& hundredths)
{
    const std::string text = dialog.text(offset_edit);
    if (text.empty() || text == "-" || !whole_signed_digits(text)) return false;
    hundredths = std::clamp(std::atoi(text.substr(0, 5).c_str()), -999, 999);
    return true;
}

int builtin_hundredths(const char* face)
{
    return int(std::trunc(v1_font_setting(face, false) * 100.0f));
}

void set_offset_text(dialog::dialog_t& dialog, int hundredths)
{
    offset_state_t& state = offset_state();
    state.checking = false;
    dialog.set_int(offset_edit, hundredths);
    dialog.set_pos(offset_up_down, hundredths);
    state.last_valid = dialog.text(offset_edit);
    state.checking = true;
}

// Aaあぁアァ亜宇＿
const char font_sample_text[] = "Aa\x82\xa0\x82\x9f\x83\x41\x83\x40\x88\x9f\x89\x46\x81\x51";

void draw_font_sample(int centre_x, int top_y, LOGFONTA logfont, float offset, int h, D3DCOLOR colour)
{
    logfont.lfHeight = h;
    logfont.lfQuality = ANTIALIASED_QUALITY;
    FontDesc desc;
    desc.logfont = logfont;
    D3DFont* font = nullptr;
    if (FAILED(D3D_CreateFont(desc, 0, &font)) || !font) return;
    const int y = top_y + font_top_offset(logfont) + (offset != 0.0f ? int(std::trunc(float(h) * offset)) : 0);
    const SIZE size = font->Measure(font_sample_text, font_sample_text + sizeof font_sample_text - 1, 0);
    D3DFont::Draw(font, font_sample_text, float(centre_x - size.cx / 2), float(y), colour);
    font->Release();
}

// 標準設定に戻しますか？ / 確認
const char offset_reset_question[] = "\x95\x57\x8f\x80\x90\xdd\x92\xe8\x82\xc9\x96\xdf\x82\xb5\x82\xdc\x82\xb7\x82\xa9"
                                     "\x81\x48";
const char confirm_title[] = "\x8a\x6d\x94\x46";

const help_text_t offset_help_texts[] = {
    {1344, "\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xc9\x95\x5c"
           "\x8e\xa6\x82\xb7\x82\xe9\x95\xb6\x8e\x9a\x82\xcc\x8f\x63\x95\xfb\x8c\xfc\x82\xcc\x88\xca\x92\x75"
           "\x82\xf0\x95\x57\x8f\x80\x90\xdd\x92\xe8\x82\xc9\x96\xdf\x82\xb5\x82\xdc\x82\xb7\x81\x42"},
    {1341, "\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xc9\x95\x5c"
           "\x8e\xa6\x82\xb7\x82\xe9\x95\xb6\x8e\x9a\x82\xcc\x8f\x63\x95\xfb\x8c\xfc\x82\xcc\x88\xca\x92\x75"
           "\x82\xf0\x92\xb2\x90\xae\x82\xb5\x82\xdc\x82\xb7\x81\x42\x0d\x0a\x8e\x9f\x82\xcc\x83\x81\x83\x62"
           "\x83\x5a\x81\x5b\x83\x57\x82\xa9\x82\xe7\x97\x4c\x8c\xf8\x82\xc9\x82\xc8\x82\xe8\x82\xdc\x82\xb7"
           "\x81\x42"},
    {1342, "\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xc9\x95\x5c"
           "\x8e\xa6\x82\xb7\x82\xe9\x95\xb6\x8e\x9a\x82\xcc\x8f\x63\x95\xfb\x8c\xfc\x82\xcc\x88\xca\x92\x75"
           "\x82\xf0\x92\xb2\x90\xae\x82\xb5\x82\xdc\x82\xb7\x81\x42\x0d\x0a\x8e\x9f\x82\xcc\x83\x81\x83\x62"
           "\x83\x5a\x81\x5b\x83\x57\x82\xa9\x82\xe7\x97\x4c\x8c\xf8\x82\xc9\x82\xc8\x82\xe8\x82\xdc\x82\xb7"
           "\x81\x42"},
};

int run_font_dialog(const char* layout_path, dialog::procedure_t procedure, bool owner_draw)
{
    dialog::template_t layout;
    if (!dialog::load_layout(layout_path, layout)) return dialog::id_cancel;
    dialog::dialog_t box(std::move(layout), std::move(procedure));
    const POINT origin = dialog::centred_origin(app::screen_size, box.rect());
    dialog::renderer_t renderer;
    if (owner_draw)
        renderer.set_owner_draw([&box](const dialog::control_t& c, int x, int y) {
            if (c.id == offset_preview) draw_font_offset_preview(box, c, x, y);
        });
    return run_settings_modal(box, 0, origin, renderer);
}

} // namespace

void set_font_list(font_list_t* list)
{
    installed_font_list() = list;
    seams::note("set_font_list", list);
}

font_list_t& fontconfig_font_list()
{
    static fontconfig_list_t list;
    return list;
}

bool slanted_style_name(const std::string& style)
{
    // Literal words, not a regular expression over the bytes: a CP932 trail byte may be a
    // regular-expression operator ('^' in イタリック).
    static const char* const words[] = {"\x8e\xce\x91\xcc",                         // 斜体
                                        "\x83\x43\x83\x5e\x83\x8a\x83\x62\x83\x4e", // イタリック
                                        "italic",
                                        "Italic",
                                        "ITALIC",
                                        "oblique",
                                        "Oblique",
                                        "OBLIQUE"};
    for (const char* word : words)
        if (style.find(word) != std::string::npos) return true;
    return false;
}

void store_message_font(LOGFONTA chosen)
{
    chosen.lfItalic = 0;
    chosen.lfUnderline = 0;
    chosen.lfStrikeOut = 0;
    const LOGFONTA& def = script::default_message_font_record().logfont;
    if (chosen.lfWeight == def.lfWeight && std::strncmp(chosen.lfFaceName, def.lfFaceName, LF_FACESIZE) == 0)
        registry_delete_value(HKEY_CURRENT_USER, "main", "MessageFont");
    else
        registry_write_binary("main", "MessageFont", &chosen, sizeof chosen);
    script::message_font_load();
}

long font_chooser_proc(dialog::dialog_t& dialog, const dialog::message_t& message)
{
    chooser_state_t& state = chooser_state();
    switch (message.message) {
    case dialog::msg::init_dialog: {
        state = {};
        if (font_list_t* list = installed_font_list()) state.fonts = list->family_styles();
        dialog.enable(size_list, false);
        dialog.enable(script_list, false);
        const script::message_font_t& current = script::current_message_font();
        if (dialog::control_t* faces = dialog.item(face_list)) {
            faces->items.clear();
            faces->value = faces->items.empty() ? -1 : 0;
            for (const platform::font::family_style_t& f : state.fonts) {
                const std::string face = cp932_face(f.family);
                if (face.empty() || (!faces->items.empty() && faces->items.back().text == face)) continue;
                if (face == current.logfont.lfFaceName) faces->value = int(faces->items.size());
                faces->items.push_back({face, 0});
            }
            if (faces->value < 0 && !faces->items.empty()) faces->value = 0;
        }
        fill_styles(dialog);
        select_weight(dialog, current.logfont.lfWeight);
        return 1;
    }
    case dialog::msg::command:
        if (message.id == face_list && message.code == dialog::code::cbn_selchange) {
            const dialog::control_t* styles = dialog.item(style_list);
            const std::string remembered = styles && styles->value >= 0 && styles->value < int(styles->items.size())
                                               ? styles->items[std::size_t(styles->value)].text
                                               : std::string();
            fill_styles(dialog);
            reselect_combo_text(dialog, remembered);
        } else if (message.id == dialog::id_ok) {
            const dialog::control_t* faces = dialog.item(face_list);
            const dialog::control_t* styles = dialog.item(style_list);
            if (!faces || faces->value < 0 || faces->value >= int(faces->items.size())) return 0;
            LOGFONTA chosen = script::default_message_font_record().logfont;
            chosen.lfHeight = 22;
            std::memset(chosen.lfFaceName, 0, sizeof chosen.lfFaceName);
            const std::string& face = faces->items[std::size_t(faces->value)].text;
            std::memcpy(chosen.lfFaceName, face.data(), face.size());
            if (styles && styles->value >= 0 && styles->value < int(styles->items.size()))
                chosen.lfWeight = LONG(styles->items[std::size_t(styles->value)].data);
            store_message_font(chosen);
            dialog.end(dialog::id_ok);
        } else if (message.id == dialog::id_cancel) {
            dialog.end(dialog::id_cancel);
        }
        return 0;
    case dialog::msg::close: dialog.end(dialog::id_cancel); return 0;
    case dialog::msg::destroy: state = {}; return 0;
    default: return 0;
    }
}

long font_offset_dialog_proc(dialog::dialog_t& dialog, const dialog::message_t& message)
{
    offset_state_t& state = offset_state();
    const char* face = script::current_message_font().logfont.lfFaceName;
    switch (message.message) {
    case dialog::msg::init_dialog:
        state = {};
        dialog.set_text(message_face_edit, face);
        dialog.set_text(default_face_text, script::default_message_font_record().logfont.lfFaceName);
        // Reversed: the up arrow lowers the number, moving the text up.
        dialog.set_range(offset_up_down, 999, -999);
        if (dialog::control_t* edit = dialog.item(offset_edit)) edit->text_limit = 3;
        set_offset_text(dialog, int(std::trunc(v1_font_setting(face, true) * 100.0f)));
        install_help_texts(dialog, offset_help_texts);
        return 1;
    case dialog::msg::command:
        if (message.id == offset_edit && message.code == dialog::code::en_update && state.checking) {
            const std::string text = dialog.text(offset_edit).substr(0, 64);
            if (whole_signed_digits(text)) {
                state.last_valid = text;
            } else {
                state.checking = false;
                dialog.set_text(offset_edit, state.last_valid);
                state.checking = true;
            }
        } else if (message.id == offset_reset_button && message.code == dialog::code::bn_clicked) {
            if (MessageBoxA(app::main_window, offset_reset_question, confirm_title,
                            MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES)
                set_offset_text(dialog, builtin_hundredths(face));
            dialog.set_focus(offset_edit);
        } else if (message.id == dialog::id_ok) {
            int hundredths = 0;
            if (!read_offset(dialog, hundredths)) return 0; // refused: the dialog stays
            if (hundredths != builtin_hundredths(face)) {
                const float offset = float(hundredths) / 100.0f;
                registry_write_value(registry_common_root, "v1_font", face, REG_DWORD, &offset, sizeof offset);
            } else {
                registry_delete_value(registry_common_root, "v1_font", face);
            }
            script::message_font_load();
            dialog.end(dialog::id_ok);
        } else if (message.id == dialog::id_cancel) {
            dialog.end(dialog::id_cancel);
        }
        return 0;
    case dialog::msg::notify:
        if (message.id == offset_up_down) state.last_valid = dialog.text(offset_edit);
        return 0;
    case dialog::msg::close: dialog.end(dialog::id_cancel); return 0;
    case dialog::msg::destroy: state.checking = false; return 0;
    default: return 0;
    }
}

void draw_font_offset_preview(const dialog::dialog_t& dialog, const dialog::control_t& item, int x, int y)
{
    const int w = item.rect.w, h = script::message_line_height();
    const int c = y + item.rect.h / 2;
    const int y1 = c + h / 2, y0 = y1 - h;
    menu::fill_screen_rect(float(x), float(y), float(x + w), float(y + item.rect.h), 0xFFFFFFFF);
    int hundredths = 0;
    const float offset = read_offset(dialog, hundredths) ? float(hundredths) / 100.0f : 0.0f;
    const script::message_font_t& def = script::default_message_font_record();
    draw_font_sample(x + w * 3 / 4, y0, def.logfont, v1_font_setting(def.logfont.lfFaceName, true), h, 0xFF000000);
    draw_font_sample(x + w / 4, y0, script::current_message_font().logfont, offset, h, 0xFF000000);
    menu::fill_screen_rect(float(x), float(y1), float(x + w), float(y1 + 1), 0xFFFF0000);
    menu::fill_screen_rect(float(x), float(y0), float(x + w), float(y0 + 1), 0xFFFF0000);
}

int run_font_chooser()
{
    return run_font_dialog("dialog\\font_chooser.json", font_chooser_proc, false);
}

int run_font_offset_dialog()
{
    return run_font_dialog("dialog\\133.json", font_offset_dialog_proc, true);
}

} // namespace halvex::system
