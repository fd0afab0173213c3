// The stop objects of a new floor: the enemies and objects that stand in its rooms and
// passages, drawn from the dropped table of the floor level, some gated by the floor's field.
#include "battle/data/game_records.h"
#include "battle/info/dropped_tables.h"
#include "battle/system/queries.h"
#include "battle/system/system.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace halvex::battle {

namespace {

constexpr std::int32_t wet_stop = 1014;
constexpr std::int32_t race_columns_key = INT_MIN;
constexpr std::uint8_t floor_wet_bit = 0x02; // of the floor weather's flags

bool is_wet_stop(std::uint32_t id)
{
    return std::int32_t(id & 0xFFFFFFu) == wet_stop;
}

struct stop_lists_t {
    std::vector<const info::unitinf_t*> enemies, objects;
    void add(std::uint32_t id)
    {
        const info::unitinf_t* info = dropped_info(id);
        if (!info) return;
        const std::int32_t kind = info->type();
        if (kind == 1)
            enemies.push_back(info);
        else if (kind >= 3 && kind <= 11)
            objects.push_back(info);
    }
};

// 1 plus the race columns of the floor that weigh something and whose race is marked; above 1
// it is eased to sqrt(factor + 2).
double race_factor(const info::floorinf_t* record)
{
    double factor = 1.0;
    const info::floorinf_t* header = info::find_floorinf(race_columns_key);
    if (record && header)
        for (int k = 0; k < 16; ++k) {
            if (!(record->weight(k) > 0.0f)) continue;
            const info::unitinf_t* race = info_table_find(std::int32_t(header->weight(k)));
            if (race && (race->flags74() & info::unitinf_t::marked_race_bit)) factor += 1.0;
        }
    return factor > 1.0 ? std::sqrt(factor + 2.0) : factor;
}

} // namespace

void floor_population_t::add_initial_stop(stop_context_t& context, count_range_t range, bool open_cells,
                                          bool rooms_only, bool listed_ids)
{
    std::int32_t count = draw_count(range, battle_.randoms.population_random);
    if (!listed_ids && count < 1) return;

    const bool suppressed = (battle_.floor_weather.flags & floor_wet_bit) || battle_.field_effects.poison_rain;
    stop_permissions_t permissions;
    if (battle_.floor_state.record)
        if (const auto field = terrain_at(*battle_.floor_state.record))
            permissions = stop_permissions_t::from_bits(field->stop_bits());
    // Passages never hold 1013, 1014 or 1015.
    if (!rooms_only) permissions.allowed[1] = permissions.allowed[2] = permissions.allowed[3] = 0;
    if (suppressed) permissions.allowed[1] = 0;

    const std::int32_t d = difficulty_value(battle_.difficulty);
    const std::int32_t level = battle_.floor_state.level;
    stop_lists_t lists;
    if (listed_ids)
        for (std::uint32_t id : info::floor_stop_ids(data::game_mode(), d, level, -1))
            if (!permissions.forbids(id)) lists.add(id);

    info::dropped_candidates_t weighted = info::floor_weighted_stops(data::game_mode(), d, level, -1);
    std::erase_if(weighted.candidates, [&](const info::dropped_candidate_t& c) { return permissions.forbids(c.id); });
    double total = 0.0;
    for (const auto& c : weighted.candidates)
        total += c.weight;
    if (!suppressed) {
        if (std::isnan(stop_factor_)) stop_factor_ = race_factor(battle_.floor_state.record);
        bool changed = false;
        double changed_total = 0.0;
        for (auto& c : weighted.candidates) {
            if (is_wet_stop(c.id) && stop_factor_ != 1.0) {
                c.weight *= stop_factor_;
                changed = true;
            }
            changed_total += c.weight;
        }
        if (changed && changed_total > total && total > 0.0)
            count = std::int32_t(std::ceil(std::sqrt(changed_total / total) * count));
    }
    // An empty list, or one without weight, draws nothing.
    for (std::int32_t i = 0; i < count; ++i) {
        const auto* picked = pick_weighted_if_any(battle_.randoms.population_random, weighted.candidates);
        if (!picked) break;
        lists.add(picked->id);
    }
    if (lists.enemies.empty() && lists.objects.empty()) return;

    std::vector<std::int32_t> cells =
        battle_.cells().collect_candidate_cells(1, false, open_cells, rooms_only, nullptr);
    for (const info::unitinf_t* info : lists.enemies) {
        unit::cell_t at{INT_MIN, INT_MIN};
        std::int32_t dir = 4;
        if (!battle_.cells().pick_candidate_cell(*info, at, dir, cells, 0.0)) continue;
        if (battle_.add_enemy_unit({.info = info, .cell = at, .dir = 4, .level_mode = 1}).unit) context.placed = true;
    }
    for (const info::unitinf_t* info : lists.objects) {
        unit::cell_t at{INT_MIN, INT_MIN};
        std::int32_t dir = 4;
        if (!battle_.cells().pick_candidate_cell(*info, at, dir, cells, 0.0)) continue;
        if (battle_.add_floor_object(info, at, 0, 0, nullptr, false).object) context.placed = true;
    }
}

bool floor_population_t::add_initial_stops()
{
    const info::floorinf_t* record = reference_floor();
    if (!record) return false;
    stop_context_t context;
    context.system = &battle_;
    const data::game_mode_t& mode = data::game_mode();
    context.mode_level = mode.maze_rank > 0 ? mode.mode_value : 0;
    add_initial_stop(context, record->room_stops(), false, true, false);
    add_initial_stop(context, record->passage_stops(), true, false, true);
    return context.placed;
}

void floor_population_t::add_initial_stop_sp(double percent, const std::map<std::int32_t, double>& weights)
{
    if (!(percent > 0.0)) return;
    std::vector<std::pair<const info::unitinf_t*, double>> kinds;
    for (const auto& [id, weight] : weights) {
        if (id == 0 || !(weight >= 1.0)) continue;
        if (const info::unitinf_t* info = info_table_find(id)) kinds.push_back({info, std::trunc(weight)});
    }
    if (kinds.empty()) return;
    std::vector<std::int32_t> cells = battle_.cells().collect_candidate_cells(1, false, false, true, nullptr);
    // The attempts never reach past twice the cells: a script's huge weight adds no more copies.
    const std::size_t cap = 2 * cells.size() + 1;
    std::vector<const info::unitinf_t*> list;
    for (const auto& [info, copies] : kinds)
        for (double n = copies; n >= 1.0 && list.size() < cap; n -= 1.0)
            list.push_back(info);
    // Covered cells first: the picker takes from the back, so the free ones go first.
    std::vector<char> covered(cells.size(), 0);
    const stratum::floor_t* f = battle_.floor_holder.floor;
    if (f && f->width > 0)
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::int32_t x = cells[i] % f->width, z = cells[i] / f->width;
            for (const auto& [uid, u] : battle_.units) {
                if (!u) continue;
                const auto r = u->area();
                if (x >= r[0] && x < r[2] && z >= r[1] && z < r[3]) {
                    covered[i] = 1;
                    break;
                }
            }
        }
    std::vector<std::int32_t> ordered;
    ordered.reserve(cells.size());
    for (int pass = 1; pass >= 0; --pass)
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (covered[i] == pass) ordered.push_back(cells[i]);
    cells = std::move(ordered);

    const std::int32_t n = std::int32_t(cells.size());
    std::int32_t target = std::min(n, std::int32_t(double(n) * percent / 100.0));
    const std::int32_t attempts = 2 * target;
    for (std::int32_t j = 0; j < attempts && target > 0 && !cells.empty(); ++j) {
        const info::unitinf_t* info = list[std::size_t(j) % list.size()];
        unit::cell_t at{INT_MIN, INT_MIN};
        std::int32_t dir = 4;
        if (!battle_.cells().pick_candidate_cell(*info, at, dir, cells, 0.0)) continue;
        if (!battle_.add_floor_object(info, at, 0, 0, nullptr, false).object) continue;
        if (f) remove_last_cell(cells, at.x + at.z * f->width);
        --target;
    }
}

} // namespace halvex::battle
