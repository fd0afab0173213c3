#include "script/scenario/save_point.h"

namespace halvex::script {

void NotifyBattleInitialized()
{
    MarkSavePoint();
}

} // namespace halvex::script
