#include "camp/facility/facility.h"

#include "camp/facility/viewers.h"
#include "camp/viewer/status_viewer.h"

namespace halvex::camp {

std::shared_ptr<status_viewer_t> facilitator_t::make_status_viewer(system_t& system)
{
    return make_pre_shared<status_panel_t>(&system);
}

std::shared_ptr<money_viewer_t> facilitator_t::make_money_viewer(system_t&)
{
    return nullptr;
}

std::shared_ptr<balloon_viewer_t> facilitator_t::make_balloon_viewer(system_t& system)
{
    return make_pre_shared<balloon_viewer_t>(&system);
}

} // namespace halvex::camp
