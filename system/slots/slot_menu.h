#pragma once
// The save, load and import menus: the slots as pages of ten cells (two columns of five), each
// with the slot's number, caption, date, thumbnail and badge, under a tab bar of pages; beside
// them a mode menu (save, load, back) and, for the program's own saves, a command menu (copy,
// move, delete) whose commands are carried out by choosing slots, by the Delete key or by
// dragging a slot onto another or onto the bin.
//
// The layer's widget of the menu (menu()) is the tab bar. Pages are made on their first visit
// and made anew whenever the command mode changes; the slot records keep what the cells show
// until a slot command refreshes them.
#include "system/layer/toplevel_menu.h"
#include "system/save/slot_table.h"
#include "system/slots/slot_layout.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct D3DFont;
struct D3DTexture;

namespace halvex::system {

class save_load_menu2_t : public save_load_menu_t {
public:
    enum menu_kind : int { kind_load = 0, kind_save = 1, kind_import = 2 };
    // 0 none; 1, 2, 3 choose what to copy, move or delete; 4, 5 choose where to copy or move.
    enum command_mode : int {
        command_none = 0,
        command_copy = 1,
        command_move = 2,
        command_delete = 3,
        command_copy_target = 4,
        command_move_target = 5
    };
    enum badge_kind : int { badge_plain = 1, badge_auto = 2, badge_interrupt = 3, badge_quick = 4, badge_new = 5 };
    // The mode menu's identifiers (load and save are the kinds).
    static constexpr int mode_back = 5;
    static constexpr int direct_key_count = 12;
    // A drag starts once the pointer is this far from where the button went down.
    static constexpr double drag_distance = 16.0;

    using texture_ref = std::shared_ptr<D3DTexture>;

    struct text_t {
        std::string text;
        float x = 0, y = 0;
    };
    enum text_index : int { text_number, text_caption, text_thumbnail_caption, text_date, text_label, text_count };
    struct slot_record_t {
        bool used = false;
        bool enabled = false;
        int badge = badge_plain;
        int slot = -1;
        std::array<text_t, text_count> texts;
        texture_ref thumbnail;
        bool mosaic = false;
        texture_ref badge_picture;
        float drawn_x = 0, drawn_y = 0, drawn_width = 0, drawn_height = 0;
    };

    struct drag_t {
        bool pressed = false;
        bool consumed = false;
        POINT press_point{0, 0};
        menu2::cell_t press_cell{-1, -1};
        int slot = -1;
        int mode = command_move_target;
        int restore = command_none;
        float grab_x = 0, grab_y = 0;
        bool over_bin = false;
    };

    // group: 1 for menus of the game's own interface, 0 for a script's; the origin flag and the
    // option are handed on to a replacement menu. A start page of -1 lets the menu choose.
    save_load_menu2_t(int group, int origin, int kind, int option, int start_page, int last_user_page);
    ~save_load_menu2_t() override;

    int kind() const override { return kind_; }
    // The tab bar's decide.
    void decide(menu2::CMenu2& menu, bool decided, const menu2::cell_t* cell) override;

    // Builds the whole menu and shows the first page; the cursor, when given, goes on it.
    virtual void set_mode(const menu2::cell_t* cursor);
    // What choosing a slot does; a negative slot leaves the menu.
    virtual void execute(int slot) = 0;
    // The line above the slots while no slot command is active.
    virtual std::string prompt() const { return {}; }
    // The slot's entry: the slot table's for the program's own saves.
    virtual bool read_slot_header(int slot, save_slot_entry_t& entry) const;
    // Whether a slot can be chosen while no slot command is active.
    virtual bool slot_enabled(int slot, const save_slot_entry_t& entry) const = 0;

    // Shows a page (made on its first visit) and answers its menu.
    menu2::CMenu2& select_page(int page);
    // Sets the command mode and makes the pages anew; false when there was nothing to do.
    bool set_command_mode(int mode, bool refresh, int source);
    // Choosing a slot while a slot command is active; restore is the mode to go back to after
    // a Delete key or a drop, -1 for none.
    void command_step(int slot, int restore);
    void on_cancel();
    // Replaces this menu by the menu of the other kind (0 load, 1 save).
    bool switch_menu(int kind);
    // The per-frame step of the tab bar: the direct keys and dragging.
    void advance(double seconds);
    // The page of the newest save; fills the newest slot and the newest auto slot.
    int mark_newest_slots();

    // ---- what the menu shows (read by tests and the drawing) ----
    int page_count() const { return page_count_; }
    int tab_count() const { return tab_count_; }
    int current_page() const { return current_page_; }
    int last_user_page() const { return last_user_page_; }
    int command() const { return command_mode_; }
    const std::string& prompt_text() const { return prompt_; }
    int source_slot() const { return source_slot_; }
    int target_slot() const { return target_slot_; }
    int load_target() const { return load_target_; }
    int newest_slot() const { return newest_slot_; }
    int newest_auto_slot() const { return newest_auto_slot_; }
    bool can_switch() const { return can_switch_; }
    bool writes() const { return writes_; }
    bool other_product() const { return other_product_; }
    const drag_t& drag() const { return drag_; }
    const slot_layout_t& layout() const { return layout_; }
    const float* bin_rect() const { return bin_rect_; }
    // The page's menu, null before its first visit.
    menu2::CMenu2* page_menu(int page) const;
    menu2::CMenu2& tab_bar() const { return *menu_; }
    menu2::CMenu2* mode_menu() const { return mode_menu_.get(); }
    menu2::CMenu2* command_menu() const { return command_menu_.get(); }
    menu2::CMenu2* panel() const { return panel_.get(); }
    const slot_record_t* record(int slot) const;
    // The record of a page menu's cell, or null.
    const slot_record_t* record_at(menu2::CMenu2& page, const menu2::cell_t& cell) const;

    // ---- the callbacks of the widgets (the filters answer -1 when handled, else 0) ----
    menu2::Input_ID filter_tab_input(menu2::Input_ID id, bool repeat, bool keep_pointer);
    menu2::Input_ID filter_page_input(int page, menu2::Input_ID id, bool repeat, bool keep_pointer);
    menu2::Input_ID filter_mode_menu_input(menu2::Input_ID id, bool repeat, bool keep_pointer);
    menu2::Input_ID filter_command_menu_input(menu2::Input_ID id, bool repeat, bool keep_pointer);
    void decide_page(int page, bool decided, const menu2::cell_t* cell);
    void decide_mode_menu(bool decided, const menu2::cell_t* cell);
    void decide_command_menu(bool decided, const menu2::cell_t* cell);
    void on_tab_cursor_moved(const menu2::cell_t& cell);

protected:
    int kind_;
    bool writes_;
    bool other_product_;
    int origin_;
    int option_;
    int path_kind_;
    int auto_slots_ = 10;
    int interrupt_slots_;
    int page_count_;
    int start_page_;
    int last_user_page_;
    int source_slot_ = -1, target_slot_ = -1, load_target_ = -1;

private:
    bool filter_common(menu2::Input_ID id, bool repeat, bool keep_pointer, bool& handled);
    // Shows page p with the cursor of the current page (or the given one) and gives it the focus.
    void show_page_keeping_cursor(int page, bool keep_pointer, const menu2::cell_t* cursor = nullptr);
    void build_slot_record(menu2::CMenu2& page, int slot, int badge);
    menu2::cell_t page_cursor() const;
    void focus(menu2::CMenu2* widget, bool keep_pointer);
    void focus_current_page(bool keep_pointer);
    bool has_focus(menu2::CMenu2* widget) const;
    void colour_tab(int page, D3DCOLOR colour);
    void set_command_colours();
    void confirm(const std::string& text, std::function<void(bool yes)> answer);
    void delete_result(bool yes, int slot, int restore);
    void copy_result(bool yes, int target, int source, int restore);
    void exchange_result(int target, int source, int restore);
    // After a copy or an exchange: on to `done_mode`, or back to choosing a target.
    void file_result(bool done, int done_mode, int retry_mode, int source, int restore);
    // The mode and command menus' Tab and Shift+Tab: to `next` or `previous`, the current page
    // standing in for a menu that is not there.
    menu2::Input_ID filter_side_menu(menu2::CMenu2* next, menu2::CMenu2* previous, menu2::Input_ID id, bool repeat,
                                     bool keep_pointer);
    void delete_key();
    void drag_step();
    void end_drag(POINT pointer);
    bool pointer(POINT& out) const;
    bool in_bin(POINT p) const;
    void detach(menu2::CMenu2* widget);

    // ---- drawing (slot_menu_draw.cpp) ----
    void load_pictures();
    const texture_ref& empty_thumbnail();
    void draw_panel(bool stencil_only) const;
    void draw_dragged_slot(const menu2::CMenu2& menu) const;
    void draw_slot_item(const menu2::CMenu2Item::SDrawParam& p);
    void draw_slot_cell(float x, float y, float w, float h, int state, const slot_record_t& record, bool highlight,
                        const D3DCOLOR* colour) const;
    void draw_tab_item(const menu2::CMenu2& menu, const menu2::CMenu2Item::SDrawParam& p) const;
    void draw_command_item(const menu2::CMenu2& menu, const menu2::CMenu2Item::SDrawParam& p) const;
    void draw_frame_lines() const;

    slot_layout_t layout_;
    bool can_switch_ = false;
    std::vector<std::shared_ptr<menu2::CMenu2>> pages_;
    std::map<int, slot_record_t> records_;
    int newest_slot_ = -1, newest_auto_slot_ = -1;
    int current_page_ = -1;
    std::array<std::uint8_t, direct_key_count> key_latches_{};
    enum font_index : int { font_number, font_caption, font_thumbnail_caption, font_date, font_label, font_prompt };
    std::array<std::shared_ptr<D3DFont>, 6> fonts_;
    texture_ref new_picture_, quick_picture_, title_picture_, bin_picture_, empty_thumbnail_;
    bool empty_thumbnail_tried_ = false;
    slot_layout_t::title_t title_;
    float bin_rect_[4] = {0, 0, 0, 0};
    std::shared_ptr<menu2::CMenu2> panel_, mode_menu_, command_menu_;
    int first_interrupt_tab_ = -1;
    int tab_count_ = 0;
    drag_t drag_;
    int command_mode_ = command_none;
    std::string prompt_;
};

class save_menu_t final : public save_load_menu2_t {
public:
    save_menu_t(int group, int origin, int option, int start_page = -1, int last_user_page = 0)
        : save_load_menu2_t(group, origin, kind_save, option, start_page, last_user_page)
    {
    }
    void execute(int slot) override;
    bool slot_enabled(int slot, const save_slot_entry_t& entry) const override;
};

class load_menu_t final : public save_load_menu2_t {
public:
    load_menu_t(int group, int origin, int option = 0, int start_page = -1, int last_user_page = 0)
        : save_load_menu2_t(group, origin, kind_load, option, start_page, last_user_page)
    {
    }
    void execute(int slot) override;
    bool slot_enabled(int slot, const save_slot_entry_t& entry) const override;
};

// The import menu: a save of another product's folder is picked, and the script reads the
// chosen slot (or -1) in "Result" when the run of the layer ends.
class direct_import_menu_t final : public save_load_menu2_t {
public:
    direct_import_menu_t() : save_load_menu2_t(0, 1, kind_import, 0, -1, 0) {}
    void set_mode(const menu2::cell_t* cursor) override;
    void execute(int slot) override;
    std::string prompt() const override;
    bool read_slot_header(int slot, save_slot_entry_t& entry) const override;
    bool slot_enabled(int slot, const save_slot_entry_t& entry) const override;

private:
    std::shared_ptr<variable_writer_t> result_;
};

// The program's slot menu factory, installed at start-up.
void install_slot_menus();

// The caption cut from its end, a whole Shift-JIS character at a time, until it is at most
// `limit` pixels wide in the font.
std::string fit_slot_caption(const std::string& text, D3DFont* font, float limit);

// Live save, load and import menus.
int live_save_load_menus();

} // namespace halvex::system
