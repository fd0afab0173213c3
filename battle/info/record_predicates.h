#pragma once
// Small predicates over effect, flag and unit records.
#include "battle/info/records.h"

#include <cstdint>

namespace halvex::info {

// Whether the effect row harms its target: its kind, and for a condition or a stat change
// what it gives.
bool effect_is_hostile(const skillinf_t& effect);
bool target_filter_accepts(std::uint8_t filter, std::uint8_t t0, std::uint8_t t1);
int flag_class(const std::uint8_t* flag_bytes);
int item_place_class(const unitinf_t& info);

} // namespace halvex::info
