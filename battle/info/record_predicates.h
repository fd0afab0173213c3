#pragma once
// Small predicates over effect, flag and unit records.
#include "battle/info/records.h"

#include <cstdint>

namespace halvex::info {

// Effect records: kind at 28, parameters at 32, 36 and 40.
bool effect_is_hostile(const std::uint8_t* effect_record);
bool target_filter_accepts(std::uint8_t filter, std::uint8_t t0, std::uint8_t t1);
int flag_class(const std::uint8_t* flag_bytes);
int item_place_class(const unitinf_t& info);

} // namespace halvex::info
