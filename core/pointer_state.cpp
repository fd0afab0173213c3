#include "core/pointer_state.h"

namespace halvex::core {

void pointer_state_t::arm()
{
    std::erase_if(entries, [](const auto& e) { return e.second.expired(); });
    armed_ = true;
}

pointer_state_t& pointer_state()
{
    static pointer_state_t state;
    return state;
}

} // namespace halvex::core
