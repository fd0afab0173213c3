#include "battle/logic/executor/effect_factory.h"

#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/conditions/condition_actions.h"
#include "battle/logic/conditions/condition_display.h"
#include "battle/logic/conditions/greed.h"
#include "battle/logic/conditions/oust.h"
#include "battle/logic/conditions/refresh.h"
#include "battle/logic/core/action.h"
#include "battle/logic/damage/attack.h"
#include "battle/logic/damage/recovery.h"
#include "battle/logic/effects/bombs.h"
#include "battle/logic/effects/floor_state_actions.h"
#include "battle/logic/effects/knowledge_actions.h"
#include "battle/logic/effects/run_values.h"
#include "battle/logic/effects/trap_laying.h"
#include "battle/logic/effects/zone_actions.h"
#include "battle/logic/items/appraisal.h"
#include "battle/logic/items/curses.h"
#include "battle/logic/items/drops.h"
#include "battle/logic/items/item_actions.h"
#include "battle/logic/items/item_theft.h"
#include "battle/logic/items/money_theft.h"
#include "battle/logic/movement/knockback.h"
#include "battle/logic/movement/movement_actions.h"
#include "battle/logic/movement/repositioning.h"
#include "battle/logic/movement/warp.h"
#include "battle/logic/passives/passive_conditions.h"
#include "battle/logic/results/level_change.h"
#include "battle/logic/summons/capture.h"
#include "battle/logic/summons/summons.h"
#include "battle/unit/unit.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

namespace halvex::battle::logic {

namespace {

using b = second_base_t;
// Kinds 60, 64 and 74 have classes, but only the executor makes them, from their synthetic
// records: a table row of those kinds makes nothing, as do the kinds listed without a name.
constexpr std::array<effect_class_t, effect_kind::last + 1> kinds{{
    {0},
    {1},
    {2, "attack_t", b::is_hit, b::before_compute, true},
    {3, "repair_t", b::none, b::none, true},
    {4, "condition_t", b::is_hit, b::none, true},
    {5, "refresh_t", b::after_compute},
    {6, "balloon_t"},
    {7, "warp_t", b::before_compute},
    {8, "level_t", b::is_hit},
    {9, "curse_t", b::is_hit},
    {10},
    {11, "capture_t", b::is_hit},
    {12, "summon_t", b::before_compute},
    {13, "call_t"},
    {14, "refine_t", b::before_compute},
    {15, "append_t", b::before_compute},
    {16, "detector_t", b::before_compute},
    {17, "retreat_t", b::before_compute},
    {18, "cremation_t", b::before_compute},
    {19, "remove_t", b::before_compute},
    {20, "dash_t", b::before_compute},
    {21, "knockback_t", b::after_compute},
    {22, "combine_t"},
    {23, "oust_t", b::is_hit},
    {24, "mutant_t"},
    {25, "rev_log_t"},
    {26, "down_mtg_t", b::none, b::none, true},
    {27, "forget_map_t", b::before_compute},
    {28, "inflict_t", b::before_compute},
    {29, "forget_item_t"},
    {30, "hit_t", b::is_hit},
    {31, "alert_t", b::before_compute},
    {32, "drop_items_t"},
    {33},
    {34, "sacrifice_t"},
    {35, "add_zone_t", b::is_hit},
    {36, "appraise_t", b::is_hit},
    {37, "steal_t", b::is_hit},
    {38, "req_step_t"},
    {39},
    {40},
    {41, "e_summon_t", b::none, b::none, true},
    {42, "absorb_t", b::after_compute},
    {43},
    {44},
    {45, "take_bomb_t", b::before_compute, b::none, true},
    {46},
    {47, "greed_t"},
    {48},
    {49, "swap_t"},
    {50},
    {51, "walk_t", b::before_compute},
    {52, "dealert_t", b::before_compute},
    {53},
    {54},
    {55, "repos_valet_t", b::before_compute, b::after_compute},
    {56, "loss_t", b::before_compute},
    {57},
    {58, "add_tp_t", b::after_compute},
    {59, "add_trap_t", b::before_compute},
    {60},
    {61, "copy_conditions_t"},
    {62, "take_t", b::is_hit},
    {63, "add_trap_fr_t", b::before_compute},
    {64},
    {65, "usage_rate_t"},
    {66, "add_trap_ex_t", b::before_compute},
    {67, "jamming_t", b::before_compute},
    {68, "drop_equip_t", b::before_compute},
    {69, "message_t", b::before_compute},
    {70, "unequip_t", b::is_hit},
    {71, "r_summon_t", b::before_compute},
    {72, "dark_kfh_t", b::before_compute},
    {73, "y_summon_t", b::none, b::none, true},
    {74},
    {75, "s_summon_t", b::before_compute},
    {76, "the_world_t", b::before_compute},
    {77, "z_summon_t", b::none, b::none, true},
    {78, "sweets_t", b::before_compute},
    {79, "decurse_t", b::before_compute},
    {80, "append_vital_t", b::is_hit},
    {81, "anacoustic_t", b::before_compute},
    {82, "deanacoustic_t", b::before_compute},
    {83, "reset_hunger_t", b::before_compute},
    {84, "handover_t", b::after_compute},
    {85, "poison_rain_t", b::before_compute},
}};

constexpr std::uint32_t side_mode_2 = 0x20;
constexpr std::int32_t unset_param = INT32_MIN;

// The phases of a pending class: no hit, no global outcome, nothing after.
struct hit_base : has_is_hit_t {
    bool is_hit(fighter_t&) override { return false; }
};
struct before_base : has_global_before_compute_t {
    bool before_compute(const targets_t&) override { return false; }
};
struct after_base : has_global_after_compute_t {
    void after_compute(const targets_t&, std::int32_t) override {}
};

template <class... Bases> class pending_with_t final : public pending_effect_t, public Bases... {
public:
    using pending_effect_t::pending_effect_t;
};

template <class... Bases>
std::unique_ptr<action_t> make_pending(const effect_class_t& of, act::action_t* order, fighter_t* user,
                                       use_set_t* known_ids, use_t* use, const info::skillinf_t* effect,
                                       const info::skillinf_t* base_skill)
{
    return std::make_unique<pending_with_t<Bases...>>(of, order, user, known_ids, use, effect, base_skill);
}

std::unique_ptr<action_t> make_pending_for(const effect_class_t& of, act::action_t* order, fighter_t* user,
                                           use_set_t* known_ids, use_t* use, const info::skillinf_t* effect,
                                           const info::skillinf_t* base_skill)
{
    const auto make = [&]<class... Bases>() {
        return make_pending<Bases...>(of, order, user, known_ids, use, effect, base_skill);
    };
    switch (of.first) {
    case b::is_hit:
        return of.second == b::before_compute ? make.template operator()<hit_base, before_base>()
                                              : make.template operator()<hit_base>();
    case b::before_compute:
        return of.second == b::after_compute ? make.template operator()<before_base, after_base>()
                                             : make.template operator()<before_base>();
    case b::after_compute: return make.template operator()<after_base>();
    default: return make.template operator()<>();
    }
}

// Kinds 8, 23, 80, 83 and 84: levels, ousting and the run-wide values.
std::unique_ptr<action_t> make_level_or_run_value(std::int32_t kind, act::action_t* order, fighter_t* user,
                                                  use_set_t* known_ids, use_t* use, const info::skillinf_t* effect,
                                                  const info::skillinf_t* base_skill)
{
    switch (kind) {
    case effect_kind::level: return std::make_unique<level_t>(order, user, known_ids, use, effect, base_skill);
    case effect_kind::oust: return std::make_unique<oust_t>(order, user, known_ids, use, effect, base_skill);
    case effect_kind::append_vital:
        return std::make_unique<append_vital_t>(order, user, known_ids, use, effect, base_skill);
    case effect_kind::reset_hunger:
        return std::make_unique<reset_hunger_t>(order, user, known_ids, use, effect, base_skill);
    case effect_kind::handover: return std::make_unique<handover_t>(order, user, known_ids, use, effect, base_skill);
    default: return nullptr;
    }
}

// Kinds 14 to 19, 45, 67 and 78: item changes and floor-wide actions.
std::unique_ptr<action_t> make_item_or_floor_action(std::int32_t kind, act::action_t* order, fighter_t* user,
                                                    use_set_t* known_ids, use_t* use, const info::skillinf_t* effect,
                                                    const info::skillinf_t* base_skill)
{
    const auto make = [&]<class Action>() {
        return std::make_unique<Action>(order, user, known_ids, use, effect, base_skill);
    };
    switch (kind) {
    case effect_kind::refine: return make.template operator()<refine_t>();
    case effect_kind::append: return make.template operator()<append_t>();
    case effect_kind::detector: return make.template operator()<detector_t>();
    case effect_kind::retreat: return make.template operator()<retreat_t>();
    case effect_kind::cremation: return make.template operator()<cremation_t>();
    case effect_kind::remove: return make.template operator()<remove_t>();
    case effect_kind::take_bomb: return make.template operator()<take_bomb_t>();
    case effect_kind::jamming: return make.template operator()<jamming_t>();
    case effect_kind::sweets: return make.template operator()<sweets_t>();
    default: return nullptr;
    }
}

// Kinds 20, 21, 49, 51 and 55: the effects that move units.
std::unique_ptr<action_t> make_movement_action(std::int32_t kind, act::action_t* order, fighter_t* user,
                                               use_set_t* known_ids, use_t* use, const info::skillinf_t* effect,
                                               const info::skillinf_t* base_skill)
{
    switch (kind) {
    case effect_kind::walk: return std::make_unique<walk_t>(order, user, known_ids, use, effect, base_skill);
    case effect_kind::dash: return std::make_unique<dash_t>(order, user, known_ids, use, effect, base_skill);
    case effect_kind::knockback: return std::make_unique<knockback_t>(order, user, known_ids, use, effect, base_skill);
    case effect_kind::swap: return std::make_unique<swap_t>(order, user, known_ids, use, effect, base_skill);
    case effect_kind::repos_valet:
        return std::make_unique<repos_valet_t>(order, user, known_ids, use, effect, base_skill);
    default: return nullptr;
    }
}

// Kinds 59, 63, 65 and 66: trap laying and its usage rate.
std::unique_ptr<action_t> make_trap_action(std::int32_t kind, act::action_t* order, fighter_t* user,
                                           use_set_t* known_ids, use_t* use, const info::skillinf_t* effect,
                                           const info::skillinf_t* base_skill)
{
    switch (kind) {
    case effect_kind::add_trap: return std::make_unique<add_trap_t>(order, user, known_ids, use, effect, base_skill);
    case effect_kind::add_trap_fr:
        return std::make_unique<add_trap_fr_t>(order, user, known_ids, use, effect, base_skill);
    case effect_kind::usage_rate:
        return std::make_unique<usage_rate_t>(order, user, known_ids, use, effect, base_skill);
    case effect_kind::add_trap_ex:
        return std::make_unique<add_trap_ex_t>(order, user, known_ids, use, effect, base_skill);
    default: return nullptr;
    }
}

// Kinds 12, 13, 41, 71, 73, 75 and 77: units brought onto the floor.
std::unique_ptr<action_t> make_summons(std::int32_t kind, act::action_t* order, fighter_t* user, use_set_t* known_ids,
                                       use_t* use, const info::skillinf_t* effect, const info::skillinf_t* base_skill)
{
    switch (kind) {
    case effect_kind::summon: return std::make_unique<summon_t>(order, user, known_ids, use, effect, base_skill);
    case effect_kind::call: return std::make_unique<call_t>(order, user, known_ids, use, effect, base_skill);
    case effect_kind::e_summon: return std::make_unique<e_summon_t>(order, user, known_ids, use, effect, base_skill);
    case effect_kind::r_summon: return std::make_unique<r_summon_t>(order, user, known_ids, use, effect, base_skill);
    case effect_kind::y_summon: return std::make_unique<y_summon_t>(order, user, known_ids, use, effect, base_skill);
    case effect_kind::s_summon: return std::make_unique<s_summon_t>(order, user, known_ids, use, effect, base_skill);
    case effect_kind::z_summon: return std::make_unique<z_summon_t>(order, user, known_ids, use, effect, base_skill);
    default: return nullptr;
    }
}

// Kinds 22, 25, 27, 29, 30, 32, 68 and 70: what units know, and items taken from the player.
std::unique_ptr<action_t> make_knowledge_or_drop(std::int32_t kind, act::action_t* order, fighter_t* user,
                                                 use_set_t* known_ids, use_t* use, const info::skillinf_t* effect,
                                                 const info::skillinf_t* base_skill)
{
    switch (kind) {
    case effect_kind::combine: return std::make_unique<combine_t>(order, user, known_ids, use, effect, base_skill);
    case effect_kind::rev_log: return std::make_unique<rev_log_t>(order, user, known_ids, use, effect, base_skill);
    case effect_kind::forget_map:
        return std::make_unique<forget_map_t>(order, user, known_ids, use, effect, base_skill);
    case effect_kind::forget_item:
        return std::make_unique<forget_item_t>(order, user, known_ids, use, effect, base_skill);
    case effect_kind::hit: return std::make_unique<hit_t>(order, user, known_ids, use, effect, base_skill);
    case effect_kind::drop_items:
        return std::make_unique<drop_items_t>(order, user, known_ids, use, effect, base_skill);
    case effect_kind::drop_equip:
        return std::make_unique<drop_equip_t>(order, user, known_ids, use, effect, base_skill);
    case effect_kind::unequip: return std::make_unique<unequip_t>(order, user, known_ids, use, effect, base_skill);
    default: return nullptr;
    }
}

} // namespace

std::span<const effect_class_t> effect_kinds()
{
    return kinds;
}

const effect_class_t* effect_class(std::int32_t kind)
{
    return kind >= 0 && kind <= effect_kind::last ? &kinds[std::size_t(kind)] : nullptr;
}

std::vector<const info::skillinf_t*> collect_effect_records(const info::skillinf_t& skill)
{
    return effect_list(skill);
}

void collect_effect_records(const info::skillinf_t& skill, std::vector<const info::skillinf_t*>& rows)
{
    effect_list(skill, rows);
}

void make_default_effect_record(info::skillinf_t& record, std::int32_t kind)
{
    record = info::skillinf_t{};
    record.set_kind(kind);
    for (int k = 1; k <= 4; ++k)
        record.set_param(k, unset_param);
    for (int k = 0; k < 4; ++k)
        record.set_fparam(k, std::bit_cast<float>(0x7FC00000u));
    record.set_flags(side_mode_2);
}

const info::skillinf_t* synthetic_effect_record(std::int32_t kind)
{
    static constexpr std::array<std::int32_t, 4> synthetic_kinds{effect_kind::inflict, effect_kind::bad_condition,
                                                                 effect_kind::hug_condition, effect_kind::auto_capture};
    // Built together on first use (a function-local static: thread-safe), kept for good.
    static const std::array<info::skillinf_t, 4> records = [] {
        std::array<info::skillinf_t, 4> r;
        for (std::size_t i = 0; i < r.size(); ++i)
            make_default_effect_record(r[i], synthetic_kinds[i]);
        return r;
    }();
    const auto it = std::find(synthetic_kinds.begin(), synthetic_kinds.end(), kind);
    return it == synthetic_kinds.end() ? nullptr : &records[std::size_t(it - synthetic_kinds.begin())];
}

std::unique_ptr<action_t> make_logic_effect(act::action_t* order, fighter_t* user, use_set_t* known_ids, use_t* use,
                                            const info::skillinf_t* effect, const info::skillinf_t* base_skill)
{
    const effect_class_t* of = effect ? effect_class(effect->kind()) : nullptr;
    if (!of || !of->name) return nullptr;
    if (of->kind == effect_kind::attack)
        return std::make_unique<attack_t>(order, user, known_ids, use, effect, base_skill);
    if (of->kind == effect_kind::inflict) return make_inflict(order, user, known_ids, use, effect, base_skill);
    if (of->kind == effect_kind::condition)
        return std::make_unique<condition_t>(order, user, known_ids, use, effect, base_skill);
    if (of->kind == effect_kind::balloon)
        return std::make_unique<balloon_t>(order, user, known_ids, use, effect, base_skill);
    if (of->kind == effect_kind::warp) return std::make_unique<warp_t>(order, user, known_ids, use, effect, base_skill);
    if (of->kind == effect_kind::copy_conditions)
        return std::make_unique<copy_conditions_t>(order, user, known_ids, use, effect, base_skill);
    if (of->kind == effect_kind::repair)
        return std::make_unique<repair_t>(order, user, known_ids, use, effect, base_skill);
    if (of->kind == effect_kind::down_tp)
        return std::make_unique<down_mtg_t>(order, user, known_ids, use, effect, base_skill);
    if (of->kind == effect_kind::add_tp)
        return std::make_unique<add_tp_t>(order, user, known_ids, use, effect, base_skill);
    if (of->kind == effect_kind::sacrifice)
        return std::make_unique<sacrifice_t>(order, user, known_ids, use, effect, base_skill);
    if (of->kind == effect_kind::add_zone)
        return std::make_unique<add_zone_t>(order, user, known_ids, use, effect, base_skill);
    if (of->kind == effect_kind::req_step)
        return std::make_unique<req_step_t>(order, user, known_ids, use, effect, base_skill);
    if (of->kind == effect_kind::absorb)
        return std::make_unique<absorb_t>(order, user, known_ids, use, effect, base_skill);
    if (of->kind == effect_kind::message)
        return std::make_unique<message_t>(order, user, known_ids, use, effect, base_skill);
    if (auto floor_state = make_floor_state_action(of->kind, order, user, known_ids, use, effect, base_skill))
        return floor_state;
    if (of->kind == effect_kind::capture)
        return std::make_unique<capture_t>(order, user, known_ids, use, effect, base_skill);
    if (of->kind == effect_kind::steal)
        return std::make_unique<steal_t>(order, user, known_ids, use, effect, base_skill);
    if (of->kind == effect_kind::take) return std::make_unique<take_t>(order, user, known_ids, use, effect, base_skill);
    if (of->kind == effect_kind::curse)
        return std::make_unique<curse_t>(order, user, known_ids, use, effect, base_skill);
    if (of->kind == effect_kind::decurse)
        return std::make_unique<decurse_t>(order, user, known_ids, use, effect, base_skill);
    if (of->kind == effect_kind::appraise)
        return std::make_unique<appraise_t>(order, user, known_ids, use, effect, base_skill);
    if (auto run_value = make_level_or_run_value(of->kind, order, user, known_ids, use, effect, base_skill))
        return run_value;
    if (of->kind == effect_kind::refresh)
        return std::make_unique<refresh_t>(order, user, known_ids, use, effect, base_skill);
    if (of->kind == effect_kind::greed)
        return std::make_unique<greed_t>(order, user, known_ids, use, effect, base_skill);
    if (auto item_or_floor = make_item_or_floor_action(of->kind, order, user, known_ids, use, effect, base_skill))
        return item_or_floor;
    if (auto move = make_movement_action(of->kind, order, user, known_ids, use, effect, base_skill)) return move;
    if (auto trap = make_trap_action(of->kind, order, user, known_ids, use, effect, base_skill)) return trap;
    if (auto summons = make_summons(of->kind, order, user, known_ids, use, effect, base_skill)) return summons;
    if (auto taking = make_knowledge_or_drop(of->kind, order, user, known_ids, use, effect, base_skill)) return taking;
    return make_pending_for(*of, order, user, known_ids, use, effect, base_skill);
}

std::unique_ptr<action_t> make_inflict(act::action_t* order, fighter_t* user, use_set_t* known_ids, use_t* use,
                                       const info::skillinf_t* effect, const info::skillinf_t* base_skill)
{
    return std::make_unique<inflict_t>(order, user, known_ids, use, effect, base_skill);
}

std::unique_ptr<action_t> make_bad_condition(act::action_t* order, fighter_t* user, use_set_t* known_ids, use_t* use,
                                             const info::skillinf_t*, const info::skillinf_t* base_skill)
{
    return std::make_unique<bad_condition_t>(order, user, known_ids, use,
                                             synthetic_effect_record(effect_kind::bad_condition), base_skill);
}

std::unique_ptr<action_t> make_hug_condition(act::action_t* order, fighter_t* user, use_set_t* known_ids, use_t* use,
                                             const info::skillinf_t*, const info::skillinf_t* base_skill)
{
    return std::make_unique<hug_condition_t>(order, user, known_ids, use,
                                             synthetic_effect_record(effect_kind::hug_condition), base_skill);
}

std::unique_ptr<action_t> make_auto_capture(act::action_t* order, fighter_t* user, use_set_t* known_ids, use_t* use,
                                            const info::skillinf_t*, const info::skillinf_t* base_skill, bool sure)
{
    return std::make_unique<auto_capture_t>(order, user, known_ids, use, base_skill, sure);
}

bool applies_to_unit(const info::skillinf_t& record, std::uint32_t side_flags)
{
    const std::uint32_t filter = record.target_filter();
    if ((filter & 0x7Eu) == 0) return true;
    const auto side = [&](int bit) { return (side_flags >> bit & 1u) != 0; };
    const bool chosen = ((filter & 0x02u) && side(0)) || ((filter & 0x04u) && side(1)) ||
                        ((filter & 0x08u) && side(8)) || ((filter & 0x10u) && side(9)) ||
                        ((filter & 0x20u) && (side(10) || (side(2) && side(3))));
    return (filter & 1u) ? chosen : !chosen;
}

bool applies_to_unit(const info::skillinf_t& record, const unit::unit_t& unit)
{
    return applies_to_unit(record, std::uint32_t(unit.flags));
}

bool turns_target(const info::skillinf_t& record)
{
    switch (record.kind()) {
    case 2:
    case 9:
    case 11:
    case 18:
    case 34: return true;
    case 8: return !(record.param(0) >= 0 && record.param(1) >= 0 && record.param(2) >= 0);
    case effect_kind::condition: {
        const info::conditioninf_t* condition = info::find_conditioninf(record.param(0));
        return condition && (condition->flags51() & info::conditioninf_t::turns_target_bit);
    }
    default: return false;
    }
}

} // namespace halvex::battle::logic
