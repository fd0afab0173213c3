#include "system/save/slot_menu.h"

#include "app/main_window.h"
#include "base/system_info.h"
#include "platform/win32/datetime.h"
#include "platform/win32/path.h"
#include "system/save/slot_table.h"

#include <string>

namespace halvex::system {
namespace {

constexpr const char* no_data_text = "\x83\x66\x81\x5B\x83\x5E\x96\xB3\x82\xB5"; // データ無し
constexpr std::size_t item_text_limit = 1024;

app::menu_t* last_menu = nullptr;

// "<date> <time> <caption>".
std::string slot_text(const save_slot_entry_t& entry)
{
    if (!entry.used) return no_data_text;
    std::string text = slot_date_time_text(entry.time) + " " + entry.header.caption;
    if (text.size() > item_text_limit - 1) text.resize(item_text_limit - 1);
    return text;
}

// Clears the default (bold) state of every item in the groups of a sub-menu.
void clear_defaults(app::menu_t* menu)
{
    if (!menu) return;
    for (app::menu_t::item_t& item : menu->items) {
        if (item.default_item) {
            item.default_item = false;
            item.text.clear();
        }
        clear_defaults(item.popup.get());
    }
}

} // namespace

std::string slot_date_time_text(std::uint64_t file_time)
{
    const FILETIME utc{DWORD(file_time), DWORD(file_time >> 32)};
    FILETIME local{};
    SYSTEMTIME t{};
    FileTimeToLocalFileTime(&utc, &local);
    FileTimeToSystemTime(&local, &t);
    char date[64] = {}, time[64] = {};
    GetDateFormatA(LOCALE_USER_DEFAULT, 0, &t, nullptr, date, int(sizeof date));
    GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &t, nullptr, time, int(sizeof time));
    std::string text = std::string(date) + " " + time;
    if (text.size() > item_text_limit - 1) text.resize(item_text_limit - 1);
    return text;
}

void update_save_slot_list(app::menu_t* menu)
{
    if (menu) last_menu = menu;
    menu = last_menu;
    if (!menu) return;
    load_slot_table(false);
    const int newest_user = newest_used_slot(0, user_slot_end);
    const int newest_auto = newest_used_slot(first_auto_slot, auto_slot_end);
    app::menu_t* load = menu->sub_menu(0);
    app::menu_t* save = menu->sub_menu(1);
    clear_defaults(load);
    clear_defaults(save);
    for (int slot = 0; slot < slot_count; ++slot) {
        const save_slot_entry_t& entry = slot_entry(slot);
        const bool marked = slot < user_slot_end ? slot == newest_user : slot == newest_auto;
        const std::string text = slot_text(entry);
        if (app::menu_t::item_t* item = save ? save->find(save_command(slot)) : nullptr) {
            item->text = text;
            item->grayed = slot >= user_slot_end;
            item->default_item = marked;
        }
        if (app::menu_t::item_t* item = load ? load->find(load_command(slot)) : nullptr) {
            item->text = text;
            item->grayed = !entry.used;
            item->default_item = marked;
        }
    }
    if (system_information_text().os_flags & 1)
        if (app::menu_t::item_t* exit = menu->find(app::command_exit)) exit->close_glyph = true;
}

} // namespace halvex::system
