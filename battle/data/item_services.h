#pragma once
// Small services of the data model: status growth over levels, stat bonuses of a passive
// set, item kind predicates, drop id variants, C strings handed to scripts and the battle
// resources a script keeps alive.
#include "base/lua/lua_helpers.h"
#include "battle/data/passive_set.h"
#include "hvlib/hvdl/string.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace halvex::info {
struct unitinf_t;
struct growinf_t;
} // namespace halvex::info

namespace halvex::data {

// base + (level - 1) × (base ⊙ rate) + increment × (2 + 3 + … + level); the base at level 1 or less.
stat4_t grow_stats(std::int32_t level, const stat4_t& base, const stat4_t& rate, const stat4_t& increment);
// The rates (bytes 8 to 39) and increments (bytes 40 to 71) of a growth record.
stat4_t grow_rates(const info::growinf_t& record);
stat4_t grow_increments(const info::growinf_t& record);
// Adds (multiplicative term × base[k] + additive term) × count per kind-1 passive; a target
// index outside 0..3 adds nothing.
stat4_t apply_stat_passives(const stat4_t& base, const passive_set_t& passives);
stat4_t stat4_add(const stat4_t& a, const stat4_t& b);

bool is_static_flag_type(std::int32_t kind);
bool item_info_kind_test(const info::unitinf_t& info);
std::int32_t alt_difficulty_id(std::int32_t id, bool keep);

// A C string that stays valid while scripts copy it: "" for a null string.
const char* interned_c_str(const hvdl_string_t& text);

class btl_backuped_resource_t : public lua::full_userdata_t {
public:
    explicit btl_backuped_resource_t(std::vector<std::shared_ptr<void>> resources) : resources_(std::move(resources)) {}
    std::size_t size() const { return resources_.size(); }

private:
    std::vector<std::shared_ptr<void>> resources_;
};
std::shared_ptr<btl_backuped_resource_t> make_backuped_resource(std::vector<std::shared_ptr<void>> resources);

} // namespace halvex::data
