#include "battle/act/motion.h"

#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "base/seams.h"
#include "battle/act/action.h"
#include "battle/act/timeline.h"
#include "hvlib/hvdl/format.h"
#include "hvlib/hvdl/read.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace halvex::battle::act {

namespace {

// The timing masks in their order of precedence, with the point each names (0: the start).
struct mask_point_t {
    std::int32_t bit;
    int point;
};
constexpr mask_point_t mask_points[] = {{0x100, 0}, {0x200, 1}, {0x400, 2}, {0x800, 7}, {0x1000, 3}};
constexpr int default_point = 4;

double point_time(int point, const timing_t& timing)
{
    return point == 0 ? 0.0 : timing.at(point);
}

std::int32_t key_number(const hvdl_string_t& key)
{
    // Keys are decimal texts, read as atoi reads them (blanks before the digits and anything
    // after them ignored); an id from 2^31 on may be written unsigned. Anything else reads as
    // 0, and so does a number beyond 32 bits, for which atoi's result would be undefined.
    errno = 0;
    const long long value = std::strtoll(key.c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT32_MIN || value > std::int64_t(UINT32_MAX)) return 0;
    return std::int32_t(std::uint32_t(value));
}

void read_entries(const hvdl_node_t& list, motion_t& motion)
{
    const hvdl_node_t name = list[std::size_t(0)];
    if (!(name.is_scalar() && name.type() == hvdl::type_null))
        motion.name = name.is_scalar() ? hvdl_node_to_string_or(name, {}) : hvdl_string_t();
    std::int32_t mask = 0x100;
    double time = 0.0;
    for (std::size_t i = 1; i < list.size(); ++i) {
        const hvdl_node_t entry = list[i];
        if (!entry.is_array() || entry.size() == 0) continue;
        const std::int32_t word = hvdl_node_to_int_or(entry[std::size_t(0)], 0);
        if (word & motion_bits::timing) {
            mask = word & motion_bits::timing;
            time = hvdl_read_real(entry[std::size_t(1)], 0.0);
            continue;
        }
        const std::int32_t flags = word & motion_bits::flags;
        if ((word & motion_bits::kind) == motion_bits::hit_point) {
            motion.hit_mask = mask;
            motion.hit_time = time;
            motion.hit_flags = flags;
            continue;
        }
        std::array<part_list_t*, 3> lists{};
        std::size_t count = 0;
        if (word & motion_bits::when_struck) lists[count++] = &motion.struck;
        if (word & motion_bits::when_answered) lists[count++] = &motion.answered;
        if (word & motion_bits::when_missed) lists[count++] = &motion.missed;
        if (count == 0)
            lists[count++] = word & motion_bits::when_moved    ? &motion.moved
                             : word & motion_bits::when_stayed ? &motion.stayed
                                                               : &motion.common;
        // An entry in several lists makes one part for each.
        for (std::size_t k = 0; k < count; ++k) {
            part_args_t args(entry, 1, flags);
            make_part(*lists[k], word & motion_bits::kind, mask, args, motion.flags, time);
        }
    }
}

std::optional<motion_table_t>& program_table()
{
    static std::optional<motion_table_t> table;
    return table;
}

} // namespace

bool read_motion_table(std::span<const std::uint8_t> bytes, motion_table_t& table)
{
    const hvdl_result_t document = hvdl_deserialize(bytes);
    if (!document.ok() || !document.root.is_object()) return false;
    const hvdl_node_t& root = document.root;
    for (std::size_t i = 0; i < root.size(); ++i) {
        const hvdl_node_t kinds = root[i];
        if (!kinds.is_object()) continue;
        const std::int32_t motion_id = key_number(root.key(i));
        for (std::size_t j = 0; j < kinds.size(); ++j) {
            const hvdl_node_t list = kinds[j];
            if (!list.is_array() || list.size() == 0) continue;
            read_entries(list, table[motion_key(motion_id, key_number(kinds.key(j)))]);
        }
    }
    return true;
}

const motion_table_t& load_motion_table()
{
    std::optional<motion_table_t>& table = program_table();
    if (table) return *table;
    table.emplace();
    if (const char* path = ResourcePath(resource_path_table, resource_kind::data, "btMotion")) {
        const file_buffer_t file = load_file(path);
        if (file && !read_motion_table(std::span<const std::uint8_t>(file.data(), file.size()), *table)) {
            log_printf("btMotion: the file is no motion document; actions play without motions\n");
            table->clear();
        }
    }
    return *table;
}

void set_motion_table(motion_table_t table)
{
    seams::note("set_motion_table", table);
    program_table() = std::move(table);
}

void forget_motion_table()
{
    program_table().reset();
}

const motion_t* find_motion(std::int32_t motion_id, std::int32_t kind_id)
{
    const motion_table_t& table = load_motion_table();
    if (kind_id != 0) {
        const auto own = table.find(motion_key(motion_id, kind_id));
        if (own != table.end()) return &own->second;
    }
    const auto any = table.find(motion_key(motion_id, 0));
    return any == table.end() ? nullptr : &any->second;
}

double timing_point_time(std::int32_t mask, double time, const timing_t& timing)
{
    const mask_point_t* first = nullptr;
    const mask_point_t* second = nullptr;
    for (const mask_point_t& m : mask_points) {
        if (!(mask & m.bit)) continue;
        if (!first)
            first = &m;
        else if (!second)
            second = &m;
    }
    const double p1 = point_time(first ? first->point : default_point, timing);
    if (!second) return p1 + time;
    // Kept as the data expects it: the second point scaled by the first.
    const double p2 = point_time(second->point, timing);
    return p2 == time ? p2 : p2 + (time - p2) * p1;
}

std::array<const part_list_t*, 3> motion_t::lists_for(const action_t& action) const
{
    const part_list_t* outcome = action.result_level >= 2 ? &struck : !action.answering.empty() ? &answered : &missed;
    const area_t& a = action.user.area;
    const area_t& b = action.user.area2;
    const part_list_t* place = a[0] != b[0] || a[1] != b[1] ? &moved : &stayed;
    return {&common, outcome, place};
}

void motion_t::prepare(play_context_t& context, action_t& action, timing_t& timing) const
{
    if (flags.takes_timing) {
        for (const part_list_t* list : lists_for(action))
            for (const auto& [mask, times] : *list)
                for (const auto& [time, parts] : times) {
                    if (parts.empty()) continue;
                    const double at = timing_point_time(mask, time, timing);
                    for (const part_ptr& part : parts)
                        part->prepare(context, action, at, timing);
                }
    }
    const double hit = timing_point_time(hit_mask, hit_time, timing);
    if (!(hit > timing.entry[3])) return;
    timing.entry[3] = hit;
    // A hit that belongs to an outcome the action did not have moves only the 4th point.
    const bool outcome_hit =
        action.result_level >= 2 && ((hit_flags & motion_bits::when_struck) || !action.answering.empty());
    if ((hit_flags & (motion_bits::when_struck | motion_bits::when_missed | motion_bits::when_answered)) &&
        !outcome_hit)
        return;
    timing.entry[2] = std::max(timing.entry[2], hit);
    timing.entry[8] = std::max(timing.entry[8], hit);
}

void motion_t::run(timeline_pair_t& timelines, play_context_t& context, action_t& action, const timing_t& timing,
                   bool flight_motion) const
{
    for (const part_list_t* list : lists_for(action)) {
        double current = 0.0;
        node_pair_t nodes{timelines.main.base, timelines.side.base};
        for (const auto& [mask, times] : *list)
            for (const auto& [time, parts] : times) {
                if (parts.empty()) continue;
                const double at = timing_point_time(mask, time, timing);
                if (at != current) {
                    current = at;
                    nodes = at > 0.0 ? node_pair_t{timelines.main.node_at(at), timelines.side.node_at(at)}
                                     : node_pair_t{timelines.main.base, timelines.side.base};
                }
                for (const part_ptr& part : parts)
                    part->run(nodes, context, action, current, timing, flight_motion);
            }
    }
}

} // namespace halvex::battle::act
