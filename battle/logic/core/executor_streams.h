#pragma once
// The run record's seeds of the executor's own random streams, beside the actions' streams
// (data/README.md lists every seed).
#include "battle/logic/core/streams.h"

namespace halvex::battle::logic {

inline constexpr stream_t pre_action_stream = stream_t(26); // the passive-26 roll
inline constexpr stream_t block_stream = stream_t(27);      // the weapon knock-off roll
inline constexpr stream_t item_stream = stream_t(28);       // how many pieces a thrown object breaks into
inline constexpr stream_t counter_stream = stream_t(29);    // counter-attack chances and counter-skill draws

} // namespace halvex::battle::logic
