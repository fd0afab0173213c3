// The save and load menus' input: the filters of the tab bar, the pages, the mode and command
// menus, the direct page keys, the decisions, cancelling, the switch between saving and
// loading, and what choosing a slot does in each menu.
#include "base/log.h"
#include "graphics/input/di_application.h"
#include "menu/layer/widgets.h"
#include "script/scenario/scenario_state.h"
#include "system/layer/messagebox.h"
#include "system/layer/save_notify.h"
#include "system/save/game_save.h"
#include "system/slots/slot_menu.h"
#include "system/slots/slot_texts.h"

namespace halvex::system {
namespace {

constexpr menu2::Input_ID handled = menu2::Input_ID(-1);
constexpr menu2::Input_ID not_handled = menu2::Input_ID(0);
constexpr int last_row = 4;

// The DirectInput codes of the direct keys: 1 to 9, 0, minus, Delete.
constexpr int direct_key_codes[save_load_menu2_t::direct_key_count] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 211};
constexpr int delete_latch = 11;

// The page a step of `delta` from `page` leads to among `count`, wrapping round unless `wrap`
// is false, when a step beyond either end stays where it is.
int stepped_page(int page, int delta, int count, bool wrap)
{
    const int next = page + delta;
    if (next >= 0 && next < count) return next;
    if (!wrap) return page;
    return next < 0 ? count - 1 : 0;
}

bool direct_key_down(int code)
{
    return (keyboard_state()[code] & 0x80) != 0;
}

} // namespace

menu2::cell_t save_load_menu2_t::page_cursor() const
{
    menu2::CMenu2* page = page_menu(current_page_);
    return page ? page->GetCursor() : menu2::cell_t{0, 0};
}

void save_load_menu2_t::focus(menu2::CMenu2* widget, bool keep_pointer)
{
    if (!widget || !widget->IsActive()) return;
    widget->Focus();
    if (!keep_pointer) widget->MoveMouseToCursor(false, true);
}

void save_load_menu2_t::focus_current_page(bool keep_pointer)
{
    focus(page_menu(current_page_), keep_pointer);
}

bool save_load_menu2_t::has_focus(menu2::CMenu2* widget) const
{
    if (!widget) return false;
    menu2::CWidgets* root = menu2::LiveWidgetRoot();
    return root ? root->FrontWidget() == widget : widget->focused;
}

void save_load_menu2_t::show_page_keeping_cursor(int page, bool keep_pointer, const menu2::cell_t* cursor)
{
    const menu2::cell_t at = cursor ? *cursor : page_cursor();
    if (page != current_page_) select_page(page).SetCursor(at, false);
    focus_current_page(keep_pointer);
}

bool save_load_menu2_t::filter_common(menu2::Input_ID id, bool repeat, bool keep_pointer, bool& out)
{
    int page = current_page_;
    switch (int(id)) {
    case 9:
    case 11: page = stepped_page(current_page_, -1, page_count_, !repeat); break;
    case 10:
    case 12: page = stepped_page(current_page_, 1, page_count_, !repeat); break;
    case 13:
    case 15: page = 0; break;
    case 14:
    case 16: page = tab_count_ - 1; break;
    case 23: page = stepped_page(current_page_, -1, page_count_, false); break;
    case 24: page = stepped_page(current_page_, 1, page_count_, false); break;
    case 17: focus(mode_menu_ ? mode_menu_.get() : command_menu_.get(), keep_pointer); return out = true;
    case 18: focus(command_menu_ ? command_menu_.get() : mode_menu_.get(), keep_pointer); return out = true;
    default: return out = false;
    }
    show_page_keeping_cursor(page, keep_pointer);
    return out = true;
}

menu2::Input_ID save_load_menu2_t::filter_page_input(int page, menu2::Input_ID id, bool repeat, bool keep_pointer)
{
    menu2::CMenu2* m = page_menu(page);
    const menu2::cell_t cursor = m ? m->GetCursor() : menu2::cell_t{0, 0};
    const int last_column = 1;
    const auto to_tabs = [&] {
        if (repeat) return handled;
        menu_->SetCursor(page, 0, false);
        focus(menu_.get(), keep_pointer);
        return handled;
    };
    const auto sideways = [&](int delta, int column) {
        const int next = stepped_page(page, delta, page_count_, !repeat);
        if (next == page) return handled;
        const menu2::cell_t at{column, cursor.row};
        show_page_keeping_cursor(next, keep_pointer, &at);
        return handled;
    };
    switch (int(id)) {
    case 1:
        if (cursor.row == 0) return to_tabs();
        return not_handled;
    case 2:
        if (cursor.row == last_row) return to_tabs();
        return not_handled;
    case 3:
        if (cursor.column == 0) return sideways(-1, last_column);
        return not_handled;
    case 4:
        if (cursor.column == last_column) return sideways(1, 0);
        return not_handled;
    default: break;
    }
    bool taken = false;
    filter_common(id, repeat, keep_pointer, taken);
    return taken ? handled : not_handled;
}

menu2::Input_ID save_load_menu2_t::filter_tab_input(menu2::Input_ID id, bool repeat, bool keep_pointer)
{
    switch (int(id)) {
    case 1:
    case 2:
        if (!repeat) {
            if (menu2::CMenu2* page = page_menu(current_page_)) {
                page->SetCursor(page->GetCursor().column, id == 1 ? last_row : 0, false);
                focus(page, keep_pointer);
            }
        }
        return handled;
    case 3:
    case 4: {
        const int next = stepped_page(current_page_, id == 3 ? -1 : 1, page_count_, !repeat);
        if (next != current_page_) {
            const menu2::cell_t at = page_cursor();
            select_page(next).SetCursor(at, false);
        }
        menu_->SetCursor(current_page_, 0, false);
        focus(menu_.get(), keep_pointer);
        return handled;
    }
    default: break;
    }
    bool taken = false;
    filter_common(id, repeat, keep_pointer, taken);
    return taken ? handled : not_handled;
}

menu2::Input_ID save_load_menu2_t::filter_side_menu(menu2::CMenu2* next, menu2::CMenu2* previous, menu2::Input_ID id,
                                                    bool repeat, bool keep_pointer)
{
    if (id == 17 || id == 18) {
        menu2::CMenu2* to = id == 17 ? next : previous;
        if (to)
            focus(to, keep_pointer);
        else
            focus_current_page(keep_pointer);
        return handled;
    }
    bool taken = false;
    filter_common(id, repeat, keep_pointer, taken);
    return taken ? handled : not_handled;
}

menu2::Input_ID save_load_menu2_t::filter_mode_menu_input(menu2::Input_ID id, bool repeat, bool keep_pointer)
{
    return filter_side_menu(command_menu_.get(), nullptr, id, repeat, keep_pointer);
}

menu2::Input_ID save_load_menu2_t::filter_command_menu_input(menu2::Input_ID id, bool repeat, bool keep_pointer)
{
    return filter_side_menu(nullptr, mode_menu_.get(), id, repeat, keep_pointer);
}

void save_load_menu2_t::advance(double)
{
    const auto self = shared_from_this();
    for (int i = 0; i < direct_key_count; ++i) {
        if (!direct_key_down(direct_key_codes[i])) {
            key_latches_[std::size_t(i)] = 0;
            continue;
        }
        if (key_latches_[std::size_t(i)]) continue;
        key_latches_[std::size_t(i)] = 1;
        if (i == delete_latch) {
            delete_key();
            continue;
        }
        const menu2::CWidgets* root = menu2::LiveWidgetRoot();
        const bool accepts = menu_->IsActive() && (!root || menu_->group >= root->input_floor);
        if (!accepts || i >= page_count_) continue;
        show_page_keeping_cursor(i, true);
        play_system_sound("se001");
    }
    drag_step();
}

void save_load_menu2_t::decide(menu2::CMenu2&, bool decided, const menu2::cell_t* cell)
{
    if (!decided) {
        on_cancel();
        return;
    }
    if (!cell || cell->column < 0 || cell->column >= tab_count_) {
        play_system_sound("se003");
        return;
    }
    play_system_sound("se001");
    show_page_keeping_cursor(cell->column, false);
}

void save_load_menu2_t::on_tab_cursor_moved(const menu2::cell_t& cell)
{
    if (drag_.slot >= 0 && cell.column >= 0 && cell.column != current_page_) select_page(cell.column);
}

void save_load_menu2_t::decide_page(int page, bool decided, const menu2::cell_t* cell)
{
    if (!decided) {
        on_cancel();
        return;
    }
    menu2::CMenu2* m = page_menu(page);
    const slot_record_t* r = m && cell ? record_at(*m, *cell) : nullptr;
    // A cell that cannot be chosen (an empty slot to load, a damaged one) is refused here too:
    // the widget hands on decisions on items it shows as not choosable.
    if (!r || !r->enabled) {
        play_system_sound("se003");
        return;
    }
    if (command_mode_ == command_none)
        execute(r->slot);
    else
        command_step(r->slot, -1);
}

void save_load_menu2_t::decide_mode_menu(bool decided, const menu2::cell_t* cell)
{
    if (!decided) {
        on_cancel();
        return;
    }
    const menu2::CMenu2Item* item = cell && mode_menu_ ? mode_menu_->FindItemAt(*cell) : nullptr;
    if (!item || (item->flags & menu2::CMenu2Item::flag_decide_without_cell)) {
        play_system_sound("se003");
        return;
    }
    const int id = item->GetUserInt();
    if (id == mode_back) {
        on_cancel();
    } else if (id != kind_) {
        switch_menu(id);
    } else if (command_mode_ != command_none) {
        play_system_sound("se001");
        set_command_mode(command_none, false, -1);
    } else {
        play_system_sound("se003");
    }
}

void save_load_menu2_t::on_cancel()
{
    if (drag_.slot >= 0) {
        play_system_sound("se003");
        return;
    }
    play_system_sound("se002");
    switch (command_mode_) {
    case command_copy:
    case command_move:
    case command_delete: set_command_mode(command_none, false, -1); break;
    case command_copy_target: set_command_mode(command_copy, false, -1); break;
    case command_move_target: set_command_mode(command_move, false, -1); break;
    default: execute(-1); break;
    }
}

bool save_load_menu2_t::switch_menu(int kind)
{
    if (kind == kind_load || kind == kind_save) {
        if (script::scenario().flags[kind == kind_load ? script::LoadEnable : script::SaveEnable] == 0) {
            toplevel_menu_stack_push(std::make_shared<messagebox_t>(
                group_, kind == kind_load ? slot_texts::load_forbidden_text : slot_texts::save_forbidden_text,
                slot_texts::notice_caption, 0, nullptr));
            play_system_sound("se001");
            return false;
        }
    } else {
        play_system_sound("se003");
        return false;
    }
    // The layer must not end while neither menu is on the stack.
    const std::shared_ptr<toplevel_t> layer = toplevel_t::get();
    const auto self = shared_from_this();
    const int page = current_page_;
    const menu2::cell_t cursor = page_cursor();
    const int last_user = last_user_page_, group = group_, origin = origin_, option = option_;
    close(0);
    std::shared_ptr<save_load_menu2_t> next;
    if (kind == kind_load)
        next = std::make_shared<load_menu_t>(group, origin, option, page, last_user);
    else
        next = std::make_shared<save_menu_t>(group, origin, option, page, last_user);
    next->set_mode(&cursor);
    toplevel_menu_stack_push(next);
    if (menu2::CWidgets* root = menu2::LiveWidgetRoot()) root->force_pointer_event = true;
    play_system_sound("se001");
    return true;
}

void save_menu_t::execute(int slot)
{
    if (slot < 0) {
        close(0);
        return;
    }
    target_slot_ = slot;
    const std::weak_ptr<toplevel_menu_t> weak = weak_from_this();
    SaveAndNotify(slot, 0, group_ != 0, 0, 0, [weak](int result) {
        const auto self = std::static_pointer_cast<save_menu_t>(weak.lock());
        if (!self) return;
        if (result != saveload_done) {
            self->target_slot_ = -1;
            return;
        }
        if (self->group() != 0)
            toplevel_close_all(0);
        else
            self->close(0);
    });
}

void load_menu_t::execute(int slot)
{
    if (slot < 0) {
        close(0);
        return;
    }
    load_target_ = slot;
    const std::weak_ptr<toplevel_menu_t> weak = weak_from_this();
    LoadAndNotify(slot, 0, group_ != 0, 0, 1, [weak](int result) {
        const auto self = std::static_pointer_cast<load_menu_t>(weak.lock());
        if (!self) return;
        if (result != saveload_done) {
            self->load_target_ = -1;
            return;
        }
        toplevel_close_all(1);
        // A script's menu is outside the group.
        self->close(1);
    });
}

} // namespace halvex::system
