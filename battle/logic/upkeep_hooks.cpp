#include "battle/logic/upkeep_hooks.h"

namespace halvex::battle::logic {

turn_hp_hooks_t& turn_hp_hooks()
{
    static turn_hp_hooks_t hooks;
    return hooks;
}

upkeep_hooks_t& upkeep_hooks()
{
    static upkeep_hooks_t hooks;
    return hooks;
}

} // namespace halvex::battle::logic
