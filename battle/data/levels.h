#pragma once
// Levels and experience of the shared level table, the valet records the party owns, the
// build-up records and the paid build-up, the active valets and the stored hit points of
// party members.
#include "battle/data/records.h"

#include <cstdint>
#include <vector>

namespace halvex::info {
struct unitinf_t;
// The cumulative experience at which a level begins: 0 below level 1, INT_MAX past the table.
std::int32_t level_exp(std::int32_t level);
} // namespace halvex::info

namespace halvex::data {

// The cap of levels without a limit (build-ups derive levels with it).
inline constexpr std::int32_t unlimited_level = 32767;

// Signed variable 3.
std::int32_t party_money();

// The level cap of a kind: 0 the player, 2 unlimited, any other a unit.
std::int32_t max_level(std::int32_t kind);
// Read once and kept for the rest of the run.
std::int32_t valet_level_cap();
// Lets tests read the cap again from another configuration.
void forget_valet_level_cap();

// Valet id 0 is never a valet: every operation on it answers empty and changes nothing.
const valet_record_t* valet_level_record_of(std::int32_t id);
// For a change: marks the valet records stale.
valet_record_t* find_valet_record(std::int32_t id);
bool is_valet_registered(std::int32_t id);
std::int32_t valet_raw_level(std::int32_t id);
// The effective level: the record's own or the one its build-up experience reaches.
std::int32_t level_from_exp(const valet_record_t& record);
std::int32_t valet_level(std::int32_t id);
std::int32_t remain_exp(std::int32_t id);

level_change_t valet_record_set_level(valet_record_t& record, std::int32_t level, std::int32_t reset);
level_change_t valet_record_add_exp(valet_record_t& record, std::int32_t delta);
void valet_record_clamp_exp(valet_record_t& record, std::int32_t reset);

struct add_valet_result_t {
    valet_record_t* record = nullptr;
    bool inserted = false;
};
add_valet_result_t add_valet(std::int32_t id, std::int32_t level);
add_valet_result_t add_captured_valet(std::int32_t id, std::int32_t level);
// Brings back what a departed valet of the same race left in the play records.
void restore_departed_valet(valet_record_t& record);

// While held, the valet's level record shows its build-up record: as experience the largest
// the valet reached (0 or more), as level the one that experience reaches (1 to 32767). Its
// release puts the record's own level and experience back, also when it ends an exception's
// unwinding. A valet without a record is left alone.
class buildup_level_view {
public:
    explicit buildup_level_view(std::int32_t id);
    ~buildup_level_view();
    buildup_level_view(const buildup_level_view&) = delete;
    buildup_level_view& operator=(const buildup_level_view&) = delete;
    // Whether a record is shown in its build-up form.
    bool holds() const { return held_; }

private:
    std::int32_t id_;
    std::int32_t level_ = 1, experience_ = 0;
    bool held_ = false;
};

// The build-up record keeps the largest experience the valet reached.
void valet_record_raise(const valet_record_t& record);
void valet_build_up_raise(std::int32_t id);

// Cumulative prices of raising by 1, 2, … levels, starting with 0; `limited` stops before
// the first price above the money.
std::vector<std::int32_t> build_up_cost_list(std::int32_t from, std::int32_t to, bool limited);
std::vector<std::int32_t> build_up_cost(std::int32_t id, bool limited);
// The price table is made again on its next use after this (at every reset).
void forget_build_up_prices();

struct build_up_result_t {
    std::int32_t kind = 0, old_best = 0, new_best = 0;
    bool ok = false;
    bool operator==(const build_up_result_t&) const = default;
};
build_up_result_t build_up_valet(std::int32_t id, std::int32_t n);

void valet_set_member(std::int32_t id, bool active);

bool set_unit_stored_hp(std::int32_t id, double hp);
// The largest double when nothing was stored: not wounded.
double unit_stored_hp(std::int32_t id);

double valet_max_hp_at_level(const info::unitinf_t& info, std::int32_t level);
double valet_max_hp(std::int32_t id);

} // namespace halvex::data
