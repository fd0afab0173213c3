#include "battle/logic/effects/knowledge_actions.h"

#include "base/random.h"
#include "battle/act/action.h"
#include "battle/act/log_makers.h"
#include "battle/act/makers.h"
#include "battle/act/orders.h"
#include "battle/data/game_records.h"
#include "battle/data/inventory.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/party_record.h"
#include "battle/floor/geometry.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/conditions/condition_sinks.h"
#include "battle/logic/conditions/conditions.h"
#include "battle/logic/core/running_turn.h"
#include "battle/logic/core/streams.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/logic/items/drops.h"
#include "battle/system/cell_search.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/logic.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <vector>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t forgot_line = 136, trap_effect_code = 13;
constexpr std::int32_t map_forgotten_line = 147, whole_map_lost_line = 148;
// What the playback shows on the player caught by a map trap: forgotten (13) or kept (14).
constexpr std::int32_t map_kept_code = 14;
constexpr std::uint32_t map_source_bits = 0x3F;
constexpr std::uint8_t map_state_bits = 0x0F;
// A trap kind placed hidden, and hidden again when the map is forgotten.
constexpr std::uint8_t trap_hidden_kind = 0x01;

constexpr std::int32_t drawn_line = 181, merged_line = 182, gathered_line = 218;
constexpr std::int32_t hugging_condition = 0x24000007;
constexpr std::uint8_t boss_bit = 0x02, hostile_mutant_bit = 0x04;

std::int32_t kind_id(const unit::unit_t& u)
{
    return unit::race_view_t::id(u.race);
}

std::array<float, 2> centre(const unit::unit_t& u)
{
    const unit::rect_t a = u.area();
    return {float(a[0] + a[2]) * 0.5f, float(a[1] + a[3]) * 0.5f};
}

std::int32_t direction_between(const unit::unit_t& from, const unit::unit_t& to)
{
    const auto a = centre(from), b = centre(to);
    return direction_from_vector(b[0] - a[0], b[1] - a[1]);
}

// x mapped from [from0, from1] onto [to0, to1], clamped to the ends; equal ends map to `to1`.
double lerp_remap(double x, const info::skillinf_t& effect)
{
    const double from0 = effect.fparam(0), from1 = effect.fparam(1), to0 = effect.fparam(2), to1 = effect.fparam(3);
    if (to0 == to1) return to0;
    const double t = from0 == from1 ? 1.0 : std::clamp((x - from0) / (from1 - from0), 0.0, 1.0);
    return to0 + (to1 - to0) * t;
}

std::int32_t merge_count_of(unit::unit_t& u)
{
    const ai_t* ai = ai_of(u);
    return ai ? ai->merge_count : 0;
}

void add_line(act::action_t& order, std::int32_t timing, act::text_t text)
{
    if (timing == 0)
        act::add_show_log_0(order, text);
    else
        act::add_show_log_6(order, text);
}

// Text 181: `named`'s log name and `other`'s name.
act::text_t drawn_text(const unit::unit_t& named, const unit::unit_t& other)
{
    log_line_t line(bt_text_plain(drawn_line));
    unit_log_name(line, named);
    return line.add_text(log_line_t::text_kind, other.name()).to_string();
}

using party_units_t = std::vector<std::shared_ptr<unit::unit_t>>;

// Each partner leaves the floor and comes back two steps from the target on its own side.
void gather(system_t& system, const party_units_t& members, combine_cell_t& cell)
{
    unit::unit_t& target = *members.front();
    const unit::rect_t home = target.area();
    for (const auto& member : members) {
        if (member == members.front()) continue;
        const std::int32_t d = direction_between(target, *member);
        const unit::rect_t own = member->area_;
        member->set_area({INT_MIN, INT_MIN, INT_MIN + member->size, INT_MIN + member->size});
        const stratum::grid_offset_t step = stratum::dir_offset(std::uint32_t(d));
        place_args_t args;
        args.system = &system;
        args.kind_id = unit::race_view_t::id(member->current_race);
        args.size = member->size;
        const search_result_t found =
            best_neighbour_cell({home[0] + 2 * step.dx, home[1] + 2 * step.dz}, d, args, 0, std::nullopt);
        if (!found.found) {
            // The partner stays; the presentation sets it back down where it stood.
            member->set_area(own);
            cell.x = own[0];
            cell.y = own[1];
            cell.dir = member->dir;
            continue;
        }
        member->set_area({found.cell.x, found.cell.z, found.cell.x + member->size, found.cell.z + member->size});
        member->dir = d;
        cell.x = found.cell.x;
        cell.y = found.cell.z;
        cell.dir = d;
        queue_order(member);
    }
}

// The new unit on the target's cell with the members' HP and conditions; null when none is made.
std::shared_ptr<unit::unit_t> merge(system_t& system, act::action_t& order, const party_units_t& members,
                                    const info::unitinf_t& kind)
{
    unit::unit_t& target = *members.front();
    const unit::rect_t at = target.area();
    const std::uint8_t side = hostile_byte(target);
    const std::shared_ptr<unit::unit_t> made = system
                                                   .add_enemy_unit({.info = &kind,
                                                                    .cell = {at[0], at[1]},
                                                                    .dir = target.dir,
                                                                    .level = target.level(),
                                                                    .boss = bool(side & boss_bit),
                                                                    .mutant = bool(side & hostile_mutant_bit)})
                                                   .unit;
    if (!made) return nullptr;
    double hp = 0.0;
    for (const auto& member : members) {
        const condition_ids_t before = member->held_conditions();
        if (member->remove_condition(hugging_condition).changed)
            make_unit_action_suborders_cb(order, *member, before, member->held_conditions(), {});
        hp += std::floor(member->hp_clamped());
    }
    made->set_hp_limited(std::max(1.0, hp), true);
    act::add_show_hp_so(order, *made, made->hp(), made->max_hp(), 0, false);

    const condition_ids_t before = made->held_conditions();
    bool added = false;
    for (const auto& member : members)
        for (const std::int32_t id : member->held_conditions()) {
            bool found = false;
            const auto entry = member->find_entry(id, found);
            const info::conditioninf_t* info = info::find_conditioninf(id);
            if (id == hugging_condition || !found || !info) continue;
            const int turns = int(std::clamp(entry->second.remaining, 0.0, double(INT_MAX)));
            added |= made->add_condition(*info, turns).changed;
        }
    if (added) make_unit_action_suborders_cb(order, *made, before, made->held_conditions(), {});
    return made;
}

void clear_map_state()
{
    set_map_state(std::uint8_t(map_state() & ~map_state_bits));
}

bool rect_within(const unit::rect_t& inner, const unit::rect_t& outer)
{
    return inner[0] >= outer[0] && inner[1] >= outer[1] && inner[2] <= outer[2] && inner[3] <= outer[3];
}
bool immovable_unit(const unit::unit_t& u)
{
    return current_info(u).inert();
}

void forget(data::item_t& item)
{
    item.flags = (item.flags & ~std::uint32_t(data::item_t::name_known)) | data::item_t::name_hidden;
}

std::size_t identified_count(const std::vector<data::item_t>& items)
{
    return std::size_t(
        std::count_if(items.begin(), items.end(), [](const data::item_t& i) { return item_identified(i); }));
}

void shuffle_on(std::vector<data::item_t>& items)
{
    std::uint32_t& state = stream_state(shuffle_stream);
    xorshift32_t g{state};
    shuffle_from_second(items.begin(), items.end(), g);
    state = g.state;
}

} // namespace

bool item_identified(const data::item_t& item, bool ignore_name)
{
    if (!item.info || item.info->known_on_sight()) return false;
    if ((item.is_equipment() && item.count != 0) || item.id == 0) return false;
    return ignore_name || (item.flags & data::item_t::name_known);
}

bool rev_log_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (subject.hit_state < 2 || !target.unit || !target.unit->has_hp() || immovable_unit(*target.unit)) return false;
    const stratum::floor_t* floor = system ? system->floor_holder.floor : nullptr;
    if (dynamic_cast<unit::npc_unit_t*>(target.unit.get()) && floor)
        if (ai_t* ai = ai_of(*target.unit)) {
            const unit::rect_t area = target.unit->area();
            invert_cell_memory(*ai, area[0], area[1], *floor);
        }
    return true;
}

combine_partners_t combine_partners(const unit::unit_t& target, const info::skillinf_t& effect)
{
    combine_partners_t out;
    const auto* system = battle_of(target);
    if (!system) return out;
    for (const auto& [id, u] : system->units) {
        if (!u || kind_id(*u) != effect.param(1) || !hostile_byte(*u) || !u->has_hp()) continue;
        if (auto npc = std::dynamic_pointer_cast<unit::npc_unit_t>(u)) out.units.push_back(std::move(npc));
        break;
    }
    out.ok = out.units.size() == 1;
    return out;
}

bool combine_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (!effect || !system || !act || subject.hit_state < 2 || !target.unit) return false;
    unit::unit_t& t = *target.unit;
    const info::unitinf_t* merged_kind = info_table_find(effect->param(2));
    if (!t.has_hp() || immovable_unit(t) || !hostile_byte(t) || !merged_kind) return false;
    const combine_partners_t partners = combine_partners(t, *effect);
    if (!partners.ok) return false;
    party_units_t members{target.unit};
    members.insert(members.end(), partners.units.begin(), partners.units.end());

    const bool merging = effect->param(0) != 0;
    combine_cell_t cell;
    const unit::rect_t home = t.area();
    cell.target_x = home[0];
    cell.target_y = home[1];
    cell.target_dir = t.dir;
    std::shared_ptr<unit::unit_t> made;
    if (merging) {
        made = merge(*system, *act, members, *merged_kind);
        if (!made) return false;
    } else {
        gather(*system, members, cell);
    }

    int param_at = 3;
    for (const auto& partner : partners.units) {
        act::combine_values_t v;
        v.partner_id = act::unit_id_t(partner->id);
        v.partner_kind = kind_id(*partner);
        v.toward_dir = direction_between(*partner, t);
        v.target_dir = t.dir;
        v.target_id = act::unit_id_t(t.id);
        v.target_kind = kind_id(t);
        v.effect_param = effect->param(param_at++);
        std::shared_ptr<void> handle = made;
        std::unique_ptr<combine_cell_t> record;
        if (!merging) record = std::make_unique<combine_cell_t>(cell);
        act->add_suborder(act::make_combine_so(v, std::move(handle), std::move(record)));
    }
    auto marker = std::make_unique<act::update_marker_t>();
    marker->has_value = false;
    marker->show_flag = (map_state() & 1) != 0;
    act->add_suborder(std::move(marker));

    if (user && user->unit)
        if (ai_t* ai = dynamic_cast<unit::npc_unit_t*>(user->unit.get()) ? ai_of(*user->unit) : nullptr)
            ai->combine_count = -1;

    if (!merging) {
        party_units_t sorted = members;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& a, const auto& b) { return kind_id(*a) < kind_id(*b); });
        add_line(*act, 0, drawn_text(*sorted[1], *sorted[0]));
        add_line(*act, 6, log_line_t(bt_text_plain(gathered_line)).to_string());
        return true;
    }
    const unit::unit_t* by = user && user->unit ? user->unit.get() : &t;
    for (const auto& partner : partners.units)
        add_line(*act, 0, drawn_text(*by, *partner));
    log_line_t line(bt_text_plain(merged_line));
    add_line(*act, 6, unit_log_name(line, *made).to_string());
    for (const auto& member : members)
        system->units.erase(member->id);
    return true;
}

bool combine_wanted(unit::unit_t& user, unit::unit_t& target, const info::skillinf_t& effect, std::int32_t mode)
{
    if (!hostile_byte(target) || !info_table_find(effect.param(2))) return false;
    if (effect.param(0) != 0) {
        const combine_partners_t partners = combine_partners(target, effect);
        if (!partners.ok) return false;
        double x = 0.0;
        for (const auto& partner : partners.units)
            x += merge_count_of(*partner);
        if (!dynamic_cast<unit::npc_unit_t*>(&target)) return true;
        x += merge_count_of(target);
        return stream_chance(stream_t::run_engine, lerp_remap(x, effect));
    }
    if (mode != 0) return mode == 1;
    ai_t* ai = ai_of(user);
    // Only an npc keeps the count; a player's use never asks.
    if (!ai || ai->combine_count < 0) return false;
    const std::uint32_t turn = user.world ? std::uint32_t(user.world->player_turns()) : 0;
    if (turn != ai->combine_turn) {
        ++ai->combine_count;
        ai->combine_turn = turn;
    }
    return stream_chance(stream_t::run_engine, lerp_remap(ai->combine_count, effect));
}

std::int32_t combine_evaluate(unit::unit_t& user, unit::unit_t& target, const info::skillinf_t& effect,
                              std::int32_t mode)
{
    return combine_wanted(user, target, effect, mode) ? 0 : 2;
}

bool forget_map_t::before_compute(const targets_t&)
{
    if (!system || !act) return false;
    const info::unitinf_t* trap = use ? use->flag_a : nullptr;
    const unit::unit_t* u = user ? user->unit.get() : nullptr;
    const bool player_user = u && (ally_byte(*u) & 0x01);
    if (trap && !use->flag_b) return false;
    if (floor_keeps_map()) {
        if (trap && player_user) act->user.ids.push_back(map_kept_code);
        return false;
    }

    clear_map_state();
    field_effects_t& fx = system->field_effects;
    const bool whole_before = fx.bits[0] & 1;
    fx.bits[map_detect_word] &= ~std::int32_t(map_source_bits);
    fx.bit_entries.clear();
    fx.refresh();
    if (fx.sight != 0) {
        fx.sight = 0;
        data::party_record()->edit().sight_cache[0] = 0;
    }
    const bool whole_after = fx.bits[0] & 1;
    if (stratum::floor_t* floor = system->floor_holder.floor) {
        floor->forget_map();
        if (floor->map) floor->map->UpdateRadarMap();
        if (whole_after) floor->mark_all_cells();
    }

    // Traps hidden by kind are hidden again, all but the one that caused this use.
    std::set<std::int32_t> ids;
    std::vector<std::int32_t> hidden;
    const std::int32_t trap_id = use ? use->value_a : 0;
    for (const lower_entry_t& e : system->lowers.entries) {
        if (!e.object) continue;
        ids.insert(e.object->id);
        auto* t = dynamic_cast<unit::ltrap_t*>(e.object.get());
        if (!t || !t->race || !(t->race->item_flags() & trap_hidden_kind)) continue;
        const bool causing =
            trap_id != 0 ? t->id == trap_id : trap && t->race == trap && u && rect_within(t->area(), u->area());
        if (causing) continue;
        t->ext = true;
        hidden.push_back(t->id);
    }
    for (const auto& [id, unit] : system->units)
        if (unit && immovable_unit(*unit)) ids.insert(unit->id);

    if (ids.empty()) {
        auto detect = std::make_unique<act::update_detect_so>();
        detect->value = fx.bits[0];
        act->add_suborder(std::move(detect));
    } else {
        auto reset = std::make_unique<act::reset_marker_t>();
        reset->value = fx.bits[0];
        reset->ids = std::move(ids);
        act->add_suborder(std::move(reset));
    }
    for (const std::int32_t id : hidden) {
        auto ignite = std::make_unique<act::ignite_actor_t>();
        ignite->unit_id = act::unit_id_t(id);
        act->add_suborder(std::move(ignite));
    }

    act::add_show_log_4_copy(*act, log_line_t(bt_text_plain(map_forgotten_line)).to_string());
    if (whole_before && !whole_after)
        act::add_show_log_4_copy(*act, log_line_t(bt_text_plain(whole_map_lost_line)).to_string());
    if (user && user->unit) queue_order(user->unit);
    if (trap && player_user) act->user.ids.push_back(trap_effect_code);
    return true;
}

bool forget_item_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (!effect || subject.hit_state < 2 || !target.unit) return false;
    unit::unit_t& u = *target.unit;
    if (!(ally_byte(u) & 0x01) || !u.has_hp() || immovable_unit(u)) return false;
    std::vector<data::item_t>& items = data::game_records().items.edit().items;
    stream_state(shuffle_stream); // the run record is written back with the bag
    if (effect->param(2) != 0) shuffle_on(items);

    std::vector<std::size_t> known;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (item_identified(items[i])) known.push_back(i);
    if (known.size() < 3) {
        for (data::item_t& item : items)
            if (item_identified(item, true)) forget(item);
    } else {
        std::uint32_t& state = stream_state(shuffle_stream);
        xorshift32_t g{state};
        shuffle_from_second(known.begin(), known.end(), g);
        state = g.state;
        const std::int32_t n = effect_count(*effect);
        const std::size_t keep = n < 0 ? known.size() / 2 : known.size() - std::min(known.size(), std::size_t(n));
        for (std::size_t at : known) {
            forget(items[at]);
            if (identified_count(items) <= keep) break;
        }
    }
    data::invalidate_inventory();

    if (effect->param(2) == 0) mark_item_code(*this, subject);
    u.reset_caches();
    if (act) act::add_show_log_4_copy(*act, log_line_t(bt_text_plain(forgot_line)).to_string());
    if (use && use->flag_a) subject.ids.push_back(trap_effect_code);
    return true;
}

std::int32_t forget_item_evaluate(const unit::unit_t& target)
{
    if (immovable_unit(target) || !(ally_byte(target) & 0x01)) return 2;
    return identified_count(data::game_records().items.ensure_decoded().items) > 0 ? 0 : 2;
}

} // namespace halvex::battle::logic
