#pragma once
// Lookups over the info tables beyond a plain find: floors by dungeon, the difficulty with its
// built-in stand-in, the skills of a master or of the deviltry levels, shared capture records.
#include "battle/info/records.h"

#include <cstdint>
#include <map>
#include <vector>

namespace halvex::info {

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

} // namespace halvex::info
