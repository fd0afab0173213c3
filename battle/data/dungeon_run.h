#pragma once
// The dungeon-run record ("dungeon"): the run's thirty seeds drawn from the seed sequence of
// signed variables 8 to 11, its counters and marks, the identification states of item ids
// and an optional sub-record; and the battle-state record ("dung2"), a plain object written
// into the save object in place.
#include "battle/data/lazily_decoded.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace halvex::data {

// State 0 undecided, 1 decided hidden, 2 decided known; a non-zero flag with state 2 is
// known for good.
struct item_state_t {
    std::uint8_t state = 0;
    std::uint8_t flag = 0;
    bool operator==(const item_state_t&) const = default;
};
using item_state_map_t = std::map<std::int32_t, item_state_t>;
struct item_states_codec {
    static void reset(item_state_map_t& v) { v.clear(); }
    static void read(const hvdl_node_t& root, item_state_map_t& v);
    static void write(hvdl_writer_t::scope_t& root, const item_state_map_t& v);
};
using item_states_t = lazily_decoded<item_state_map_t, item_states_codec>;

using pair_map_t = std::map<std::int32_t, std::pair<std::uint32_t, std::int32_t>>;

// The last unit that gave the player a condition: its kind id and side flags; all zero: none.
struct condition_source_t {
    std::int32_t kind_id = 0;
    std::uint32_t flags = 0;
};

// The pending valet call: what a DP-bound valet that left the floor leaves for its replacement.
struct dungeon_sub_record_t {
    std::int32_t x = INT32_MIN, y = INT32_MIN; // the replacement's preferred cell
    std::int32_t direction = -1;
    std::int32_t kind_id = 0;             // the caller kind: not offered again, named in the arrival line
    std::int32_t value = 0;               // the gone valet's spawn value, the replacement's summoning effect
    std::set<std::int32_t> offered_kinds; // from the valet's passive-134 entries, never 0
};

struct dungeon_run_value_t {
    std::uint32_t seed[31] = {}; // seeds 1 to 30; [0] unused
    std::uint32_t value0 = 0;
    std::int32_t counter = 4;
    mutable item_states_t item_states; // encoded with the record
    bool run_switch = true;
    // Read as the killer of the poison's and the hug's damage.
    condition_source_t poison_source, hug_source;
    std::int32_t mark1 = INT32_MIN, mark2 = INT32_MIN;
    std::uint8_t run_byte = 1;
    pair_map_t run_map;
    bool flag1 = false;
    std::int32_t value5 = 0, value6 = 0;
    bool flag2 = false;
    std::int32_t value7 = 0;
    std::int32_t music_number = 0;
    std::optional<dungeon_sub_record_t> sub;
    // The player's run-wide bonuses to the maximum HP and to the TP, each within ±99999.
    double vitality_bonus = 0.0;
    std::int32_t value8 = 0;
    std::int32_t second_vitality_bonus = 0;
    std::uint8_t run_byte2 = 0;
    std::uint32_t floor_event_flags = 0;
    // The floor walk's markers (not saved yet): the per-floor summon flag and count, cleared at
    // every floor change, and the serial a monster floor was inserted after.
    std::uint8_t floor_summon_flag = 0;
    std::int32_t floor_summon_count = 0;
    std::int32_t extra_floor_serial = 0;
    // The party's voices at a turn start (not saved yet): the floor whose boss spoke last, the
    // voice word the turn start clears, and the request that the player speaks at the next one.
    std::int32_t boss_voice_floor = INT32_MIN;
    std::int32_t voice_word = 0;
    std::uint8_t speak_next_turn = 0;
    // Bit 0: the whole map is known; forgetting the map clears the low four bits. Stored last
    // and only when set, so a save made without it reads 0.
    std::uint8_t map_state = 0;
};
struct dungeon_run_codec {
    static void reset(dungeon_run_value_t& v);
    static void read(const hvdl_node_t& root, dungeon_run_value_t& v);
    static void write(hvdl_writer_t::scope_t& root, const dungeon_run_value_t& v);
};
using dungeon_run_record_t = lazily_decoded<dungeon_run_value_t, dungeon_run_codec>;

// The turn of the next trap generation that units with passive 14 keep; cleared at the start
// of a run.
inline std::int32_t& passive_14_counter(dungeon_run_value_t& v)
{
    return v.value5;
}

dungeon_run_record_t* dungeon_run_record();
bool dungeon_run_record_exists();
void dungeon_run_record_replace(std::unique_ptr<dungeon_run_record_t> record);

// The time in seconds that stirs run seeds 4 and 5 after a decode. Installed by tests only;
// the program keeps now_seconds.
class run_clock_t {
public:
    virtual double now() = 0;

protected:
    ~run_clock_t() = default;
};
// The caller keeps it alive; null puts now_seconds back.
void set_run_clock(run_clock_t* clock);

item_state_t item_state_of(std::int32_t item_id);
// Makes the item known for good; false when it already was (or for id 0).
bool mark_item_state(std::int32_t item_id);

struct battle_state_record_t {
    std::int32_t last_tp = INT32_MAX; // the player's TP at its last upkeep
    // Where the player (or a unit whose placement is noted) last used a noting skill: a cell
    // index and a direction, valid while `player_set`.
    std::uint32_t player_cell = 0xFFFFFFFFu;
    std::int32_t player_dir = -1;
    bool player_set = false;
    // The player serial rises with every new player placement, both with every reset; a unit
    // that followed a placement keeps the serial it saw, so it does not follow it twice.
    std::int32_t player_serial = 0, kind_serial = 0;
    pair_map_t kind_placements; // kind id -> {cell index, direction}
    // The gains of the turn, presented as pop-ups once the player may act again: captured
    // kinds {unit info id, cell index}, youkon picked up (one cell index each) and kotodama
    // found {kotodama game id, cell index}. Captures and youkon are saved; kotodama are not.
    std::vector<std::pair<std::int32_t, std::uint32_t>> captures;
    std::deque<std::uint32_t> youkon_gains;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> kotodama_gains;
    std::vector<std::uint32_t> unsaved;
};
battle_state_record_t* battle_state_record();
bool battle_state_record_exists();
std::unique_ptr<battle_state_record_t> battle_state_record_make();
// Installs a record (null deletes it); the previous one is destroyed.
void battle_state_record_replace(std::unique_ptr<battle_state_record_t> record);
void write_battle_state(hvdl_writer_t::scope_t& array, const battle_state_record_t& record);
void read_battle_state(const hvdl_node_t& array, battle_state_record_t& record);

} // namespace halvex::data
