#include "menu/toplevel/toplevel_draw.h"

#include <algorithm>

namespace halvex::menu {

toplevel_draw_list& toplevel_draw_list::instance()
{
    // Never destroyed: an object whose entry goes in a static destructor still finds the list.
    static toplevel_draw_list* list = new toplevel_draw_list;
    return *list;
}

void toplevel_draw_list::place(entry_t entry)
{
    // Before the first entry whose priority is at least one more: after all its equals.
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), entry.priority,
                                     [](int priority, const entry_t& e) { return priority < e.priority; });
    entries_.insert(at, std::move(entry));
}

void toplevel_draw_list::insert(int priority, const void* object, draw_t draw)
{
    if (!draw) return;
    entry_t entry{priority, object, std::move(draw)};
    if (drawing_)
        pending_.push_back(std::move(entry));
    else
        place(std::move(entry));
}

bool toplevel_draw_list::is_registered(const void* object, bool remove)
{
    const auto owned = [object](const entry_t& e) { return e.object == object && e.draw; };
    const bool found =
        std::any_of(entries_.begin(), entries_.end(), owned) || std::any_of(pending_.begin(), pending_.end(), owned);
    if (!found || !remove) return found;
    std::erase_if(pending_, owned);
    if (drawing_) {
        // The walk is still on the vector: empty the entries and drop them once it ends.
        for (entry_t& e : entries_)
            if (owned(e)) e.draw = nullptr;
        removed_while_drawing_ = true;
    } else {
        std::erase_if(entries_, owned);
    }
    return true;
}

void toplevel_draw_list::draw_all()
{
    if (drawing_) return; // a draw that draws the list again
    drawing_ = true;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].draw) {
            // A copy: the draw may remove its own entry, which empties the stored function.
            const draw_t draw = entries_[i].draw;
            draw();
        }
    drawing_ = false;
    compact();
}

void toplevel_draw_list::compact()
{
    if (removed_while_drawing_) std::erase_if(entries_, [](const entry_t& e) { return !e.draw; });
    removed_while_drawing_ = false;
    std::vector<entry_t> pending;
    pending.swap(pending_);
    for (entry_t& e : pending)
        place(std::move(e));
}

std::size_t toplevel_draw_list::size() const
{
    std::size_t n = pending_.size();
    for (const entry_t& e : entries_)
        if (e.draw) ++n;
    return n;
}

void toplevel_draw_list::clear()
{
    if (drawing_) {
        for (entry_t& e : entries_)
            e.draw = nullptr;
        removed_while_drawing_ = true;
    } else {
        entries_.clear();
    }
    pending_.clear();
}

bool is_toplevel_draw_registered(const void* object, bool remove)
{
    return toplevel_draw_list::instance().is_registered(object, remove);
}

} // namespace halvex::menu
