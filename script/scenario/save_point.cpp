#include "script/scenario/save_point.h"

#include "script/scenario/scenario_state.h"

namespace halvex::script {

save_point_state_t& save_points()
{
    static save_point_state_t state;
    return state;
}

void MarkSavePoint()
{
    auto& p = save_points();
    const bool enabled = !scenario().flags[DisableSavePoint];
    if (p.snapshot_request || enabled) p.snapshot_pending = true;
    p.snapshot_request = enabled;
}

void NotifyBattleInitialized()
{
    MarkSavePoint();
}

} // namespace halvex::script
