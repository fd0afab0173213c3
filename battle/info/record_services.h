#pragma once
// Services over the info tables that the data model, the dungeon and the camp share: the
// critical-section helpers, the dropped-item tables chosen by game mode and by difficulty,
// record lookups, id texts, the floor candidate lists and a few predicates.
#include "battle/info/dropped.h"
#include "battle/info/tables.h"
#include "hvlib/hvdl/string.h"
#include "platform/win32/sync.h"

#include <cstdint>
#include <map>
#include <vector>

// Thin helpers over the caller's own critical section: there is no program-wide lock.
void lock_enter(CRITICAL_SECTION* section);
void lock_leave(CRITICAL_SECTION* section);
void lock_delete(CRITICAL_SECTION* section);
class lock_guard {
public:
    explicit lock_guard(CRITICAL_SECTION* section) : section_(section) { lock_enter(section_); }
    ~lock_guard() { lock_leave(section_); }
    lock_guard(const lock_guard&) = delete;
    lock_guard& operator=(const lock_guard&) = delete;

private:
    CRITICAL_SECTION* section_;
};

namespace halvex::info {

// "Normal", "Kaerazu", "_rouge", "Kodoku", else the number.
hvdl_string_t game_mode_name(std::int32_t mode);

// The dropped-item table of the current game mode and maze rank.
fld_t<droppedinf_t>& mode_dropped(const game_mode_t& mode);
const droppedinf_t* mode_dropped_table(const game_mode_t& mode);
const droppedinf_t* mode_dropped_end(const game_mode_t& mode);
std::size_t mode_dropped_count(const game_mode_t& mode);
const droppedinf_t* find_mode_dropped(const game_mode_t& mode, std::uint32_t id);
// The dropped-item table of a difficulty: 0 normal, ±1 easy, below -1 very easy, above 1
// nightmare.
fld_t<droppedinf_t>& difficulty_dropped(std::int32_t difficulty);
const droppedinf_t* difficulty_dropped_table(std::int32_t difficulty);
const droppedinf_t* difficulty_dropped_end(std::int32_t difficulty);
std::size_t difficulty_dropped_count(std::int32_t difficulty);
const droppedinf_t* find_difficulty_dropped(std::int32_t difficulty, std::uint32_t id);

// Floors 0x25xxxxxx are found by their second key, others by their id.
const floorinf_t* find_floorinf_any(std::int32_t id);
// Never null: a built-in record stands in for difficulty 0 and for an empty table.
const difficultyinf_t* find_difficultyinf(std::int32_t difficulty);

struct master_skill_entry_t {
    const std::uint8_t* entry = nullptr; // {skill id i32, from i16, to i16}
    std::int32_t value = 0;
    bool enabled = true;
};
std::vector<master_skill_entry_t> masterinf_records_for_level(std::int32_t master_id, std::int32_t level,
                                                              std::int32_t rank);

struct deviltry_skill_list_t {
    struct element_t {
        const std::uint8_t* slot = nullptr; // {skill id, i16 0, i16 32767, rate 1.0f}
        std::int32_t value = 0;
        bool enabled = true;
    };
    std::vector<element_t> skills;
    std::int32_t largest_group = 0;
    std::map<std::int16_t, float> steps; // per skill group
};
deviltry_skill_list_t deviltry_skills_up_to(std::int32_t level);

// The unit's capture record; a spoofer sibling's record is shared through a copy.
const captureinf_t* capture_info_for(std::int32_t unit_id);

// "0x%08x" in the next of eight rotating buffers (valid for eight further calls).
const char* id_hex_text(std::uint32_t id);
hvdl_string_t id_display_name(std::uint32_t id);
hvdl_string_t equip_state_name(std::int32_t state);

std::vector<std::uint32_t> floor_trap_ids(const game_mode_t& mode, std::int32_t difficulty, std::int32_t floor);
std::vector<std::uint32_t> floor_stop_ids(const game_mode_t& mode, std::int32_t difficulty, std::int32_t floor,
                                          std::int32_t sign);
std::vector<std::uint32_t> floor_item_ids(const game_mode_t& mode, std::int32_t difficulty, std::int32_t floor);
dropped_candidates_t floor_weighted_stops(const game_mode_t& mode, std::int32_t difficulty, std::int32_t floor,
                                          std::int32_t sign);

// Effect records: kind at 28, parameters at 32, 36 and 40.
bool effect_is_hostile(const std::uint8_t* effect_record);
bool target_filter_accepts(std::uint8_t filter, std::uint8_t t0, std::uint8_t t1);
int flag_class(const std::uint8_t* flag_bytes);
int item_place_class(const unitinf_t& info);

} // namespace halvex::info

// Result tallies of the action executor.
template <class A, class B> struct tally_t {
    A a{};
    B b{};
    bool set = false;
    std::uint32_t count = 0;
};
template <class A, class B> void tally_set(tally_t<A, B>& tally, const A& a, const B& b)
{
    tally.a = a;
    tally.b = b;
    tally.set = true;
    ++tally.count;
}
template <class Key, class A, class B>
void tally_map_set(std::map<Key, std::pair<A, B>>& map, const Key& key, const A& a, const B& b)
{
    map[key] = {a, b};
}
// The value of a key, or null.
template <class Map>
const typename Map::mapped_type* std_map_find_value(const Map& map, const typename Map::key_type& key)
{
    const auto it = map.find(key);
    return it != map.end() ? &it->second : nullptr;
}

struct xorshift32_t;
bool xorshift32_chance_b(xorshift32_t (&pair)[2], double p, int which);
