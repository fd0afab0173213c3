#include "battle/logic/damage/attack.h"

#include "battle/act/action.h"
#include "battle/act/log_makers.h"
#include "battle/data/game_records.h"
#include "battle/data/inventory.h"
#include "battle/data/item.h"
#include "battle/info/records.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/core/streams.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/logic/damage/damage.h"
#include "battle/logic/damage/damage_apply.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/logic.h"
#include "battle/unit/npc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t dodge_passive = 36, cover_passive = 154, evade_passive = 105;

bool evasion_draw(double p)
{
    return p > 0.0 && stream_chance(stream_t::evasion, p);
}

// The weight of a cover or evasion entry for this attack's categories.
double entry_weight(const info::passiveinf_t& entry, const attack_params_t& p)
{
    double w = (p.flags_a & attack_params_t::cat_a) ? std::max(double(entry.real(0)), 0.0) : 0.0;
    if ((p.flags_a & attack_params_t::cat_b) && double(entry.real(1)) > w) w = double(entry.real(1));
    return w;
}

// Stand-in for the passive-support rules (the AI and passive support replace it): an entry
// takes effect when a draw against its weight succeeds, in table order.
std::vector<const info::passiveinf_t*> drawn_passive_entries(const unit::unit_t& u, std::int32_t kind,
                                                             const attack_params_t& p)
{
    std::vector<const info::passiveinf_t*> out;
    for (const auto& [entry, count] : u.collect_passives(kind))
        for (unsigned i = 0; i < count; ++i)
            if (evasion_draw(entry_weight(*entry, p))) {
                out.push_back(entry);
                break;
            }
    return out;
}

bool chebyshev_one(const unit::rect_t& a, const unit::rect_t& b)
{
    const std::int64_t dx = std::llabs(std::int64_t(a[0]) - b[0]), dz = std::llabs(std::int64_t(a[1]) - b[1]);
    return std::max(dx, dz) == 1;
}

// An attack visual entry's equipment condition against the items of types 7, 8 and 9 the
// party member of this kind wears: n > 0 must be worn, n < 0 must not.
bool equipment_holds(const info::passiveinf_t& entry, std::int32_t kind_id)
{
    const std::int32_t want[3] = {entry.arg(0), entry.arg(1), entry.arg(2)};
    if (!want[0] && !want[1] && !want[2]) return true;
    const auto worn = data::game_records().items.ensure_decoded().equipped_ids(kind_id);
    for (std::size_t k = 0; k < 3; ++k) {
        if (want[k] > 0 && worn[k] != want[k]) return false;
        if (want[k] < 0 && want[k] != INT32_MIN && worn[k] == -want[k]) return false;
    }
    return true;
}

} // namespace

attack_t::attack_t(act::action_t* act_in, fighter_t* user_in, use_set_t* use_set_in, use_t* use_in,
                   const info::skillinf_t* effect_in, const info::skillinf_t* carrier_in)
    : action_t(act_in, user_in, use_set_in, use_in, effect_in, carrier_in),
      params(effect_in ? effect_in->param_block() : nullptr)
{
}

std::int32_t attack_t::evades(fighter_t& t)
{
    if (!t.unit || !effect) return 1;
    const unit::unit_t& u = *t.unit;
    const attack_params_t p(*effect);
    if (u.hp() < 1.0) return 1;
    if (p.flags_b & attack_params_t::certain_kill) return 0;
    if (t.blocked || t.dodged || t.substitute_race) return 1;
    const bool suppressed = use && use->flag_a;
    if (!suppressed && u.has_passive(dodge_passive)) {
        t.condition_pending = true;
        if (repel(t) != repelled && (p.flags_a & attack_params_t::cat_a)) {
            t.blocked = true;
            return 1;
        }
    }
    const std::vector<const info::passiveinf_t*> covers = drawn_passive_entries(u, cover_passive, p);
    if (!covers.empty()) {
        const std::int32_t kind_id = u.current_race ? u.current_race->key() : 0;
        const std::int32_t partner_kind = kind_id == 10 ? 20 : kind_id == 20 ? 10 : 0;
        t.substitute_race = partner_kind;
        if (partner_kind != 0) {
            const std::shared_ptr<unit::unit_t> remembered =
                system ? logic::logic_state(*system).marked_unit.lock() : nullptr;
            const bool fits = remembered && remembered->hp() >= 1.0 && remembered->current_race &&
                              remembered->current_race->key() == partner_kind;
            t.substitute_value = fits ? remembered->id : 0;
            t.substitute_skill = covers.front()->named_skill();
            return 1;
        }
    }
    if (u.has_passive(evade_passive)) {
        double sum = 0.0;
        for (const auto& [entry, count] : u.collect_passives(evade_passive))
            sum += count * entry_weight(*entry, p);
        if (evasion_draw(sum)) {
            t.dodged = true;
            return 1;
        }
    }
    if (p.miss_pct != 0 && evasion_draw(p.miss_pct / 100.0)) return 1;
    return 0;
}

bool attack_t::is_hit(fighter_t& t)
{
    if (t.blocked || t.dodged || t.substitute_race) return false;
    if (!t.unit) return false;
    const auto [it, added] = hit_cache.try_emplace(t.unit.get(), 0);
    if (added) it->second = evades(t);
    return it->second == 0;
}

bool attack_t::invoke(act::subject_t& r, fighter_t& t, const targets_t& targets)
{
    if (!act || !user || !user->unit || !t.unit || !effect) return false;
    if (r.hit_state < 2 || !is_hit(t)) {
        if (t.blocked) act->block_mark = 1;
        return false;
    }
    unit::unit_t& target_unit = *t.unit;
    if (target_unit.current_race && target_unit.current_race->fixed_hp() && &target_unit != user->unit.get())
        if (const ai_t* ai = ai_of(target_unit); ai && ai->rank != 0) return false;

    const attack_params_t p(*effect);
    const double user_hp = user->hp_clamped(), target_hp = t.hp_clamped();
    const bool reflected = repel(t) != not_repelled;
    const bool reduced = (act->use_flags & 0x04) != 0;
    const data::item_t* item = use ? use->item.get() : nullptr;
    const info::unitinf_t* suppress = use ? use->flag_a : nullptr;
    double total = 0.0;
    std::uint8_t shot_flag = 0;
    passive_view_t view{nullptr, user->unit.get()};

    bool joined = false;
    if (p.flags_b & attack_params_t::joint_strike)
        for (fighter_t* x : targets) {
            if (!x || !x->unit || !(x->unit->flags & 0x02) || x->unit->id == target_unit.id) continue;
            if (!chebyshev_one(x->unit->area(), target_unit.area())) continue;
            joined = true;
            passive_view_t own{nullptr, x->unit.get()};
            total += compute_damage(
                {*x, own, t, *effect, target_hp, carrier, item, suppress, this, nullptr, reduced, reflected},
                shot_flag);
        }
    if (!joined) {
        std::uint8_t death = 0;
        total =
            compute_damage({*user, view, t, *effect, target_hp, carrier, item, suppress, this, &r, reduced, reflected},
                           shot_flag, &death);
        if (death && (p.flags_b & attack_params_t::death_by_config) && item) {
            const act::text_t line = log_line_t(bt_text_plain(240))
                                         .add_race_name(target_unit.current_race ? target_unit.current_race->key() : 0)
                                         .add_game_id(std::uint32_t(item->id))
                                         .to_string();
            act::add_show_log_4_copy(*act, line);
        }
    }
    if (total > 0.0)
        if (ai_t* ai = ai_of(target_unit); ai && ai->merge_count < INT32_MAX) ++ai->merge_count;

    damage_hit_t hit{target_hp, total, shot_flag, r.instant_death, r.hit_state >= 3, reduced, false};
    if (!reflected) return apply_damage(*this, r, t, *user, view, hit);
    r.reflected = true;
    passive_view_t turned{nullptr, t.unit.get()};
    hit.hp_before = user_hp;
    hit.reflected = true;
    return apply_damage(*this, act->user, *user, t, turned, hit);
}

bool attack_t::before_compute(const targets_t& targets)
{
    (void)targets;
    if (carrier || !user || !user->unit || !act) return true;
    unit::unit_t& u = *user->unit;
    if (!u.has_passive(58) && !u.has_passive(59)) return true;
    const std::int32_t kind_id = u.current_race ? u.current_race->key() : 0;
    std::int32_t effect_id = 0;
    for (const std::int32_t kind : {58, 59})
        for (const auto& [entry, count] : u.collect_passives(kind)) {
            const float v = entry->real(0);
            if (!std::isfinite(v) || std::trunc(v) == 0.0f || !equipment_holds(*entry, kind_id)) continue;
            effect_id = std::int32_t(std::clamp(double(std::trunc(v)), -2147483647.0, 2147483647.0));
            break;
        }
    const act::unit_id_t id = act::unit_id_t(u.id);
    if (effect_id > 0) {
        auto so = std::make_unique<act::singly_so>();
        so->singly_id = effect_id;
        so->from_unit = so->to_unit = id;
        so->from_area = so->to_area = u.area();
        act->add_suborder(std::move(so));
    } else if (effect_id < 0) {
        auto so = std::make_unique<act::effect_so>();
        so->effect = -effect_id;
        so->source = so->target = {u.dir, u.area(), id};
        act->add_suborder(std::move(so));
    }
    return true;
}

} // namespace halvex::battle::logic
