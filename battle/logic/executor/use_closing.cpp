#include "battle/logic/executor/use_closing.h"

#include "battle/act/action.h"
#include "battle/act/hiding.h"
#include "battle/act/log_makers.h"
#include "battle/act/makers.h"
#include "battle/act/orders.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/item.h"
#include "battle/floor/geometry.h"
#include "battle/info/records.h"
#include "battle/logic/core/fighter.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/core/object_filters.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/effect_factory.h"
#include "battle/logic/executor/entries.h"
#include "battle/logic/executor/thrown_objects.h"
#include "battle/logic/items/item_marks.h"
#include "battle/logic/judging/warpable.h"
#include "battle/logic/passives/passive_walks.h"
#include "battle/logic/results/boss_cleanup.h"
#include "battle/logic/targeting/valet_walks.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc.h"
#include "battle/unit/player.h"

#include <algorithm>
#include <set>

namespace halvex::battle::logic {

namespace {

using info::skillinf_t;

constexpr std::int32_t passive_free_tp = 68;
constexpr std::int32_t all_mp = 127;
constexpr int setting_free_mp = 1, setting_free_tp = 5;
constexpr int flag_own_action = 5, flag_free_unless_hit = 22;
constexpr int flag_touches_traps = 20;
constexpr int flag2_free_gauge = 5, flag2_noted_placement = 11, flag2_not_own_action = 26;
constexpr std::uint32_t flags1_settle_unhit = 1u << 1;
constexpr std::uint8_t noted_unit_bit = 0x10;
constexpr std::int32_t hungry_tp = 20;

// Costs are waived for a use whose effects did not take and the skill asks for it, and for
// a use announced free of cost (use flags 0 and 2).
bool costs_waived(const act::action_t& order, const skillinf_t& in_effect, std::uint8_t use_flags)
{
    return (order.result_level < 2 && in_effect.flag(flag_free_unless_hit)) || (use_flags & 0x05) == 0x05;
}

std::shared_ptr<const std::vector<unit::reaction_t>> tp_reactions(const unit::unit_t& u, std::int32_t before,
                                                                  std::int32_t after)
{
    const std::int32_t number = tp_threshold_reaction(before, after);
    if (number == 0) return nullptr;
    return std::make_shared<const std::vector<unit::reaction_t>>(u.reactions(number, 1));
}

void pay_valet_tp(act::action_t& order, unit::unit_t& valet, const skillinf_t& skill)
{
    auto shown = act::make_show_consumed(valet.id);
    const std::int32_t cap = unit::player_tp_cap();
    const auto player = valet.world->player_character();
    const auto* p = dynamic_cast<unit::player_unit_t*>(player.get());
    const std::int32_t old = std::min(p ? p->get_tp() : 0, cap);
    const std::int32_t now = old - skill.tp_cost();
    unit::set_party_tp(now);
    shown->tp = now;
    shown->tp_max = cap;
    shown->reactions = tp_reactions(valet, old, now);
    order.add_suborder(std::move(shown));
}

void pay_player(outcome_context_t& c, unit::player_unit_t& player, std::uint32_t settings)
{
    const skillinf_t& skill = *c.use.skill;
    const std::int32_t mp = skill.mp_cost() == all_mp ? std::max(1, player.get_mp()) : skill.mp_cost();
    const bool pay_mp = mp > 0 && !((settings >> setting_free_mp) & 1);
    const bool pay_tp =
        skill.tp_cost() > 0 && !((settings >> setting_free_tp) & 1) && !player.has_passive(passive_free_tp);
    const bool pay_gauge = skill.gauge_cost() > 0 && !skill.flag2(flag2_free_gauge);
    if (!pay_mp && !pay_tp && !pay_gauge) return;
    auto shown = act::make_show_consumed(player.id);
    if (pay_mp) {
        // MP may go below 0: the cost is never cut to what is left.
        const std::int32_t now = std::min(player.get_max_mp(), player.get_mp()) - mp;
        player.set_mp(now);
        shown->mp = now;
        shown->mp_max = player.get_max_mp();
    }
    if (pay_gauge) {
        const float now = std::max(0.0f, player.clamp_to_gauge(player.raw_gauge()) - float(skill.gauge_cost()));
        player.set_gauge(now);
        shown->dp = now;
        shown->dp_max = player.gauge_max();
    }
    if (pay_tp) {
        const std::int32_t cap = player.tp_cap();
        const std::int32_t old = std::min(player.get_tp(), cap);
        const std::int32_t now = old - skill.tp_cost();
        if (now <= hungry_tp && old > hungry_tp) passive_147_applies(player);
        player.set_tp(now);
        shown->tp = now;
        shown->tp_max = cap;
        shown->reactions = tp_reactions(player, old, now);
    }
    c.order.add_suborder(std::move(shown));
}

// The carried entry at the use's index, else the next one after it, else the first from the
// start, of the used item; a worn fixed piece is never consumed. True when one was.
bool consume_carried(std::int32_t bag_index, std::int32_t item_id)
{
    data::inventory_t& bag = data::game_records().items.edit();
    const std::size_t n = bag.items.size();
    const auto fits = [&](std::size_t i) { return bag.items[i].id == item_id && !bag.items[i].is_worn_fixed(); };
    const std::size_t from = bag_index >= 0 ? std::size_t(bag_index) : 0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = (from + k) % n;
        if (!fits(i)) continue;
        bag.erase(i, false);
        return true;
    }
    return false;
}

void consume_floor_item(act::action_t& order, battle::system_t* system, unit::litem_t& item)
{
    order.carried->push_back(item.item.id);
    if (item.item.count > 1) {
        --item.item.count;
        return;
    }
    if (system) system->lowers.remove(item.id);
    act::add_erase_actor_so(order, item.id);
}

void make_known(outcome_context_t& c, const closing_t& k, bool reached_target)
{
    std::set<std::int32_t> ids;
    if (k.known_ids)
        for (const data::item_t* item : *k.known_ids)
            if (item) ids.insert(item->id);
    if (is_the_player(c.system, c.user) && c.use.item_id != 0 &&
        (reached_target || (k.committed && c.skill.kind() != effect_kind::object)) && mark_item_known(c.use.item_id))
        ids.insert(c.use.item_id);
    if (ids.empty() || !c.system) return;
    add_item_footer_by_value(*c.system, c.order, item_id_in_set_t{ids});
}

void hand_back(outcome_context_t& c, closing_t& k, std::unique_ptr<move_plan_t> result_record)
{
    k.order_list.push_back(k.order);
    if (k.result_out && result_record) *k.result_out = std::move(result_record);
    const unit::rect_t now = c.user.area();
    if (c.system && ally_byte(c.user) != 0 && (now[0] != k.start_area[0] || now[1] != k.start_area[1]))
        refresh_all_visibility(*c.system, k.order_list, &c.user);
    else if (auto* npc = dynamic_cast<unit::npc_unit_t*>(&c.user); npc && c.system && !is_the_player(c.system, c.user))
        update_unit_visibility(*c.system, *npc, k.order_list, true, nullptr);
    if (ai_t* ai = is_the_player(c.system, c.user) ? nullptr : ai_of(c.user))
        if (ai->mark_flag && c.use.skill) ai->mark_ids.insert(c.use.skill->id());
    if (!c.system) return;
    const skillinf_t* own = c.use.skill;
    const bool own_action =
        !c.use.flag_a && own && !own->flag2(flag2_not_own_action) &&
        ((is_the_player(c.system, c.user) && own->flag(flag_own_action)) || (ally_byte(c.user) & noted_unit_bit));
    c.system->last_actor = own_action ? c.user.self() : nullptr;
}

// The user fell to a unit it hit: that unit, as this use shows it, is the user's defeater.
void note_defeater(act::action_t& order, const fighter_t& user_record)
{
    if (order.user.defeat_kind != 2 || !user_record.killer_ref) return;
    const act::unit_id_t id = act::unit_id_t(user_record.killer_ref->id);
    for (const act::subject_t& s : order.subjects)
        if (s.unit_id == id) {
            order.defeater = std::make_shared<act::subject_t>(s);
            return;
        }
}

// A player's use that took a group's cells brings the traps there to light.
void reveal_traps(outcome_context_t& c, const closing_t& k, bool reached)
{
    if (!is_the_player(c.system, c.user) || !reached || !c.skill.flag(flag_touches_traps) || !k.took_cells) return;
    if (c.skill.kind() == effect_kind::object && !c.use.floor_item.expired() &&
        (k.order->subjects.empty() || k.after_flag != 2))
        return;
    reveal_touched_traps(*c.system, *k.order, touched_cells(*k.order, c.user, c.skill));
}

// The deferred line of an object use, then where the object came down.
void object_outcome(outcome_context_t& c, const closing_t& k)
{
    const auto item = c.use.floor_item.lock();
    if (!item || c.skill.kind() != effect_kind::object) return;
    if (const std::int32_t text_id = c.skill.param(1); text_id != 0) {
        log_line_t line(bt_text_plain(text_id));
        line.add_text(log_line_t::item, data::format_stack_count(item->item), L"[ffff40]");
        unit_log_name(line, c.user);
        act::text_t text = line.to_string();
        act::add_show_log_0(*k.order, text);
    }
    const bool reached = !k.order->subjects.empty() || k.after_flag == 1;
    land_object(c.system, *k.order, c.user, *item, c.skill, c.use.taken, reached);
}

// The player (or a unit whose placement is noted) notes where it stands; a valet notes it
// for its kind.
void note_placement(outcome_context_t& c)
{
    const skillinf_t* own = c.use.skill;
    if (!own || !own->flag(flag_own_action) || !own->flag2(flag2_noted_placement)) return;
    const unit::rect_t a = c.user.area();
    const std::int32_t cell = stratum::cell_index({a[0], a[1]});
    data::battle_state_record_t& record = *data::battle_state_record();
    if (is_the_player(c.system, c.user) || (ally_byte(c.user) & noted_unit_bit)) {
        record.player_cell = std::uint32_t(cell);
        record.player_dir = c.user.dir;
        record.player_set = true;
        ++record.player_serial;
    } else if (ally_byte(c.user) & 0x02) {
        record.kind_placements[c.user.race ? c.user.race->key() : 0] = {std::uint32_t(cell), c.user.dir};
    }
}

// A warped user goes back; a non-player that followed a party member remembers
// the placement it followed.
void restore_warp(outcome_context_t& c, const closing_t& k)
{
    if (!k.warp) return;
    const std::shared_ptr<unit::unit_t> followed = k.warp->target.lock();
    k.warp->restore();
    ai_t* ai = is_the_player(c.system, c.user) || !followed ? nullptr : ai_of(c.user);
    if (!ai) return;
    const data::battle_state_record_t& record = *data::battle_state_record();
    if (ally_byte(*followed) & 0x01)
        ai->party_mark_a = record.player_serial;
    else if (ally_byte(*followed) & 0x02)
        ai->party_mark_b = record.kind_serial;
}

} // namespace

std::int32_t tp_threshold_reaction(std::int32_t before, std::int32_t after)
{
    if (after <= 0 && before > 0) return 34;
    if ((after <= 10 && before > 10) || (after <= 20 && before > 20)) return 33;
    return 0;
}

std::int32_t close_use(outcome_context_t& c, closing_t& k, std::int32_t result)
{
    act::action_t& order = *k.order;
    // 1. The user's own defeat; whoever it fell to is its killer.
    if (!c.user_record.killer_ref) c.user_record.killer_ref = c.outcomes.user_killer;
    handle_defeat(c, order.user, c.user.self(), &c.user_record);
    note_defeater(order, c.user_record);
    // 2. to 5.
    if (c.use.on_result) c.use.on_result(order);
    if (k.block_out) *k.block_out = order.block_mark ? weapon_block_roll(c.use, c.user_record, *k.targets) : 0;
    if (c.outcomes.boss_down && c.system)
        clear_floor_after_boss_so(
            *c.system, order, &c.user,
            [&c](act::action_t&, act::unit_t& snapshot, std::int32_t, std::int32_t, unit::unit_t*,
                 const std::shared_ptr<unit::unit_t>& removed, bool,
                 const std::shared_ptr<unit::unit_t>&) { return handle_defeat(c, snapshot, removed, nullptr); });
    std::unique_ptr<move_plan_t> result_record = std::move(c.user_record.result);
    // 7. to 10.
    const bool reached = k.committed || !order.subjects.empty();
    if (c.system) reveal_traps(c, k, reached);
    make_known(c, k, !order.subjects.empty());
    object_outcome(c, k);
    // 13. A use that reached nothing costs nothing and is not listed.
    if (!reached) return 0;
    // 14. Costs and the used item, read from the use's own skill record.
    const skillinf_t* own = c.use.skill;
    const bool waived = own && costs_waived(order, c.skill, k.use_flags);
    const auto player = c.system ? c.system->get_player_unit() : nullptr;
    const bool user_is_player = player.get() == &c.user;
    if (own && !user_is_player && (ally_byte(c.user) & 0x02) && own->tp_cost() > 0 && !waived &&
        !(player && player->has_passive(passive_free_tp)) && c.system)
        pay_valet_tp(order, c.user, *own);
    note_placement(c);
    if (own && user_is_player && !waived) {
        if (auto* p = dynamic_cast<unit::player_unit_t*>(&c.user))
            pay_player(c, *p, logic::logic_state(*c.system).setting_flags);
        if (c.use.item_id != 0) {
            if (!order.carried) order.carried = std::make_unique<std::vector<std::int32_t>>();
            const auto floor_item = c.use.floor_item.lock();
            if (c.use.bag_index != use_t::not_carried) {
                if (consume_carried(c.use.bag_index, c.use.item_id)) order.carried->push_back(c.use.item_id);
            } else if (floor_item && own->kind() != effect_kind::object) {
                consume_floor_item(order, c.system, *floor_item);
            }
        }
    }
    if (c.skill.flags1() & flags1_settle_unhit)
        for (act::subject_t& s : order.subjects)
            if (s.hit_state < 2) s.settled = true;
    restore_warp(c, k);
    // 15. and 16.
    hand_back(c, k, std::move(result_record));
    return result;
}

} // namespace halvex::battle::logic
