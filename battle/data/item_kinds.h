#pragma once
// Item kind predicates and the drop id variants of appends.
#include <cstdint>

namespace halvex::info {
struct unitinf_t;
} // namespace halvex::info

namespace halvex::data {

bool is_static_flag_type(std::int32_t kind);
bool item_info_kind_test(const info::unitinf_t& info);
std::int32_t alt_difficulty_id(std::int32_t id, bool keep);

} // namespace halvex::data
