#include "battle/logic/effects/trap_laying.h"

#include "battle/act/log_makers.h"
#include "battle/act/makers.h"
#include "battle/btConfig/bt_config.h"
#include "battle/floor/floor.h"
#include "battle/info/bt_param.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/core/distances.h"
#include "battle/logic/core/fighter.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/effects/count_providers.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc.h"

#include <climits>
#include <cmath>
#include <functional>
#include <memory>

namespace halvex::battle::logic {

namespace {

constexpr int first_trap_kind_entry = 198;
constexpr std::int32_t sub_effect_id_bit = 0x800000;

bool walkable(const stratum::floor_t& floor, std::int32_t x, std::int32_t z)
{
    if (x < 0 || z < 0 || x >= floor.width || z >= floor.height) return false;
    const ROGUE::TileInfo t = floor.tile_at({x, z});
    return t.carved && t.kind != ROGUE::tile_rock;
}

bool holds_floor_object(system_t& system, std::int32_t x, std::int32_t z)
{
    return !system.lowers.objects_at(lower_index_t::cell_number(x, z)).empty();
}

// A line of battle text `id` naming the user, at timing point 5.
void add_user_line(act::action_t& order, std::int32_t id, const unit::unit_t& user)
{
    log_line_t line(bt_text_plain(id));
    unit_log_name(line, user);
    act::text_t text = line.to_string();
    if (!text.empty()) act::add_show_log_5(order, text);
}

const unit::ltrap_t* as_trap(const lower_entry_t& entry)
{
    return dynamic_cast<const unit::ltrap_t*>(entry.object.get());
}

// The id of the effect's btParam record: its own id without the sub-effect mark.
hvdl_node_t param_record_of(const info::skillinf_t& effect)
{
    return info::bt_param_record(effect.id() & ~sub_effect_id_bit);
}

unit::cell_t cell_at(std::uint32_t index, std::int32_t width)
{
    return {std::int32_t(index % std::uint32_t(width)), std::int32_t(index / std::uint32_t(width))};
}

} // namespace

std::int64_t round_count(double value)
{
    if (!(value > 0.0)) return 0;
    if (value >= double(INT_MAX)) return INT_MAX;
    return std::int64_t(std::nearbyint(value)); // the default mode sends halves to even
}

trap_kinds_t ring_trap_kinds()
{
    trap_kinds_t kinds;
    for (int id = first_trap_kind_entry;; id += 2) {
        const std::int32_t kind = bt_config_get_int(id, 0);
        if (kind == 0) break;
        if (const info::unitinf_t* record = info_table_find(kind))
            kinds.push_back({bt_config_get_real(id + 1, 0.0), record});
    }
    return kinds;
}

ring_cells_t ring_cells(system_t& system, const area_t& area, const std::array<std::int8_t, 4>& counts)
{
    ring_cells_t rings;
    const stratum::floor_t* floor = system.floor_holder.floor;
    if (!floor || !floor->map) return rings;
    const auto [x0, y0, x1, y1] = area;
    for (std::int32_t y = y0 - 4; y < y1 + 4; ++y)
        for (std::int32_t x = x0 - 4; x < x1 + 4; ++x) {
            if (x >= x0 && x < x1 && y >= y0 && y < y1) continue;
            for (std::int32_t i = 0; i < 4; ++i) {
                if (counts[std::size_t(i)] <= 0) continue;
                if (x < x0 - 1 - i || x >= x1 + 1 + i || y < y0 - 1 - i || y >= y1 + 1 + i) continue;
                if (walkable(*floor, x, y) && !holds_floor_object(system, x, y))
                    rings[std::size_t(i)].push_back({x, y});
                break;
            }
        }
    return rings;
}

bool add_trap_t::before_compute(const targets_t&)
{
    unit::unit_t* self = user ? user->unit.get() : nullptr;
    ai_t* ai = self ? ai_of(*self) : nullptr;
    if (!ai || !system || !effect || !act) return true;
    // A copy: two uses from the same stored state lay the same pattern.
    xorshift64_t g = ai->random_c;
    const std::uint32_t packed = std::uint32_t(effect->param(1));
    std::array<std::int8_t, 4> counts{};
    for (std::size_t i = 0; i < 4; ++i)
        counts[i] = std::int8_t(packed >> (8 * i));
    ring_cells_t rings = ring_cells(*system, self->area(), counts);
    for (std::size_t i = 0; i < 4; ++i) {
        std::vector<unit::cell_t>& ring = rings[i];
        const double keep = effect->fparam(int(i));
        if (keep < 1.0) std::erase_if(ring, [&](const unit::cell_t&) { return !chance64(g, keep); });
        const std::size_t n = std::size_t(std::max<std::int8_t>(0, counts[i]));
        if (ring.size() > n) {
            shuffle_from_second(ring.begin(), ring.end(), g);
            ring.resize(n);
        }
    }
    const trap_kinds_t kinds = ring_trap_kinds();
    if (kinds.empty()) return true;
    const double total = sum_weights(kinds);
    auto token = std::make_shared<std::int32_t>(0);
    for (const auto& ring : rings)
        for (const unit::cell_t cell : ring)
            system->add_floor_object(pick_weighted(g, kinds, total)->value, cell, 0, 0, token, false);
    act::add_discard_object_4(*act, std::move(token));
    if (const std::int32_t line = effect->param(0) >> 16) add_user_line(*act, line, *self);
    return true;
}

add_trap_b_t::room_cells_t add_trap_b_t::room_cells(xorshift64_t& g) const
{
    room_cells_t out;
    const stratum::floor_t* floor = system ? system->floor_holder.floor : nullptr;
    if (!floor || !floor->map) return out;
    const std::shared_ptr<unit::unit_t> player = system->get_player_unit();
    const unit::rect_t player_area = player ? player->area() : unit::rect_t{INT_MIN, INT_MIN, INT_MIN, INT_MIN};
    for (const stratum::grid_rect_t& room : floor->rooms)
        for (std::int32_t y = room.z0; y < room.z1; ++y)
            for (std::int32_t x = room.x0; x < room.x1; ++x) {
                if (!walkable(*floor, x, y)) continue;
                ++out.walkable;
                if ((x == player_area[0] && y == player_area[1]) || holds_floor_object(*system, x, y)) continue;
                out.cells.push_back(std::uint32_t(y * floor->width + x));
            }
    shuffle_from_second(out.cells.begin(), out.cells.end(), g);
    return out;
}

bool add_trap_fr_t::before_compute(const targets_t&)
{
    unit::unit_t* self = user ? user->unit.get() : nullptr;
    if (!self || !dynamic_cast<unit::npc_unit_t*>(self) || !system || !effect || !act) return true;
    const info::unitinf_t* kind = info_table_find(effect->param(0));
    if (!kind) return true;
    xorshift64_t g = system->randoms.population_random;
    system->randoms.population_random.discard(1);
    room_cells_t free = room_cells(g);
    const stratum::floor_t* floor = system->floor_holder.floor;
    const bool all_shown = floor && (floor->environment_flags & 1u);
    const float shares[2] = {all_shown ? 0.0f : effect->fparam(1), effect->fparam(0)};
    auto token = std::make_shared<std::int32_t>(0);
    for (std::int32_t reveal = 0; reveal < 2; ++reveal) {
        const std::int64_t n = round_count(float(free.walkable) * shares[reveal]);
        for (std::int64_t k = 0; k < n && !free.cells.empty(); ++k) {
            const unit::cell_t cell = cell_at(free.cells.back(), floor->width);
            free.cells.pop_back();
            system->add_floor_object(kind, cell, 0, reveal, token, true);
        }
    }
    act::add_discard_object_4(*act, std::move(token));
    if (const std::int32_t line = effect->param(1)) add_user_line(*act, line, *self);
    return true;
}

bool add_trap_ex_t::before_compute(const targets_t&)
{
    unit::unit_t* self = user ? user->unit.get() : nullptr;
    if (!self || (ally_byte(*self) & 0x01) || !system || !effect || !act) return false;
    ai_t* ai = ai_of(*self);
    if (!ai) return false;
    const std::uint32_t n = ai->value_g++;
    const hvdl_node_t record = param_record_of(*effect);
    trap_kinds_t kinds;
    for (const info::dropped_candidate_t& c : info::bt_param_deliverables(record, n).candidates)
        if (const info::unitinf_t* kind = info_table_find(std::int32_t(c.id))) kinds.push_back({c.weight, kind});
    if (kinds.empty()) return false;
    const double total = sum_weights(kinds);
    xorshift64_t g = system->randoms.population_random;
    system->randoms.population_random.discard(1);
    const double ratio = info::bt_param_real(record, "area-ratio", 0.25);
    room_cells_t free = room_cells(g);
    const double wanted = std::nearbyint(double(free.cells.size()) * ratio);
    if (wanted <= double(free.cells.size())) free.cells.resize(std::size_t(round_count(wanted)));
    if (free.cells.empty()) return false;
    const std::int32_t width = system->floor_holder.floor->width;
    auto token = std::make_shared<std::int32_t>(0);
    while (!free.cells.empty()) {
        const info::unitinf_t* kind = pick_weighted(g, kinds, total)->value;
        const unit::cell_t cell = cell_at(free.cells.back(), width);
        free.cells.pop_back();
        system->add_floor_object(kind, cell, 0, 0, token, true);
    }
    act::add_discard_object_4(*act, std::move(token));
    return true;
}

std::int32_t evaluate_add_trap(unit::unit_t& self, unit::unit_t&, const info::skillinf_t& effect, std::int32_t)
{
    auto* system = battle_of(self);
    bool any = false, all_hidden = true;
    if (system)
        for (const lower_entry_t& entry : system->lowers.entries) {
            const unit::ltrap_t* trap = as_trap(entry);
            if (!trap || !trap->current_race ||
                !(trap->current_race->trap_flags() & info::unitinf_t::tested_by_rings_bit))
                continue;
            any = true;
            all_hidden = all_hidden && trap->ext;
        }
    const bool asks_hidden = (effect.param(0) & 0xFFFF) != 0;
    if (any && all_hidden) return asks_hidden ? 2 : 0;
    return asks_hidden ? 0 : 2;
}

std::int32_t evaluate_add_trap_fr(unit::unit_t&, unit::unit_t&, const info::skillinf_t&, std::int32_t)
{
    return 0;
}

std::int32_t evaluate_usage_rate(unit::unit_t& self, unit::unit_t&, const info::skillinf_t& effect,
                                 std::int32_t group_result)
{
    constexpr std::int32_t use = 0, hold_back = 1;
    if (group_result != 0) return group_result == 1 ? use : hold_back;
    const hvdl_node_t table = param_record_of(effect)["usage-rate"];
    if (!table.is_object()) return use;
    ai_t* ai = ai_of(self);
    if (!ai) return use;
    // Every chance below compares against the same draw.
    const xorshift64_t snapshot = ai->random_c;
    ai->random_c();
    const auto chance = [&](double p) {
        xorshift64_t g = snapshot;
        return chance64(g, p);
    };
    const auto at = [&](const char* key, double def, const std::function<unsigned()>& count) {
        return info::bt_param_real_at(table, key, def, count);
    };

    const double life = info::bt_param_real(table, "life", 0.0);
    if (life > 0.0 && self.hp_clamped() / std::max(1.0, self.max_hp()) >= life) return hold_back;

    auto* system = battle_of(self);
    const double f = at("distance", 1.0, distance_count_t{system, self});
    const friendly_unit_count_t friends{system, self};
    const trap_count_t traps{system};
    const ignited_trap_count_t shown_traps{system};
    if (const double v = at("friendly-unit", 0.0, friends); v > 0.0 && chance(v * f)) return use;
    if (const double v = at("trap", 0.0, traps); v > 0.0 && !chance(v * f)) return use;
    if (const double v = at("ignited-trap", 0.0, shown_traps); v > 0.0 && chance(v * f)) return use;
    return hold_back;
}

} // namespace halvex::battle::logic
