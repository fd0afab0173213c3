#pragma once
// The records of a floor's initial population (enemies, stops, traps, items, rewards) and of
// its turn limit: what the system's operations of that family take and keep for one call, and
// the floor's population that places them.
#include "base/random.h"
#include "battle/data/item.h"
#include "battle/info/records.h"
#include "battle/system/interface.h"
#include "battle/unit/classes.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace halvex::info {
struct difficultyinf_t;
struct floorinf_t;
struct unitinf_t;
} // namespace halvex::info

namespace halvex::battle {

class system_t;

// Two signed bytes of a floor record: a count is `low`, or uniform in [low, high] when low < high.
using count_range_t = info::count_range_t;

// One call of the initial-enemy placement.
struct initial_enemy_context_t {
    std::int32_t forced_mutants = 0; // a positive count makes that many mutants unconditionally
    bool mutant_armed = false;       // one mutant draw may still be tried
    system_t* system = nullptr;
    std::int32_t count = 0; // the enemies wanted; a successful mutant draw raises it by one
    // The candidate cells of the call, made by the first placement that needs them.
    std::vector<std::int32_t> cells;
    bool cells_made = false;
};

// One pass (or the pair of passes) of the stop placement.
struct stop_context_t {
    system_t* system = nullptr;
    std::int32_t mode_level = 0; // the special game mode's level, 0 outside one
    bool placed = false;
};

// The special stop ids gated by the floor's field (compared on their low 24 bits).
struct stop_permissions_t {
    static constexpr std::int32_t ids[4] = {1011, 1014, 1015, 1013};
    // In the order of `ids`; 1012 is always permitted.
    std::array<std::uint8_t, 4> allowed{1, 1, 1, 1};
    // From the field record's permission bits (bit 0 1011, bit 1 1014, bit 2 1015, bit 3 1013).
    static stop_permissions_t from_bits(std::uint8_t bits);
    bool forbids(std::uint32_t id) const;
};

// The slots of the turn limit's `miasma` state.
enum miasma_slot : std::size_t {
    miasma_last_warning,   // elapsed count at which the last stage was raised
    miasma_next_threshold, // 0 not computed yet, 0x7FFFFFFF no further stage
    miasma_next_stage,     // the stage of the next threshold, -1 none
    miasma_current_stage,  // the last stage raised, -1 before the first
};
inline constexpr std::int32_t no_further_stage = 0x7FFFFFFF;

// One check of the turn limit.
struct turn_limit_context_t {
    system_t* system = nullptr;
    std::int32_t elapsed = 0; // player turns minus uncounted turns
    bool quiet = false;       // a restore: no log lines, the miasma comes back
    std::int32_t stages = 0;  // btConfig 53
};

// The floor's turn limit: after configured numbers of elapsed turns a miasma rises in stages,
// each with its warning in the battle log (none when a restore brings the stage back).
class turn_limit_t {
public:
    // The battle outlives its turn limit.
    explicit turn_limit_t(system_t& battle) : battle_(battle) {}
    turn_limit_t(const turn_limit_t&) = delete;
    turn_limit_t& operator=(const turn_limit_t&) = delete;

    void check_turn_limit(bool quiet);
    // After a restore: the stage the saved turn counts call for, without log lines.
    void restore_turn_limit();

    // By miasma_slot; kept with the battle's state record.
    std::array<std::int32_t, 4> miasma{0, 0, 0, -1};
    bool last_stage = false;

private:
    void raise_turn_limit_stage(turn_limit_context_t& context, std::int32_t stage);

    system_t& battle_;
};

// The larger byte with `largest`; else the low byte, or uniform in [low, high] when low < high.
std::int32_t draw_count(count_range_t range, xorshift64_t& g, bool largest = false);
// The difficulty a record stands for (its first word), which picks the dropped tables.
std::int32_t difficulty_value(const info::difficultyinf_t* difficulty);
// The column of a dungeon in the difficulty record's groups of four: 0 default, 1 to 3 for
// the dungeons 0x25100008 to 0x2510000A (by the record's dungeon; 0 without a record).
std::size_t dungeon_column(const info::floorinf_t* record);
// The unit info a dropped-table id names: the id itself, else its low 24 bits.
const info::unitinf_t* dropped_info(std::uint32_t id);
// The floor category of an item kind: 1 to 5 weapons, 7 armour, 13 never drawn by weight.
std::int32_t item_floor_category(const info::unitinf_t& info);
// A new floor item of a kind: one piece of equipment, the default stack of a stackable kind,
// else one item (naming mode as item_t::make).
data::item_t new_floor_item(const info::unitinf_t& info, int naming_mode);
// Takes the last occurrence of a cell out of a candidate list.
void remove_last_cell(std::vector<std::int32_t>& cells, std::int32_t cell);
// Whether a race has a mutant form, and the form it is made as, or null (spawning.cpp).
bool has_mutant_form(const info::unitinf_t& info);
const info::unitinf_t* mutant_form_of(const info::unitinf_t& info);
// The puppet a unit kind is shown with (actors.cpp).
std::int32_t puppet_of(const info::unitinf_t* info);

// One of the floor's record picks: the offset drawn, once engaged.
struct pick_t {
    std::int32_t value = 0;
    bool engaged = false;
};

// The floor's weighted races of wandering enemies.
struct race_distributer_t {
    xorshift64_t random;
    double lower = 0.0, upper = 1.0, margin = 0.0;
    struct entry_t {
        double weight = 0.0;
        std::int32_t race = 0;
    };
    std::vector<entry_t> entries;
};
struct race_pick_t {
    std::int32_t race = 0;
    const info::unitinf_t* info = nullptr;
};

// A unit the battle made, with its actor.
struct spawned_t {
    std::shared_ptr<unit::unit_t> unit;
    Interface::node_ptr node;
    // The lane the node went to (null without a node).
    Interface::lane_t* lane = nullptr;
};

// The floor's initial population: enemies, stops, traps, items and rewards, drawn from the
// reference floors' records. Cells given in script coordinates (add_any_unit, add_select_item)
// are moved onto the grid here; INT_MIN stays unset.
class floor_population_t {
public:
    // The battle outlives its population.
    explicit floor_population_t(system_t& battle) : battle_(battle) {}
    floor_population_t(const floor_population_t&) = delete;
    floor_population_t& operator=(const floor_population_t&) = delete;

    const info::floorinf_t* floor_record_at(std::int32_t offset);
    // The reference floors of the four per-floor picks (items, stops and traps, rewards, awards).
    const info::floorinf_t* item_reference_floor();
    const info::floorinf_t* reference_floor();
    const info::floorinf_t* reward_reference_floor();
    const info::floorinf_t* award_reference_floor();
    // Mode 0 ordinary, 1 the first enemy a mutant, 2 monster floor; count INT_MIN from the record.
    bool add_initial_enemy(std::int32_t mode, std::int32_t count);
    // An ordinary enemy with the disguise passive may start the floor disguised.
    void start_disguised(const spawned_t& made);
    void add_initial_stop(stop_context_t& context, count_range_t range, bool open_cells, bool rooms_only,
                          bool listed_ids);
    // Both stop passes of the reference floor (rooms, then passages); whether anything was placed.
    bool add_initial_stops();
    // Fills `percent` of the room cells with the weighted ids (a weight below 1 adds nothing).
    void add_initial_stop_sp(double percent, const std::map<std::int32_t, double>& weights);
    std::int32_t add_any_unit(std::int32_t info_id, std::int32_t x, std::int32_t z, std::int32_t dir,
                              std::int32_t value, std::int32_t flags);
    bool add_initial_traps(bool largest, bool exclusion);
    std::int32_t add_initial_trap(const info::floorinf_t* record, std::int32_t count, bool exclusion, bool fixed_traps,
                                  bool effect_filter, std::shared_ptr<void> token);
    bool add_initial_item(bool largest);
    // Leaves item_random and reward_randoms as it found them.
    std::int32_t add_reward_item(unit::cell_t cell, std::int32_t dir, std::int32_t boss_id, bool flag, float rate);
    bool add_select_item(std::int32_t x, std::int32_t z);

    // The races of the floor and the wandering enemies drawn from them (races.cpp).
    race_distributer_t& race_distributer();
    race_pick_t draw_race();
    // Without a cell (x INT_MIN) the enemies stand in rooms at least 6 cells from the player.
    std::vector<std::shared_ptr<unit::unit_t>>
    spawn_wandering_enemies(unit::cell_t cell, std::int32_t dir, std::int32_t count, bool force, double mutant_chance);

    // The record picks of the four reference floors; a new floor forgets them.
    std::array<pick_t, 4> picks{};
    // Set by the run's script; a restore may bring back any non-zero value.
    std::uint8_t reserve_zako = 0;
    std::int32_t reserve_mutant = 0;
    // Made on first use; kept with the battle's state record.
    std::unique_ptr<race_distributer_t> races;

private:
    race_pick_t race_variant(std::int32_t race);
    spawned_t place_initial_enemy(unit::cell_t cell, initial_enemy_context_t& context, double ratio);
    bool draw_mutant(initial_enemy_context_t& context, std::int32_t race);
    bool choose_place(const info::unitinf_t& info, unit::cell_t& cell, std::int32_t& dir, std::int32_t min_distance,
                      bool avoid_player_room, double ratio);

    system_t& battle_;
    // The wet stops' weight factor of the reference floor; NaN until first needed.
    double stop_factor_ = std::nan("");
};

// The special items of the initial items and of the bonus rewards.
inline constexpr std::int32_t bonus_item_ids[8] = {0x06300001, 0x06300002, 0x06300003, 0x06300004,
                                                   0x06300005, 0x06300006, 0x06300007, 0x06300008};
inline constexpr std::int32_t rare_item_ids[2] = {0x0620000A, 0x0620000B};

} // namespace halvex::battle
