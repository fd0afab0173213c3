#include "battle/info/record_lookups.h"

#include "battle/info/tables.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace halvex::info {
namespace {

bool is_spoofer(std::int32_t unit_id)
{
    const unitinf_t* u = info_table_find(unit_id);
    return u && (u->flags74() & unitinf_t::spoofer_bit);
}

} // namespace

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
        if (skill->flag2(skillinf_t::extra_skill_bit)) {
            extras.push_back(element);
            continue;
        }
        result.skills.push_back(element);
        positions.push_back(skill->row());
        // The deviltry list groups its skills by the gauge-cost field, read signed.
        const std::int16_t group = static_cast<std::int16_t>(skill->gauge_cost());
        result.largest_group = std::max<std::int32_t>(result.largest_group, group);
        r = std::max<std::int32_t>(row.running_value(), r + 1);
        auto& top = highest[group];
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

} // namespace halvex::info
