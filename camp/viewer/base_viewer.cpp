#include "camp/viewer/base_viewer.h"

#include "camp/system/system.h"
#include "camp/util/utility.h"
#include "menu/widget/frame_box.h"

namespace halvex::camp {

base_viewer_t::base_viewer_t(system_t* system, std::int32_t depth)
    : root(std::make_shared<draw::has_children_t>(depth)), system(system)
{
    owned_nodes.push_back(root);
    if (system) system->draws.add(root);
}

base_status_viewer_t::base_status_viewer_t(system_t* system, const widget::rect_t& rect)
    : base_viewer_t(system, status_depth), frame_width(rect.right - rect.left)
{
    const float height = rect.bottom - rect.top;
    if (!(frame_width > 0) && !(height > 0)) return;
    root->set_bone(make_translation_matrix(rect.left, rect.top));
    auto frame = std::make_shared<widget::frame_box_t>(widget::rect_t{0, 0, frame_width, height});
    root->add_child(frame);
    owned_nodes.push_back(std::move(frame));
}

} // namespace halvex::camp
