#include "battle/logic/movement/knockback.h"

#include "battle/act/action.h"
#include "battle/act/log_makers.h"
#include "battle/btConfig/bt_config.h"
#include "battle/floor/floor.h"
#include "battle/info/records.h"
#include "battle/logic/conditions/conditions.h"
#include "battle/logic/core/floor_states.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/damage/damage.h"
#include "battle/logic/damage/damage_apply.h"
#include "battle/logic/movement/movement_actions.h"
#include "battle/logic/movement/standing.h"
#include "battle/logic/movement/warp.h"
#include "battle/logic/targeting/reach.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <vector>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t unmovable_passive = 136;
constexpr std::int32_t collision_passive = 7;
constexpr std::int32_t pileup_id = 12, same_side_defeat_id = 16, other_side_defeat_id = 17;
constexpr std::int32_t knocked_ally_line = 254, knocked_foe_line = 255, pileup_line = 256, wall_line = 257,
                       pileup_end_line = 258, collision_line = 23;

using unit_ref_t = std::shared_ptr<unit::unit_t>;

bool holds_pileup_ids(const unit::unit_t& u)
{
    return current_info(u).speaks_reactions();
}

// A cell of the area off the grid or of rock stops a push as a wall.
bool is_wall(const system_t& system, const area_t& area)
{
    const stratum::floor_t* floor = system.floor_holder.floor;
    if (!floor) return true;
    for (std::int32_t y = area[1]; y < area[3]; ++y)
        for (std::int32_t x = area[0]; x < area[2]; ++x)
            if (x < 0 || y < 0 || x >= floor->width || y >= floor->height ||
                floor->tile_at({x, y}).kind == ROGUE::tile_rock)
                return true;
    return false;
}

// Units the same use brought down still stand in the way (at 1 HP) while a push runs.
class dead_standing_t {
public:
    dead_standing_t(system_t& system, const unit_set_t& dead) : system_(system)
    {
        for (const unit_ref_t& u : dead) {
            saved_.push_back({u, u->hp(), system.units.emplace(u->id, u).second});
            u->set_hp(1.0, false, u->max_hp());
        }
    }
    ~dead_standing_t()
    {
        for (const saved_t& s : saved_) {
            s.unit->set_hp(s.hp, false, s.unit->max_hp());
            if (s.added) system_.units.erase(s.unit->id);
        }
    }
    dead_standing_t(const dead_standing_t&) = delete;
    dead_standing_t& operator=(const dead_standing_t&) = delete;

private:
    struct saved_t {
        unit_ref_t unit;
        double hp;
        bool added;
    };
    system_t& system_;
    std::vector<saved_t> saved_;
};

// The units in the way of `mover` stepping to `area` that it shoves along, and the immovable
// one that stops it when none can be shoved.
struct in_the_way_t {
    std::vector<unit_ref_t> pushable;
    unit_ref_t blocker;
};
in_the_way_t units_in_the_way(system_t& system, const unit::unit_t& mover, const area_t& area,
                              const std::deque<unit_ref_t>& queue)
{
    in_the_way_t out;
    for (const auto& [id, other] : system.units) {
        if (!other || other.get() == &mover || !rect_overlaps(other->area(), area) || other->hp() < 1.0) continue;
        if (is_immovable(*other)) {
            out.blocker = other;
            continue;
        }
        if (holds_hug(*other) || other->has_passive(unmovable_passive)) continue;
        if (std::find(queue.begin(), queue.end(), other) != queue.end()) continue;
        out.pushable.push_back(other);
    }
    return out;
}

double collision_ratio(const unit::unit_t& u)
{
    std::int32_t id = 67;
    if (ally_byte(u) & 0x01)
        id = 65;
    else if (ally_byte(u) & 0x02)
        id = 66;
    else if (hostile_byte(u) & hostile_boss_bit)
        id = 68;
    return bt_config_get_real(id, 0.01);
}

// The share passive 7 adds to a collision's damage: the largest non-negative and the
// smallest negative of its second reals.
double collision_bonus(const unit::unit_t& u)
{
    double positive = 0.0, negative = 0.0;
    bool any_positive = false;
    for (const auto& [entry, count] : u.collect_passives(collision_passive)) {
        const double v = entry->real(1);
        if (v >= 0.0 && (!any_positive || v > positive)) {
            positive = v;
            any_positive = true;
        } else if (v < 0.0 && v < negative) {
            negative = v;
        }
    }
    return positive + negative;
}

// The record of a collision already booked on this order for the unit.
bool holds_collision_of(const act::action_t& act, std::int32_t unit_id)
{
    const auto of_unit = [&](const std::unique_ptr<act::collision_t>& c) {
        const auto* r = dynamic_cast<const collision_record_t*>(c.get());
        return r && r->unit_id == std::uint32_t(unit_id);
    };
    for (const act::subject_t& s : act.subjects) {
        if (of_unit(s.detail)) return true;
        for (const act::pileup_t* link = s.next.get(); link; link = link->next.get())
            if (of_unit(link->detail) || of_unit(link->own)) return true;
    }
    return false;
}

act::subject_t* last_subject_of(act::action_t& act, std::int32_t unit_id)
{
    for (auto it = act.subjects.rbegin(); it != act.subjects.rend(); ++it)
        if (it->unit_id == act::unit_id_t(unit_id)) return &*it;
    return nullptr;
}

void log_line_6(act::action_t& act, std::int32_t text_id, const unit::unit_t& u)
{
    log_line_t line(bt_text_plain(text_id));
    unit_log_name(line, u);
    act::text_t text = line.to_string();
    act::add_show_log_6(act, text);
}

area_t doubled_centre(const area_t& a)
{
    return {a[0] + a[2], a[1] + a[3], 0, 0};
}

// Whether a push that shifted units carries one out of the player's attack reach while the
// player depends on reaching them; read before the units go back.
std::int32_t knock_verdict(system_t& system, const push_sets_t& sets)
{
    const unit_ref_t player = system.player_unit();
    if (!sets.moved_flag || !player) return 0;
    const data::conditions_t& held = player->conditions();
    const bool watched =
        std::any_of(held.begin(), held.end(),
                    [](const auto& e) {
                        return e.second.info && (e.second.info->flags51() & info::conditioninf_t::no_displacing_bit);
                    }) ||
        any_unit_has_passive_131(system, true) || any_dp_valet(system);
    const info::skillinf_t* attack = player->attack_skill().skill;
    if (!watched || !attack) return 0;
    for (const auto& [u, origin] : sets.origins)
        if (u->area_ != origin && !can_target_with_skill_reach(*player, *u, *attack)) return 1;
    return 0;
}

} // namespace

std::int32_t push_units(unit::unit_t& unit, const unit::unit_t& user, const info::skillinf_t& effect, push_sets_t& sets,
                        const unit_set_t& dead)
{
    const std::int32_t d = effect.param(0) == 0 ? centre_direction(user.area(), unit.area()) : user.dir;
    auto* system = battle_of(unit);
    if (!system) return d;
    const std::int32_t k = std::max(effect.param(1), 1);
    const grid_cell_t step = dir_step(d);
    const dead_standing_t standing(*system, dead);

    std::deque<unit_ref_t> queue(std::size_t(k), unit.self());
    bool stepped = true;
    while (!queue.empty() && stepped) {
        stepped = false;
        for (std::size_t i = 0; i < queue.size();) {
            const unit_ref_t cur = queue[i];
            const grid_cell_t next{cur->area_[0] + step.x, cur->area_[1] + step.y};
            if (unit_can_stand_at(*cur, stand_mode::all, {next.x, next.y})) {
                sets.origins.try_emplace(cur, cur->area_);
                move_unit_to(*cur, next);
                sets.moved.insert(cur);
                sets.collisions.erase(cur);
                queue.erase(queue.begin() + std::ptrdiff_t(i));
                sets.moved_flag = stepped = true;
                continue;
            }
            const area_t there{next.x, next.y, next.x + cur->size, next.y + cur->size};
            if (is_wall(*system, there)) {
                sets.collisions[cur] = nullptr;
                ++i;
                continue;
            }
            const in_the_way_t way = units_in_the_way(*system, *cur, there, queue);
            if (way.pushable.empty()) {
                if (way.blocker) sets.collisions[cur] = way.blocker;
                ++i;
                continue;
            }
            // The first unit shoved takes over the blocked unit's remaining steps.
            const auto later = std::remove(queue.begin() + std::ptrdiff_t(i) + 1, queue.end(), cur);
            const auto remaining = std::size_t(queue.end() - later);
            queue.erase(later, queue.end());
            std::vector<unit_ref_t> inserted(remaining + 1, way.pushable.front());
            inserted.insert(inserted.end(), way.pushable.begin() + 1, way.pushable.end());
            queue.insert(queue.begin() + std::ptrdiff_t(i), inserted.begin(), inserted.end());
            sets.collisions.erase(cur);
        }
    }
    for (const unit_ref_t& u : queue) {
        sets.origins.try_emplace(u, u->area_);
        sets.moved.insert(u);
    }
    return d;
}

void knockback_t::after_compute(const targets_t& targets, std::int32_t)
{
    if (!act || !effect) return;
    unit_set_t dead;
    for (const fighter_t* t : targets)
        if (t && t->unit && t->unit->hp() < 1.0) dead.insert(t->unit);
    std::vector<unit_ref_t> knocked_units;
    for (fighter_t* t : targets) {
        if (!t || !t->unit) continue;
        act::subject_t* subject = last_subject_of(*act, t->unit->id);
        if (!subject) continue;
        knocked_units.push_back(t->unit);
        knock_target(*subject, *t, dead);
    }
    if (effect->param(2) == 0) return;
    for (const unit_ref_t& u : knocked_units) {
        u->dir = reverse_dir(u->dir);
        if (act::subject_t* subject = last_subject_of(*act, u->id)) subject->turn_dir = u->dir;
    }
}

bool knockback_t::knock_target(act::subject_t& subject, fighter_t& target, unit_set_t& dead)
{
    if (!act || !effect || !user || !user->unit || !target.unit) return false;
    unit::unit_t& u = *target.unit;
    if (subject.hit_state < 2 || is_immovable(u) || holds_hug(u) || u.has_passive(unmovable_passive) ||
        holds_collision_of(*act, u.id))
        return false;
    if (u.hug) release_hug(*act, hug_partner(u).get());

    push_sets_t sets;
    knock_dir = reverse_dir(push_units(u, *user->unit, *effect, sets, dead));
    knocked = &subject;
    dead_units = &dead;
    last_link.reset();
    u.dir = knock_dir;
    log_line_6(*act, ally_byte(u) != 0 ? knocked_ally_line : knocked_foe_line, u);
    subject.area2 = u.area_;
    subject.turn_dir = knock_dir;

    // The pile-up chain, nearest to where the target ended first.
    std::vector<unit_ref_t> pile;
    for (const unit_ref_t& m : sets.moved)
        if (m.get() != &u) pile.push_back(m);
    const area_t centre = doubled_centre(u.area_);
    const auto distance = [&](const unit_ref_t& m) {
        const area_t c = doubled_centre(m->area_);
        const std::int64_t dx = c[0] - centre[0], dy = c[1] - centre[1];
        return dx * dx + dy * dy;
    };
    std::stable_sort(pile.begin(), pile.end(), [&](const auto& a, const auto& b) { return distance(a) < distance(b); });

    unit::unit_t* previous = &u;
    act::pre_subject_t* previous_link = &subject;
    area_t previous_area = subject.area;
    for (const unit_ref_t& m : pile) {
        m->dir = knock_dir;
        auto link = std::make_shared<act::pileup_t>(*m, knock_dir, sets.origins.at(m), m->area_,
                                                    holds_pileup_ids(*m) ? pileup_id : 0);
        previous_link->next = link;
        last_link = link;
        log_line_6(*act, pileup_line, *m);
        previous_link->detail = collision_damage(*previous, link, previous_area, true, false);
        link->own = collision_damage(*m, link, link->area, false, false);
        log_line_6(*act, pileup_end_line, *m);
        previous = m.get();
        previous_link = link.get();
        previous_area = link->area;
    }

    const auto hit = sets.collisions.find(previous->self());
    if (hit != sets.collisions.end()) {
        if (hit->second) {
            log_line_6(*act, pileup_line, *hit->second);
        } else {
            // The side of the last link as its snapshot recorded it.
            const auto* shown = dynamic_cast<const act::pre_unit_t*>(previous_link);
            const bool ally = shown && (shown->party_flags & 0xFF) != 0;
            log_line_t line(bt_text_plain(wall_line));
            line.add_colour(ally ? L"[ff8000]" : L"[80ffff]");
            act::text_t text = line.to_string();
            act::add_show_log_6(*act, text);
        }
        previous_link->detail = collision_damage(*previous, nullptr, previous_area, true, true);
    }
    knocked = nullptr;
    dead_units = nullptr;
    return true;
}

std::unique_ptr<collision_record_t> knockback_t::collision_damage(unit::unit_t& unit,
                                                                  const std::shared_ptr<act::pileup_t>& holder,
                                                                  const area_t& area, bool first_switch,
                                                                  bool second_switch)
{
    const double m = unit.max_hp();
    const double h = unit.hp() < 1.0 ? 0.0 : std::min(unit.hp(), m);
    double damage = collision_ratio(unit) * m;
    if (unit.has_passive(collision_passive)) damage *= 1.0 + collision_bonus(unit);
    damage = std::floor(std::nearbyint(damage));
    damage = std::clamp(damage, 1.0, double(std::numeric_limits<std::int32_t>::max()));
    unit.set_hp(h - damage, false, m);
    const bool dead = unit.hp() < 1.0;

    const bool same_side = (ally_byte(unit) == 0) == (ally_byte(*user->unit) == 0);
    std::int32_t defeat_kind = -1;
    if (dead) {
        defeat_kind = same_side ? 5 : 0;
        if (holds_pileup_ids(unit)) {
            // Booked on the subject for its own unit, else on the link (the chain's last one
            // for the final collision of a pile-up unit).
            act::pre_unit_t* booked = knocked && knocked->unit_id == act::unit_id_t(unit.id)
                                          ? static_cast<act::pre_unit_t*>(knocked)
                                          : static_cast<act::pre_unit_t*>((holder ? holder : last_link).get());
            if (booked) booked->ids.push_back(same_side ? same_side_defeat_id : other_side_defeat_id);
        }
        if (dead_units) dead_units->insert(unit.self());
    }
    log_line_t line(bt_text_plain(collision_line));
    unit_log_name(line, unit);
    line.add_number(std::int32_t(damage));
    line.add_colour(L"[]");
    act::text_t text = line.to_string();
    act::add_show_log_6(*act, text);

    collision_values_t values;
    values.hp_before = h;
    values.hp_after = unit.hp();
    values.max_hp = m;
    values.change = -damage;
    values.pinch = unit.is_in_pinch();
    values.holder = holder;
    values.area = area;
    values.dir = knock_dir;
    values.dead = dead;
    values.defeat_kind = defeat_kind;
    values.first_switch = first_switch;
    values.second_switch = second_switch;
    std::unique_ptr<collision_record_t> record = make_move_record(unit, std::move(values));
    // The cures a hit brings; they record their own presentation.
    static const info::skillinf_t no_skill{};
    cure_on_damage(*act, unit, nullptr, 2, attack_params_t(no_skill));
    return record;
}

std::int32_t knockback_evaluate(unit::unit_t& user, unit::unit_t& target, const info::skillinf_t& effect, std::int32_t)
{
    if (!(ally_byte(target) & 0x02)) return 0;
    auto* system = battle_of(target);
    if (!system) return 0;
    push_sets_t sets;
    push_units(target, user, effect, sets, {});
    const std::int32_t verdict = knock_verdict(*system, sets);
    for (const auto& [u, origin] : sets.origins)
        u->set_area(origin);
    return verdict;
}

} // namespace halvex::battle::logic
