#pragma once
// Floor-wide changes of the units' controller records.
namespace halvex::battle {
class system_t;
}

namespace halvex::battle::logic {

// Every enemy of the battle's unit list learns of the player: its AI record is alerted.
void alert_enemies(system_t& system);

} // namespace halvex::battle::logic
