#pragma once
// A mixin for objects drawn over everything else of the frame: while the object lives it has
// an entry in the top-level draw list (menu/toplevel/toplevel_draw.h).
#include "base/object.h"

namespace halvex::camp {

class has_toplevel_draw_t : public noncopyable {
public:
    virtual ~has_toplevel_draw_t();
    virtual void draw_toplevel() = 0;

protected:
    // Enters the object after every entry of `priority` or less.
    explicit has_toplevel_draw_t(int priority = 0);
};

} // namespace halvex::camp
