#include "battle/main/player_commands.h"

#include "base/clock.h"
#include "base/seams.h"
#include "battle/act/playback.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/info/tables.h"
#include "battle/logic/core/pending_records.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/entries.h"
#include "battle/logic/targeting/usability.h"
#include "battle/main/ask_box.h"
#include "battle/main/dungeon_io.h"
#include "battle/main/main_node.h"
#include "battle/main/main_state.h"
#include "battle/main/shortcut_facility.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"
#include "battle/unit/player.h"

#include <climits>
#include <utility>

namespace halvex::battle {

namespace {

constexpr std::int32_t bound_condition = 0x24000007; // a walk refused under it says so
constexpr int blocked_walk_text = 199, bound_walk_text = 200;
constexpr std::int32_t passive_keeps_partner = 156;
constexpr std::uint32_t joint_skill_category = 0x14;
constexpr std::int32_t motion_ready = 6;

// The switch flags (byte 76 of a skill record) and the switch target bits (low nibble of
// byte 77); the instant flag is bit 1 of byte 87.
constexpr std::uint32_t one_way_bit = 0x20, remember_bit = 0x40, return_bit = 0x80;
constexpr std::uint32_t next_member_bit = 0x1;
constexpr std::uint32_t instant_bit = 1u << 25;

std::uint32_t switch_flags(const info::skillinf_t& skill)
{
    return skill.flags1() & 0xFF;
}

std::uint32_t switch_targets(const info::skillinf_t& skill)
{
    return (skill.flags1() >> 8) & 0x0F;
}

std::int32_t member_of(const unit::unit_t& unit)
{
    return unit.race ? unit.race->key() : 0;
}

const data::id_set_t& party_ids()
{
    return data::game_records().exist.ensure_decoded();
}

bool dash_flag(unit::unit_t& player)
{
    auto* p = dynamic_cast<unit::player_unit_t*>(&player);
    return p && p->dash_flag();
}

// The input of the step is used up, and the one repeat of its key is dropped.
void consume_step(main_node_t& node, inputter::state_t& state, bool sound)
{
    node.accept_input(state, sound);
    node.repeat_guard = true;
}

void refuse(main_node_t& node)
{
    play_interface_sound(*node.system, "se003");
}

// A presentation step pushed where the switch's presentation plays.
using switch_hook_t = std::function<void(Interface::lane_t&)>;

// The unit's actor fades out and goes.
switch_hook_t dismiss_hook(Interface::interface_t& iface, std::int32_t unit_id)
{
    return [&iface, unit_id](Interface::lane_t& into) {
        // Out over 0.6 s (back in over 0.5 s, were it kept), hidden until the actor has gone.
        auto hiding = std::make_shared<std::int32_t>(0);
        into.push(
            iface.fade(unit_id, hiding, Interface::fade_spec_t::seconds(0.6), Interface::fade_spec_t::seconds(0.5), 0));
        into.push(iface.wait_time(0.5));
        into.push(iface.dismiss_actor(unit_id));
        into.push(iface.release_later(std::move(hiding)));
    };
}

// The first two members walk as each other's partner beside the player.
switch_hook_t companion_hook(system_t& system, std::int32_t member)
{
    const std::int32_t partner = member == member_a ? member_b : member == member_b ? member_a : 0;
    if (partner == 0) return {};
    std::weak_ptr<core::core_t> weak = system.self();
    auto& iface = *system.interface;
    return [&iface, weak, partner](Interface::lane_t& into) {
        into.push(iface.call(partner, [weak, partner] {
            if (const auto core = weak.lock()) static_cast<system_t&>(*core).add_bogey_unit(partner, 0, nullptr, 2);
        }));
    };
}

// The member a switching skill hands its use to; 0 when it stays with `current`.
std::int32_t chosen_member(const info::skillinf_t& skill, std::int32_t current)
{
    const std::uint32_t targets = switch_targets(skill);
    const data::id_set_t& members = party_ids();
    if (targets == 0 || members.empty()) return 0;
    std::int32_t chosen = 0;
    if (targets & next_member_bit) {
        auto it = members.find(current);
        it = it == members.end() ? members.begin() : std::next(it);
        chosen = it == members.end() ? *members.begin() : *it;
    } else {
        const std::int32_t by_bit[] = {member_a, member_b, member_c};
        for (int k = 0; k < 3 && chosen == 0; ++k)
            if ((targets >> (k + 1)) & 1u && current != by_bit[k]) chosen = by_bit[k];
    }
    // A party of one cannot hand the use on: its member keeps it.
    return chosen != current && members.count(chosen) ? chosen : 0;
}

class system_switch_t final : public member_switch_t {
public:
    player_switch_t switch_to(std::int32_t member, std::int32_t mode, bool force) override
    {
        return set_active_player(member, mode, force);
    }
} system_switch;
seams::slot_t<member_switch_t> installed_switch(system_switch);

} // namespace

void set_member_switch(member_switch_t* member_switch)
{
    installed_switch.install("set_member_switch", member_switch);
}

void play_interface_sound(system_t& system, const char* name)
{
    system.interface->secondary_container.push(system.interface->play_se(name, 1.0f));
}

void open_menu(main_node_t& node, inputter::state_t& state)
{
    node.right_click_armed = false;
    const std::shared_ptr<void> camp = camp_requests().request(node.system, facility_menu_mode, 0);
    if (!camp) return;
    node.blocking_nodes.push_back(camp);
    consume_step(node, state, true);
}

void switch_player(main_node_t& node, inputter::state_t& state, std::int32_t member)
{
    node.right_click_armed = false;
    if (member == 0 || member == data::signed_variable_at(data::active_player)) return;
    if (installed_switch->switch_to(member, 0, false).ok) consume_step(node, state, true);
}

void turn_player(main_node_t& node, inputter::state_t&, const turn_request_t& request)
{
    node.last_step_time = now_seconds();
    node.pending_pointer_target.reset();
    const auto player = node.system->player_unit();
    if (player && player->dir != request.direction) {
        player->dir = request.direction;
        auto& iface = *node.iface;
        const std::int32_t id = player->id, dir = request.direction;
        // After everything already queued for the player's actor.
        iface.secondary_container.push(iface.after_actor(id));
        iface.secondary_container.push(iface.set_facing(id, std::uint32_t(dir), false, false));
        if (request.clear_direction) node.last_pointer_direction[0] = INT_MIN;
    }
    node.last_pointer_screen = {node.pointer->screen.x, node.pointer->screen.y};
}

bool move_command(main_node_t& node, inputter::state_t& state, const move_request_t& request)
{
    node.right_click_armed = false;
    auto& system = *node.system;
    const auto player = system.player_unit();
    if (!player) return false;
    main_node_t::orders_t orders;
    switch (request.kind) {
    case move_request_t::walk: {
        if (!logic::may_act(*player)) {
            const int text = player->holds_condition(bound_condition) ? bound_walk_text : blocked_walk_text;
            node.blocking_nodes.push_back(notice_box(system, bt_text_get(0, text).c_str()));
            play_interface_sound(system, "se001");
            return false;
        }
        node.last_step_time = now_seconds();
        node.pending_pointer_target.reset();
        if (!main_state(system).walk_token) main_state(system).walk_token = std::make_shared<std::int32_t>(0);
        auto& iface = *system.interface;
        iface.secondary_container.push(iface.token_callback(main_state(system).walk_token));
        node.commit_walk(orders, *player, dash_flag(*player), state, request.direction);
        break;
    }
    case move_request_t::stay: node.commit_stay(orders, *player, dash_flag(*player), state, request.direction); break;
    case move_request_t::attack: {
        if (!logic::skills_usable(*player)) return false;
        node.commit_attack(orders, *player, dash_flag(*player), state);
        break;
    }
    default: return false;
    }
    node.repeat_guard = true;
    return true;
}

bool use_fixed_skill(main_node_t& node, inputter::state_t& state, std::int32_t skill_id)
{
    node.right_click_armed = false;
    const info::skillinf_t* skill = find_skillinf_by_key(skill_id);
    if (!skill) {
        refuse(node);
        return false;
    }
    ++decision_serial;
    dungeon_io_t io(*node.system, node);
    if (!io.can_use_skill(skill)) {
        refuse(node);
        return false;
    }
    const auto player = node.system->player_unit();
    logic::use_t use(skill);
    use_as_player(node, *player, state, use);
    node.repeat_guard = true;
    state.accepts_input = 0;
    return true;
}

void use_as_player(main_node_t& node, unit::unit_t& player, inputter::state_t& state, logic::use_t& use)
{
    auto& system = *node.system;
    auto& iface = *system.interface;
    const info::skillinf_t* skill = use.skill;
    const std::uint32_t flags = skill ? switch_flags(*skill) : 0;
    const std::int32_t current = member_of(player);
    std::int32_t target = 0;
    bool one_way = false, follow = true;
    switch_hook_t dismiss, companion;

    if (flags & return_bit) {
        if (main_state(system).return_member != current) target = main_state(system).return_member;
        main_state(system).return_member = 0;
        if (player.has_passive(passive_keeps_partner)) companion = companion_hook(system, target ? target : current);
    } else if (skill) {
        target = chosen_member(*skill, current);
        if (target != 0 && (flags & one_way_bit)) {
            main_state(system).return_member = 0;
            one_way = true;
            follow = false;
        } else if (target != 0 && main_state(system).return_member == 0) {
            main_state(system).return_member = current;
        }
    }
    if (flags & remember_bit) {
        main_state(system).return_member = current;
        if (!(flags & return_bit)) {
            if (const auto bogey = std::exchange(system.bogey, nullptr)) dismiss = dismiss_hook(iface, bogey->id);
        }
    }

    if (target != 0) {
        const player_switch_t switched = installed_switch->switch_to(target, one_way ? 1 : 4, true);
        if (switched.ok) {
            // The switch's presentation plays in the primary container; its followers join it.
            auto& into = iface.primary_container;
            if (dismiss) dismiss(into);
            if (companion) companion(into);
            const auto next = system.player_unit();
            if (next && follow && !(flags & return_bit) && switched.node) {
                auto token = std::make_shared<std::int32_t>(0);
                into.push(iface.set_motion(next->id, motion_ready, token, nullptr));
                into.push(iface.wait_time(0.2));
                into.push(iface.release_later(std::move(token)));
            }
            node.repeat_guard = true;
            consume_step(node, state, false);
            if (next && follow) carry_out_use(node, *next, state, use);
            return;
        }
    }
    if (dismiss) dismiss(iface.secondary_container);
    if (companion) companion(iface.secondary_container);
    carry_out_use(node, player, state, use);
}

void carry_out_use(main_node_t& node, unit::unit_t& player, inputter::state_t& state, logic::use_t& use)
{
    const info::skillinf_t* skill = use.skill;
    if (skill && std::uint32_t(skill->id()) >> 24 == joint_skill_category && use.partner == 0 &&
        party_ids().size() >= 2) {
        const std::int32_t member = member_of(player);
        use.partner = member == member_a ? member_b : member == member_b ? member_a : 0;
    }
    const bool instant = skill && (skill->flags() & instant_bit);
    if (!instant || use.value != 0) {
        main_node_t::orders_t orders;
        node.commit_use(orders, player, dash_flag(player), state, use);
        return;
    }
    logic::reset_action_record(&player);
    act::order_list_t orders;
    std::unique_ptr<logic::move_plan_t> follow_up;
    logic::run_unit_action(orders, player, use, nullptr, &follow_up, false);
    if (orders.empty()) return;
    auto_checkpoint(true, true, false);
    act::play_orders(orders, *node.iface, node.playback);
    node.last_command = 4;
    node.after_step = 0;
    consume_step(node, state, false);
    if (follow_up) {
        // The walk of several steps that the use left: the displaced units are placed first.
        node.multi_step = std::make_unique<main_t::multi_step_t>();
        node.multi_step->steps_left = follow_up->steps;
        for (const auto& [id, cell] : follow_up->displaced)
            node.multi_step->placements[std::int32_t(id)] = {cell.x, cell.y};
    } else if (logic::act_block_reason(player) != logic::block_reason::none) {
        ++node.system->turns.pc;
    }
}

} // namespace halvex::battle
