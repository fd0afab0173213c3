#include "app/window_menu.h"

#include "app/main_window.h"

#include <cstdio>

namespace halvex::app {
namespace {

// CP932 texts of the menu bar.
constexpr const char* file_text = "\x83\x74\x83\x40\x83\x43\x83\x8B(&F)";             // ファイル(&F)
constexpr const char* load_text = "\x83\x8D\x81\x5B\x83\x68(&L)";                     // ロード(&L)
constexpr const char* save_text = "\x83\x5A\x81\x5B\x83\x75(&S)";                     // セーブ(&S)
constexpr const char* auto_text = "\x83\x49\x81\x5B\x83\x67\x83\x5A\x81\x5B\x83\x75"; // オートセーブ
constexpr const char* interrupt_text = "\x92\x86\x92\x66";                            // 中断
constexpr const char* quick_load_text = "\x83\x4E\x83\x43\x83\x62\x83\x4E\x83\x8D\x81\x5B\x83\x68(&R)";
constexpr const char* quick_save_text = "\x83\x4E\x83\x43\x83\x62\x83\x4E\x83\x5A\x81\x5B\x83\x75(&W)";
constexpr const char* title_text = "\x83\x5E\x83\x43\x83\x67\x83\x8B\x82\xC9\x96\xDF\x82\xE9(&T)"; // タイトルに戻る(&T)
constexpr const char* close_text = "\x95\xC2\x82\xB6\x82\xE9(&C)\tAlt+F4";                         // 閉じる(&C)
constexpr const char* exit_text = "\x8F\x49\x97\xB9(&X)\tAlt+F4";                                  // 終了(&X)

constexpr UINT first_load_command = 40200;
constexpr UINT first_save_command = 40400;

menu_t::item_t popup(const char* text, std::unique_ptr<menu_t> menu)
{
    menu_t::item_t item;
    item.text = text;
    item.popup = std::move(menu);
    return item;
}

menu_t::item_t command(UINT id, const char* text = "")
{
    menu_t::item_t item;
    item.command = id;
    item.text = text;
    return item;
}

// Items for the slots [first, end) of a command range.
std::unique_ptr<menu_t> slot_group(UINT base, int first, int end)
{
    auto group = std::make_unique<menu_t>();
    for (int slot = first; slot < end; ++slot)
        group->items.push_back(command(base + UINT(slot)));
    return group;
}

// Ten groups of ten user slots, "001-010" to "091-100".
void add_user_groups(menu_t& menu, UINT base)
{
    for (int first = 0; first < 100; first += 10) {
        char text[16];
        std::snprintf(text, sizeof text, "%03d-%03d", first + 1, first + 10);
        menu.items.push_back(popup(text, slot_group(base, first, first + 10)));
    }
}

std::unique_ptr<menu_t> initial_main_menu()
{
    auto load = std::make_unique<menu_t>();
    add_user_groups(*load, first_load_command);
    load->items.push_back(popup(auto_text, slot_group(first_load_command, 100, 110)));
    load->items.push_back(popup(interrupt_text, slot_group(first_load_command, 110, 111)));
    auto save = std::make_unique<menu_t>();
    add_user_groups(*save, first_save_command);

    auto file = std::make_unique<menu_t>();
    file->items.push_back(popup(load_text, std::move(load)));
    file->items.push_back(popup(save_text, std::move(save)));
    file->items.push_back(command(command_quick_load, quick_load_text));
    file->items.push_back(command(command_quick_save, quick_save_text));
    file->items.push_back(command(command_back_to_title, title_text));
    file->items.push_back(command(0));
    file->items.push_back(command(command_exit, exit_text));
    auto bar = std::make_unique<menu_t>();
    bar->items.push_back(popup(file_text, std::move(file)));
    return bar;
}

} // namespace

menu_t* menu_t::sub_menu(std::size_t position) const
{
    return position < items.size() ? items[position].popup.get() : nullptr;
}

menu_t::item_t* menu_t::find(UINT id)
{
    for (item_t& item : items) {
        if (item.command == id && id != 0) return &item;
        if (item.popup)
            if (item_t* found = item.popup->find(id)) return found;
    }
    return nullptr;
}

menu_t& main_menu()
{
    static const std::unique_ptr<menu_t> bar = initial_main_menu();
    return *bar;
}

menu_t& file_menu()
{
    return *main_menu().sub_menu(0);
}

menu_t& window_menu()
{
    static menu_t menu = [] {
        menu_t m;
        m.items.push_back(command(SC_CLOSE, close_text));
        return m;
    }();
    return menu;
}

} // namespace halvex::app
