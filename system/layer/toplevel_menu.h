#pragma once
// The menus of the system menu layer. Every one derives toplevel_menu_t and lives on one
// program-wide stack, newest first; while one exists the layer's process stands on top of the
// process stack. Menus alive at the same time share one run: it begins with the first menu (the
// listeners of app/toplevel_listeners.h hear it open) and ends when the last one goes (they hear
// it close, with whether something was done), and then writes the script variables queued in it.
#include "menu/layer/grid_menu.h"
#include "system/layer/toplevel.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace halvex::system {

class toplevel_menu_t : public std::enable_shared_from_this<toplevel_menu_t> {
public:
    // Sets a script variable to its value when it goes, at the end of the run that holds it.
    class variable_writer_t {
    public:
        variable_writer_t(const char* name, std::int32_t value) : name_(name ? name : ""), value(value) {}
        ~variable_writer_t();
        variable_writer_t(const variable_writer_t&) = delete;
        variable_writer_t& operator=(const variable_writer_t&) = delete;

        const std::string& name() const { return name_; }

    private:
        std::string name_;

    public:
        std::int32_t value;
    };

    // The run shared by every menu alive at one time.
    class caller_t {
    public:
        // The current run, begun (listeners told) when there is none.
        static std::shared_ptr<caller_t> acquire();
        static std::shared_ptr<caller_t> current();
        ~caller_t();

        bool changed = false;
        // Released in this order once the listeners have heard the run end.
        std::deque<std::shared_ptr<variable_writer_t>> writers;
    };

    explicit toplevel_menu_t(int group);
    virtual ~toplevel_menu_t();
    toplevel_menu_t(const toplevel_menu_t&) = delete;
    toplevel_menu_t& operator=(const toplevel_menu_t&) = delete;

    // Keeps the code and leaves the stack; a menu nobody else holds is gone when this returns.
    virtual void close(int code);
    // The widget's answer: decided false for a cancel; the cell is the chosen one, or null.
    virtual void decide(menu2::CMenu2& menu, bool decided, const menu2::cell_t* cell) = 0;

    // Non-zero: the menu belongs to the system menu's group, which closes together.
    int group() const { return group_; }
    menu2::CMenu2& menu() const { return *menu_; }
    int close_code() const { return close_code_; }

protected:
    // Members go in reverse order: the widget, then the process (the layer thaws), then the run
    // (the listeners hear it end).
    std::shared_ptr<caller_t> caller_;
    int group_;
    std::shared_ptr<toplevel_t> process_;
    std::shared_ptr<menu2::CMenu2> menu_;
    std::uint8_t close_code_ = 0;
};

// A layer menu that also hears the frame's message and every window message while it is open.
class toplevel_menu_ex : public toplevel_menu_t {
public:
    explicit toplevel_menu_ex(int group);
    ~toplevel_menu_ex() override;

    virtual bool message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) = 0;

private:
    toplevel_t::registration_ptr registration_;
};

// The base of the save, load and import menus: the layer finds them on the stack by it.
class save_load_menu_t : public toplevel_menu_t {
public:
    using toplevel_menu_t::toplevel_menu_t;
    // 1 saves, 0 loads.
    virtual int kind() const = 0;
};

using toplevel_stack_t = std::deque<std::shared_ptr<toplevel_menu_t>>;
// Newest first.
toplevel_stack_t& toplevel_menu_stack();
void toplevel_menu_stack_push(std::shared_ptr<toplevel_menu_t> menu);

void toplevel_mark_run_changed();

template <class T> bool toplevel_stack_has()
{
    for (const auto& menu : toplevel_menu_stack())
        if (dynamic_cast<T*>(menu.get())) return true;
    return false;
}

bool toplevel_has_save_load_menu();
// A save or load menu outside the group (a script's).
bool toplevel_has_open_save_load_menu();
// The first save or load menu outside the group of that kind.
std::shared_ptr<save_load_menu_t> toplevel_find_save_load_menu(int kind);
bool toplevel_has_group_menu();
std::shared_ptr<toplevel_menu_t> toplevel_first_group_menu();

// Closes every menu of the group with `code`; true when one was closed.
bool toplevel_close_all(int code);
// Closes every menu, the group's and the scripts', and marks the run changed.
void toplevel_clear();

// Plays a sound of the sound folder once at the sound-effect volume.
void play_system_sound(const char* name);

// Makes the save, load and import menus for the openers and the system menu. The stand-in
// makes none (the slot menus replace it), so each opener refuses with "se003".
class slot_menu_factory_t {
public:
    // group 0 for a script's menu; origin 1 from an opener, 0 from the system menu.
    virtual std::shared_ptr<save_load_menu_t> make_save_menu(int group, int origin, bool option) = 0;
    virtual std::shared_ptr<save_load_menu_t> make_load_menu(int group, int origin) = 0;
    virtual std::shared_ptr<save_load_menu_t> make_import_menu() = 0;

protected:
    ~slot_menu_factory_t() = default;
};
// The caller keeps it alive; null puts the stand-in back.
void set_slot_menu_factory(slot_menu_factory_t* factory);
slot_menu_factory_t& slot_menu_factory();

// Each pushes its menu and answers true, or false when a script's save or load menu is open
// already or no menu was made.
bool toplevel_open_save_menu(bool standalone, bool option);
bool toplevel_open_load_menu(bool standalone);
bool toplevel_open_import_menu();

} // namespace halvex::system
