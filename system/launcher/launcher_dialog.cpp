#include "system/launcher/launcher_dialog.h"

#include "menu/dialog/layout.h"
#include "system/launcher/settings_page.h"
#include "system/online/news_page.h"

#include <string>

namespace halvex::system {
namespace {

struct launcher_tab_t {
    const char* caption; // CP932
    int dialog;
    dialog::procedure_t (*procedure)();
};

// お知らせ, 設定.
const launcher_tab_t launcher_tabs[] = {
    {"\x82\xa8\x92\x6d\x82\xe7\x82\xb9", launcher_news_page_id, [] { return dialog::procedure_t(news_page_proc); }},
    {"\x90\xdd\x92\xe8", launcher_settings_page_id, [] { return dialog::procedure_t(launcher_settings_page_proc); }},
};
constexpr int launcher_tab_count = int(std::size(launcher_tabs));

// Pages sit in the tab control below its headers.
constexpr int launcher_page_dx = dialog::unit_x_pixels(1);
constexpr int launcher_page_dy = dialog::unit_y_pixels(14);

} // namespace

dialog::dialog_t* open_launcher_page(dialog::dialog_t& frame, int index)
{
    if (index < 0 || index >= launcher_tab_count) return nullptr;
    const launcher_tab_t& tab = launcher_tabs[index];
    dialog::template_t layout;
    if (!dialog::load_layout("dialog\\" + std::to_string(tab.dialog) + ".json", layout)) return nullptr;
    const dialog::control_t* control = frame.item(launcher_tab_id);
    const int x = (control ? control->rect.x : 0) + launcher_page_dx;
    const int y = (control ? control->rect.y : 0) + launcher_page_dy;
    return frame.open_page(std::move(layout), tab.procedure(), x, y, 0);
}

long launcher_dialog_proc(dialog::dialog_t& frame, const dialog::message_t& message)
{
    switch (message.message) {
    case dialog::msg::init_dialog: {
        if (dialog::control_t* tab = frame.item(launcher_tab_id)) {
            tab->items.clear();
            for (int i = 0; i < launcher_tab_count; ++i)
                tab->items.push_back({launcher_tabs[i].caption, i});
        }
        const int index = message.param >= 0 && message.param < launcher_tab_count ? int(message.param) : 0;
        frame.set_pos(launcher_tab_id, index);
        open_launcher_page(frame, index);
        return 1;
    }
    case dialog::msg::notify:
        if (message.id == launcher_tab_id && message.code == dialog::code::tcn_selchange) {
            frame.close_page();
            open_launcher_page(frame, frame.pos(launcher_tab_id));
        }
        return 0;
    case dialog::msg::command:
        if (message.id == dialog::id_ok || message.id == dialog::id_cancel) {
            frame.close_page();
            frame.end(message.id == dialog::id_ok ? launcher_start : launcher_quit);
            return 1;
        }
        return 0;
    case dialog::msg::close:
        frame.close_page();
        frame.end(launcher_quit);
        return 1;
    default: return 0;
    }
}

} // namespace halvex::system
