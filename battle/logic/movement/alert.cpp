#include "battle/logic/movement/alert.h"

#include "battle/system/system.h"
#include "battle/unit/logic.h"

namespace halvex::battle::logic {

void alert_enemies(system_t& system)
{
    for (const auto& [id, unit] : system.units)
        if (auto* enemy = dynamic_cast<unit::enemy_unit_t*>(unit.get())) enemy->logic_ai().alerted = true;
}

} // namespace halvex::battle::logic
