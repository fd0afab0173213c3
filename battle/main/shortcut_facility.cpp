#include "battle/main/shortcut_facility.h"

namespace halvex::battle {

camp_request_hook_t& camp_request_hook()
{
    static camp_request_hook_t hook;
    return hook;
}

} // namespace halvex::battle
