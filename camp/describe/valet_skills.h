#pragma once
// A valet's skills as its master record grants them by level and youriki rank: one entry per
// master entry, whether the skill is learned in the state asked for, its name marked when that
// state adds it, and the valet's innate passives listed beside the skill that stands for them.
#include "battle/info/record_lookups.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace halvex::data {
struct valet_record_t;
}
namespace halvex::info {
struct passiveinf_t;
}

namespace halvex::camp {

// A master entry: {skill id i32, level from i16, level to or rank i16}.
struct master_entry_view_t {
    const std::uint8_t* bytes = nullptr;
    std::int32_t skill_id() const;
    std::int16_t level_from() const;
    std::int16_t level_to() const;
    // A rank entry comes with the youriki rank in its second field.
    bool is_rank_entry() const { return level_from() == rank_marker; }
    static constexpr std::int16_t rank_marker = 0x7FFF;
};

struct valet_skill_entry {
    bool learned = false;
    master_entry_view_t master;
    std::string text;
};

namespace valet_skill_text {
inline constexpr std::int32_t locked = 157, kind_19 = 412, kind_21 = 413, separator = 29;
} // namespace valet_skill_text

// The skill ids the master record grants at `level` and `rank`, leaving out ids without a record.
std::set<std::int32_t> master_ids_at(const data::valet_record_t& record, std::int32_t level, std::int32_t rank);
// Whether the passive stays out of the innate list for the master entries `masters`.
bool passive_hidden_by_masters(const std::vector<info::master_skill_entry_t>& masters,
                               const info::passiveinf_t& passive);
// The list at `level` and `rank` (a preview's new state), in master order; `tag` goes before
// the names of the skills that state adds to the valet's current ones.
std::vector<valet_skill_entry> valet_skill_list(const data::valet_record_t& record, std::int32_t level,
                                                std::int32_t rank, std::string_view tag);

} // namespace halvex::camp
