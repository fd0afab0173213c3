// The main node's input step: key tables, latches, queued steps, the floor-end check, the mode
// keys and the player's commands, in that order, once per sub-step.
#include "app/input_log.h"
#include "app/settings.h"
#include "base/clock.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/floor/geometry.h"
#include "battle/keycfg/binding_queries.h"
#include "battle/keycfg/keycfg.h"
#include "battle/main/ask_box.h"
#include "battle/main/debug_console.h"
#include "battle/main/floor_step.h"
#include "battle/main/gain_popups.h"
#include "battle/main/main_node.h"
#include "battle/main/main_state.h"
#include "battle/main/shortcut_facility.h"
#include "battle/main/use_queues.h"
#include "battle/system/system.h"
#include "battle/unit/logic.h"
#include "battle/unit/npc.h"
#include "battle/unit/unit.h"
#include "core/debugdraw.h"
#include "core/frame_input.h"
#include "graphics/input/di_application.h"
#include "platform/window/window.h"

#include <algorithm>
#include <cfloat>
#include <climits>

namespace halvex::battle {

namespace {

using data::KEYCFG;
using enable_t = KEYCFG::binding_t::enable_t;

// A fresh direction press waits this long after the last step (seconds).
constexpr double step_gap = 0.1;
// A floor nobody plays lets go after a player turn this long (battle seconds).
constexpr double unplayed_floor_seconds = 3.0;
constexpr std::int32_t fixed_skills[] = {0x10000050, 0x10000051, 0x10000052};
// A refused step toward a unit becomes a stay even when the unit is not hidden.
constexpr std::int32_t stay_on_any_unit_passive = 133;
constexpr std::int32_t keeps_dash_passive = 27;
enum mouse_button : int { left_button, right_button, middle_button, fourth_button, fifth_button };

enable_t device_mask()
{
    data::input_request_t request;
    request.set(!debugdraw::holds_keyboard());
    return {request.requested, request.effective};
}

bool mouse_down(int button)
{
    return di_application().mouse_state.buttons[button] & 0x80;
}

bool mouse_was_down(int button)
{
    return di_application().mouse_state.buttons_prev[button] & 0x80;
}

bool mouse_pressed(int button)
{
    return mouse_down(button) && !mouse_was_down(button);
}

KEYCFG::pair_t& pair(KEYCFG& config, int code, bool second = false)
{
    return *config.pair_of(code, second);
}

bool pressed(KEYCFG::pair_t& p, bool extra = false)
{
    return data::test_pair(p, device_mask(), false).fired || extra;
}

bool held(KEYCFG::pair_t& p)
{
    return data::pair_is_held(p, device_mask(), false);
}

void mark_used(KEYCFG::binding_t& binding)
{
    binding.mark_held(KEYCFG::keyboard_device, false);
    binding.mark_held(KEYCFG::pad_device, false);
}

bool diagonal_ok(bool diagonal_mode, std::int32_t dir)
{
    return !diagonal_mode || (dir & 1);
}

// The direction from one rectangle's centre to another's; -1 when they share it.
std::int32_t direction_between(const unit::rect_t& from, const unit::rect_t& to)
{
    // Doubled coordinates keep the centres whole.
    const std::int32_t dx = (to[0] + to[2]) - (from[0] + from[2]);
    const std::int32_t dz = (to[1] + to[3]) - (from[1] + from[3]);
    if (dx == 0 && dz == 0) return -1;
    return stratum::angle_to_dir(stratum::point_angle(dx, dz));
}

bool contains(const unit::rect_t& r, std::int32_t x, std::int32_t z)
{
    return x >= r[0] && x < r[2] && z >= r[1] && z < r[3];
}

stratum::grid_rect_t grid_rect_of(const unit::rect_t& r)
{
    return {r[0], r[1], r[2], r[3]};
}

using grid_overlay_t = Interface::interface_t::grid_overlay_t;

Interface::node_ptr drawn(Interface::interface_t& iface, grid_overlay_t kind, const unit::rect_t& rect)
{
    return iface.grid_overlay(kind, grid_rect_of(rect));
}

} // namespace

void main_node_t::set_input_commands(input_commands_t* commands)
{
    commands_ = commands ? commands : &own_input_commands();
}

void main_node_t::pick_pointer(const inputter::state_t& state)
{
    if (!state.input) return;
    cursor_.update(state.input->mouse_x, state.input->mouse_y);
    const auto player = system->player_unit();
    stratum::grid_rect_t area;
    if (player) {
        const auto r = player->area();
        area = {r[0], r[1], r[2], r[3]};
    }
    pointer->pick(cursor_, player ? &area : nullptr);
}

double main_node_t::now() const
{
    return clock_ ? clock_->now() : now_seconds();
}

void main_node_t::after_command(inputter::state_t& state)
{
    accept_input(state, false);
}

void main_node_t::accept_input(inputter::state_t& state, bool play_sound)
{
    if (play_sound) {
        iface->secondary_container.push(iface->play_se("se001", 1.0f));
    }
    state.accepts_input = 0;
    check_floor_end(state);
}

bool main_node_t::open_blocking_node(inputter::state_t& state, const std::weak_ptr<void>& node)
{
    if (node.expired()) return false;
    // The node's maker has put it on the input stack.
    blocking_nodes.push_back(node);
    accept_input(state, true);
    repeat_guard = true;
    played_ = true;
    return true;
}

bool main_node_t::open_operation_guide(inputter::state_t& state)
{
    right_click_armed = false;
    return open_blocking_node(state, manual_box(*system));
}

bool main_node_t::open_node_with_sound(const std::weak_ptr<void>& node)
{
    if (node.expired()) return false;
    blocking_nodes.push_back(node);
    iface->secondary_container.push(iface->play_se("se001", 1.0f));
    return true;
}

void main_node_t::on_input(inputter::state_t& state)
{
    register_key_tables(state);
    capture_latches(state);
    if (!run_queued_uses(*this, state) && !run_multi_step(state) && !run_ordered_uses(*this, state)) {
        run_floor_objects(state);
        run_gated_uses(*this, state);
    }
    if (accepts_input(state)) play_gain_popups(*this, state);
    show_exclamation();
    check_floor_end(state);
    pick_pointer(state);
    if (pointer->screen.x != previous_screen_[0] || pointer->screen.y != previous_screen_[1]) pointer_armed_ = true;
    if (player_turn) present_turn(state);
    if (run_debug_console(*this, state)) return;
    // The commands of this step still run; the node ends when the core next drops it.
    if (player_turn && !no_result && attached()) kill();
    read_mode_keys(state);
    update_pointer_target();
    if (read_commands(state)) played_ = true;
    release_unplayed_floor(state);
}

void main_node_t::register_key_tables(const inputter::state_t& state)
{
    auto& stacks = input_key_stacks();
    if (state.on_top && state.input_active) {
        if (binding_stack_id && direction_table_id && diagonal_table_id) return;
        // A key held while another process was on top must not fire here.
        keycfg->reset_bindings();
        if (!binding_stack_id) binding_stack_id = std::uint32_t(input_key_stacks_t::add(stacks.bindings, keycfg));
        if (!direction_table_id)
            direction_table_id = std::uint32_t(input_key_stacks_t::add(stacks.directions, &keycfg->fixed_keys[0]));
        if (!diagonal_table_id)
            diagonal_table_id = std::uint32_t(input_key_stacks_t::add(stacks.diagonals, &keycfg->fixed_keys[4]));
        return;
    }
    if (binding_stack_id) input_key_stacks_t::remove(stacks.bindings, int(binding_stack_id));
    if (direction_table_id) input_key_stacks_t::remove(stacks.directions, int(direction_table_id));
    if (diagonal_table_id) input_key_stacks_t::remove(stacks.diagonals, int(diagonal_table_id));
    binding_stack_id = direction_table_id = diagonal_table_id = 0;
}

void main_node_t::capture_latches(inputter::state_t& state)
{
    const bool busy = is_busy();
    if (!blocking_nodes.empty()) {
        // A confirm key that answered a box and is still held must be let go before it strikes.
        if (held(pair(*keycfg, KEYCFG::confirm_command))) confirm_held_over_box_ = true;
        if (latch_dirty) {
            for (latch_t* l : {&click_latch, &confirm_latch, &menu_latch, &shortcut_latch, &fixed_skill_latch})
                l->value = 0;
            latch_dirty = false;
        }
        return;
    }
    // A press that a node before this one used (a question's answer) is not kept for later.
    if (!state.input_active || !state.accepts_input) return;
    if (repeat_guard && !busy) repeat_guard = false;
    const double t = now();
    const auto write = [&](latch_t& latch, std::uint16_t value, const command_value_t& command) {
        latch.time = t;
        latch.value = value;
        latch.index = command.value;
        latch.flag = command.repeated;
        latch_dirty = true;
    };
    // An auto-repeat right after a command is swallowed once.
    const auto guarded = [&](latch_t& latch, const command_value_t& command) {
        if (command.value == 0) return;
        if (command.repeated && repeat_guard) {
            repeat_guard = false;
            return;
        }
        write(latch, 1, command);
    };
    if (pressed(pair(*keycfg, KEYCFG::confirm_command))) write(confirm_latch, 1, {1, false});
    if (pointer->on_canvas && mouse_pressed(left_button)) write(click_latch, 1, {1, false});
    guarded(menu_latch, read_menu_command(state, true));
    guarded(shortcut_latch, read_shortcut_command(state, true));
    guarded(fixed_skill_latch, read_fixed_skill_command(state, true));
}

bool main_node_t::run_multi_step(inputter::state_t& state)
{
    if (!multi_step) return false;
    if (is_busy()) return true;
    auto& secondary = iface->secondary_container;
    for (const auto& [id, cell] : multi_step->placements) {
        const auto it = system->units.find(id);
        if (it == system->units.end() || !it->second) continue;
        auto& u = *it->second;
        const auto r = u.area();
        const std::int32_t dx = cell[0] - r[0], dz = cell[1] - r[1];
        // A unit placed where it stands keeps its facing.
        if (dx != 0 || dz != 0) u.dir = stratum::angle_to_dir(stratum::point_angle(dx, dz));
        u.set_area({cell[0], cell[1], cell[0] + (r[2] - r[0]), cell[1] + (r[3] - r[1])});
        secondary.push(iface->set_facing(id, std::uint32_t(u.dir), false, false));
        secondary.push(iface->place_actor(id, {cell[0], cell[1]}));
    }
    multi_step->placements.clear();
    const auto player = system->player_unit();
    if (player && multi_step->steps_left > 0) {
        --multi_step->steps_left;
        const auto r = player->area();
        if (multi_step->last_position != std::array<std::int32_t, 2>{r[0], r[1]}) {
            multi_step->last_position = {r[0], r[1]};
            walk_trail.push_back({r, false});
        }
        last_step_time = now();
        pending_pointer_target.reset();
        if (player->pc && !player->has_passive(keeps_dash_passive)) player->pc->input_flag = false;
        const bool dash = player->pc && player->pc->input_flag;
        const std::int32_t dir = player->dir;
        orders_t orders;
        commit_walk(orders, *player, dash, state, dir);
        return true;
    }
    multi_step.reset();
    battle::floor_object_step(*this, state);
    return false;
}

void main_node_t::run_floor_objects(inputter::state_t& state)
{
    if (!state.input_active) return;
    const auto stamp_behind = [this] {
        return turn_stamp && ((*turn_stamp)[0] != system->turns.pc || (*turn_stamp)[1] != system->turns.en);
    };
    // Bounded: a step that neither empties the list nor presents the turn must not hang the
    // frame.
    for (int round = 0; round < 64 && (lowers || (stamp_behind() && !is_busy())); ++round)
        if (battle::floor_object_step(*this, state)) break;
}

void main_node_t::read_mode_keys(const inputter::state_t& state)
{
    auto& turn_pair = pair(*keycfg, KEYCFG::turn_command);
    auto& face_pair = pair(*keycfg, KEYCFG::face_next_command, true);
    if (state.input && state.input->facing.active()) {
        turn_mode = true;
        face_next_request = 0;
    } else {
        turn_mode = held(turn_pair) || mouse_down(fourth_button);
        const bool face = turn_mode ? pressed(face_pair, mouse_pressed(fourth_button))
                                    : data::test_pair(face_pair, {false, false}, false).fired;
        face_next_request = face ? 1 : 0;
    }
    diagonal_mode = held(pair(*keycfg, KEYCFG::diagonal_command));
}

bool main_node_t::read_commands(inputter::state_t& state)
{
    bool acted = false;
    if (const move_t move = read_move_command(state); move.kind != 0)
        acted = commands_->move_command(*this, state, move.kind, move.dir);
    if (const auto skill = read_fixed_skill_command(state, false); skill.value != 0 && !acted)
        acted = commands_->use_fixed_skill(*this, state, skill.value);
    if (checkpoint_pending && player_turn && !acted) {
        auto_checkpoint(true, true, false);
        system->input_stack_changed = 1;
        iface->secondary_container.push(iface->clear_actor_flags());
    }
    if (read_menu_command(state, false).value != 0) commands_->open_menu(*this, state);
    if (const auto shortcut = read_shortcut_command(state, false); shortcut.value != 0) {
        right_click_armed = false;
        open_blocking_node(state, camp_requests().request(system, facility_shortcut_mode, shortcut.value - 1));
    }
    if (const auto member = read_switch_player_command(state); member.value != 0)
        commands_->switch_player(*this, state, member.value);
    open_log_window(state);
    if (player_turn && no_result && state.accepts_input && is_key_triggered(DIK_F2)) open_operation_guide(state);
    step_radar_mode(state);
    face_requested(state);
    update_pointer_highlight();
    update_diagonal_overlay();
    update_turn_overlay();
    update_target_marker(acted || !player_turn);
    return acted;
}

void main_node_t::open_log_window(inputter::state_t& state)
{
    if (!input_ready || !state.accepts_input) return;
    std::int32_t offset = 0;
    if (open_log_request) {
        offset = -1;
    } else {
        if (state.input && state.input->wheel != wheel_position) {
            offset = state.input->wheel > wheel_position ? -1 : 1;
            wheel_position = state.input->wheel;
        }
        if (pressed(pair(*keycfg, KEYCFG::log_back_command))) --offset;
        if (pressed(pair(*keycfg, KEYCFG::log_forward_command))) ++offset;
    }
    if (offset == 0) return;
    right_click_armed = false;
    open_log_request = false;
    open_blocking_node(state, log_window_box(*system, offset));
}

void main_node_t::step_radar_mode(inputter::state_t& state)
{
    if (!player_turn || !no_result || !state.accepts_input) return;
    std::int32_t d = mouse_pressed(middle_button) ? 1 : 0;
    if (pressed(pair(*keycfg, KEYCFG::radar_back_command))) --d;
    if (pressed(pair(*keycfg, KEYCFG::radar_forward_command))) ++d;
    if (d == 0) return;
    std::int32_t old = data::signed_variable_at(5);
    if (old == 0) old = 2;
    // Forward 1 → 2 → 3 → 1, back 1 → 3 → 2 → 1.
    const std::int32_t mode = d > 0 ? old % 3 + 1 : (old + 1) % 3 + 1;
    data::set_signed_variable(5, mode);
    iface->secondary_container.push(iface->make_radar(mode));
    if (mode == old) return;
    accept_input(state, true);
    auto_checkpoint(false, false, false);
    repeat_guard = true;
}

void main_node_t::face_requested(inputter::state_t& state)
{
    const facing_t facing = read_facing_command(state);
    if (facing.dir == -1) return;
    const auto player = system->player_unit();
    if (!player) return;
    if (facing.dir != player->dir && !face_next_taken_ && turn_mode)
        for (auto& b : pair(*keycfg, KEYCFG::turn_command))
            mark_used(b);
    commands_->turn_player(*this, facing.dir, facing.pointer);
    if (turn_overlay) rebuild_turn_overlay();
}

void main_node_t::release_unplayed_floor(const inputter::state_t& state)
{
    // Headless runs that nobody plays let a scripted floor go, so that a run without input still
    // walks its floors; once the player acted the floor waits for the player. In a window the
    // floor waits for the person at it, unless a log plays it as it plays headless. Whether the
    // floor finishes at once plays no part: that is how a defeat or a win ends it.
    const bool unattended = platform::window::offscreen() || app::input_log_played();
    if (played_ || !unattended || !main_state(*system).lets_unplayed_go || !player_turn || !attached()) {
        unplayed_seconds_ = 0.0;
        return;
    }
    unplayed_seconds_ += state.logic_dt;
    if (unplayed_seconds_ >= unplayed_floor_seconds) kill();
}

main_node_t::command_value_t main_node_t::read_menu_command(inputter::state_t& state, bool latch)
{
    if (latch) {
        const bool armed_before = right_click_armed;
        if (right_click_armed && !mouse_down(right_button)) right_click_armed = false;
        bool click = false;
        if (pointer->on_canvas) {
            if (mouse_pressed(right_button))
                right_click_armed = true;
            else if (armed_before && !mouse_down(right_button) && mouse_was_down(right_button))
                click = true;
        }
        const bool menu = pressed(pair(*keycfg, KEYCFG::menu_command), click || is_key_triggered(DIK_ESCAPE));
        return {menu && !turn_mode ? 1 : 0, false};
    }
    if (!player_turn || !no_result || !state.accepts_input) return {};
    const std::uint16_t v = menu_latch.take(now());
    return {v != 0 ? menu_latch.index : 0, menu_latch.flag};
}

main_node_t::command_value_t main_node_t::read_shortcut_command(inputter::state_t& state, bool latch)
{
    if (latch) {
        for (std::int32_t n = 0; n < std::int32_t(keycfg->numbered.size()); ++n)
            if (keycfg->numbered[n].test(device_mask(), false).fired) return {n + 1, false};
        // Pads without bindings: kind 1 gives shortcuts 1 to 5, kind 2 shortcuts 6 to 10.
        const int kind = app::input_device_kind();
        if (kind != 1 && kind != 2) return {};
        const std::int32_t first = kind == 1 ? 1 : 6;
        for (int button = 0; button < 4; ++button)
            if (pad_button_pressed(button)) return {first + button, false};
        if (pad_button_pressed(4) || pad_button_pressed(5)) return {first + 4, false};
        return {};
    }
    if (!player_turn || !no_result || !state.accepts_input) return {};
    const std::uint16_t v = shortcut_latch.take(now());
    return {v != 0 ? shortcut_latch.index : 0, shortcut_latch.flag};
}

main_node_t::command_value_t main_node_t::read_fixed_skill_command(inputter::state_t& state, bool latch)
{
    if (latch) {
        for (int i = 0; i < 3; ++i)
            if (pressed(pair(*keycfg, KEYCFG::first_skill_command + i))) return {fixed_skills[i], false};
        return {};
    }
    if (!player_turn || !no_result || !state.accepts_input) return {};
    const std::uint16_t v = fixed_skill_latch.take(now());
    return {v != 0 ? fixed_skill_latch.index : 0, fixed_skill_latch.flag};
}

std::int32_t main_node_t::take_direction(const direction_record_t& record, bool force)
{
    if (record.state == 0 || record.direction == -1) return -1;
    if (record.state != 2 && !(now() - last_step_time > step_gap)) return -1;
    if (!force && !diagonal_ok(diagonal_mode, record.direction)) return -1;
    pointer_armed_ = true;
    last_pointer_direction = {INT_MIN, INT_MIN};
    return record.direction;
}

std::shared_ptr<unit::unit_t> main_node_t::unit_next_to_player(unit::unit_t& player, std::int32_t dir)
{
    const auto r = player.area();
    const auto step = stratum::dir_offset(std::uint32_t(dir));
    const std::int32_t x = r[0] + step.dx, z = r[1] + step.dz;
    const bool any_unit = player.has_passive(stay_on_any_unit_passive);
    for (const auto& [key, u] : system->units) {
        if (!u || u.get() == &player || !contains(u->area(), x, z)) continue;
        const auto* npc = dynamic_cast<const unit::npc_unit_t*>(u.get());
        if (any_unit || (npc && npc->is_hidden())) return u;
    }
    return nullptr;
}

main_node_t::move_t main_node_t::read_move_command(inputter::state_t& state)
{
    if (!player_turn || !no_result || !state.accepts_input) return {};
    const direction_record_t* move = state.input ? &state.input->move : nullptr;
    if (!move || move->direction == -1)
        move_hold_until_ = 0.0;
    else if (move_hold_until_ == 0.0)
        move_hold_until_ = now() + 0.05 + state.logic_dt;

    const bool confirm_held = held(pair(*keycfg, KEYCFG::confirm_command));
    if (!confirm_held) confirm_held_over_box_ = false;
    if (confirm_latch.take(now()) != 0 || (confirm_held && !confirm_held_over_box_)) {
        const bool stay = held(pair(*keycfg, KEYCFG::stay_command)) || keycfg->command1.is_held(device_mask(), false);
        return {stay ? 2 : 3, -1};
    }
    const auto player = system->player_unit();
    if (!turn_mode && move && move->direction != -1 && now() > move_hold_until_ && player) {
        const std::int32_t asked = move->direction;
        const std::int32_t d = player_step_direction(*player, asked);
        if (d >= 0) {
            if (diagonal_ok(diagonal_mode, d)) {
                pointer_armed_ = true;
                last_pointer_direction = {INT_MIN, INT_MIN};
                return {1, d};
            }
        } else if (unit_next_to_player(*player, asked)) {
            mark_used(keycfg->command1);
            for (auto& b : pair(*keycfg, KEYCFG::stay_command))
                mark_used(b);
            pointer_armed_ = true;
            pending_pointer_target.reset();
            last_pointer_direction = {INT_MIN, INT_MIN};
            return {2, asked};
        } else if (diagonal_ok(diagonal_mode, asked)) {
            pending_pointer_target = std::make_unique<pointer_direction_t>(
                pointer_direction_t{move->direction, move->state, move->strength});
        }
    }

    if (click_latch.take(now()) != 0 && (last_command == 0 || last_command == 3) && player) {
        if ((pointer_in_range && !pointer_target_flag) || (turn_mode && !pointer_in_range)) {
            const auto r = player->area();
            if (!pointer_face_pending && !pointer_overlays.empty() && pointer_target_rect != r)
                if (const std::int32_t d = direction_between(r, pointer_target_rect); d != -1)
                    commands_->turn_player(*this, d, true);
            return {3, -1};
        }
    }

    if (!mouse_down(left_button)) {
        last_command = 0;
        return {};
    }
    if (last_command == 0 && (!pointer->on_canvas || mouse_was_down(left_button))) return {};
    if (!player) return {};
    if (mouse_down(right_button)) return last_command == 0 || last_command == 3 ? move_t{3, -1} : move_t{};
    if (pointer_in_range && pointer_target_flag)
        return last_command == 0 || last_command == 2 ? move_t{2, -1} : move_t{};
    if (pointer->dir == -1 || turn_mode) return {};
    bool refused = last_command == 2;
    if (last_command == 0 || last_command == 1 || last_command == 5) {
        const std::int32_t d = player_step_direction(*player, pointer->dir);
        if (d >= 0 && diagonal_ok(diagonal_mode, d)) {
            pointer_armed_ = true;
            return {1, d};
        }
        refused = refused || d < 0;
    }
    if (refused && unit_next_to_player(*player, pointer->dir)) return {2, -1};
    return {};
}

std::int32_t main_node_t::face_next_target(unit::unit_t& player)
{
    const auto r = player.area();
    for (const std::int32_t range : {8, 7, 1}) {
        std::vector<std::pair<std::int32_t, std::shared_ptr<unit::unit_t>>> found;
        for (int k = 1; k <= 8; ++k) {
            const std::int32_t d = (player.dir + k) % 8;
            if (auto target = player_first_target(player, range, d)) found.emplace_back(d, std::move(target));
        }
        if (found.empty()) continue;
        auto best = found.begin();
        if (found.size() == 8) {
            // Surrounded: the target nearest the cell next to the player in its direction.
            const auto distance = [&r](const auto& entry) {
                const auto step = stratum::dir_offset(std::uint32_t(entry.first));
                const auto c = entry.second->center();
                const double dx = c[0] - (r[0] + step.dx + 0.5), dz = c[1] - (r[1] + step.dz + 0.5);
                return dx * dx + dz * dz;
            };
            best = std::min_element(found.begin(), found.end(),
                                    [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
        }
        pointer_armed_ = true;
        last_pointer_direction = {INT_MIN, INT_MIN};
        return best->first;
    }
    return -1;
}

main_node_t::facing_t main_node_t::read_facing_command(inputter::state_t& state)
{
    face_next_taken_ = (face_next_request & 0xFF) != 0;
    face_next_request = 0;
    const std::array<float, 2> previous = previous_screen_;
    previous_screen_ = {pointer->screen.x, pointer->screen.y};
    if (!player_turn || !no_result) return {};
    if (state.accepts_input) {
        if (turn_mode && state.input) {
            if (const std::int32_t d = take_direction(state.input->move, false); d != -1) {
                pending_pointer_target.reset();
                return {d, false};
            }
        }
        if (pending_pointer_target) {
            const pointer_direction_t kept = *pending_pointer_target;
            pending_pointer_target.reset();
            if (const std::int32_t d = take_direction({kept.direction, kept.state, kept.strength}, true); d != -1)
                return {d, false};
        }
        if (state.input)
            if (const std::int32_t d = take_direction(state.input->facing, true); d != -1) return {d, false};
    }
    const auto player = system->player_unit();
    if (face_next_taken_ && player && !player->holds_condition(0x24000006))
        if (const std::int32_t d = face_next_target(*player); d != -1) return {d, false};
    const bool moved = pointer->screen.x != previous[0] || pointer->screen.y != previous[1];
    if (pointer->dir != -1 && moved && pointer_armed_ && pointer_face_pending &&
        diagonal_ok(diagonal_mode, pointer->dir))
        return {pointer->dir, true};
    return {};
}

main_node_t::command_value_t main_node_t::read_switch_player_command(inputter::state_t& state)
{
    if (!player_turn || !no_result || !state.accepts_input) return {};
    // The key first: the party is asked for only when it is pressed, not every frame.
    if (!pressed(pair(*keycfg, KEYCFG::switch_player_command), mouse_pressed(fifth_button))) return {};
    const auto& party = data::game_records().exist.ensure_decoded();
    const std::vector<std::int32_t> members(party.begin(), party.end());
    if (members.size() < 2) return {};
    const auto player = system->get_player_unit();
    const std::int32_t current = player ? player->id : 0;
    auto it = std::find(members.begin(), members.end(), current);
    if (it == members.end() || ++it == members.end()) it = members.begin();
    return {*it, false};
}

void main_node_t::update_pointer_target()
{
    if (!pointer_armed_) {
        pointer_in_range = false;
        return;
    }
    if (pointer->cell.x == last_pointer_direction[0] && pointer->cell.y == last_pointer_direction[1]) return;
    last_pointer_direction = {pointer->cell.x, pointer->cell.y};
    const auto player = system->player_unit();
    if (!player) return;
    const auto r = player->area();
    if (contains(r, pointer->cell.x, pointer->cell.y)) {
        pointer_in_range = true;
        pointer_target_flag = true;
        pointer_target_rect = r;
    } else if (const auto target = player_attack_target_at(*player, pointer->cell.x, pointer->cell.y)) {
        pointer_in_range = true;
        pointer_target_flag = false;
        pointer_target_rect = target->area();
    } else {
        pointer_in_range = false;
    }
}

void main_node_t::update_pointer_highlight()
{
    pointer_face_pending = true;
    const auto player = system->player_unit();
    if (!player_turn || !no_result || !pointer_in_range || !player) {
        pointer_overlays.clear();
        return;
    }
    const auto r = player->area();
    std::int32_t mark = 2;
    if (pointer_target_rect != r) {
        if (const std::int32_t d = direction_between(r, pointer_target_rect); d != -1) {
            if (pointer->screen.x != last_pointer_screen[0] || pointer->screen.y != last_pointer_screen[1]) {
                last_pointer_screen = {pointer->screen.x, pointer->screen.y};
                commands_->turn_player(*this, d, true);
            }
            pointer_face_pending = false;
            mark = 3;
        }
    }
    // Made again only when the highlight or its mark changes.
    if (pointer_overlays.size() == 2 && highlight_ == std::pair{pointer_target_rect, mark}) return;
    highlight_ = {pointer_target_rect, mark};
    pointer_overlays = {drawn(*iface, grid_overlay_t::enclosed, pointer_target_rect), iface->pointer_mark(mark)};
}

void main_node_t::update_diagonal_overlay()
{
    const auto player = system->player_unit();
    if (!player_turn || !no_result || !diagonal_mode || !player) {
        diagonal_overlay.reset();
        return;
    }
    if (!diagonal_overlay) diagonal_overlay = drawn(*iface, grid_overlay_t::oblique, player->area());
}

void main_node_t::update_turn_overlay()
{
    if (!player_turn || !no_result || !turn_mode) {
        turn_overlay.reset();
        return;
    }
    if (!turn_overlay) rebuild_turn_overlay();
}

void main_node_t::rebuild_turn_overlay()
{
    const auto player = system->player_unit();
    if (!player) return;
    turn_overlay = iface->grid_dir(grid_rect_of(player->area()), player->dir);
}

void main_node_t::update_target_marker(bool hide)
{
    auto& m = target_marker;
    if (hide) {
        if (m.timer != 0.0) {
            m.timer = 0.0;
            m.marker.reset();
        }
        return;
    }
    if (m.timer == 0.0) m.timer = now() + 0.1;
    const auto player = system->player_unit();
    if (!player || (player->dir == m.facing && !(now() > m.timer))) return;
    m.facing = player->dir;
    m.timer = DBL_MAX;
    const auto target = player_first_target(*player, 8, player->dir);
    if (!target)
        m.marker.reset();
    else
        m.marker = drawn(*iface, grid_overlay_t::target_marker, target->area());
}

} // namespace halvex::battle
