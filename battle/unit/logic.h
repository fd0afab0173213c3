#pragma once
// The controller records a unit keeps between turns: a plain log_t for traps and other acting
// objects, the player's pc_t and every non-player unit's ai_t. The player's and the
// non-player units' records are saved with the unit as positional arrays.
#include "base/object.h"
#include "base/random.h"
#include "battle/unit/appearance.h"
#include "battle/unit/visibility_batch.h"
#include "hvlib/hvdl/writer.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class hvdl_node_t;

namespace halvex::info {
struct skillinf_t;
}
namespace halvex::stratum {
class floor_t;
struct grid_rect_t;
} // namespace halvex::stratum

namespace halvex::battle::logic {

struct streak_memory_t;

// The fixed state a saved generator takes when its element is missing or broken.
constexpr std::uint64_t fixed_random_state = 0x0139408DCBBF7A44ull;
// How many cells `history` and `room_memory` keep once a cell is remembered.
constexpr std::size_t history_limit = 8;
constexpr std::size_t room_memory_limit = 5;

class log_t : public noncopyable {
public:
    log_t() = default;
    virtual ~log_t() = default;
    // Clears the flags that describe one turn; `turn_flag` outlives every turn.
    virtual void reset_turn();

    bool moved = false;
    bool busy = false;      // the unit's own action is under way (not saved)
    bool turn_flag = false; // the unit has had its first upkeep
    std::int32_t state = 0; // the slow-turn value
    std::int32_t stamp_turn = -1;
    std::int32_t history_turn = -32768;
    std::deque<std::int32_t> history; // cells stood on, most recent first
    std::shared_ptr<xorshift64_t> own_random;
    std::int32_t mark = 0; // the aura: 1 on, -1 off, 0 never worked out
};

class pc_t : public log_t {
public:
    pc_t() = default;
    // From a saved array; a record of another version keeps the fresh values.
    explicit pc_t(const hvdl_node_t& saved);

    std::shared_ptr<std::int32_t> cockpit; // the sight range while the view is limited
    bool input_flag = false;               // the dash flag
    std::int32_t pair_count = 0;           // blind count of the markers
    std::set<std::int32_t> pair_ids;       // the ids whose markers show
    std::int32_t move_value = -1;          // the room-exit cell
    // The player's last command: the record in use is a pointer, so it never truncates.
    bool command_flag = false;
    const info::skillinf_t* command_arg = nullptr;
    std::int32_t command_id = 0;
    pending_ids_t extra;                 // the ids the next view by room sees; it empties them
    std::set<std::int32_t> passed_traps; // object ids of traps a warp took the player off
};

class ai_t : public log_t {
public:
    // The four generators of a fresh record: the seed advanced 0, 1, 2 and 3 steps.
    // `party_marks` are the battle state's placement serials less one (valets only).
    ai_t(std::uint64_t seed, std::int32_t party_mark_a, std::int32_t party_mark_b);
    // The saved record, or null when the array is of another version. Its generators are
    // advanced by the tenths of seconds since program start (`seconds`).
    static std::shared_ptr<ai_t> from_saved(const hvdl_node_t& saved, double seconds);
    void reset_turn() override;

    std::deque<std::int32_t> room_memory; // most recent first
    std::int32_t target_index = -1;
    xorshift64_t random_a, random_b, random_c, random_d;
    std::unique_ptr<xorshift64_t> extra_random;
    // The per-turn bytes the turn driver reads: the last step succeeded (acted) or failed
    // (stalled, stalled_keep); the unit sits this turn out (held); a condition given this
    // turn blocks its extra turn (interrupted).
    bool acted = false, stalled = false, stalled_keep = false, held = false;
    bool alerted = false;
    bool flag_f = false;
    bool interrupted = false;
    bool placed = false;
    // The enemy decision's counters: decisions left of alertness, of room patrol, of pursuit and
    // of circling (its sign the sense, negative counter-clockwise).
    std::int32_t alert_turns = 0, patrol_turns = 0, pursuit_turns = 0, circling = 0;
    std::int32_t value_e = 0;
    std::int32_t count_a = 0;
    std::int32_t merge_count = 0;
    std::int32_t rank = 0;
    std::optional<appearance_t> appearance;
    std::int32_t enemy_mark = 0;
    std::int32_t leader_cell = -1; // the cell a valet's leader stood on after the valet's last move
    std::int32_t combine_count = 0;
    std::uint32_t combine_turn = 0;
    std::int32_t party_mark_a = 0, party_mark_b = 0;
    std::uint32_t value_g = 0;
    std::uint32_t summon_count = 0;
    std::uint32_t hidden_turn = 0;
    bool hidden = false;
    std::deque<std::int32_t> cell_list; // the planned path
    bool mark_flag = false;
    std::set<std::int32_t> mark_ids;
    std::uint32_t attack_bits = 0;
    // Not saved: the passive-122 decisions and three words of decision state.
    std::map<std::int32_t, bool> chance_decisions;
    std::int32_t decision_a = 0, decision_b = 0, decision_c = 0;
    // Not saved: the battle state's two placement serials as a successful bogey decision saw them.
    std::array<std::int32_t, 2> decision_stamp{0, 0};
    // Not saved: the skill the unit used last (0 none), which its next decision avoids; the
    // skills that passive 141 bars, and whether the barring is in force.
    std::int32_t last_skill = 0;
    std::set<std::int32_t> barred_skills;
    bool barring_active = false;
    // Not saved: the memory of the unit's weighted use rolls, made on its first such roll.
    std::shared_ptr<streak_memory_t> streak_memory;
    // Not saved: the latest attack mark the unit reacted to, and the cells where its
    // attackers stood (newest first, at most four).
    std::pair<std::int32_t, std::int32_t> attack_mark{0, 0};
    std::deque<std::int32_t> cell_memory;
    // Decisions the unit keeps away from the party: raised by a theft and by the blows it takes.
    std::int32_t retreat_turns = 0;
    // Set once an item was stolen from the unit.
    bool robbed = false;
    // The decision's steps since the unit last acted or failed; the turn driver zeroes it.
    std::int32_t step_count = 0;
    // Not saved: the valet decision meddles with this unit; the targeting tests then follow the
    // newest meddling treatment.
    bool meddling = false;

    // The reader's starting point; only from_saved makes it.
    struct blank_t {
    private:
        blank_t() = default;
        friend class ai_t;
    };
    explicit ai_t(blank_t) {}
};

// Records `cell` in front of `queue`: -1 and a repeat of the front are ignored, a -1 in front
// gives way, older copies of the cell go, and the queue keeps its first `limit` entries.
void remember_cell(std::deque<std::int32_t>& queue, std::int32_t cell, std::size_t limit);
// The map-revealing effect: the record forgets what it saw and remembers what it did not
// (the eight neighbours of `position` and every room cell of the floor).
void invert_cell_memory(ai_t& record, std::int32_t position_x, std::int32_t position_z, const stratum::floor_t& floor);
// The same over a grid of `width` × `height` cells and its rooms.
void invert_cell_memory(ai_t& record, std::int32_t position_x, std::int32_t position_z, std::int32_t width,
                        std::int32_t height, const std::vector<stratum::grid_rect_t>& rooms);

// The saved arrays: the content of an array the unit's save has opened.
void save_pc_logic(const pc_t& record, hvdl_writer_t::scope_t& array);
void save_ai_logic(const ai_t& record, hvdl_writer_t::scope_t& array);

// Seconds since program start, as a loaded ai_t reads it. Installed by tests and replays; the
// program keeps the real clock.
class load_clock_t {
public:
    virtual double seconds() = 0;

protected:
    ~load_clock_t() = default;
};
// The caller keeps it alive; null puts the real clock back.
void set_load_clock(load_clock_t* clock);
double load_clock_seconds();

} // namespace halvex::battle::logic
