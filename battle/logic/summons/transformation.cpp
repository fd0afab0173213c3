#include "battle/logic/summons/transformation.h"

#include "battle/act/action.h"
#include "battle/act/aura_orders.h"
#include "battle/act/log_makers.h"
#include "battle/act/makers.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/info/records.h"
#include "battle/logic/core/distances.h"
#include "battle/logic/core/fighter.h"
#include "battle/logic/core/pending_records.h"
#include "battle/logic/core/running_turn.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/system/cell_search.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <tuple>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t text_transformed = 215, text_split = 206, text_divided = 142;
constexpr std::int32_t defeat_without_results = std::int32_t(0x80000000u);
constexpr std::uint8_t mutant_bit = 0x04; // of the hostile-side byte

std::int32_t side_of(const info::unitinf_t& kind)
{
    return std::max(1, kind.size());
}

// The old unit while the new ones are placed: its area moved to the corner so that its own
// cells count as free, and put back when the placement ends.
class old_unit_placement_t {
public:
    old_unit_placement_t(act::action_t& order, unit::unit_t& old)
        : order(order), old(old), saved(old.area()), n(saved[2] - saved[0]), start_dir((old.dir + 4) % 8),
          system(battle_of(old)), token(std::make_shared<std::int32_t>(0))
    {
        old.set_area({0, 0, n, saved[3] - saved[1]});
    }
    ~old_unit_placement_t() { old.set_area(saved); }
    old_unit_placement_t(const old_unit_placement_t&) = delete;
    old_unit_placement_t& operator=(const old_unit_placement_t&) = delete;

    place_args_t args(const info::unitinf_t& kind) const
    {
        place_args_t a;
        a.system = system;
        a.kind_id = kind.key();
        a.size = side_of(kind);
        return a;
    }
    std::optional<unit::cell_t> free_cell(unit::cell_t anchor, const info::unitinf_t& kind) const
    {
        const search_result_t c = best_neighbour_cell(anchor, start_dir, args(kind), 0, std::nullopt);
        return c.found ? std::optional(c.cell) : std::nullopt;
    }
    // A unit of the kind next to `anchor`, or empty when no cell is free or it is refused.
    system_t::spawned_t place(unit::cell_t anchor, const info::unitinf_t& kind)
    {
        const std::optional<unit::cell_t> cell = system ? free_cell(anchor, kind) : std::nullopt;
        if (!cell) return {};
        const std::uint8_t hostile = hostile_byte(old);
        return system->add_enemy_unit({.info = &kind,
                                       .cell = *cell,
                                       .dir = old.dir,
                                       .level = old.level(),
                                       .boss = bool(hostile & hostile_boss_bit),
                                       .mutant = bool(hostile & mutant_bit),
                                       .token = token,
                                       .fade = 1});
    }
    // The new unit takes the old one's conditions and the subject's hit state.
    void hand_over(act::subject_t& subject, unit::unit_t& made, bool show_hp)
    {
        made.conditions_mut() = old.conditions();
        order.subjects.emplace_back(made).hit_state = subject.hit_state;
        if (show_hp)
            act::add_show_hp_so(order, made, made.hp_clamped(), made.max_hp(), made.is_in_pinch() ? 1 : 0, true);
        if (!made.conditions().empty())
            act::add_actor_condition_so(order, act::unit_id_t(made.id), made.held_conditions(), made.passive_95_list(),
                                        0);
        note_added_unit(made.self());
    }
    void add_line(std::int32_t id, const unit::unit_t& named)
    {
        log_line_t line(bt_text_plain(id));
        unit_log_name(line, named);
        act::text_t text = line.to_string();
        if (!text.empty()) act::add_show_log_4(order, text);
    }
    void add_shake(std::int32_t size)
    {
        const double a = 0.5 + 0.5 * std::clamp(double(size - 2), 0.0, 1.0);
        act::add_shake_so(order, {a, a, true, 0.0});
    }
    void add_sound(const char* name, float volume)
    {
        auto sound = std::make_unique<act::sound_so>();
        sound->name = act::text_t(name);
        sound->volume = volume;
        sound->late = true;
        order.add_suborder(std::move(sound));
    }

    act::action_t& order;
    unit::unit_t& old;
    const unit::rect_t saved;
    const std::int32_t n; // the old unit's side
    const std::int32_t start_dir;
    system_t* system;
    std::shared_ptr<std::int32_t> token;
};

// The HP of a transformed or split part: `v`, within the part's own maximum.
void set_part_hp(unit::unit_t& made, double v)
{
    const double limit = current_info(made).fixed_hp() ? 1.0 : made.unit_t::max_hp();
    made.set_hp_limited(v, limit <= v);
}

} // namespace

void push_actor_hp(system_t& system, const system_t::spawned_t& spawned)
{
    if (spawned.unit && spawned.node && system.interface)
        system.show_enemy_hp(*spawned.unit, system.interface->current_container);
}

void fade_out_actor(system_t& system, const unit::unit_t& unit, const std::shared_ptr<void>&)
{
    if (!system.interface) return;
    Interface::interface_t& facade = *system.interface;
    // The facade's stand-in records the fade; the token stays with the erase suborder.
    facade.current_container.push(facade.fade_out_actor(unit.id));
}

void run_transform_hook(act::action_t& order, act::subject_t& subject, fighter_t& target)
{
    if (!target.transform_into || !target.unit) return;
    unit::unit_t& old = *target.unit;
    const double h = std::max(1.0, old.hp_clamped());
    old_unit_placement_t p(order, old);
    const std::shared_ptr<unit::unit_t> made = p.place({p.saved[0], p.saved[1]}, *target.transform_into).unit;
    if (!made) return;
    set_part_hp(*made, h);
    p.hand_over(subject, *made, true);
    subject.defeat_mark = defeat_without_results;
    order.add_suborder(act::make_erase_actors_for_value(act::unit_id_t(old.id), p.token, true, p.n));
    p.add_line(text_transformed, *made);
}

void run_split_hook(act::action_t& order, act::subject_t& subject, fighter_t& target)
{
    if (!target.split_record || !target.unit) return;
    unit::unit_t& old = *target.unit;
    const double h = std::max(1.0, old.hp_clamped());
    const double v = std::max(1.0, std::floor((h + 1.0) * 0.5));
    old_unit_placement_t p(order, old);
    std::int32_t made_count = 0, largest = 0;
    for (const info::unitinf_t* kind : target.split_record->kinds) {
        if (!kind) continue;
        const std::shared_ptr<unit::unit_t> made = p.place({p.saved[0], p.saved[1]}, *kind).unit;
        if (!made) continue;
        ++made_count;
        largest = std::max(largest, kind->size());
        set_part_hp(*made, v);
        p.hand_over(subject, *made, true);
    }
    if (made_count == 0) return;
    subject.defeat_mark = defeat_without_results;
    act::add_erase_actors_for_so(order, act::unit_id_t(old.id), p.token, true);
    p.add_line(text_split, old);
    if (largest > 1) {
        p.add_shake(largest);
        p.add_sound("sc165", 1.0f);
    }
}

void run_division_hook(act::action_t& order, act::subject_t& subject, fighter_t& target)
{
    if (!target.division_record || !target.unit) return;
    const split_units_t& record = *target.division_record;
    unit::unit_t& old = *target.unit;
    auto* battle = battle_of(old);
    const bool fading = battle && battle->interface && battle->interface->is_fading(old.id);
    old_unit_placement_t p(order, old);
    unit::cell_t anchor{p.saved[0], p.saved[1]};
    if (!record.kinds.empty() && record.kinds.front()) {
        const info::unitinf_t& first = *record.kinds.front();
        const std::int32_t k = side_of(first);
        using rank_t = std::tuple<std::int32_t, std::int32_t, std::int32_t>;
        std::optional<std::pair<rank_t, unit::cell_t>> best;
        const area_t user_area = order.user.area;
        const std::int32_t span = k < p.n ? p.n - k : -1; // no search unless the parts are smaller
        for (std::int32_t y = p.saved[1]; y <= p.saved[1] + span; ++y)
            for (std::int32_t x = p.saved[0]; x <= p.saved[0] + span; ++x) {
                const std::optional<unit::cell_t> c = p.free_cell({x, y}, first);
                if (!c) continue;
                const area_t placed{c->x, c->z, c->x + k, c->z + k};
                const rank_t rank{area_chebyshev_distance(p.saved, placed), area_chebyshev_distance(user_area, placed),
                                  area_distance(user_area, placed)};
                if (!best || rank < best->first) best = {{rank, {x, y}}};
            }
        if (best) anchor = best->second;
    }
    std::int32_t made_count = 0;
    const unit::cell_t step = unit::direction_step(p.start_dir);
    for (const info::unitinf_t* kind : record.kinds) {
        if (!kind) continue;
        const system_t::spawned_t spawned = p.place(anchor, *kind);
        if (!spawned.unit) continue;
        unit::unit_t& made = *spawned.unit;
        p.hand_over(subject, made, false);
        if (record.ratio < 1.0) {
            const double max_hp = made.max_hp();
            double hp = std::max(1.0, max_hp * record.ratio);
            if (hp >= 99999.0) hp = max_hp;
            made.set_hp(hp, false, max_hp);
            push_actor_hp(*battle, spawned);
        }
        if (++made_count == 1 && kind->size() > 1) {
            anchor.x += step.x * (kind->size() - 1);
            anchor.z += step.z * (kind->size() - 1);
        }
    }
    if (made_count == 0) return;
    subject.defeat_mark = defeat_without_results;
    if (fading)
        act::add_shows_so_3(order, {{act::unit_id_t(old.id), p.token}}, true, true, -2);
    else
        fade_out_actor(*battle, old, p.token);
    act::add_erase_actors_for_so(order, act::unit_id_t(old.id), p.token, true);
    p.add_line(text_divided, old);
    if (p.n > 1) p.add_shake(p.n);
    const std::int32_t sound = record.entry ? record.entry->arg(1) : 0;
    if (sound != 0) {
        char name[16];
        std::snprintf(name, sizeof name, "sc%03d", sound);
        p.add_sound(name, float(0.75 + 0.25 * std::clamp((p.n - 1) * 0.5, 0.0, 1.0)));
    }
}

void run_hit_unit_changes(act::action_t& order, act::subject_t& subject, fighter_t& target)
{
    run_transform_hook(order, subject, target);
    run_split_hook(order, subject, target);
    run_division_hook(order, subject, target);
}

} // namespace halvex::battle::logic
