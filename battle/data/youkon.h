#pragma once
// Youkon (the party's pool and four values per valet), youriki with its ranks, and spoofer
// valets: a family that shares levels, youkon and youriki.
#include "battle/data/records.h"

#include <cstdint>
#include <vector>

namespace halvex::info {
struct unitinf_t;
}

namespace halvex::data {

std::int32_t set_youkon(std::int32_t value);
// Index 4 is the total Y1 + Y2 + Y3 (Y0 stays outside it).
std::int32_t valet_youkon_value(std::int32_t id, std::int32_t index);
const std::int32_t* find_valet_youkon(std::int32_t id);
// The room left for value i of a record, the value counted back in; index 4 is the cap.
std::int32_t youkon_limit(const valet_record_t& record, std::int32_t index);
std::int32_t valet_youkon_limit(std::int32_t id, std::int32_t index);
std::int32_t add_valet_youkon(std::int32_t id, std::int32_t index, std::int32_t delta);
std::int32_t youkon_price(const valet_record_t& record, std::int32_t index, std::int32_t target);
std::int32_t add_youkon_cost(std::int32_t id, std::int32_t index, std::int32_t delta);
void share_youkon_values(const info::unitinf_t& info);

std::int32_t youriki_limit();
std::int32_t youriki_requirement(std::int32_t rank);
std::int32_t valet_youriki_value(std::int32_t id);
std::int32_t set_valet_youriki(std::int32_t id, std::int32_t current, std::int32_t target);
std::int32_t set_valet_youriki_to(std::int32_t id, std::int32_t target);
std::int32_t valet_youriki_rank(std::int32_t id);
std::int32_t valet_youriki_rank_limit(std::int32_t id);
std::int32_t apply_valet_youriki_rank(std::int32_t id, std::int32_t current, std::int32_t target);
std::int32_t set_valet_youriki_rank(std::int32_t id, std::int32_t target);

struct youriki_rank_trial_t {
    std::int32_t result = 0; // 0 impossible or no change, 1 the exact target, -1 a clamped one
    std::int32_t price = 0, required = 0, target = 0;
    bool operator==(const youriki_rank_trial_t&) const = default;
};
youriki_rank_trial_t try_valet_youriki_rank(std::int32_t id, std::int32_t current, std::int32_t target);
youriki_rank_trial_t try_set_valet_youriki_rank(std::int32_t id, std::int32_t target);
youriki_rank_trial_t try_add_valet_youriki_rank(std::int32_t id, std::int32_t n);
struct raise_result_t {
    std::int32_t ok = 0;
    bool done = false;
};
raise_result_t raise_valet_youriki_rank(std::int32_t id, std::int32_t n);
void share_youriki(const info::unitinf_t& info);
void share_youriki_by_id(std::int32_t id);

bool is_spoofer(const info::unitinf_t& info);
// A valet whose level record a build-up must derive again afterwards.
struct spoofer_entry_t {
    std::int32_t id = 0;
    std::int32_t experience = 0;
    bool raise = false;
};
void share_build_up(std::int32_t source_id, std::vector<spoofer_entry_t>& entries);
void normalize_spoofers();

} // namespace halvex::data
