#include "script/process/save_point.h"

namespace halvex::script {

void NotifyBattleInitialized()
{
    MarkSavePoint();
}

} // namespace halvex::script
