#pragma once
// The records of a floor's initial population (enemies, stops, traps, items, rewards) and of
// its turn limit: what the system's operations of that family take and keep for one call.
// The operations themselves are members of system_t (system.h).
#include "base/random.h"
#include "battle/data/item.h"
#include "battle/info/records.h"
#include "battle/system/interface.h"

#include <array>
#include <cstdint>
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

// The turn limit's state, as the system keeps it in its `miasma` members.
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

// The award checks a reward call asks once its items lie. Installed by battle/system's floor
// awards (install_award_hooks), which battle/script calls when its bindings register.
class award_hooks_t {
public:
    // The kotodama id a boss awards, 0 for none.
    virtual std::int32_t kotodama_award(system_t& system, std::int32_t boss_id, bool boss) = 0;
    // 0 for no youkon award, else the kind of award (2 reads the second reward byte).
    virtual std::int32_t youkon_award(system_t& system, bool boss, bool second_chance) = 0;

protected:
    ~award_hooks_t() = default;
};
// The caller keeps it alive; null removes it, and then no award is made (result 0).
void set_award_hooks(award_hooks_t* hooks);
// The installed checks, or null.
award_hooks_t* award_hooks();

// The special items of the initial items and of the bonus rewards.
inline constexpr std::int32_t bonus_item_ids[8] = {0x06300001, 0x06300002, 0x06300003, 0x06300004,
                                                   0x06300005, 0x06300006, 0x06300007, 0x06300008};
inline constexpr std::int32_t rare_item_ids[2] = {0x0620000A, 0x0620000B};

} // namespace halvex::battle
