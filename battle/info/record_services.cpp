#include "battle/info/record_services.h"

#include "base/format.h"
#include "base/random.h"
#include "battle/data/bt_text.h"
#include "battle/data/game_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

void lock_enter(CRITICAL_SECTION* section)
{
    EnterCriticalSection(section);
}

void lock_leave(CRITICAL_SECTION* section)
{
    LeaveCriticalSection(section);
}

void lock_delete(CRITICAL_SECTION* section)
{
    DeleteCriticalSection(section);
}

bool xorshift32_chance_b(xorshift32_t (&pair)[2], double p, int which)
{
    return chance32(pair[which == 0 ? 0 : 1], p);
}

namespace halvex::info {
namespace {

constexpr std::uint8_t spoofer_bit = 0x08; // unit info byte 74

bool is_spoofer(std::int32_t unit_id)
{
    const unitinf_t* u = info_table_find(unit_id);
    return u && (u->flags74() & spoofer_bit);
}

dropped_table_id mode_table_id()
{
    const auto& mode = data::game_mode();
    if (mode.mode == 1 && mode.maze_rank == 1) return dropped_table_id::kaeraz1;
    if (mode.mode == 1 && (mode.maze_rank == 2 || mode.maze_rank == 3)) return dropped_table_id::kaeraz2;
    if (mode.mode == 3 && mode.maze_rank >= 1 && mode.maze_rank <= 3) return dropped_table_id::kodoku1;
    return dropped_table_id::nml_dungeon;
}

dropped_table_id difficulty_table_id(std::int32_t d)
{
    if (d == 0) return dropped_table_id::normal;
    if (d == 1 || d == -1) return dropped_table_id::easy;
    return d < -1 ? dropped_table_id::veryeasy : dropped_table_id::nightmare;
}

dropped_filter stop_filter(std::int32_t sign)
{
    return sign < 0 ? dropped_filter::category41 : sign == 0 ? dropped_filter::category38 : dropped_filter::category42;
}

} // namespace

hvdl_string_t game_mode_name(std::int32_t mode)
{
    static const char* const names[] = {"Normal", "Kaerazu", "_rouge", "Kodoku"};
    if (mode >= 0 && mode <= 3) return names[mode];
    return hvdl_string_t(halvex::format("%d", mode));
}

fld_t<droppedinf_t>& mode_dropped()
{
    return dropped_table(mode_table_id());
}
const droppedinf_t* mode_dropped_table()
{
    return mode_dropped().begin();
}
const droppedinf_t* mode_dropped_end()
{
    return mode_dropped().end();
}
std::size_t mode_dropped_count()
{
    return mode_dropped().size();
}
const droppedinf_t* find_mode_dropped(std::uint32_t id)
{
    return mode_dropped().find(static_cast<std::int32_t>(id));
}

fld_t<droppedinf_t>& difficulty_dropped(std::int32_t d)
{
    return dropped_table(difficulty_table_id(d));
}
const droppedinf_t* difficulty_dropped_table(std::int32_t d)
{
    return difficulty_dropped(d).begin();
}
const droppedinf_t* difficulty_dropped_end(std::int32_t d)
{
    return difficulty_dropped(d).end();
}
std::size_t difficulty_dropped_count(std::int32_t d)
{
    return difficulty_dropped(d).size();
}
const droppedinf_t* find_difficulty_dropped(std::int32_t d, std::uint32_t id)
{
    return difficulty_dropped(d).find(static_cast<std::int32_t>(id));
}

const floorinf_t* find_floorinf_any(std::int32_t id)
{
    if (std::uint32_t(id) >> 24 != 0x25) return find_floorinf(id);
    auto& table = floor_table();
    const auto it = std::find_if(table.begin(), table.end(), [&](const floorinf_t& f) { return f.second_key() == id; });
    return it != table.end() ? it : nullptr;
}

const difficultyinf_t* find_difficultyinf(std::int32_t d)
{
    static const difficultyinf_t built_in = [] {
        difficultyinf_t r{};
        for (int i = 0; i < 4; ++i)
            r.set_factor(i, 1.0f);
        return r;
    }();
    auto& table = difficulty_table();
    if (table.empty()) return &built_in;
    if (d < 0) {
        const difficultyinf_t* it = table.lower_bound(d);
        return it != table.end() ? it : table.begin();
    }
    if (d == 0) {
        const difficultyinf_t* it = table.find(0);
        return it ? it : &built_in;
    }
    const difficultyinf_t* after =
        std::partition_point(table.begin(), table.end(), [&](const difficultyinf_t& r) { return r.key() <= d; });
    return after != table.begin() ? after - 1 : table.end() - 1;
}

std::vector<master_skill_entry_t> masterinf_records_for_level(std::int32_t master_id, std::int32_t level,
                                                              std::int32_t rank)
{
    std::vector<master_skill_entry_t> out;
    const masterinf_t* m = master_id ? masterinf_find(master_id) : nullptr;
    if (!m) return out;
    for (int i = 0; i < masterinf_t::entries; ++i) {
        const std::int32_t skill = m->skill_id(i);
        const std::int32_t from = m->lowest_level(i), to = m->level_bound(i);
        if (skill == 0) continue;
        if ((from <= level && level < to) || rank >= (from == 32767 ? to : 32767))
            out.push_back({m->entry(i), 0, true});
    }
    return out;
}

deviltry_skill_list_t deviltry_skills_up_to(std::int32_t level)
{
    deviltry_skill_list_t result;
    std::vector<deviltry_skill_list_t::element_t> extras;
    std::map<std::int16_t, std::int32_t> highest;
    std::vector<std::int32_t> positions;
    std::int32_t r = 0;
    for (deviltryinf_t& row : deviltry_table()) {
        if (row.level() > level) continue;
        const skillinf_t* skill = find_skillinf_by_key(row.skill_id());
        if (!skill) continue;
        const deviltry_skill_list_t::element_t element{row.slot(), 0, true};
        if (skill->flags80() & 0x20) {
            extras.push_back(element);
            continue;
        }
        result.skills.push_back(element);
        positions.push_back(skill->file_position());
        result.largest_group = std::max<std::int32_t>(result.largest_group, skill->group());
        r = std::max<std::int32_t>(row.running_value(), r + 1);
        auto& top = highest[skill->group()];
        top = std::max(top, r);
    }
    std::pair<std::int32_t, std::int32_t> previous = {0, 0};
    for (const auto& [group, value] : highest) {
        const double span = double(value) - previous.second;
        // Equal running values give no slope: the step is unbounded.
        const float step = span != 0.0 ? static_cast<float>((double(group) - previous.first) / span)
                                       : std::numeric_limits<float>::infinity();
        result.steps[group] = std::nextafter(step, std::numeric_limits<float>::infinity());
        previous = {group, value};
    }
    // File order of the skills; the extras follow.
    std::vector<std::size_t> order(result.skills.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return positions[a] < positions[b]; });
    std::vector<deviltry_skill_list_t::element_t> sorted;
    sorted.reserve(order.size() + extras.size());
    for (std::size_t i : order)
        sorted.push_back(result.skills[i]);
    sorted.insert(sorted.end(), extras.begin(), extras.end());
    result.skills = std::move(sorted);
    return result;
}

const captureinf_t* capture_info_for(std::int32_t unit_id)
{
    const captureinf_t* c = find_captureinf(unit_id);
    if (!c || !is_spoofer(unit_id) || !(unit_id % 10 == 3 || unit_id == 0)) return c;
    const std::int32_t s = c->sibling();
    const std::int32_t sibling = s == 0 ? 0 : (s / 10) * 10 + 3;
    if (!is_spoofer(sibling)) return c;
    static std::map<std::int32_t, captureinf_t> copies;
    captureinf_t& copy = copies[sibling];
    copy = *c;
    copy.set_ids(unit_id, sibling);
    return &copy;
}

const char* id_hex_text(std::uint32_t id)
{
    static CRITICAL_SECTION section;
    static char buffers[8][64];
    static unsigned next = 0;
    lock_guard guard(&section);
    char* out = buffers[next++ % 8];
    const std::string text = halvex::format("0x%08x", id);
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

hvdl_string_t id_display_name(std::uint32_t id)
{
    const std::uint32_t category = id >> 24;
    const bool by_low_bits = category == 38 || category == 41 || category == 42;
    hvdl_string_t name = battle::bt_text_get(1, static_cast<int>(by_low_bits ? id & 0xFFFFFFu : id));
    return name.empty() ? hvdl_string_t(id_hex_text(id)) : name;
}

hvdl_string_t equip_state_name(std::int32_t state)
{
    int entry = -1, part = 0;
    if (state == -1) return "seal";
    if (state == 0) return "none";
    if (state == 2) return "weapon_not_use";
    if (state == 22) return "protect_not_use";
    if (state == 1 || (state >= 3 && state <= 9)) entry = 345 + state, part = 5;
    if (state == 19) entry = 347, part = 5;
    if (state == 21 || (state >= 23 && state <= 29)) entry = 345 + state - 20, part = 10;
    if (state == 39) entry = 347, part = 10;
    if (state == 41) entry = 358, part = 0;
    hvdl_string_t text = entry < 0 ? hvdl_string_t() : battle::bt_text_get_sub(0, entry, part);
    return text.empty() ? hvdl_string_t(id_hex_text(std::uint32_t(state))) : text;
}

std::vector<std::uint32_t> floor_trap_ids(std::int32_t d, std::int32_t x)
{
    std::vector<std::uint32_t> ids;
    ids.reserve(5);
    collect_fixed_dropped(dropped_filter::trap, x, d, ids);
    return ids;
}

std::vector<std::uint32_t> floor_stop_ids(std::int32_t d, std::int32_t x, std::int32_t sign)
{
    std::vector<std::uint32_t> ids;
    ids.reserve(5);
    collect_fixed_dropped(stop_filter(sign), x, d, ids);
    return ids;
}

std::vector<std::uint32_t> floor_item_ids(std::int32_t d, std::int32_t x)
{
    std::vector<std::uint32_t> ids;
    ids.reserve(5);
    collect_fixed_dropped(dropped_filter::item, x, d, ids);
    return ids;
}

dropped_candidates_t floor_weighted_stops(std::int32_t d, std::int32_t x, std::int32_t sign)
{
    return collect_dropped(stop_filter(sign), x, d);
}

bool effect_is_hostile(const std::uint8_t* record)
{
    const auto i32 = [&](std::size_t at) {
        std::int32_t v;
        std::memcpy(&v, record + at, sizeof v);
        return v;
    };
    switch (i32(28)) {
    case 2:
    case 9:
    case 11:
    case 18:
    case 34: return true;
    case 4: {
        const conditioninf_t* c = find_conditioninf(i32(32));
        return c && (c->flags51() & conditioninf_t::turns_target_bit);
    }
    case 8: return i32(32) < 0 || i32(36) < 0 || i32(40) < 0;
    default: return false;
    }
}

bool target_filter_accepts(std::uint8_t f, std::uint8_t t0, std::uint8_t t1)
{
    if (!(f & 0x7E)) return true;
    bool any = false;
    if (f & 0x02) any |= (t0 & 1) != 0;
    if (f & 0x04) any |= (t0 & 2) != 0;
    if (f & 0x08) any |= (t1 & 1) != 0;
    if (f & 0x10) any |= (t1 & 2) != 0;
    if (f & 0x20) any |= (t1 & 4) != 0 || (t0 & 0x0C) != 0;
    return (f & 1) ? any : !any;
}

int flag_class(const std::uint8_t* flag_bytes)
{
    const std::uint8_t b = flag_bytes[1];
    if (b & 2) return 2;
    return b ? 1 : 0;
}

int item_place_class(const unitinf_t& info)
{
    const std::int32_t type = info.type();
    const std::uint8_t flags = info.weapon_kind_bits();
    const std::uint32_t kind = std::uint32_t(info.generic_id());
    if (type == 6) return 6;
    if (type == 7)
        for (int bit = 0; bit < 5; ++bit)
            if (flags >> bit & 1) return 1 + bit;
    if (type == 8) return 7;
    if (type == 9) return 8;
    if (kind >= 0x21000020u && kind <= 0x21000024u) return int(kind - 0x21000020u) + 1;
    if (kind == 0x21000030u) return 7;
    if (kind == 0x21000040u || kind == 0x21000080u || kind == 0x21000081u) return 8;
    if (kind == 0x21000050u) return 6;
    if (kind >= 0x21000060u && kind <= 0x21000063u) return int(kind - 0x21000060u) + 9;
    return 13;
}

} // namespace halvex::info
