#pragma once
// The executor's record of one unit taking part in one use (the user or a target), and
// small routines the executor and the actions share.
#include "base/string.h"
#include "battle/logic/core/pending_records.h"
#include "battle/unit/unit.h"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace halvex::info {
struct passiveinf_t;
struct unitinf_t;
} // namespace halvex::info

namespace halvex::battle::logic {

// One stat as the logic reads it: the base part and the bonus part on top of it.
struct stat_pair_t {
    double base = 0.0, bonus = 0.0;
    double total() const { return base + bonus; }
    friend bool operator==(const stat_pair_t&, const stat_pair_t&) = default;
};
using stat_block_t = std::array<stat_pair_t, 4>;

class fighter_t {
public:
    // The record of `unit`; a null unit gives a record of a dead unit with nothing cached.
    explicit fighter_t(std::shared_ptr<unit::unit_t> unit);
    fighter_t(const fighter_t&) = delete;
    fighter_t& operator=(const fighter_t&) = delete;
    ~fighter_t();

    // Sets the unit's HP, no overheal, against `max_hp`; a unit whose setter reports that the
    // HP passed the maximum has raised it, so the maximum is read again.
    void set_hp(double hp);
    bool is_dead() const;
    // The HP as the logic sees it: the unit's HP capped by `max_hp`, 0 for a dead unit.
    double hp_clamped() const;
    // Whether the unit stands on a trap of trap kind 5, asking `uncached` (the test for an
    // area) only when the unit moved since the last answer (`flag_a` .. `value_b` hold it).
    bool on_trap_kind5(const std::function<bool(const unit::rect_t&)>& uncached);

    // Fields in this order, so that they are released in the reverse one.
    std::shared_ptr<unit::unit_t> unit;
    double max_hp = 0.0;
    bool flag_a = false;                   // the cached kind-5 trap answer, valid with `flag_b` ...
    std::int32_t value_a = 0, value_b = 0; // ... for the unit standing at (value_a, value_b)
    bool flag_b = false;
    std::unique_ptr<move_plan_t> result; // moved out by the executor as the use's result
    unit::unit_t* raw_unit = nullptr;
    std::int32_t hostile = 0; // 1 when the unit's hostile-side byte is non-zero
    std::int32_t side = 0;    // 2 a boss, 1 another hostile unit, 0 the player's side
    stat_block_t base_stats{};
    stat_block_t stats{};   // base plus the unit's stat bonus
    stat_block_t stats_b{}; // base plus the unit's equipment bonus
    double dealt = 0.0;     // damage dealt to the unit in this use
    std::unique_ptr<split_units_t> division_record;
    std::unique_ptr<split_units_t> split_record;
    const info::unitinf_t* transform_into = nullptr;
    bool flag_c = false; // the target's trap mark, kept for the use
    bool conditions_changed = false;
    bool condition_pending = false;
    bool blocked = false;
    bool dodged = false;
    std::int32_t substitute_skill = 0, substitute_value = 0, substitute_race = 0;
    std::uint16_t result_g = 0;
    bool step_requested = false;
    std::shared_ptr<unit::unit_t> killer_ref; // the unit that defeated this one
    std::vector<std::int32_t> list_c;
    std::shared_ptr<void> held_b;
    double amount_b = 0.0;
    std::int32_t result_h = 0, result_i = 0;
    bool affected = false;
    bool was_in_pinch = false;
    bool result_k = false;
    bool afflicted = false;
    std::int32_t result_l = 0, result_m = 0;
    bool condition_given = false;
    bool hug_begun = false; // on the user's record: a hug began
    bool flagged_condition = false;
    std::int32_t marked_condition = 0; // a condition id, 0 for none
    std::int32_t marked_count = 0;
    bool money_taken = false; // the target lost money to this use
    bool item_taken = false;  // the target lost an item to this use
    // A reaction left waiting for a hurt player: queued as a zone entry for `unit` with
    // `value`. The AI's passive support fills it.
    struct zone_callback_t {
        std::weak_ptr<unit::unit_t> unit;
        std::int32_t value = 0;
    };
    std::optional<zone_callback_t> zone_callback;

    // The blow-surviving passive 150, looked up once per use: its value (NaN none), its
    // entry, and its owner (0 not looked up yet, `survive_none` looked up and none found).
    static constexpr std::int32_t survive_none = 0xFFFFFF;
    double survive_value = std::numeric_limits<double>::quiet_NaN();
    const info::passiveinf_t* survive_row = nullptr;
    std::int32_t survive_race = 0;
    // Log lines waiting for the record's next damage line.
    std::vector<basic_string_t<char>> pending_logs;
    // Shared with the record's latest damage line: set when a newer line supersedes it.
    std::shared_ptr<bool> damage_log_flag;
};

// The sum of the first reals of the unit's entries of the passive, each entry as often as
// it applies.
double passive_value_sum(const unit::unit_t& unit, std::int32_t passive_id);

// Takes a valet out of the active valet set; any other unit is refused with a log line.
bool deactivate_valet(const unit::unit_t& valet);

struct valet_pool_entry_t {
    std::int32_t valet_id = 0;
    bool from_set = false; // offered by the caller rather than owned by the party
    friend bool operator==(const valet_pool_entry_t&, const valet_pool_entry_t&) = default;
};
// The valets a call can bring, shuffled: the offered ids, then the party's owned valets that
// are not DP-bound, never 0 nor `excluded`. The shuffle draws from a copy of `stream` taken
// before `stream` itself steps once, so a repeated call gives a new order.
std::vector<valet_pool_entry_t> valet_pool(const std::set<std::int32_t>& offered, std::int32_t excluded,
                                           std::uint32_t& stream);

// Adds the entry's non-zero parameters to `out`.
void collect_passive_params(std::set<std::int32_t>& out, const info::passiveinf_t& entry);

} // namespace halvex::battle::logic
