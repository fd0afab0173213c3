#include "battle/system/main_loop.h"

#include "app/process.h"
#include "base/clock.h"
#include "base/seams.h"
#include "battle/keycfg/keycfg.h"
#include "battle/system/system.h"
#include "graphics/input/di_application.h"

#include <algorithm>
#include <iterator>

namespace halvex::battle {

namespace {

main_maker_t* installed_maker = nullptr;

} // namespace

std::uint16_t main_t::latch_t::take(double now)
{
    const std::uint16_t v = now - time <= latch_seconds ? value : 0;
    value = 0;
    return v;
}

void set_main_maker(main_maker_t* maker)
{
    seams::note("set_main_maker", maker);
    installed_maker = maker;
}

std::shared_ptr<main_t> main_t::create(system_t& system, const std::shared_ptr<unit::unit_t>& player,
                                       turn_pair_t* loop_turn)
{
    if (!player || !installed_maker) return nullptr;
    return installed_maker->make(system, loop_turn);
}

void main_t::on_initialized(system_t& system)
{
    // Both the script and the run call this; the marker makes the presentation run once.
    if (system.floor_start_pending) {
        system.floor_start_pending.reset();
        if (installed_maker) installed_maker->present_floor_start(system);
    }
    system.initialized = true;
}

main_t::main_t(system_t& system, turn_pair_t* loop_turn)
    : keycfg(&data::key_config()), system(&system), iface(system.interface.get()), turn_stamp(loop_turn)
{
}

void main_t::attach(const std::shared_ptr<main_t>& self)
{
    weak_self = self;
    system->inputters.add(self);
    system->suiciders.add(self);
    system->core_node_refs.push_back(self);
}

main_t::~main_t()
{
    auto& stacks = input_key_stacks();
    if (direction_table_id) input_key_stacks_t::remove(stacks.directions, int(direction_table_id));
    if (diagonal_table_id) input_key_stacks_t::remove(stacks.diagonals, int(diagonal_table_id));
    if (binding_stack_id) input_key_stacks_t::remove(stacks.bindings, int(binding_stack_id));
}

void main_t::on_suicide(bool)
{
    auto& process = battle_process();
    if (!process.body || process.body->system().get() != system) return;
    auto& stack = process_stack();
    const auto it = std::find(stack.begin(), stack.end(), process.body);
    if (it != stack.end() && it != stack.begin()) std::iter_swap(it, std::prev(it));
}

bool main_t::is_busy()
{
    const bool had_blocking = !blocking_nodes.empty();
    while (!blocking_nodes.empty() && blocking_nodes.back().expired())
        blocking_nodes.pop_back();
    if (had_blocking && blocking_nodes.empty()) system->input_stack_changed = 1;
    return presenting() || !blocking_nodes.empty();
}

bool main_t::presenting() const
{
    // The turn's presentation plays in the primary lane: the player waits until it has run out.
    return iface->primary_container.has_pending() || !iface->primary_lane().empty();
}

bool main_t::turn_caught_up() const
{
    return turn_stamp && (*turn_stamp)[0] == system->turns.pc && (*turn_stamp)[1] == system->turns.en;
}

bool main_t::is_idle()
{
    return turn_caught_up() && !is_busy() && now_seconds() > input_blocked_until;
}

bool main_t::showing_turn_frame()
{
    // From the player's action until the player may act again, boxes and menus aside: those
    // wait for the player, and the log must reach them.
    const bool shown =
        blocking_nodes.empty() && (presenting() || !turn_caught_up() || now_seconds() <= input_blocked_until);
    // A turn the player took the moment the last one ended (a direction key held through it)
    // still counts the frame the player had the floor in, so that the key can be let go between
    // the two steps.
    const bool showing = shown && !(had_turn_last_frame && last_frame_showing);
    had_turn_last_frame = false;
    last_frame_showing = showing;
    return showing;
}

bool main_t::accepts_input(const inputter::state_t& state)
{
    return state.foreground && state.input_active && is_idle();
}

bool system_t::main_is_idle() const
{
    const auto m = main.lock();
    return m && m->is_idle();
}

} // namespace halvex::battle
