#include "interface/maker.h"

namespace halvex::Interface {

void lerp_position(core::vec3_t& result, const core::vec3_t& from, const core::vec3_t& to, float factor)
{
    if (from.x == to.x && from.y == to.y && from.z == to.z) {
        result = from;
        return;
    }
    result = {from.x + (to.x - from.x) * factor, from.y + (to.y - from.y) * factor, from.z + (to.z - from.z) * factor};
}

} // namespace halvex::Interface
