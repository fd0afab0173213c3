#include "battle/act/playback.h"

#include "battle/act/action.h"
#include "battle/act/orders.h"
#include "battle/act/record_line.h"
#include "battle/act/timeline.h"
#include "core/driver/kept_memory.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <utility>

namespace halvex::battle::act {

namespace {

using Interface::interface_t;

// A node that shares no ownership: the lanes outlive every playback.
node_ptr lane_node(driver::container_t& lane)
{
    return node_ptr(std::shared_ptr<void>(), &lane);
}

std::vector<std::int32_t> as_ids(const std::vector<unit_id_t>& units)
{
    return std::vector<std::int32_t>(units.begin(), units.end());
}

// A wait in the lane until the watched node has gone, which joins on the units wait for too.
driver::node_ptr push_watch(interface_t& iface, driver::container_t& lane, std::weak_ptr<void> watched,
                            std::vector<std::int32_t> units)
{
    std::erase(units, 0);
    return lane.push(iface.watch_units(std::move(watched), std::move(units)));
}

} // namespace

driver::node_ptr push_command(interface_t&, const node_ptr& node, const Interface::node_ptr& command)
{
    return node->push(command);
}

driver::node_ptr push_wait_time(interface_t& iface, const node_ptr& node, double seconds)
{
    return push_command(iface, node, iface.wait_time(seconds));
}

node_ptr after_delay(interface_t& iface, const node_ptr& node, double seconds)
{
    return seconds > 0.0 ? push_wait_time(iface, node, seconds) : node;
}

std::shared_ptr<driver::stopper_t> make_stopper(const driver::node_ptr& node)
{
    auto stopper = driver::make_kept<driver::stopper_t>();
    stopper->watch(node);
    return stopper;
}

// ---- The play context ----

void record(play_context_t* context, const line_t& line)
{
    if (context) context->record(line);
}

void play_context_t::record(const line_t& line)
{
    if (trace) trace->line(line.str());
}

void play_context_t::schedule(double start, const line_t& line)
{
    if (trace) scheduled_.push_back({start, line.str()});
}

void play_context_t::record(std::string line)
{
    if (trace) trace->line(std::move(line));
}

void play_context_t::schedule(double start, std::string line)
{
    if (trace) scheduled_.push_back({start, std::move(line)});
}

void play_context_t::flush_schedule()
{
    std::stable_sort(scheduled_.begin(), scheduled_.end(),
                     [](const scheduled_t& a, const scheduled_t& b) { return a.start < b.start; });
    for (auto& s : scheduled_)
        record("  t=" + seconds_text(s.start) + ' ' + s.line);
    scheduled_.clear();
}

play_context_t::step_t play_context_t::begin_step(std::int32_t kind, unit_id_t unit, std::int32_t value)
{
    step_t step;
    step.already_stepped = kind == 1 && stepped_units.contains(unit);
    // Moves in a run do not wait for each other; a move after an action, and every action,
    // waits for the unit that stepped before.
    step.other = last_step_kind == kind && kind != 2 ? 0 : last_step_unit;
    last_step_unit = unit;
    last_step_kind = kind;
    last_step_value = value;
    last_action_node.reset();
    if (kind == 1)
        stepped_units.insert(unit);
    else
        stepped_units.clear();
    return step;
}

driver::node_ptr play_context_t::end_step(driver::node_ptr node, unit_id_t unit, bool reused, bool secondary)
{
    const driver::node_ptr& sync = secondary && secondary_sync_node ? secondary_sync_node : sync_node;
    if (!reused && sync) {
        // The step starts once its own node and the last presented action have both ended.
        node->push(sync);
        auto stopper = make_stopper(node);
        sync->push(stopper);
        node = stopper;
    }
    last_nodes[unit] = node;
    return node;
}

driver::node_ptr play_context_t::move_node(unit_id_t unit)
{
    previous_kind = 1;
    const step_t step = begin_step(1, unit, 0);
    driver::node_ptr node;
    if (!step.already_stepped && force_primary == 0) {
        // Beside the other units' steps, once the units' secondary commands have ended.
        const driver::node_ptr joined = iface->join_actors(view_id(unit), view_id(step.other));
        node = push_watch(*iface, iface->primary_lane(), joined, {view_id(unit), view_id(step.other)});
    } else {
        force_primary = 0;
        node = iface->join_actors_primary(view_id(unit), view_id(step.other));
    }
    return end_step(std::move(node), unit, false, false);
}

driver::node_ptr play_context_t::action_node(unit_id_t unit, const subjects_t& subjects, std::int32_t value,
                                             bool secondary)
{
    const std::int32_t before = std::exchange(previous_kind, 2);
    driver::node_ptr node;
    if (value != 0 && value == last_step_value && last_step_kind == 2) node = last_action_node.lock();
    const bool reused = node != nullptr;
    const step_t step = begin_step(2, unit, value);
    if (!reused) {
        if (secondary) {
            node = iface->join_actor_secondary(view_id(unit));
        } else {
            std::vector<std::int32_t> ids;
            ids.reserve(2 + subjects.size());
            ids.push_back(view_id(unit));
            if (step.other != 0) ids.push_back(view_id(step.other));
            for (const subject_t& subject : subjects)
                ids.push_back(view_id(subject.unit_id));
            if (force_primary != 0) {
                node = iface->primary_lane().join_leaves_if(iface->is_actors(std::move(ids)));
            } else {
                const driver::node_ptr joined = iface->secondary_lane().join_leaves_if(iface->is_actors(ids));
                node = push_watch(*iface, iface->primary_lane(), joined, std::move(ids));
            }
        }
    }
    // Actions pause a moment after walking.
    if (before == 1) node = push_wait_time(*iface, node, 0.25);
    force_primary = 0;
    last_action_node = node;
    return end_step(std::move(node), unit, reused, secondary);
}

bool play_context_t::flush_camera(const node_ptr& node)
{
    if (!camera_pending) return false;
    camera_pending = false;
    const driver::node_ptr cleared = push_command(*iface, node, iface->clear_held_object());
    push_command(*iface, cleared, iface->camera_to_rect(view_id(camera_unit), camera_rect, std::nan("")));
    return true;
}

bool play_context_t::release_hold(const node_ptr& node)
{
    if (!hold_token) return false;
    push_command(*iface, node, iface->release_token_later(std::move(hold_token)));
    hold_token.reset();
    return true;
}

void play_context_t::hold_on_actor(const node_ptr& node, unit_id_t unit, interface_t::actor_holder_t holder)
{
    release_hold(node);
    if (!holder) return;
    if (!hold_token) hold_token = driver::make_kept<int>(0);
    push_command(*iface, node, iface->hold_for_actor(view_id(unit), std::move(holder), hold_token));
    holding = true;
}

void play_context_t::reset_steps(unit_id_t unit)
{
    last_step_kind = 0;
    last_step_value = 0;
    last_action_node.reset();
    stepped_units.clear();
    force_primary = unit;
}

void play_context_t::finish()
{
    if (camera_pending) flush_camera(iface->primary_lane().join_leaves());
    if (hold_token) release_hold(iface->primary_lane().join_leaves());
    last_nodes.clear();
    sync_node.reset();
    secondary_sync_node.reset();
    last_action_node.reset();
    stepped_units.clear();
    hold_token.reset();
}

void play_orders(const order_list_t& orders, interface_t& iface, playback_state_t& state, play_trace_t* trace)
{
    play_context_t context(iface, state, trace);
    for (const auto& order : orders)
        if (order) order->play(context);
    context.finish();
}

// ---- Top-level orders ----

void toppable_t::play(play_context_t& ctx)
{
    if (!should_play()) return;
    interface_t& iface = *ctx.iface;
    const bool has_units = unit != 0 || !units.empty();
    node_ptr node;
    const bool chained = has_units && chain;
    // A list alone asks for key 0, under which nothing is stored.
    if (chained) node = ctx.last_nodes[unit];
    if (!node) {
        if (unit != 0 && !units.empty()) {
            units.push_back(unit);
            unit = 0;
        }
        if (has_units && parallel) {
            // Beside the main flow, once the units' running commands in the chosen lane have
            // ended and let the token go.
            auto token = driver::make_kept<int>(0);
            node = push_watch(iface, iface.secondary_lane(), token, {});
            driver::node_ptr joined;
            if (wait_lane == 2)
                joined = units.empty() ? iface.join_actor(view_id(unit)) : iface.join_actor_list(as_ids(units));
            else if (units.empty())
                joined = iface.join_actor_secondary(view_id(unit));
            else
                joined = iface.secondary_lane().join_leaves_if(iface.is_actors(as_ids(units)));
            push_command(iface, joined, iface.release_later(std::move(token)));
        } else if (unit != 0) {
            node = iface.join_actor(view_id(unit));
        } else if (!units.empty()) {
            node = iface.join_actor_list(as_ids(units));
        } else if (parallel) {
            node = lane_node(iface.secondary_lane());
        } else {
            node = iface.primary_lane().join_leaves();
        }
    }
    context = &ctx;
    const node_ptr out = play_on(iface, node);
    context = nullptr;
    if (chained && out) {
        if (unit != 0) ctx.last_nodes[unit] = out;
        for (const unit_id_t id : units)
            ctx.last_nodes[id] = out;
    }
    pending = false;
}

void turnend_t::play(play_context_t& ctx)
{
    if (enemy_turn_end) {
        ctx.state->move_pacing = 0;
        ctx.state->player_step_kind = 0;
    }
    ctx.record(std::string("turn_end") + (pc_turn_end ? " pc" : "") + (enemy_turn_end ? " enemy" : ""));
}

node_ptr on_enemy_t::play_on(iface_t& iface, const node_ptr& node)
{
    if (!context || !context->holding || !context->sync_node) return node;
    context->record(line_t("on_enemy"));
    // The last action's end is driven from now on, whatever becomes of the order's node.
    driver::node_ptr sync = std::move(context->sync_node);
    iface.primary_lane().push(sync);
    node->push(sync);
    context->sync_node = make_stopper(sync);
    return sync;
}

// ---- Steps and actions ----

// The action's presentation is built into the playback.
void action_t::play(play_context_t& ctx)
{
    ctx.record(line_t("action")
                   .id("user", user.unit_id)
                   .id("skill", unit_id_t(skill.key()))
                   .val("subjects", subjects.size())
                   .val("suborders", suborders.size()));
    build_presentation(ctx);
}

double step_seconds(const move_t& step, playback_state_t& state)
{
    constexpr double shared_pace = 0.25;
    const bool diagonal = (step.dir & 1) != 0;
    double s = shared_pace;
    if (!std::isnan(step.step_time)) {
        // The unit's own time covers the whole step, whatever its length.
        s = diagonal ? step.step_time / std::numbers::sqrt2 : step.step_time;
    } else {
        if (!step.player && state.player_step_kind != 0 && (state.player_step_kind > 0) != diagonal)
            s = diagonal ? shared_pace / std::numbers::sqrt2 : shared_pace * std::numbers::sqrt2;
        if (step.mode == 1) s *= 0.49;
        if (step.mode == 2) s *= 0.3233333333333333;
    }
    if (step.player)
        state.player_step_kind = diagonal ? 1 : -1;
    else
        s *= 0.9999; // followers finish a hair before the player
    return s;
}

// A step: the unit turns and runs to its cell, behind what it still shows. The player's camera
// follows; a step that holds fast-forward holds it until the run has finished.
void move_t::play(play_context_t& ctx)
{
    interface_t& iface = *ctx.iface;
    ++ctx.state->move_pacing;
    ctx.record(line_t("move").id("unit", unit).cell(x, y).val("dir", dir).val("pace", ctx.state->move_pacing));
    driver::node_ptr node = ctx.move_node(unit);
    const double s = step_seconds(*this, *ctx.state);
    std::shared_ptr<int> hold;
    if (valet) {
        hold = driver::make_kept<int>(0);
        node = push_command(iface, node, iface.hold_fast_forward(hold));
    }
    if (value != 0 && iface.steps) node = node->push(iface.steps->follow_unit(value));
    node = node->push(iface.steps ? iface.steps->set_facing(view_id(unit), std::uint32_t(dir)) : nullptr);
    node = node->push(iface.run(view_id(unit), x, y, s));
    if (hold) push_command(iface, node, iface.release_later(std::move(hold)));
}

// Marking time: the unit runs on the spot. Its own sequence is held a moment; the run motion
// lasts half the "RUN2" motion, at least 0.375 s and at most the whole of it.
void still_t::play(play_context_t& ctx)
{
    ctx.record(line_t("still").id("unit", unit).val("dir", value));
    interface_t& iface = *ctx.iface;
    constexpr std::int32_t run_state = 10;
    auto motion = driver::make_kept<int>(0), start = driver::make_kept<int>(0);
    const double length = iface.motion_length(view_id(unit), "RUN2");
    driver::node_ptr node = ctx.move_node(unit);
    if (value != -1) {
        node = node->push(iface.steps ? iface.steps->set_facing(view_id(unit), std::uint32_t(value)) : nullptr);
    }
    push_command(iface, node, iface.release_later(start));
    push_command(iface, node, iface.set_motion(view_id(unit), run_state, motion, nullptr));
    push_wait_time(iface, node, 0.275);
    const driver::node_ptr started = iface.secondary_lane().push(iface.wait_watch(start));
    const driver::node_ptr held = push_wait_time(iface, started, std::min(length, std::max(length * 0.5, 0.375)));
    push_command(iface, held, iface.release_later(std::move(motion)));
}

} // namespace halvex::battle::act
