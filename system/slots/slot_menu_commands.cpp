// The slot commands of the save and load menus: copy, move (an exchange of two slots) and
// delete, chosen in the command menu and carried out on the pages, by the Delete key or by
// dragging a slot onto another slot or onto the bin; the questions before and what each answer
// does.
#include "app/cursor.h"
#include "base/system_info.h"
#include "graphics/input/di_application.h"
#include "menu/layer/input_services.h"
#include "menu/layer/widgets.h"
#include "platform/input/dinput.h"
#include "platform/window/window.h"
#include "system/layer/messagebox.h"
#include "system/save/slot_files.h"
#include "system/slots/slot_menu.h"
#include "system/slots/slot_texts.h"

#include <cmath>
#include <cstdio>

namespace halvex::system {
namespace {

constexpr D3DCOLOR command_lit = 0xFF7FF4FF;
constexpr D3DCOLOR command_plain = 0xFFFFFFFF;
// Yes and No with the cursor on No, and no sound of the box's own when it closes with No.
constexpr UINT slot_question_type = 0x10000004;

const char* command_prompt(int mode)
{
    using namespace slot_texts;
    switch (mode) {
    case 1: return copy_prompt;
    case 2: return move_prompt;
    case 3: return delete_prompt;
    case 4: return copy_target_prompt;
    case 5: return move_target_prompt;
    default: return nullptr;
    }
}

// The command item shown lit in a mode.
int lit_command(int mode)
{
    switch (mode) {
    case 1:
    case 4: return 1;
    case 2:
    case 5: return 2;
    case 3: return 3;
    default: return 0;
    }
}

// The mode a Delete key or a drag goes back to.
int mode_to_restore(int mode)
{
    return lit_command(mode);
}

bool modifier_held(int code)
{
    return (keyboard_state()[code] & 0x80) != 0;
}

bool left_button_down()
{
    return (di_application().mouse_state.buttons[0] & 0x80) != 0;
}

bool inside(const menu2::SRect& r, POINT p)
{
    return float(p.x) >= r.left && float(p.x) < r.right && float(p.y) >= r.top && float(p.y) < r.bottom;
}

} // namespace

bool save_load_menu2_t::set_command_mode(int mode, bool refresh, int source)
{
    if (mode == command_mode_ && !refresh && source == -1) return false;
    command_mode_ = mode;
    source_slot_ = source;
    target_slot_ = load_target_ = -1;
    const char* text = command_prompt(mode);
    prompt_ = text ? text : prompt();
    set_command_colours();
    if (refresh) {
        records_.clear();
        mark_newest_slots();
    }
    const int page = current_page_;
    menu2::CMenu2* old = page_menu(page);
    const menu2::cell_t cursor = old ? old->GetCursor() : menu2::cell_t{0, 0};
    const bool had_focus = has_focus(old);
    current_page_ = -1;
    for (auto& made : pages_) {
        detach(made.get());
        made.reset();
    }
    select_page(page < 0 ? 0 : page).SetCursor(cursor, false);
    if (had_focus) focus_current_page(true);
    return true;
}

void save_load_menu2_t::set_command_colours()
{
    if (!command_menu_) return;
    for (int i = 0; i < command_menu_->GetItemCount(); ++i) {
        menu2::CMenu2Item* item = command_menu_->GetItem(std::size_t(i));
        const D3DCOLOR colour = item->GetUserInt() == lit_command(command_mode_) ? command_lit : command_plain;
        if (item->colours[0] == colour) continue;
        item->colours[0] = item->colours[1] = colour;
        item->Touch();
    }
}

void save_load_menu2_t::decide_command_menu(bool decided, const menu2::cell_t* cell)
{
    if (!decided) {
        on_cancel();
        return;
    }
    const menu2::CMenu2Item* item = cell && command_menu_ ? command_menu_->FindItemAt(*cell) : nullptr;
    if (!item) {
        play_system_sound("se003");
        return;
    }
    const int c = item->GetUserInt();
    const int mode = c == command_mode_ ? command_none : c;
    play_system_sound(set_command_mode(mode, false, -1) ? "se001" : "se003");
}

void save_load_menu2_t::confirm(const std::string& text, std::function<void(bool yes)> answer)
{
    toplevel_menu_stack_push(
        std::make_shared<messagebox_t>(group_, text.c_str(), program_file_description(), slot_question_type,
                                       [answer = std::move(answer)](int result) { answer(result == IDYES); }));
}

void save_load_menu2_t::command_step(int slot, int restore)
{
    if (drag_.slot >= 0) {
        play_system_sound("se003");
        return;
    }
    const std::weak_ptr<toplevel_menu_t> weak = weak_from_this();
    // The answers come later, when the box closes: a menu gone by then hears nothing.
    const auto later = [weak](auto act) {
        return [weak, act](bool yes) {
            if (auto self = std::static_pointer_cast<save_load_menu2_t>(weak.lock())) act(*self, yes);
        };
    };
    save_slot_entry_t entry;
    char text[512];
    switch (command_mode_) {
    case command_copy:
    case command_move:
        play_system_sound(
            set_command_mode(command_mode_ == command_copy ? command_copy_target : command_move_target, false, slot)
                ? "se001"
                : "se003");
        return;
    case command_delete: {
        if (!read_slot_header(slot, entry)) {
            play_system_sound("se003");
            return;
        }
        play_system_sound("se001");
        target_slot_ = slot;
        std::snprintf(text, sizeof text, slot_texts::delete_question_format, slot_file_number(slot),
                      entry.header.caption);
        confirm(text, later([slot, restore](save_load_menu2_t& m, bool yes) { m.delete_result(yes, slot, restore); }));
        return;
    }
    case command_copy_target:
    case command_move_target: {
        const int source = source_slot_;
        save_slot_entry_t source_entry;
        if (!read_slot_header(source, source_entry)) {
            play_system_sound("se003");
            return;
        }
        if (slot >= user_slot_end) {
            set_command_mode(command_none, true, -1);
            play_system_sound("se003");
            return;
        }
        if (slot == source) {
            set_command_mode(command_none, true, -1);
            play_system_sound("se001");
            return;
        }
        if (command_mode_ == command_move_target) {
            exchange_result(slot, source, restore);
            return;
        }
        if (!read_slot_header(slot, entry)) {
            copy_result(true, slot, source, restore);
            return;
        }
        play_system_sound("se001");
        target_slot_ = slot;
        std::snprintf(text, sizeof text, slot_texts::copy_question_format, slot_file_number(source),
                      source_entry.header.caption, slot_file_number(slot), entry.header.caption);
        confirm(text, later([slot, source, restore](save_load_menu2_t& m, bool yes) {
                    m.copy_result(yes, slot, source, restore);
                }));
        return;
    }
    default: play_system_sound("se003"); return;
    }
}

void save_load_menu2_t::delete_result(bool yes, int slot, int restore)
{
    const bool restore_given = restore >= 0;
    if (!yes) {
        if (restore_given) set_command_mode(restore, true, -1);
        target_slot_ = -1;
        play_system_sound("se002");
        return;
    }
    const bool deleted = delete_save_slot(slot);
    set_command_mode(restore_given ? restore : command_delete, true, -1);
    play_system_sound(deleted ? "se001" : "se003");
}

void save_load_menu2_t::copy_result(bool yes, int target, int source, int restore)
{
    const bool restore_given = restore >= 0;
    if (!yes) {
        if (restore_given) set_command_mode(restore, true, -1);
        target_slot_ = -1;
        play_system_sound("se002");
        return;
    }
    file_result(copy_save_slot(target, source), command_copy, command_copy_target, source, restore);
}

void save_load_menu2_t::exchange_result(int target, int source, int restore)
{
    file_result(swap_save_slots(target, source), command_move, command_move_target, source, restore);
}

void save_load_menu2_t::file_result(bool done, int done_mode, int retry_mode, int source, int restore)
{
    const bool restore_given = restore >= 0;
    if (done) {
        set_command_mode(restore_given ? restore : done_mode, true, -1);
        play_system_sound("se001");
        return;
    }
    // Both slots are as they were: the player may pick another target for the same source.
    if (restore_given)
        set_command_mode(restore, true, -1);
    else
        set_command_mode(retry_mode, true, source);
    play_system_sound("se003");
}

void save_load_menu2_t::delete_key()
{
    if (other_product_) return;
    if (drag_.slot >= 0) {
        play_system_sound("se003");
        return;
    }
    menu2::CMenu2* page = page_menu(current_page_);
    const menu2::CWidgets* root = menu2::LiveWidgetRoot();
    const bool accepts = page && page->IsActive() && (!root || page->group >= root->input_floor) && has_focus(page);
    const slot_record_t* r = accepts ? record_at(*page, page->GetCursor()) : nullptr;
    if (!r || !r->used || !(r->slot < user_slot_end || r->slot == interrupt_slot)) {
        play_system_sound("se003");
        return;
    }
    const int restore = mode_to_restore(command_mode_);
    // Straight into the delete question: the pages and the command items stay as they are.
    command_mode_ = command_delete;
    source_slot_ = -1;
    prompt_.clear();
    command_step(r->slot, restore);
}

bool save_load_menu2_t::in_bin(POINT p) const
{
    return bin_picture_ && float(p.x) >= bin_rect_[0] && float(p.x) < bin_rect_[2] && float(p.y) >= bin_rect_[1] &&
           float(p.y) < bin_rect_[3];
}

bool save_load_menu2_t::pointer(POINT& out) const
{
    return menu2::input_services().pointer(out);
}

void save_load_menu2_t::drag_step()
{
    if (other_product_) return;
    POINT p{0, 0};
    const bool known = pointer(p);
    if (!left_button_down()) {
        drag_.pressed = drag_.consumed = false;
        if (drag_.slot >= 0) end_drag(p);
        return;
    }
    if (drag_.slot >= 0) {
        int wanted = drag_.mode;
        if (drag_.mode == command_copy_target && (modifier_held(DIK_LSHIFT) || modifier_held(DIK_RSHIFT)))
            wanted = command_move_target;
        if (drag_.mode == command_move_target && (modifier_held(DIK_LCONTROL) || modifier_held(DIK_RCONTROL)))
            wanted = command_copy_target;
        if (command_mode_ != wanted) set_command_mode(wanted, false, drag_.slot);
        const bool over = drag_.slot < user_slot_end && known && in_bin(p);
        if (over) {
            drag_.over_bin = true;
            app::set_cursor_kind(2);
        } else if (drag_.over_bin) {
            drag_.over_bin = false;
            app::set_cursor_kind(1);
        }
        return;
    }
    if (drag_.consumed || !known) return;
    menu2::CMenu2* page = page_menu(current_page_);
    menu2::CWidgets* root = menu2::LiveWidgetRoot();
    if (!page || (root && root->FrontWidget() != page)) return;
    const menu2::cell_t hover = page->HitTest({float(p.x), float(p.y)}, false);
    if (hover.column < 0) return;
    if (!drag_.pressed) {
        drag_.pressed = true;
        drag_.press_point = p;
        drag_.press_cell = hover;
        return;
    }
    const double dx = double(p.x - drag_.press_point.x), dy = double(p.y - drag_.press_point.y);
    if (std::sqrt(dx * dx + dy * dy) < drag_distance) return;
    drag_.pressed = false;
    drag_.consumed = true;
    page->Update();
    if (!(hover == drag_.press_cell) || !inside(page->GetCellRect(hover), p)) return;
    const slot_record_t* r = record_at(*page, hover);
    if (!r || !r->used || r->slot == interrupt_slot) return;
    switch (command_mode_) {
    case command_copy:
    case command_copy_target:
        drag_.restore = command_copy;
        drag_.mode = command_copy_target;
        break;
    case command_move:
    case command_move_target:
        drag_.restore = command_move;
        drag_.mode = command_move_target;
        break;
    case command_delete:
        drag_.restore = command_delete;
        drag_.mode = command_move_target;
        break;
    default:
        drag_.restore = command_none;
        drag_.mode = r->slot < user_slot_end ? command_move_target : command_copy_target;
        break;
    }
    drag_.grab_x = r->drawn_x - float(drag_.press_point.x);
    drag_.grab_y = r->drawn_y - float(drag_.press_point.y);
    const int slot = r->slot;
    drag_.slot = slot;
    page->DropPressRecord();
    if (root) {
        root->last_pointer_x = root->last_pointer_y = INT_MIN;
        root->force_pointer_event = true;
    }
    set_command_mode(drag_.mode, false, slot);
    if (mode_menu_) mode_menu_->SetActive(false);
    if (command_menu_) command_menu_->SetActive(false);
}

void save_load_menu2_t::end_drag(POINT p)
{
    const int dragged = drag_.slot;
    const int restore = drag_.restore;
    drag_.slot = -1;
    // Back to taking input; the mode menu too when it cannot switch, as its back item must stay.
    if (mode_menu_) mode_menu_->SetActive(true);
    if (command_menu_) command_menu_->SetActive(true);
    if (drag_.over_bin) {
        drag_.over_bin = false;
        app::set_cursor_kind(1);
    }
    menu2::CMenu2* page = page_menu(current_page_);
    if (page && has_focus(page)) {
        const menu2::cell_t under = page->HitTest({float(p.x), float(p.y)}, false);
        if (const slot_record_t* r = under.column >= 0 ? record_at(*page, under) : nullptr) {
            source_slot_ = dragged;
            command_step(r->slot, restore);
            return;
        }
    }
    if (in_bin(p)) {
        if (dragged < user_slot_end) {
            command_mode_ = command_delete;
            source_slot_ = dragged;
            prompt_.clear();
            command_step(dragged, restore);
            return;
        }
        play_system_sound("se003");
    } else {
        play_system_sound("se002");
    }
    if (command_mode_ != restore) set_command_mode(restore, false, -1);
}

} // namespace halvex::system
