#pragma once
// What every camp viewer shares: a root draw node of its own under the camp's draws, drawn
// while the viewer lives, the nodes it keeps alive, and a weak self from its construction on.
// Status and money panels add a frame around the rectangle they draw in.
#include "base/object.h"
#include "core/draw/node.h"
#include "menu/widget/base.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace halvex::camp {

class system_t;

class base_viewer_t : public pre_shared::enable_pre_shared_from_this<base_viewer_t> {
public:
    // Draw order keys of the viewers' roots.
    static constexpr std::int32_t balloon_depth = 0x7fff8010, status_depth = 0x7fff8013, shortcut_depth = 0x7fff8014;

    // Made with make_pre_shared (the weak self is set before this runs). The root joins the
    // camp's draws weakly: it leaves them by itself when the viewer goes.
    base_viewer_t(system_t* system, std::int32_t depth);
    virtual ~base_viewer_t() = default;
    base_viewer_t(const base_viewer_t&) = delete;
    base_viewer_t& operator=(const base_viewer_t&) = delete;

    // The viewer as its own type; empty while it is being destroyed.
    template <class T> std::shared_ptr<T> shared_from_this_as() const
    {
        return std::static_pointer_cast<T>(shared_from_this());
    }

    std::shared_ptr<draw::has_children_t> root;
    // The root first.
    std::vector<std::shared_ptr<draw::node_t>> owned_nodes;
    system_t* system;
};

// A viewer that draws inside a menu frame: a rectangle with any extent is framed, and the root
// moves to its top-left corner; an empty one draws from the canvas origin without a frame.
class base_status_viewer_t : public base_viewer_t {
public:
    // `rect` in canvas units.
    base_status_viewer_t(system_t* system, const widget::rect_t& rect);

    float frame_width;
};

} // namespace halvex::camp
