#pragma once
// The unit info table "btUnit" and `info_table_find`; unit ids and item ids are both looked
// up there. The tables themselves live in battle/info.
#include "battle/info/tables.h"
