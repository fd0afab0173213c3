#include "system/settings/settings_dialog.h"

#include "app/main_window.h"
#include "app/settings.h"
#include "menu/dialog/help_balloon.h"
#include "menu/dialog/layout.h"
#include "menu/dialog/modal.h"
#include "menu/dialog/render.h"
#include "platform/window/window.h"
#include "system/box/screen_copy.h"
#include "system/settings/font_dialogs.h"
#include "system/settings/game_page.h"
#include "system/settings/message_page.h"
#include "system/settings/sound_page.h"
#include "system/settings/system_page.h"
#include "system/settings/voice_page.h"

#include <map>
#include <string>

namespace halvex::system {

// Captions: サウンド, メッセージ, ボイス, その他, 動作環境.
const settings_page_t settings_pages[settings_page_count] = {
    {41012, "\x83\x54\x83\x45\x83\x93\x83\x68", 126}, {41013, "\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57", 119},
    {41015, "\x83\x7b\x83\x43\x83\x58", 131},         {41014, "\x82\xbb\x82\xcc\x91\xbc", 115},
    {41011, "\x93\xae\x8d\xec\x8a\xc2\x8b\xab", 117},
};

int settings_page_index = 0;

// ウィンドウを閉じてゲームに戻ります。
const char close_help_text[] = "\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xf0\x95\xc2\x82\xb6\x82\xc4\x83\x51\x81"
                               "\x5b\x83\x80\x82\xc9\x96\xdf\x82\xe8\x82\xdc\x82\xb7\x81\x42";

namespace {

// Pages sit in the tab control below its headers: 1 by 14 dialog units in.
constexpr int settings_page_dx = dialog::unit_x_pixels(1);
constexpr int settings_page_dy = dialog::unit_y_pixels(14);

std::map<int, dialog::procedure_t>& page_procedures()
{
    static std::map<int, dialog::procedure_t> procedures;
    return procedures;
}

int page_of_command(int command)
{
    for (int i = 0; i < settings_page_count; ++i)
        if (settings_pages[i].command == command) return i;
    return -1;
}

std::string layout_path(int dialog)
{
    return "dialog\\" + std::to_string(dialog) + ".json";
}

} // namespace

void set_settings_page_procedure(int dialog, dialog::procedure_t procedure)
{
    page_procedures()[dialog] = std::move(procedure);
}

dialog::dialog_t* create_settings_page(dialog::dialog_t& frame, int command)
{
    const int index = page_of_command(command);
    if (index < 0) return nullptr;
    const settings_page_t& page = settings_pages[index];
    dialog::template_t layout;
    if (!dialog::load_layout(layout_path(page.dialog), layout)) return nullptr;
    const auto it = page_procedures().find(page.dialog);
    dialog::procedure_t procedure = it != page_procedures().end() ? it->second : dialog::procedure_t{};
    const dialog::control_t* tab = frame.item(settings_tab_id);
    const int x = (tab ? tab->rect.x : 0) + settings_page_dx, y = (tab ? tab->rect.y : 0) + settings_page_dy;
    return frame.open_page(std::move(layout), std::move(procedure), x, y, 0);
}

long settings_dialog_proc(dialog::dialog_t& frame, const dialog::message_t& message)
{
    switch (message.message) {
    case dialog::msg::init_dialog: {
        if (dialog::control_t* tab = frame.item(settings_tab_id)) {
            tab->items.clear();
            for (const settings_page_t& page : settings_pages)
                tab->items.push_back({page.caption, page.command});
        }
        if (const int index = page_of_command(static_cast<int>(message.param)); index >= 0) settings_page_index = index;
        // The close button takes the text the pages give their close control.
        subclass_dialog_item(frame, dialog::id_ok, close_help_text);
        frame.set_pos(settings_tab_id, settings_page_index);
        create_settings_page(frame, settings_pages[settings_page_index].command);
        return 1;
    }
    case dialog::msg::notify:
        if (message.id == settings_tab_id && message.code == dialog::code::tcn_selchange) {
            // The old page stores its values as it goes, before the new one reads them.
            frame.close_page();
            const int index = frame.pos(settings_tab_id);
            if (index >= 0 && index < settings_page_count) {
                settings_page_index = index;
                create_settings_page(frame, settings_pages[index].command);
            }
        }
        return 0;
    case dialog::msg::command:
    case dialog::msg::close:
        frame.close_page();
        frame.end(0);
        return 0;
    default: return 0;
    }
}

int run_settings_modal(dialog::dialog_t& box, long param, POINT origin, dialog::renderer_t& renderer)
{
    // The game's last picture stays under the dialog; a pop-up's is the dialog under it.
    const screen_copy_t background;
    dialog::help_balloon_t balloon;
    const app::shell_settings_t& shell = app::shell_settings();
    return dialog::run_modal(box, param, origin, [&] {
        background.draw();
        renderer.draw(box, origin.x, origin.y);
        balloon.update(box, origin, shell.BalloonEnable != 0, int(shell.BalloonTime));
        balloon.draw();
    });
}

void open_settings_dialog(int command)
{
    dialog::template_t layout;
    app::EnableDialogBox(true);
    if (dialog::load_layout(layout_path(settings_dialog_id), layout)) {
        dialog::dialog_t frame(std::move(layout), settings_dialog_proc);
        const POINT origin = dialog::centred_origin(app::screen_size, frame.rect());
        dialog::renderer_t renderer;
        run_settings_modal(frame, command, origin, renderer);
    }
    app::EnableDialogBox(false);
    PostMessageA(app::main_window, app::settings_closed_message, 0, 0);
}

void subclass_dialog_item(dialog::dialog_t& page, int id, const char* text)
{
    dialog::control_t* c = page.item(id);
    if (c && c->help.empty() && text) c->help = text;
}

void install_help_texts(dialog::dialog_t& page, const help_text_t* texts, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        subclass_dialog_item(page, texts[i].id, texts[i].text);
    subclass_dialog_item(page, dialog::id_cancel, close_help_text);
}

bool confirm_page_reset()
{
    // このページの設定を全て初期設定に戻しますか？ / 確認
    static const char question[] = "\x82\xb1\x82\xcc\x83\x79\x81\x5b\x83\x57\x82\xcc\x90\xdd\x92\xe8\x82\xf0\x91\x53"
                                   "\x82\xc4\x8f\x89\x8a\xfa\x90\xdd\x92\xe8\x82\xc9\x96\xdf\x82\xb5\x82\xdc\x82\xb7"
                                   "\x82\xa9\x81\x48";
    return MessageBoxA(app::main_window, question, "\x8a\x6d\x94\x46", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) ==
           IDYES;
}

void install_settings_pages()
{
    set_settings_page_procedure(sound_page_id, sound_page_proc);
    set_settings_page_procedure(message_page_id, message_page_proc);
    set_settings_page_procedure(voice_page_id, voice_page_proc);
    set_settings_page_procedure(game_page_id, game_page_proc);
    set_settings_page_procedure(system_page_id, system_page_proc);
    set_clipboard(&window_clipboard());
    set_font_list(&fontconfig_font_list());
}

void offset_dialog_item(dialog::dialog_t& page, int id, int offset)
{
    page.move_item(id, 0, offset);
}

} // namespace halvex::system
