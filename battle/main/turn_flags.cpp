#include "battle/main/turn_flags.h"

#include "app/cursor.h"
#include "app/settings.h"
#include "battle/act/playback.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/keycfg/keycfg.h"
#include "battle/logic/movement/movement.h"
#include "battle/main/ask_box.h"
#include "battle/main/main_node.h"
#include "battle/main/main_state.h"
#include "battle/system/interface.h"
#include "battle/system/reaction_voice.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"
#include "battle/unit/unit.h"
#include "core/debugdraw.h"
#include "core/frame_input.h"
#include "graphics/input/di_application.h"

#include <cmath>

namespace halvex::battle {

namespace {

// The reaction event of a turn start.
constexpr int turn_start_event = 1;
constexpr std::int32_t boss_side_bit = 0x200;

bool key_or_twin_down(int code)
{
    const BYTE* keys = keyboard_state();
    if (keys[code] & 0x80) return true;
    const int twin = twin_key_code(code);
    return twin > 0 && twin < 256 && (keys[twin] & 0x80);
}

void rearm(data::KEYCFG::binding_t& binding, bool hold)
{
    for (auto& entry : binding.keyboard_overlaps) {
        if (!entry || entry->state == 2) continue;
        const int code = entry->code;
        entry->state = hold && code != 0 && code < 256 && key_or_twin_down(code) ? 2 : 0;
    }
    for (auto& entry : binding.pad_overlaps) {
        if (!entry || entry->state == 2) continue;
        const int button = entry->code;
        entry->state =
            hold && app::input_device_kind() == 0 && button >= 1 && button <= 128 && pad_button_down(button - 1) ? 2
                                                                                                                 : 0;
    }
}

} // namespace

void present_floor_start(system_t& system)
{
    const auto player = system.player_unit();
    if (!player) return;
    auto& iface = *system.interface;
    // The camera follows the player from the floor's first frame.
    const float nan_f = std::nanf("");
    iface.secondary_container.push(iface.set_camera_target(D3DXVECTOR3(nan_f, nan_f, nan_f), player->id, nan_f));
    iface.secondary_container.push(iface.camera_follow());
    iface.secondary_container.push(iface.snap_camera());
    // The game records always hold the active valets, whose markers follow.
    iface.secondary_container.push(iface.update_markers(false));
    ++decision_serial;
    act::order_list_t orders;
    logic::present_player_move(orders, *player, logic::unit_cell_index(*player), -1, true, false);
    if (orders.empty()) return;
    act::playback_state_t playback;
    act::play_orders(orders, iface, playback);
    // The arrival is over before the floor takes input.
    iface.primary_container.play();
}

void speak_on_first_turn(system_t& system)
{
    auto& run = data::dungeon_run_record()->ensure_decoded();
    if (floor_type_of(system.floor_state.word) == type_boss && run.boss_voice_floor != system.floor_state.serial) {
        run.voice_word = 0;
        run.boss_voice_floor = system.floor_state.serial;
        unit::reactions_t voices;
        for (const auto& [id, u] : system.units)
            if (u && (u->flags & boss_side_bit)) u->add_reactions(voices, turn_start_event, 0);
        play_reaction_voice(voices, 1.0f);
    } else if (run.speak_next_turn) {
        run.voice_word = 0;
        run.speak_next_turn = 0;
        play_reaction_voice(system.player_reactions(turn_start_event), 1.0f);
    }
}

bool rearm_bindings(data::KEYCFG& config, bool hold)
{
    config.for_each_slot([hold](int, int, bool, data::KEYCFG::binding_t& binding) { rearm(binding, hold); });
    return false;
}

void main_node_t::update_turn_flags(inputter::state_t& state)
{
    const bool ready = state.foreground && state.input_active && is_idle();
    bool turn = ready && system->has_player_unit();
    if (turn) had_turn_last_frame = true;
    if (input_ready != ready) {
        input_ready = ready;
        if (ready && state.input) wheel_position = state.input->wheel;
    }
    if (turn && !player_turn && app::shell_settings().CursorAutoMove != 0 && app::cursor_glide.pending()) {
        // The player turn begins once the pointer's glide has been let go.
        app::cursor_glide.clear();
        turn = false;
    }
    if (player_turn != turn) {
        player_turn = turn;
        if (turn) {
            last_step_time = 0.0;
            face_next_request = 0;
            pending_pointer_target.reset();
            last_pointer_direction[0] = INT_MIN;
            rearm_bindings(*keycfg, !debugdraw::holds_keyboard());
            if (!(di_application().mouse_state.buttons[0] & 0x80)) last_command = 0;
            if (system->turns.first) {
                system->turns.first = false;
                speak_on_first_turn(*system);
            }
        }
    }
    no_result = data::game_records().result.ensure_decoded().result == -1;
}

void main_node_t::check_floor_end(inputter::state_t& state)
{
    const bool turn_before = player_turn;
    update_turn_flags(state);
    if (watch_defeat && input_ready && !player_turn && !system->has_player_unit()) {
        watch_defeat = false;
        auto& iface = *system->interface;
        if (main_state(*system).finish_asap) {
            join_leaves(iface, iface.secondary_container);
            kill();
        } else {
            const std::string name = bt_text_get(1, data::signed_variable_at(0)).str();
            const std::string message = format_one_string(bt_text_get(0, 41).str(), name);
            std::weak_ptr<main_t> self = weak_self;
            const auto box = ask_with_hooks(*system, join_leaves(iface, iface.secondary_container), message,
                                            bt_text_get(0, 42).str(),
                                            [self](const Interface::node_ptr&) {
                                                if (const auto node = self.lock()) node->kill();
                                            },
                                            {});
            if (box.expired())
                kill();
            else
                blocking_nodes.push_back(box);
        }
        const std::int32_t mode = data::signed_variable_at(5);
        iface.secondary_container.push(iface.make_radar(mode >= 1 && mode <= 3 ? mode : 1));
        update_turn_flags(state);
    }
    auto& reservation = system->win_event_state;
    if (reservation != 0 && player_turn && (!turn_before || reservation > 1)) {
        for (const auto& [id, u] : system->units)
            if (u && u->counts_as_enemy()) {
                reservation = 1;
                return;
            }
        reservation = 0;
        std::function<void()> finish;
        double wait = 0.0;
        if (main_state(*system).finish_asap) {
            std::weak_ptr<core::core_t> weak_system = system->self();
            system_t* s = system;
            finish = [weak_system, s] {
                if (!weak_system.lock()) return;
                if (const auto node = s->main.lock()) node->kill();
            };
            wait = 2.0;
        }
        auto& iface = *system->interface;
        auto& c = iface.primary_container;
        join_leaves(iface, c);
        c.push(iface.wait_time(wait));
        c.push(iface.queue_script_event("win_event", {}, std::move(finish)));
        update_turn_flags(state);
    }
}

} // namespace halvex::battle
