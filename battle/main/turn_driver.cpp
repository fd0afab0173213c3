#include "battle/main/turn_driver.h"

#include "base/log.h"
#include "base/random.h"
#include "battle/act/aura_orders.h"
#include "battle/act/orders.h"
#include "battle/ai/decide.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/floor/geometry.h"
#include "battle/info/records.h"
#include "battle/logic/conditions/condition_step.h"
#include "battle/logic/core/action.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/core/object_filters.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/entries.h"
#include "battle/logic/judging/evaluation.h"
#include "battle/logic/movement/movement.h"
#include "battle/logic/summons/valet_calls.h"
#include "battle/logic/turn/npc_upkeep.h"
#include "battle/main/actor_order.h"
#include "battle/main/turn_digest.h"
#include "battle/main/turn_hooks.h"
#include "battle/main/zones.h"
#include "battle/system/system.h"
#include "battle/unit/logic.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc.h"
#include "battle/unit/valet.h"
#include "core/driver/kept_memory.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace halvex::battle {

namespace {

// A walk of several steps in progress in the battle's main loop.
bool main_has_pending(const system_t& system)
{
    const auto m = system.main.lock();
    return m && m->multi_step;
}

constexpr std::int32_t attack_category = 0x13;

bool unit_is_hostile(const unit::unit_t& u)
{
    return (u.flags & 0xFF00) != 0;
}
bool no_turn(const unit::unit_t& u)
{
    return u.current_race && (u.current_race->behaviour_flags() & info::unitinf_t::no_turn_bit);
}
bool acts_at_once(const unit::unit_t& u)
{
    return u.current_race && u.current_race->fixed_hp();
}
logic::ai_t* ai_record(unit::unit_t& u)
{
    return dynamic_cast<unit::npc_unit_t*>(&u) ? &static_cast<unit::npc_unit_t&>(u).logic_ai() : nullptr;
}

// Counters and the closing order of one turn; closes also when an exception leaves the turn
// (the order then goes with the discarded list).
class turn_scope_t {
public:
    turn_scope_t(system_t& system, act::order_list_t& orders)
        : system_(system), orders_(orders), started_(std::chrono::steady_clock::now())
    {
    }
    turn_scope_t(const turn_scope_t&) = delete;
    turn_scope_t& operator=(const turn_scope_t&) = delete;
    ~turn_scope_t()
    {
        try {
            close();
        } catch (...) {
            // The list is being discarded with the exception that brought us here.
        }
    }
    void close()
    {
        if (closed_) return;
        closed_ = true;
        if (count_turn) ++system_.turns.pc;
        if (advance_turn) {
            ++system_.turns.en;
            if (const auto player = system_.player_unit(); player && player->pc) {
                player->pc->command_flag = false;
                player->pc->command_arg = nullptr;
                player->pc->command_id = 0;
            }
        }
        auto end = std::make_shared<act::turnend_t>();
        end->pc_turn_end = count_turn;
        end->enemy_turn_end = advance_turn;
        orders_.push_back(std::move(end));
        note_turn_time(std::chrono::steady_clock::now() - started_);
        note_turn_end(system_);
    }

    bool count_turn = true;
    bool advance_turn = true;

private:
    system_t& system_;
    act::order_list_t& orders_;
    std::chrono::steady_clock::time_point started_;
    bool closed_ = false;
};

// The room of a cell of the battle's floor; empty without a floor.
room_of_t room_of_floor(system_t& system)
{
    const stratum::floor_t* f = system.floor_holder.floor;
    if (!f) return {};
    return [f](std::int32_t x, std::int32_t z) { return f->area_at_index(stratum::cell_index({x, z})); };
}

// The floor as the companions' ordering reads it, with the registration keys.
order_floor_t order_floor_of(system_t& system, const std::shared_ptr<unit::unit_t>& player)
{
    order_floor_t floor;
    floor.ordered_units.reserve(system.units.size());
    std::int32_t seq = 0;
    // Unit keys rise with every registration, so key order is registration order.
    for (const auto& [key, u] : system.units) {
        floor.ordered_units.push_back(u);
        floor.order_keys.emplace_hint(floor.order_keys.end(), key, order_key_t{seq++, false});
    }
    floor.player = player;
    floor.room_of = room_of_floor(system);
    return floor;
}

// The floor as the kept enemy order reads it on every pass.
order_view_t enemy_order_view(system_t& system, const std::shared_ptr<unit::unit_t>& player)
{
    return {&system.units, player, room_of_floor(system), system.floor_holder.floor};
}

// The moves as suborders of the player's action while it exists, else as orders of the turn.
// After the player's action the view follows at once; after a unit step it is left to the
// driver.
std::int32_t default_present(turn_context_t& context, const logic::unit_moves_t& moves, std::int32_t value)
{
    const bool step = value != 0;
    if (context.player_action) return logic::present_unit_moves_b(moves, *context.player_action, step);
    return logic::present_unit_moves(moves, *context.orders, step);
}

void default_view_step(turn_context_t& context, unit::unit_t& player)
{
    const std::int32_t cell = logic::unit_cell_index(player);
    if (context.player_action)
        logic::player_step_b(*context.player_action, player, cell, player.sight(), false, true);
    else
        logic::player_step(*context.orders, player, cell, player.sight(), false, true);
}

// The reaction's use announces itself with the record's line; `changed` goes to the executor's
// user snapshot.
void default_run_reaction(turn_context_t& context, const reaction_run_t& run)
{
    logic::use_t use(&run.skill, 1, run.target.shared_from_this());
    use.text_id = run.record.extra;
    std::unique_ptr<logic::pre_rolls_t> made;
    if (run.rolls) made = std::make_unique<logic::pre_rolls_t>(logic::pre_action_rolls(run.actor, use));
    logic::run_unit_action(*context.orders, run.actor, use, made.get(), nullptr, run.changed);
}

std::int32_t present_moves(turn_context_t& context, std::int32_t value)
{
    const logic::unit_moves_t moves = logic::collect_unit_moves(context.tracker);
    if (moves.cells.empty()) return 0;
    return context.services->present_moves(context, moves, value);
}

void view_step(turn_context_t& context)
{
    if (!context.player) return;
    default_view_step(context, *context.player);
    context.view_refresh = 0;
}

// The view step after the spawns: into the turn's orders, with the last actor among the
// units already announced, so that a view by room counts it as seen.
void view_step_after_spawns(turn_context_t& context)
{
    if (!context.player) return;
    unit::unit_t& player = *context.player;
    auto announced = std::make_unique<std::set<std::int32_t>>();
    if (const auto last = context.last_actor.lock()) announced->insert(last->id);
    logic::player_step_announced(*context.orders, player, logic::unit_cell_index(player), player.sight(), false, true,
                                 std::move(announced));
    context.view_refresh = 0;
}

// The skill a reaction starts from: the record's, or the actor's attack skill when it names
// none. Null when the actor has no such skill.
const info::skillinf_t* reaction_skill(unit::unit_t& actor, const reaction_t& record)
{
    return record.skill ? record.skill : actor.attack_skill().skill;
}

enum class reaction_stage { first, in_pass };

// The reaction choice gives the skill and the direction the actor turns to; a reaction it
// refuses (no usable skill, no direction that reaches) is dropped.
void run_reaction(turn_context_t& context, const reaction_t& record, reaction_stage stage, std::int32_t group)
{
    const auto actor = record.actor.lock(), target = record.target.lock();
    if (!actor || !target) return;
    const logic::facing_t choice =
        logic::choose_facing(*actor, *target, reaction_skill(*actor, record), record.forced != 0);
    if (!choice.skill) return;
    const std::int32_t dir = choice.dir;
    const bool changed = actor->dir != dir;
    const auto run = [&](bool rolls) {
        context.services->run_reaction(context, {*actor, *target, *choice.skill, record, rolls, changed});
    };
    const bool enemy = dynamic_cast<unit::enemy_unit_t*>(actor.get()) != nullptr;
    if (stage == reaction_stage::first) {
        actor->dir = dir;
        run(true);
        if (enemy) ai_record(*actor)->interrupted = false;
        context.enemy_reacted = true;
        return;
    }
    if (actor->flags & 0x01) {
        actor->dir = dir;
        logic::reset_action_record(actor.get());
        run(false);
    } else if (dynamic_cast<unit::valet_unit_t*>(actor.get())) {
        actor->dir = dir;
        run(true);
        if (group == 3 || group == 4) ai_record(*actor)->interrupted = false;
    } else if (enemy) {
        actor->dir = dir;
        run(true);
        if (group == 1 || group == 2) {
            ai_record(*actor)->interrupted = false;
            context.enemy_reacted = true;
        }
    }
}

// Takes the queue's front records until one has both units alive, runs it, and goes on while
// records are left.
void run_reactions(turn_context_t& context, std::int32_t group)
{
    reaction_queue_t& queue = logic::logic_state(*context.system).reaction_queue;
    while (!queue.empty()) {
        const std::unique_ptr<reaction_t> record = std::move(queue.front());
        queue.pop_front();
        if (record && !record->actor.expired() && !record->target.expired())
            run_reaction(context, *record, reaction_stage::in_pass, group);
    }
}

// The first reaction to the player's action: the first record with both units alive whose
// actor is an enemy or whose skill is an attack; the records before it stay queued.
void run_first_reaction(turn_context_t& context)
{
    reaction_queue_t& queue = logic::logic_state(*context.system).reaction_queue;
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        const auto actor = (*it)->actor.lock(), target = (*it)->target.lock();
        if (!actor || !target) continue;
        const info::skillinf_t* skill = reaction_skill(*actor, **it);
        const bool attack = skill && ((std::uint32_t(skill->id()) >> 24) == attack_category);
        if (!dynamic_cast<unit::enemy_unit_t*>(actor.get()) && !attack) continue;
        const std::unique_ptr<reaction_t> record = std::move(*it);
        queue.erase(it);
        run_reaction(context, *record, reaction_stage::first, 0);
        return;
    }
}

// A list of the floor's units in the driver's kept memory: every phase of a turn makes some.
using unit_list_t = std::vector<std::shared_ptr<unit::unit_t>, driver::kept_allocator_t<std::shared_ptr<unit::unit_t>>>;

template <class Unit> unit_list_t units_of(system_t& system)
{
    unit_list_t out;
    out.reserve(system.units.size());
    for (const auto& [key, u] : system.units)
        if (u && (u->kinds() & Unit::kind)) out.push_back(u);
    return out;
}

// The speed check of a fast group: each fast unit that may act again has its turn reset.
template <class Unit> bool grant_extra_turns(turn_context_t& context)
{
    bool granted = false;
    for (const auto& u : units_of<Unit>(*context.system)) {
        logic::ai_t* ai = ai_record(*u);
        const int s = u->passive_27_state();
        if (!ai || s == 0 || ai->interrupted || !(s > 0 || !ai->acted)) continue;
        ++decision_serial;
        const bool keep = ai->stalled_keep;
        ai->reset_turn();
        ai->stalled_keep = keep;
        context.acted.erase(u->id);
        granted = true;
    }
    return granted;
}

void run_upkeep(turn_context_t& context, const turn_phase_t& phase, bool time_stop)
{
    const std::int32_t g = phase.group;
    if (g < 1) return;
    bool& due = g <= 2 ? companion_upkeep_due(*context.system) : enemy_upkeep_due(*context.system);
    if (!due) return;
    due = false;
    logic::begin_use_serial();
    const bool extra = g == 2 || g == 4;
    unit_list_t collected;
    std::vector<std::shared_ptr<unit::unit_t>> slow;
    const auto candidates =
        g <= 2 ? units_of<unit::valet_unit_t>(*context.system) : units_of<unit::enemy_unit_t>(*context.system);
    for (const auto& u : candidates) {
        logic::ai_t* ai = ai_record(*u);
        if (!ai || ai->held || (g > 2 && no_turn(*u))) continue;
        if (extra && !may_act_now(slow, *u)) continue;
        collected.push_back(u);
    }
    const std::int32_t tag = extra ? 2 : 1;
    const bool single = phase.pass == 0;
    const std::shared_ptr<unit::unit_t> other = context.last_success.lock();
    act::order_list_t& list = *context.orders;
    for (const auto& u : collected) {
        // The single companion pass takes only the companions' HP effects.
        if (dynamic_cast<unit::valet_unit_t*>(u.get()))
            logic::npc_turn_upkeep(*u, list, other.get(), tag, !single);
        else if (!single && dynamic_cast<unit::enemy_unit_t*>(u.get()))
            logic::emit_on_enemy(*u, list, other.get(), tag);
        else if (!single && !(u->flags & 0x01))
            logic::npc_turn_upkeep(*u, list, other.get(), 0, true);
    }
    // A slow unit sits its turn out but its conditions move on; an enemy's stand still while
    // time does.
    for (const auto& u : slow)
        logic::step_unit_conditions(*u, list, other.get(),
                                    time_stop && dynamic_cast<unit::enemy_unit_t*>(u.get()) != nullptr);
}

std::vector<unit_ref_t> build_actors(turn_context_t& context, std::int32_t group, bool no_player_turn)
{
    std::vector<unit_ref_t> list;
    const eligibility_t criteria{no_player_turn, &context.acted};
    system_t& system = *context.system;
    if (group == 0) {
        if (system.bogey && context.player) {
            unit::unit_t& b = *system.bogey;
            b.reset_caches();
            const auto& origin = context.player->area_;
            b.set_area({origin[0], origin[1], origin[0] + b.size, origin[1] + b.size});
            b.dir = context.player->dir;
            if (is_eligible_actor(criteria, b)) list.push_back(system.bogey);
        }
        return list;
    }
    list.reserve(system.units.size());
    const auto candidates = group <= 2 ? units_of<unit::valet_unit_t>(system) : units_of<unit::enemy_unit_t>(system);
    for (const auto& u : candidates)
        if (is_eligible_actor(criteria, *u)) list.push_back(u);
    return list;
}

struct actor_result_t {
    std::int32_t result = 0;
    bool grew = false;
};

// The units' own decision: the driver's mode is the decision pass, its pass the step kind,
// the step flag allows a skill and `last` a move; the first-decision flag goes to valets.
std::int32_t decide_by_unit(turn_context_t& context, unit::unit_t& unit, std::int32_t mode, std::int32_t pass,
                            bool step_flag, bool last, bool reacted_side)
{
    if (!context.player) return 0;
    return logic::decide_unit_action(
        *context.orders, context.player_action, unit, *context.player,
        {.pass = mode, .step_kind = pass, .allow_skill = step_flag, .allow_move = last, .valet_flag = reacted_side});
}

actor_result_t run_actor(turn_context_t& context, unit::unit_t& unit, const turn_phase_t& phase, std::int32_t pass,
                         bool step_flag, std::size_t noted_orders)
{
    const std::int32_t mode = (phase.group == 2 || phase.group == 4) ? 2 : (unit.passive_27_state() != 0 ? 1 : 0);
    const std::int32_t result = run_unit_turn(context, unit, mode, pass, step_flag, true);
    return {result, context.orders->size() > noted_orders};
}

// The trap stop: the player reached a new cell on which a trap lies.
bool trap_under_player(turn_context_t& context)
{
    const unit::unit_t& p = *context.player;
    const std::int32_t cell = stratum::cell_index({p.area_[0], p.area_[1]});
    if (cell == context.services->player_check_cell()) return false;
    const std::uint32_t number = lower_index_t::cell_number(p.area_[0], p.area_[1]);
    if (number == 0xFFFFFFFFu) return false;
    return context.system->lowers.any_at_if(number, logic::trap_filter_t{});
}

void spawn_enemy(turn_context_t& context)
{
    system_t& system = *context.system;
    const info::floorinf_t* record = system.floor_state.record;
    if (!system.population().reserve_zako || !record || record->spawn_period() <= 0) return;
    const field_effects_t& zones = system.field_effects;
    double period_add = 0.0;
    if (zones.alert) period_add += double(zones.alert->spawn_period_add);
    if (zones.anacoustic) period_add += double(zones.anacoustic->spawn_period_add);
    const bool fast_player = context.player && context.player->passive_27_state() != 0;
    if (!spawn_due(std::uint32_t(system.turns.en), record->spawn_period(), period_add, fast_player)) return;
    const std::int32_t lo = record->spawn_cap_min(), hi = record->spawn_cap_max();
    std::int32_t cap = lo;
    if (lo < hi) {
        // The run's engine (seed 4); the record is marked changed.
        std::uint32_t& state = data::dungeon_run_record()->edit().seed[4];
        xorshift32_t engine{state};
        cap = uniform_int_between({lo, hi}, engine);
        state = engine.state;
    }
    if (cap < 0) return;
    if (zones.alert) cap += zones.alert->spawn_cap_add;
    if (zones.anacoustic) cap += zones.anacoustic->spawn_cap_add;
    cap = std::max(cap, 0);
    std::int32_t hostile = 0;
    for (const auto& [key, u] : system.units)
        if (u && unit_is_hostile(*u) && !no_turn(*u) && u->has_hp()) ++hostile;
    if (hostile > cap) return;
    const auto spawned = system.population().spawn_wandering_enemies({INT_MIN, INT_MIN}, 0, 1, false, 0.0);
    const auto last = context.last_actor.lock();
    for (const auto& u : spawned) {
        auto order = std::make_shared<act::add_unit_actor_t>(u);
        order->word = 1;
        order->unit = last ? act::unit_id_t(last->id) : 0;
        context.orders->push_back(std::move(order));
    }
    if (!spawned.empty()) context.view_refresh = -1;
}

void count_down_zones(turn_context_t& context)
{
    field_effects_t& zones = context.system->field_effects;
    zone_tick_t tick{context.last_actor, context.orders};
    if (tick_alert_zone(tick, zones.alert)) {
        // The enemies forget what the alert told them.
        for (const auto& u : units_of<unit::enemy_unit_t>(*context.system))
            std::deque<std::int32_t>().swap(ai_record(*u)->history);
    }
    system_t& system = *context.system;
    act::order_list_t& orders = *context.orders;
    const auto last = context.last_actor.lock();
    // The marks the zone's passives held come off, and the auras follow the rain.
    if (tick_anacoustic_zone(tick, zones.anacoustic)) {
        if (last)
            logic::emit_actor_conditions_for(system, orders, *last);
        else
            logic::emit_actor_conditions(system, orders);
    }
    if (tick_poison_rain_zone(tick, zones.poison_rain)) {
        if (last)
            logic::emit_aura_updates_for(system, orders, *last);
        else
            logic::emit_aura_updates(system, orders);
    }
}

} // namespace

bool spawn_due(std::uint32_t clock, std::int32_t spawn_period, double period_add, bool fast_player)
{
    const double scaled = std::trunc(double(spawn_period) * (1.0 + period_add));
    // A period past the int range stays at its largest value rather than wrapping.
    std::int64_t period = scaled >= 2147483647.0 ? INT32_MAX : scaled >= 1.0 ? std::int64_t(scaled) : 1;
    if (fast_player) {
        clock >>= 1;
        period = std::max<std::int64_t>(1, period / 2);
    }
    return clock % std::uint64_t(period) == 0;
}

bool passive127_accepts(const act::action_t& player_action, const unit::unit_t& unit)
{
    const std::int32_t used = player_action.skill.id();
    return unit.has_passive_if(follow_up_passive, [used](const info::passiveinf_t& entry) {
        return entry.arg(0) == 0 || entry.arg(0) == used;
    });
}

bool may_act_now(std::vector<std::shared_ptr<unit::unit_t>>& slow_list, unit::unit_t& unit)
{
    const int s = unit.passive_27_state();
    if (s == 0) return false;
    if (s > 0) return true;
    slow_list.push_back(unit.self());
    return false;
}

bool is_eligible_actor(const eligibility_t& criteria, unit::unit_t& unit)
{
    if (no_turn(unit)) return false;
    if (!(unit.flags & 0x11)) {
        if (const logic::ai_t* ai = ai_record(unit)) {
            if (criteria.no_player_turn && (ai->acted || ai->stalled)) return false;
            if (ai->held && unit_is_hostile(unit)) return false;
        }
    }
    if (!(unit.flags & 0x12) && unit.slow_turn() < 0) return false;
    return !(criteria.acted && criteria.acted->count(unit.id));
}

bool& companion_upkeep_due(system_t& system)
{
    return system.saved_state.turn_flags[0];
}
bool& enemy_upkeep_due(system_t& system)
{
    return system.saved_state.turn_flags[1];
}

bool floor_has_result()
{
    return data::game_records().result.ensure_decoded().result != -1;
}

std::int32_t run_unit_turn(turn_context_t& context, unit::unit_t& unit, std::int32_t mode, std::int32_t pass,
                           bool step_flag, bool last)
{
    context.last_actor = unit.self();
    turn_services_t& s = *context.services;
    const auto arrived = s.take_arrival(context);
    if (arrived) context.last_actor = arrived;
    logic::refresh_move_tracker(context.tracker, context.system->units);
    const bool reacted_side = context.enemy_reacted && (unit.flags & 0x02);
    const std::int32_t result = s.decide(context, unit, mode, pass, step_flag, last, reacted_side);
    if (result != 0) {
        context.enemy_reacted = false;
        logic::ai_t* ai = ai_record(unit);
        if (result > 0) {
            context.last_success = context.last_actor;
            if (ai) ai->acted = true;
        } else if (ai) {
            ai->stalled = ai->stalled_keep = true;
        }
        if (ai) ai->step_count = 0;
        context.acted.insert(unit.id);
    }
    const logic::unit_moves_t moves = logic::collect_unit_moves(context.tracker);
    bool player_moved = false;
    if (!moves.cells.empty()) {
        player_moved = std::any_of(moves.cells.begin(), moves.cells.end(),
                                   [](const auto& moved) { return (moved.first->flags & 0x01) != 0; });
        const std::int32_t answer = s.present_moves(context, moves, 0);
        if (answer == -1) context.view_refresh = -1;
        if (answer == 1) context.view_refresh = 0;
    }
    if (result > 0 && context.view_refresh == -1) view_step(context);
    if (player_moved && context.player && trap_under_player(context)) context.stop = true;
    return result;
}

namespace {

// The player's own command, the moves it made shown, and the first reaction; whether an item
// popped up after it.
bool run_player_command(turn_context_t& context, unit::unit_t& player, const choose_t& choose,
                        turn_services_t& services)
{
    act::order_list_t& orders = *context.orders;
    logic::logic_state(*context.system).reaction_queue.clear();
    context.last_actor = player.self();
    flick_weapon_t flick = flick_weapon_t::none;
    if (choose(orders, context.player_action, flick)) {
        context.last_success = player.self();
        // The weapon knocked away flies behind the player, who keeps its facing.
        if (flick == flick_weapon_t::turn_about) logic::throw_weapon_behind(orders, player);
    }
    bool item_popped = false;
    if (present_moves(context, 1) == 1) item_popped = services.pop_item(player, orders);
    run_first_reaction(context);
    return item_popped;
}

// The units queued to act at once, before the phase's own units; a unit they queue waits for
// the next phase boundary.
void run_immediate_queue(turn_context_t& context)
{
    system_t& system = *context.system;
    if (!logic::logic_state(system).immediate_queue) return;
    const std::unique_ptr<std::deque<std::int32_t>> queue = std::move(logic::logic_state(system).immediate_queue);
    for (const std::int32_t key : *queue) {
        const auto it = system.units.find(key);
        if (it == system.units.end() || !it->second) continue;
        unit::unit_t& u = *it->second;
        if (dynamic_cast<unit::npc_unit_t*>(&u) && acts_at_once(u)) run_unit_turn(context, u, 0, 1, true, false);
    }
}

// Pass 4 of a group grants its extra turns. The companions' group without one skips the rest of
// its phases; the enemies' without one ends the turn's phases (false).
bool grant_extra_phase(turn_context_t& context, const std::vector<turn_phase_t>& phases, std::size_t& cursor)
{
    if (phases[cursor].group == 2) {
        if (grant_extra_turns<unit::valet_unit_t>(context)) {
            companion_upkeep_due(*context.system) = true;
            ++cursor;
        } else {
            while (cursor < phases.size() && phases[cursor].group == 2)
                ++cursor;
        }
        return true;
    }
    if (!grant_extra_turns<unit::enemy_unit_t>(context)) return false;
    enemy_upkeep_due(*context.system) = true;
    ++cursor;
    return true;
}

// The group's actors in the order they act: companions and enemies each by their own rule.
std::vector<unit_ref_t> ordered_actors(turn_context_t& context, std::int32_t group, bool no_player_turn)
{
    std::vector<unit_ref_t> actors = build_actors(context, group, no_player_turn);
    if (actors.size() >= 2) {
        if (group <= 2)
            sort_companions(actors, order_floor_of(*context.system, context.player));
        else
            context.enemy_order.sort(actors, enemy_order_view(*context.system, context.player));
    }
    return actors;
}

// Each actor's turn of the phase; passive 127 and a second request give one more. A unit that
// grew in the orders or a stop ends the round.
void run_actors(turn_context_t& context, const turn_phase_t& phase, const std::vector<unit_ref_t>& actors,
                std::size_t noted_orders)
{
    for (const unit_ref_t& ref : actors) {
        const auto unit = ref.lock();
        if (!unit) continue;
        actor_result_t step = run_actor(context, *unit, phase, phase.pass, true, noted_orders);
        bool grew = step.grew;
        if (step.result == 1 && unit->has_hp() && context.player_action &&
            passive127_accepts(*context.player_action, *unit)) {
            grew = run_actor(context, *unit, phase, phase.pass, true, noted_orders).grew || grew;
        } else if (step.result == 2 && unit->has_hp()) {
            grew = run_actor(context, *unit, phase, 2, false, noted_orders).grew || grew;
        }
        if (grew || context.stop) break;
    }
}

} // namespace

act::order_list_t run_turns(unit::unit_t& player, const choose_t& choose, bool companions_only, bool no_player_turn,
                            turn_services_t& services)
{
    act::order_list_t orders;
    auto* system = battle_of(player);
    if (!system) {
        log_printf("run_turns: error: unit %08x belongs to no battle; the turn ends at once\n",
                   std::uint32_t(player.id));
        auto end = std::make_shared<act::turnend_t>();
        orders.push_back(std::move(end));
        return orders;
    }
    const turn_hooks_t hooks(*system);
    turn_scope_t scope(*system, orders);
    const std::size_t wanted = system->units.size() * 120 / 100;
    if (orders.capacity() < wanted) orders.reserve(wanted);
    if (player.pc) {
        player.pc->command_flag = false;
        player.pc->command_arg = nullptr;
        player.pc->command_id = 0;
    }
    turn_context_t context;
    context.system = system;
    context.orders = &orders;
    context.services = &services;
    context.player = system->player_unit();
    logic::logic_state(*system).marked_unit.reset();
    context.tracker = logic::make_move_tracker(system->units);

    const bool item_popped = choose && !no_player_turn && run_player_command(context, player, choose, services);

    context.acted.insert(player.id);
    if (no_player_turn) scope.count_turn = false;
    if (item_popped) scope.advance_turn = false;
    bool single_pass = item_popped || companions_only;
    const bool pending = services.pending_step(*system);
    if (pending) {
        single_pass = true;
        scope.count_turn = scope.advance_turn = false;
    }
    std::vector<turn_phase_t> phases;
    if (!pending) {
        if (single_pass)
            phases.push_back(single_companion_pass);
        else
            phases.assign(turn_schedule.begin(), turn_schedule.end());
    }
    const bool time_stop = system->field_effects.stop_the_world != nullptr;

    const auto leave_on_stop = [&] {
        single_pass = true;
        scope.advance_turn = false;
    };
    for (std::size_t cursor = 0; cursor < phases.size();) {
        const turn_phase_t phase = phases[cursor];
        const std::int32_t g = phase.group;
        if (context.enemy_reacted && (g == 3 || g == 4)) context.enemy_reacted = false;
        run_immediate_queue(context);
        if (floor_has_result()) break;
        if (context.stop) {
            leave_on_stop();
            break;
        }
        if (phase.pass == 4) {
            if (!grant_extra_phase(context, phases, cursor)) break;
            continue;
        }
        run_upkeep(context, phase, time_stop);
        const std::vector<unit_ref_t> actors = ordered_actors(context, g, no_player_turn);
        if (actors.empty()) {
            ++cursor;
            continue;
        }
        const std::size_t noted_acted = context.acted.size(), noted_orders = orders.size();
        logic::logic_state(*system).reaction_queue.clear();
        run_actors(context, phase, actors, noted_orders);
        run_reactions(context, g);
        if (context.stop) {
            leave_on_stop();
            break;
        }
        if (logic::logic_state(*system).immediate_queue || orders.size() > noted_orders ||
            context.acted.size() > noted_acted)
            continue;
        ++cursor;
    }

    if (context.view_refresh == -1) view_step(context);
    if (!single_pass && !time_stop) {
        spawn_enemy(context);
        count_down_zones(context);
    }
    if (context.view_refresh == -1) view_step_after_spawns(context);
    scope.close();
    return orders;
}

std::int32_t own_turn_services_t::decide(turn_context_t& context, unit::unit_t& unit, std::int32_t mode,
                                         std::int32_t pass, bool step_flag, bool last, bool reacted_side)
{
    return decide_by_unit(context, unit, mode, pass, step_flag, last, reacted_side);
}

bool own_turn_services_t::pending_step(system_t& system)
{
    return main_has_pending(system);
}

bool own_turn_services_t::pop_item(unit::unit_t&, act::order_list_t&)
{
    return false;
}

std::shared_ptr<unit::unit_t> own_turn_services_t::take_arrival(turn_context_t& context)
{
    return logic::take_valet_call(*context.system, *context.orders);
}

std::int32_t own_turn_services_t::present_moves(turn_context_t& context, const logic::unit_moves_t& moves,
                                                std::int32_t value)
{
    return default_present(context, moves, value);
}

void own_turn_services_t::run_reaction(turn_context_t& context, const reaction_run_t& run)
{
    default_run_reaction(context, run);
}

own_turn_services_t& own_turn_services()
{
    static own_turn_services_t services;
    return services;
}

} // namespace halvex::battle
