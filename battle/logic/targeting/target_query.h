#pragma once
// Which cells a skill or item use reaches from where its user stands and faces, where it is
// aimed, and which cells and units each possible hit affects. The executor, the player's menus
// and the AI ask the same query and differ only in the flags they pass.
#include "battle/logic/core/random_source.h"
#include "battle/logic/targeting/reach.h"

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace halvex::info {
struct skillinf_t;
}

namespace halvex::battle::logic {

// Range and area ids whose cells the query makes itself instead of the range table.
namespace target_id {
inline constexpr std::int32_t whole_floor = 0x220000F0;
inline constexpr std::int32_t each_unit = 0x220000F1;
inline constexpr std::int32_t unit_on_aim = 0x220000F2;
inline constexpr std::int32_t floor_but_self = 0x220000F5;
inline constexpr std::int32_t random_cell = 0x220000F6;
inline constexpr std::int32_t random_unit_cell = 0x220000F7;
inline constexpr std::int32_t valets = 0x220000F8;
inline constexpr std::int32_t around_non_valets = 0x220000F9;
inline constexpr std::int32_t player_and_valets = 0x220000FA;
inline constexpr std::int32_t marked_cells = 0x220000FB;
inline constexpr std::int32_t living_valets = 0x220000FC;
inline constexpr std::int32_t own_attack = 0x22FFFFFF;
} // namespace target_id

// One possible hit: where it is aimed, the cells it affects (grid order) and the units on them.
struct target_group_t {
    area_t aim{INT_MIN, INT_MIN, INT_MIN, INT_MIN};
    cell_list_t cells;
    std::vector<std::shared_ptr<unit::unit_t>> units;
};

struct skill_targets_t {
    std::vector<target_group_t> groups;
    cell_list_t reach;
    bool unit_aimed = false; // the range aims at the nearest unit
    bool ray = false;        // the use flies until it meets a closed cell
    bool any_direction = false;
};

// The session's marked cells: key to cell number x + width × y.
using marked_cell_map_t = std::map<std::int32_t, std::int32_t>;

// The living units of a battle's unit map, in the map's order, with their rectangles: what the
// query tests against its cells. A caller asking many queries while no unit moves or falls
// fills one once and passes it in the options.
struct unit_roster_t {
    struct entry_t {
        const std::shared_ptr<unit::unit_t>* unit; // the map's own entry
        area_t area;
    };
    std::vector<entry_t> entries;
    // Emptied first, its memory kept; stays empty without a battle.
    void fill(const battle::system_t* system);
};

// What the query of one skill by one user with one request finds alike in every direction: the
// request made, its range record and line flag, and the reach of a record that does not turn
// with the facing. Kept by a caller asking in several directions while no unit moves.
struct reach_memo_t {
    bool request_made = false;
    range_request_t request;
    bool record_found = false;
    const rangeinf_t* record = nullptr;
    bool line = false;
    bool reach_found = false;
    cell_list_t reach;
};

// How the query is asked: what the executor, the menus and the AI differ in.
struct target_options_t {
    bool line_check = false;     // a unit counts only when the line to it is open
    bool keep_empty = false;     // aims without a unit on them stay groups
    bool indiscriminate = false; // either side is a target (the use's own side mode aside)
    bool preview = false;        // the menus' look ahead, not a use
    // Filled from the user's battle as it stands; null: the query lists the units itself.
    const unit_roster_t* roster = nullptr;
    // Filled by the first query of a run of directions and read by the others; null: none.
    reach_memo_t* memo = nullptr;
};

// The whole query. A request with range id 0 is made from the record and the unit's passives
// 86 and 106. `area_source` is taken by value: the random area ids draw from a copy.
skill_targets_t skill_targets(const info::skillinf_t& skill, const range_request_t& request, const unit::unit_t& unit,
                              std::int32_t direction, target_options_t options, random_source_t area_source,
                              const marked_cell_map_t* marked = nullptr);
// The evaluator's form: the record's own request and line check, no preview.
skill_targets_t skill_targets_for_ai(const info::skillinf_t& skill, random_source_t area_source,
                                     const unit::unit_t& unit, std::int32_t direction, bool keep_empty,
                                     bool indiscriminate, const marked_cell_map_t* marked = nullptr,
                                     const unit_roster_t* roster = nullptr, reach_memo_t* memo = nullptr);
// False only where `skill_targets_for_ai` with the same arguments (no marked cells) surely
// finds no unit in any of the directions: each would answer one group of its reach cells
// without units. Asks no more than the bounds of the reaches; true where it cannot tell.
bool ai_targets_may_exist(const info::skillinf_t& skill, random_source_t area_source, const unit::unit_t& unit,
                          const std::vector<std::int32_t>& directions, bool keep_empty, bool indiscriminate,
                          const unit_roster_t* roster = nullptr, reach_memo_t* memo = nullptr);
// The menus' form: keeps empty hits, shows the whole candidate area of the random area ids.
skill_targets_t skill_targets_preview(const info::skillinf_t& skill, const unit::unit_t& unit, std::int32_t direction,
                                      const marked_cell_map_t* marked = nullptr);

// Bit 6 of the record's side byte: units are collected with the line check.
bool skill_line_check(const info::skillinf_t& skill);

} // namespace halvex::battle::logic
