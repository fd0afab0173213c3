#include "battle/logic/summons/summons.h"

#include "battle/act/action.h"
#include "battle/act/hiding.h"
#include "battle/act/log_makers.h"
#include "battle/act/makers.h"
#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/levels.h"
#include "battle/data/youkon.h"
#include "battle/info/bt_param.h"
#include "battle/info/dropped.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/conditions/conditions.h"
#include "battle/logic/core/running_turn.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/logic/movement/visibility.h"
#include "battle/logic/summons/valet_calls.h"
#include "battle/system/cell_search.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/player.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>
#include <map>
#include <set>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t summoned_text = 114, refused_text = 292;
constexpr std::uint32_t summoned_flag = 0x100, boss_flag = 0x200;
// The reaction id the playback shows for a call made by the use's flag.
constexpr std::int32_t called_reaction = 13;
constexpr std::int32_t no_limit = 2147483647;

bool exempt(const unit::unit_t& u)
{
    return current_info(u).inert();
}

place_args_t place_args(system_t& system, const info::unitinf_t& info)
{
    place_args_t args;
    args.system = &system;
    args.kind_id = info.key();
    args.size = unit::race_view_t::footprint(&info);
    return args;
}

constexpr std::int32_t step_x[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr std::int32_t step_y[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

float centre_x(const unit::rect_t& a)
{
    return float(a[0] + a[2]) * 0.5f;
}
float centre_y(const unit::rect_t& a)
{
    return float(a[1] + a[3]) * 0.5f;
}

// The ring cells at `distance` and one further around each anchor, facing it, that the
// first candidate can stand on.
std::vector<placed_cell_t> anchor_ring_cells(system_t& system, const unit_list_t& anchors, std::int32_t distance,
                                             const info::unitinf_t& first)
{
    std::vector<placed_cell_t> cells;
    for (const auto& anchor : anchors)
        for (std::int32_t i = 0; i < 8; ++i)
            for (const std::int32_t d : {distance, distance + 1})
                cells.push_back({anchor->area()[0] + step_x[i] * d, anchor->area()[1] + step_y[i] * d, (i + 4) % 8});
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    const place_args_t args = place_args(system, first);
    std::erase_if(cells, [&](const placed_cell_t& c) { return !can_place_rect({c.x, c.y}, args); });
    return cells;
}

// Every cell of the user's area, facing the first anchor it has a direction to.
std::vector<placed_cell_t> fallback_cells(const unit::unit_t& user, const unit_list_t& anchors)
{
    const unit::rect_t area = user.area();
    std::int32_t dir = 4;
    for (const auto& anchor : anchors) {
        const unit::rect_t to = anchor->area();
        const std::int32_t d = direction_from_vector(centre_x(to) - centre_x(area), centre_y(to) - centre_y(area));
        if (d >= 0) {
            dir = d;
            break;
        }
    }
    std::vector<placed_cell_t> cells;
    for (std::int32_t y = area[1]; y < area[3]; ++y)
        for (std::int32_t x = area[0]; x < area[2]; ++x)
            cells.push_back({x, y, dir});
    return cells;
}

// Up to `wanted` kinds, with at most wanted × 2 + 10 tries.
template <class Draw> std::vector<const info::unitinf_t*> draw_kinds(std::int32_t wanted, Draw&& draw)
{
    std::vector<const info::unitinf_t*> found;
    for (std::int32_t tries = 0; tries < wanted * 2 + 10 && std::int32_t(found.size()) < wanted; ++tries)
        if (const info::unitinf_t* info = draw(tries)) found.push_back(info);
    return found;
}

// A summons refused while valets are barred: text 292 naming the kind.
void refuse_summons(act::action_t& action, std::int32_t kind)
{
    log_line_t line(bt_text_plain(refused_text));
    act::text_t text = line.add_race_name(kind).to_string();
    act::add_show_log_5(action, text);
}

void mark_use_area(act::action_t& action, const unit::unit_t& u)
{
    const unit::rect_t at = u.area();
    action.use_area = {at[0], at[1], at[2], at[3]};
}

constexpr std::int32_t summon_calling_passive = 134;

bool dp_bound_unit(const unit::unit_t& u)
{
    return u.current_race && u.current_race->valet_info_flag();
}

const info::unitinf_t* pick_kind(xorshift64_t& g, const info::dropped_candidates_t& list)
{
    const info::dropped_candidate_t* picked = pick_weighted(g, list.candidates, list.total);
    return picked ? info_table_find(std::int32_t(picked->id)) : nullptr;
}

// 0 (chosen) when `p` beats one draw of the unit's chance stream; certain chances draw nothing.
std::int32_t roll_verdict(unit::unit_t& self, double p)
{
    if (p >= 1.0) return 0;
    if (!(p > 0.0)) return 2;
    ai_t* ai = ai_of(self);
    return ai && p > ai->random_d.canonical() ? 0 : 2;
}

} // namespace

unit_list_t spawn_near_area(system_t& system, std::int32_t count, const unit::rect_t& area, std::int32_t dir,
                            double mutant_chance)
{
    // The wandering spawn places near a cell, faces it, and falls back to the floor's cells.
    return system.population().spawn_wandering_enemies({area[0], area[1]}, dir, count, true, mutant_chance);
}

bool present_new_units(act::action_t& action, const unit_list_t& units, bool keep_ai_flags, std::int32_t style,
                       bool flag, std::shared_ptr<void> extra)
{
    if (units.empty()) return false;
    unit::world_t* world = units.front() ? units.front()->world : nullptr;
    const std::shared_ptr<unit::player_unit_t> player = world ? world->player_character() : nullptr;
    auto* pc = player ? dynamic_cast<pc_t*>(player->logic()) : nullptr;
    if (pc && pc->cockpit) {
        scoped_t scoped;
        scoped.marker_state = pc;
        for (const auto& u : units)
            if (u) update_visibility_one(scoped, *player, *pc->cockpit, *u, 0);
        emit_hide_suborders(action, std::move(scoped), true, 0, false);
    }
    for (const auto& u : units) {
        if (!u) continue;
        if (ai_t* ai = ai_of(*u)) {
            if (!keep_ai_flags) ai->acted = ai->stalled = ai->stalled_keep = ai->held = true;
            ai->placed = true;
        }
        const std::shared_ptr<unit::unit_t> partner = hug_partner(*u);
        const bool held = partner && u->hugged_in_link();
        const double hp = u->hp() < 1.0 ? 0.0 : std::min(u->hp(), u->max_hp());
        act::emit_add_actor(action, u,
                            {.unit_id = std::int32_t(u->id),
                             .hp = hp,
                             .hp_max = u->max_hp(),
                             .ids = u->passive_32_ids_sorted(),
                             .marks = u->passive_95_list(),
                             .style = held ? 4 : style,
                             .flag = flag,
                             .handle = extra,
                             .partner = partner ? act::unit_id_t(partner->id) : 0});
        note_added_unit(u);
    }
    return true;
}

std::vector<placed_cell_t> shuffled_cells_for(std::vector<placed_cell_t> cells, std::size_t needed,
                                              std::uint32_t& stream)
{
    xorshift32_t g{stream};
    shuffle_from_second(cells.begin(), cells.end(), g);
    // Copies of the whole list, never of a part that may be empty: the loop always grows.
    const std::vector<placed_cell_t> source = cells;
    while (!source.empty() && cells.size() < needed) {
        std::vector<placed_cell_t> copy = source;
        shuffle_from_second(copy.begin(), copy.end(), g);
        cells.insert(cells.end(), copy.begin(), copy.end());
    }
    stream = g.state;
    return cells;
}

bool base_call_t::may_summon(const act::subject_t& subject, const fighter_t& target) const
{
    return system && act && user && user->unit && subject.hit_state >= 2 && target.unit && target.unit->has_hp() &&
           !exempt(*target.unit);
}

void base_call_t::finish(const unit_list_t& units, bool keep_ai_flags, std::int32_t style)
{
    log_line_t line(bt_text_plain(summoned_text));
    const act::text_t text = line.to_string();
    if (present_new_units(*act, units, keep_ai_flags, style, false, nullptr) && !text.empty())
        act::add_show_log_4_copy(*act, text);
}

bool call_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (!may_summon(subject, target)) return false;
    const unit_list_t made =
        spawn_near_area(*system, effect->param(0), target.unit->area(), target.unit->dir, double(effect->fparam(0)));
    finish(made, effect->param(1) != 0, 1);
    if (act->flag_a) subject.ids.push_back(called_reaction);
    return true;
}

std::int32_t e_summon_t::summon_level(std::int32_t base, std::int32_t floor_level, float factor)
{
    const std::int64_t l = base < 1 ? std::int64_t(base) + floor_level : base;
    const float v = std::nearbyint(float(l) * factor);
    // NaN (an unset factor) lands on the lowest level.
    if (!(v >= 1.0f)) return 1;
    return v > 99.0f ? 99 : std::int32_t(v);
}

std::vector<const info::unitinf_t*> e_summon_t::candidates()
{
    const std::int32_t kind = effect->param(0), wanted = effect->param(2);
    ai_t* ai = ai_of(*user->unit);
    // A summoner without an AI record (the player, a trap) draws from a fixed generator.
    xorshift64_t fixed;
    const auto stream_copy = [&] {
        if (!ai) return fixed;
        const xorshift64_t copy = ai->random_c;
        ai->random_c();
        return copy;
    };
    if (kind > 0) {
        const info::unitinf_t* info = info_table_find(kind);
        return info ? std::vector<const info::unitinf_t*>(std::size_t(std::max(wanted, 0)), info)
                    : std::vector<const info::unitinf_t*>{};
    }
    const hvdl_node_t record = info::bt_param_record(effect->id() & ~row_bits::effect_row_bit);
    if (kind == -1) {
        const info::dropped_candidates_t list = info::bt_param_deliverables(record, ai ? ai->summon_count : 0);
        if (list.candidates.empty()) return {};
        xorshift64_t g = stream_copy();
        return draw_kinds(wanted, [&](std::int32_t) { return pick_kind(g, list); });
    }
    if (kind == -2) {
        const hvdl_node_t lists = record["deliverable"];
        const std::size_t n = lists.is_array() ? lists.size() : 0;
        if (n == 0) return {};
        xorshift64_t g = stream_copy();
        return draw_kinds(wanted, [&](std::int32_t i) {
            return pick_kind(g, info::bt_param_deliverables(record, std::min(std::size_t(i), n - 1)));
        });
    }
    return draw_kinds(wanted, [&](std::int32_t) { return system->population().draw_race().info; });
}

bool e_summon_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (!may_summon(subject, target)) return false;
    const std::vector<const info::unitinf_t*> list = candidates();
    if (ai_t* ai = ai_of(*user->unit)) ++ai->summon_count;
    if (list.empty()) return false;

    unit_list_t anchors;
    if (auto player = system->get_player_unit()) anchors.push_back(player);
    for (auto& valet : system->party().party_members(false))
        anchors.push_back(valet);
    std::vector<placed_cell_t> cells = anchor_ring_cells(*system, anchors, effect->param(4), *list.front());
    if (cells.empty()) cells = fallback_cells(*user->unit, anchors);
    if (cells.empty()) return false;
    cells = shuffled_cells_for(std::move(cells), list.size(), stream_state(placement_stream));

    const std::int32_t level = summon_level(effect->param(1), system->floor_state.level, effect->fparam(0));
    unit_list_t made;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const placed_cell_t& at = cells[i];
        const search_result_t found =
            best_neighbour_cell({at.x, at.y}, at.dir, place_args(*system, *list[i]), 0, std::nullopt);
        if (!found.found) continue;
        if (auto u = system
                         ->add_enemy_unit({.info = list[i],
                                           .cell = found.cell,
                                           .dir = at.dir,
                                           .level_mode = 1,
                                           .level = level,
                                           .no_actor = true})
                         .unit)
            made.push_back(u);
    }
    finish(made, false, 1);
    return true;
}

std::vector<placed_cell_t> front_ring(const unit::rect_t& area, std::int32_t dir)
{
    constexpr float turn = 6.2831855f;
    const float cx = centre_x(area), cy = centre_y(area);
    const bool faced = dir >= 0 && dir < 8;
    const float facing = float(dir) * turn * 0.125f;
    struct keyed_t {
        float key;
        placed_cell_t cell;
    };
    std::vector<keyed_t> ring;
    for (std::int32_t y = area[1] - 1; y <= area[3]; ++y)
        for (std::int32_t x = area[0] - 1; x <= area[2]; ++x) {
            if (x >= area[0] && x < area[2] && y >= area[1] && y < area[3]) continue;
            // Clockwise from north, as the directions run.
            const float angle = std::atan2(float(y) + 0.5f - cy, float(x) + 0.5f - cx) + turn * 0.25f;
            const float turned = std::remainder(angle - facing, turn);
            // Equal distances from the front: the counter-clockwise side (negative) first.
            const float key = turned >= 0.0f ? std::nextafter(std::fabs(turned), INFINITY)
                                             : std::nextafter(std::fabs(turned), -INFINITY);
            const std::int32_t cell_dir = direction_from_vector(std::sin(turned), -std::cos(turned));
            ring.push_back({faced ? key : NAN, {x, y, std::max(cell_dir, 0)}});
        }
    // Without a facing every key is NaN and the ring keeps its row order.
    std::stable_sort(ring.begin(), ring.end(), [](const keyed_t& a, const keyed_t& b) {
        return a.key < b.key || (!std::isnan(a.key) && std::isnan(b.key));
    });
    std::vector<placed_cell_t> cells;
    for (const keyed_t& k : ring)
        cells.push_back(k.cell);
    return cells;
}

namespace {

constexpr std::int32_t summon_list_floor = INT32_MIN;
constexpr std::uint32_t mutant_flags = 0x0C00;

// The kinds the floor's summon list names, at most the first 16.
std::vector<const info::unitinf_t*> listed_kinds(std::int32_t length)
{
    std::vector<const info::unitinf_t*> kinds;
    if (const info::floorinf_t* record = info::find_floorinf(summon_list_floor))
        for (std::int32_t i = 0; i < std::min(length, 16); ++i)
            if (const info::unitinf_t* info = info_table_find(std::int32_t(record->weight(i)))) kinds.push_back(info);
    return kinds;
}

// The user's level less the floor's level bonus, which the placement adds back, and less the
// mutants' bonus; at least 1.
std::int32_t called_level(system_t& system, const unit::unit_t& user)
{
    const std::uint32_t flags = std::uint32_t(user.flags);
    std::int64_t level = user.level();
    if (system.difficulty) {
        const std::int16_t none = 0;
        level -= *info::first_threshold_at_least(std::int16_t(system.floor_state.level),
                                                 system.difficulty->level_bonus_pairs(flags & boss_flag), &none);
    }
    if (flags & mutant_flags) level -= bt_config_get_int(bt_setting::mutant_level_bonus, 0);
    return std::int32_t(std::clamp<std::int64_t>(level, 1, INT32_MAX));
}

const info::conditioninf_t* given_condition(std::int32_t id)
{
    return id == 0 || id == INT32_MIN ? nullptr : info::find_conditioninf(id);
}

} // namespace

bool y_summon_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (!may_summon(subject, target)) return false;
    {
        data::dungeon_run_value_t& run = data::dungeon_run_record()->edit();
        ++run.floor_summon_count;
        run.floor_summon_flag = 0;
    }
    const std::int32_t wanted = effect->param(0);
    std::vector<const info::unitinf_t*> found = listed_kinds(effect->param(1));
    if (found.empty()) found = draw_kinds(wanted, [&](std::int32_t) { return system->population().draw_race().info; });
    if (found.empty()) return false;
    unit::unit_t& summoner = *user->unit;
    const std::vector<placed_cell_t> ring = front_ring(summoner.area(), summoner.dir);
    if (ring.empty()) return false;

    const std::int32_t level = called_level(*system, summoner);
    std::vector<const info::conditioninf_t*> conditions;
    for (const std::int32_t id : {effect->param(3), effect->param(4)})
        if (const info::conditioninf_t* c = given_condition(id)) conditions.push_back(c);
    xorshift64_t g;
    if (ai_t* ai = ai_of(summoner)) {
        g = ai->random_c;
        ai->random_c();
    }
    std::vector<const info::unitinf_t*> pool = found;
    shuffle_from_second(pool.begin(), pool.end(), g);
    std::deque<placed_cell_t> queue(ring.begin(), ring.end());

    const bool faced = summoner.dir >= 0 && summoner.dir < 8;
    const unit::rect_t area = summoner.area();
    unit_list_t made;
    for (std::int32_t n = 0; n < wanted; ++n) {
        if (pool.empty()) {
            pool = found;
            shuffle_from_second(pool.begin(), pool.end(), g);
        }
        if (queue.empty()) queue.assign(ring.begin(), ring.end());
        const info::unitinf_t* kind = pool.back();
        pool.pop_back();
        const placed_cell_t at = queue.front();
        queue.pop_front();
        const std::int32_t dir = faced ? (summoner.dir + at.dir) % 8 : 8;
        const search_result_t spot =
            best_neighbour_cell({at.x, at.y}, dir, place_args(*system, *kind), 0, std::nullopt);
        if (!spot.found) continue;
        const std::int32_t facing = direction_from_vector(float(spot.cell.x) + 0.5f - centre_x(area),
                                                          float(spot.cell.z) + 0.5f - centre_y(area));
        auto u = system
                     ->add_enemy_unit({.info = kind,
                                       .cell = spot.cell,
                                       .dir = std::max(facing, 0),
                                       .level_mode = 1,
                                       .level = level,
                                       .no_actor = true})
                     .unit;
        if (!u) continue;
        for (const info::conditioninf_t* c : conditions)
            apply_condition(summoner, *u, *c, 0, effect->param(2), 0);
        subject_of(*act, *u).hit_state = 2;
        made.push_back(u);
    }
    finish(made, true, 2);
    return true;
}

std::int32_t count_living_summoned(system_t& system)
{
    std::int32_t count = 0;
    for (const auto& [id, u] : system.units)
        if (u && (std::uint32_t(u->flags) & summoned_flag) && u->has_hp() && !exempt(*u)) ++count;
    return count;
}

bool z_summon_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (!may_summon(subject, target)) return false;
    const std::int32_t remaining = effect->param(1) - count_living_summoned(*system);
    const info::unitinf_t* info = info_table_find(effect->param(0));
    if (remaining <= 0 || !info) return false;
    const std::int32_t level = target.unit->level();

    // Cells within 3 of the party (a) and of the bosses (b); b keeps only cells away from a.
    std::set<placed_cell_t> near_party, near_bosses;
    for (const auto& [id, u] : system->units) {
        if (!u || !u->has_hp() || exempt(*u)) continue;
        const bool party = ally_byte(*u) != 0, boss = std::uint32_t(u->flags) & boss_flag;
        const unit::rect_t a = u->area();
        for (std::int32_t y = a[1] - 3; y < a[3] + 3; ++y)
            for (std::int32_t x = a[0] - 3; x < a[2] + 3; ++x) {
                if (party) near_party.insert({x, y, 0});
                if (boss) near_bosses.insert({x, y, 0});
            }
    }
    std::vector<placed_cell_t> a(near_party.begin(), near_party.end()), b;
    std::set_difference(near_bosses.begin(), near_bosses.end(), near_party.begin(), near_party.end(),
                        std::back_inserter(b));
    ai_t* ai = ai_of(*user->unit);
    xorshift64_t g;
    if (ai) {
        g = ai->random_c;
        ai->random_c();
    }
    shuffle_from_second(a.begin(), a.end(), g);
    shuffle_from_second(b.begin(), b.end(), g);
    std::vector<placed_cell_t>& cells = b.empty() ? a : b;
    std::vector<std::int32_t> dirs;
    while (std::int32_t(dirs.size()) < remaining)
        for (std::int32_t d = 0; d < 8; ++d)
            dirs.push_back(d);
    shuffle_from_second(dirs.begin(), dirs.end(), g);

    const place_args_t args = place_args(*system, *info);
    unit_list_t made;
    for (std::int32_t n = 0; n < remaining && !cells.empty(); ++n) {
        std::optional<unit::cell_t> cell;
        while (!cell && !cells.empty()) {
            const placed_cell_t c = cells.back();
            cells.pop_back();
            if (can_place_rect({c.x, c.y}, args)) cell = unit::cell_t{c.x, c.y};
        }
        if (!cell) break;
        const std::int32_t dir = dirs.empty() ? user->unit->dir : dirs.back();
        if (auto u =
                system
                    ->add_enemy_unit(
                        {.info = info, .cell = *cell, .dir = dir, .level_mode = 1, .level = level, .no_actor = true})
                    .unit) {
            subject_of(*act, *u).hit_state = 2;
            made.push_back(u);
            dirs.pop_back();
        }
    }
    finish(made, true, 5);
    return true;
}

std::int32_t e_summon_check(unit::unit_t& self, unit::unit_t&, const info::skillinf_t& effect, std::int32_t)
{
    const std::int32_t limit = effect.param(3);
    if (limit == no_limit) return 0;
    std::int32_t count = 0;
    if (auto* system = battle_of(self))
        for (const auto& [id, u] : system->units)
            if (u && (std::uint32_t(u->flags) & 0xFF00u) && u->has_hp() && !exempt(*u)) ++count;
    return limit < count ? 2 : 0;
}

std::int32_t y_summon_check(unit::unit_t& self, unit::unit_t&, const info::skillinf_t& effect, std::int32_t)
{
    const data::dungeon_run_value_t& run = data::dungeon_run_record()->ensure_decoded();
    if (no_valet_mode || run.floor_summon_count >= 1) return 2;
    if (run.floor_summon_flag) return 0;
    const double max_hp = self.max_hp();
    const double ratio = std::min(self.hp(), max_hp) / std::max(1.0, max_hp);
    // Only a hurt unit calls: the chances are those below one third and below two thirds.
    if (ratio >= 0.6666666666) return 2;
    return roll_verdict(self, ratio < 0.3333333333 ? effect.fparam(1) : effect.fparam(0));
}

std::int32_t z_summon_check(unit::unit_t& self, unit::unit_t&, const info::skillinf_t& effect, std::int32_t)
{
    auto* system = battle_of(self);
    const std::int32_t a = system ? count_living_summoned(*system) : 0;
    const std::int32_t bound = effect.param(2);
    if (a <= 0) return 0;
    if (a > bound) return 2;
    const double c = bound == 0 ? 1.0 : double(a - bound) / double(0 - bound);
    const double low = effect.fparam(0), high = effect.fparam(1);
    const double p = low == high ? low : low + (high - low) * c;
    return roll_verdict(self, p);
}

bool summon_t::before_compute(const targets_t&)
{
    if (!system || !act || !user || !user->unit || !use) return false;
    const std::int32_t kind = use->value;
    if (no_valet_mode) {
        refuse_summons(*act, kind);
        return false;
    }
    unit_list_t valets = system->party().party_members(false);
    withdraw_in_action(*system, *act, valets, false);
    std::vector<std::unique_ptr<fighter_t>> made;
    const unit::rect_t area = user->unit->area();
    const unit::cell_t position{area[0], area[1]};
    const std::shared_ptr<unit::unit_t> u = summon_valet(*system, *act, made, {.kind_id = kind, .position = &position});
    if (!u) return false;
    mark_use_area(*act, *u);
    return true;
}

bool s_summon_t::before_compute(const targets_t&)
{
    if (!system || !act || !user || !user->unit) return false;
    unit_list_t valets = system->party().party_members(false);
    const auto dismissed = [](const auto& v) {
        return v->has_hp() && (dp_bound_unit(*v) || v->has_passive(summon_calling_passive));
    };
    if (std::any_of(valets.begin(), valets.end(), dismissed)) {
        std::erase_if(valets, [&](const auto& v) { return !dismissed(v); });
        withdraw_in_action(*system, *act, valets, false);
        return true;
    }
    std::int32_t kind = effect->param(0);
    if (kind == -1) {
        std::set<std::int32_t> offered;
        auto& table = info::passive_table();
        const auto [first, last] = passive_records_equal_range(table.begin(), table.end(), effect->param(1));
        for (auto* p = first; p != last; ++p)
            if (p->kind() == summon_calling_passive) collect_passive_params(offered, *p);
        std::vector<valet_pool_entry_t> pool = valet_pool(offered, 0, stream_state(summon_stream));
        for (const auto& entry : system->units) {
            const unit::unit_t* u = entry.second.get();
            if (!u || !(ally_byte(*u) & 0x02) || !u->race) continue;
            const std::int32_t on_floor = u->race->key();
            std::erase_if(pool, [&](const valet_pool_entry_t& e) { return e.valet_id == on_floor; });
        }
        if (pool.empty()) return false;
        kind = pool.front().valet_id;
    }
    if (kind == 0) return false;
    if (no_valet_mode) {
        refuse_summons(*act, kind);
        return false;
    }
    const bool from_player = effect->param(2) != 0;
    unit::cell_t preferred{INT_MIN, INT_MIN};
    std::int32_t other_kind = 0;
    const unit::unit_t* level_source = user->unit.get();
    if (!valets.empty()) {
        const unit::unit_t& v = *valets.front();
        preferred = {v.area()[0], v.area()[1]};
        other_kind = v.race ? v.race->key() : 0;
        level_source = &v;
    }
    if (data::valet_record_t* r = data::add_valet(kind, INT32_MAX).record) {
        const info::unitinf_t* info = info_table_find(kind);
        if (info && info->valet_info_flag()) {
            std::int32_t level = level_source->level();
            if (from_player)
                if (const auto player = system->get_player_unit()) level = player->level();
            r->level.set_level(1, data::max_level(2), 1);
            data::valet_record_set_level(*r, level, 0);
        }
    }
    withdraw_in_action(*system, *act, valets, true);
    std::vector<std::unique_ptr<fighter_t>> made;
    fighter_t* record = nullptr;
    const unit::rect_t area = user->unit->area();
    const unit::cell_t position{area[0], area[1]};
    const std::shared_ptr<unit::unit_t> u =
        summon_valet(*system, *act, made,
                     {.kind_id = kind,
                      .effect_id = effect->id(),
                      .position = &position,
                      .preferred = unit::cell_given(preferred) ? &preferred : nullptr,
                      .type = from_player ? 2 : 1,
                      .other_kind = other_kind},
                     &record);
    if (!u) return false;
    if (const info::conditioninf_t* condition = info::find_conditioninf(effect->param(1))) {
        const applied_condition_t given = apply_condition(*user->unit, *u, *condition, 0, record_duration, 0);
        if (record) show_condition_change(*act, subject_of(*act, *u), *record, *condition, given.ids_before, true);
    }
    mark_use_area(*act, *u);
    return true;
}

std::vector<std::int32_t> r_summon_t::candidates(system_t& system, xorshift32_t& stream)
{
    std::set<std::int32_t> on_floor;
    for (const auto& v : system.party().party_members(false))
        if (v->race) on_floor.insert(v->race->key());
    std::vector<std::int32_t> list;
    std::map<std::int32_t, std::vector<weighted_t<std::int32_t>>> groups;
    for (const auto& [kind, record] : data::game_records().dvalet.ensure_decoded()) {
        if (record.info_flag || kind == 0 || on_floor.count(kind)) continue;
        const info::unitinf_t* info = info_table_find(kind);
        if (info && (info->flags74() & info::unitinf_t::spoofer_bit))
            groups[kind / 10 * 10].push_back({1.0, kind});
        else
            list.push_back(kind);
    }
    for (const auto& [key, members] : groups)
        list.push_back(members.size() == 1 ? members.front().value : pick_weighted_sum(stream, members)->value);
    shuffle_from_second(list.begin(), list.end(), stream);
    return list;
}

bool r_summon_t::before_compute(const targets_t&)
{
    if (!system || !act || !user || !user->unit) return false;
    data::normalize_spoofers();
    std::uint32_t& stored = stream_state(summon_stream);
    xorshift32_t copy{stored};
    std::vector<std::int32_t> list = candidates(*system, copy);
    if (list.empty()) return false;
    stored = xorshift32_t::step(stored);
    const info::conditioninf_t* condition = effect->param(1) != 0 ? info::find_conditioninf(effect->param(1)) : nullptr;
    data::dungeon_run_record()->edit().floor_summon_flag = 1;
    const unit::rect_t area = user->unit->area();
    const unit::cell_t position{area[0], area[1]};
    std::vector<std::unique_ptr<fighter_t>> made;
    std::int32_t added = 0;
    while (effect->param(0) > 0 && added < effect->param(0) && !list.empty()) {
        const std::int32_t kind = list.back();
        list.pop_back();
        const auto u = summon_valet(
            *system, *act, made, {.kind_id = kind, .effect_id = effect->id(), .position = &position, .other_kind = 1});
        if (!u) continue;
        if (condition) apply_condition(*user->unit, *u, *condition, 0, effect->param(2), 0);
        ++added;
    }
    return added > 0;
}

} // namespace halvex::battle::logic
