#pragma once
// The draw entries that go after everything else of a frame (over the widgets and balloons):
// a screen flash, say. Entries are kept in priority order, lower first; equal priorities draw in
// the order they were entered. Each entry is known by its object, which removes it when it goes.
#include <cstddef>
#include <functional>
#include <vector>

namespace halvex::menu {

class toplevel_draw_list {
public:
    using draw_t = std::function<void()>;

    // The program's list, drawn by the shell's frame (menu/shell_hooks.cpp).
    static toplevel_draw_list& instance();

    // Enters `draw` for `object` after every entry of `priority` or less and before the first
    // entry of a higher priority. An object entered twice draws twice.
    void insert(int priority, const void* object, draw_t draw);
    // True when `object` has an entry; with `remove`, every entry of it goes as well. Safe from
    // inside a draw (the entry then draws no more this frame).
    bool is_registered(const void* object, bool remove = false);
    // Draws every entry in order. Entries entered meanwhile wait for the next frame.
    void draw_all();
    std::size_t size() const;
    void clear();

private:
    struct entry_t {
        int priority;
        const void* object;
        draw_t draw;
    };
    void place(entry_t entry);
    void compact();

    std::vector<entry_t> entries_;
    std::vector<entry_t> pending_; // entered while drawing
    bool drawing_ = false;
    bool removed_while_drawing_ = false;
};

// `toplevel_draw_list::instance().is_registered`, by the name the callers know.
bool is_toplevel_draw_registered(const void* object, bool remove);

} // namespace halvex::menu
