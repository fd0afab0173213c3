#include "camp/flash/has_toplevel_draw.h"

#include "menu/toplevel/toplevel_draw.h"

namespace halvex::camp {

has_toplevel_draw_t::has_toplevel_draw_t(int priority)
{
    // Called only once the object is whole: the entry outlives the constructor, not the draw.
    menu::toplevel_draw_list::instance().insert(priority, this, [this] { draw_toplevel(); });
}

has_toplevel_draw_t::~has_toplevel_draw_t()
{
    menu::is_toplevel_draw_registered(this, true);
}

} // namespace halvex::camp
