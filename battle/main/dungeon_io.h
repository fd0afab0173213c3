#pragma once
// The dungeon's game-state interface as far as the main node's menus and commands need it:
// the menu frame, the player's presence, the skill test and use, the item usability tests
// and the use of a carried item. Every other operation answers neutrally (no list, no change,
// -1 for an action) until the dungeon's full interface replaces them.
#include "battle/camp_io/battle_io.h"

namespace halvex::battle::logic {
class use_t;
}

namespace halvex::battle {

class main_node_t;

class dungeon_io_t final : public io_t {
public:
    dungeon_io_t(system_t& system, main_node_t& main);

    bool in_dungeon() override { return true; }
    void objects_underfoot(camp::underfoot_t& out) override;
    bool no_floor_countdown() override { return true; }
    bool player_has_passive37() override;
    void hp(camp::hp_pair_t& out) override;
    void mp(camp::mp_pair_t& out) override { out = {}; }
    void player_base_stats(camp::stat_block_t& out) override { out = {}; }
    void valet_units(std::vector<std::int32_t>& out) override { out.clear(); }
    std::int32_t valet_unit_count() override { return 0; }
    void valet_roster(std::vector<camp::valet_entry_t>& out) override { out.clear(); }
    bool valet_on_floor(std::int32_t) override { return false; }
    // Shows the menu's scope with its title and the floor's name; false for an empty node.
    bool open_node(const hvdl_string_t& title, const std::shared_ptr<driver::node_t>& node, bool reset) override;
    void skill_list(camp::skill_list_t& out) override { out.clear(); }
    void skill_states(std::vector<camp::skill_state_t>& out) override { out.clear(); }
    void party_skill_list(camp::skill_list_t& out) override { out.clear(); }
    void party_skill_map(camp::party_skill_map_t& out) override { out.clear(); }
    camp::floor_handle_t cell_drawer() override { return nullptr; }
    camp::preview_t skill_preview(const camp::skill_t*) override { return {}; }
    camp::preview_t item_action_preview(const camp::skill_t*, const camp::item_t*) override { return {}; }
    hvdl_string_t skill_description(std::int32_t, const camp::skill_t*) override { return {}; }
    bool skill_enabled(const camp::skill_t*) override { return false; }
    // The player uses the skill as its turn: 6, or -1 without a skill or a player.
    std::int32_t use_skill(const camp::skill_t* skill, const camp::input_t* input) override;
    hvdl_string_t item_note(const camp::item_t*) override { return {}; }
    bool can_use_skill(const camp::skill_t* skill) override;
    std::int32_t use_skill_aimed(const camp::skill_t*, std::int32_t, const camp::input_t*) override { return -1; }
    std::int32_t use_skill_on_item(const camp::skill_t*, std::int32_t, const camp::input_t*) override { return -1; }
    std::int32_t use_skill(const camp::skill_t*, const camp::menu_item_t*) override { return -1; }
    void mark_identified(camp::item_t*) override {}
    bool has_player_unit() override;
    bool valet_available(std::int32_t) override { return false; }
    bool item_action_reaches(std::int32_t, std::int32_t) override { return false; }
    bool item_action_reaches_other(std::int32_t, std::int32_t) override { return false; }
    bool is_usable(std::int32_t index) override { return usable_state(index) > 0; }
    // 1 usable now, -1 usable but not now, 0 not a usable item.
    std::int32_t usable_state(std::int32_t index) override;
    bool can_throw(std::int32_t index, bool strict) override;
    bool can_put_down(std::int32_t) override { return false; }
    // The player uses the carried item as its turn: 6, or -1.
    std::int32_t use_item(std::int32_t index, const camp::input_t* input, std::int32_t first_target,
                          std::int32_t second_target) override;
    std::int32_t throw_item(std::int32_t, const camp::input_t*, std::int32_t) override { return -1; }
    std::int32_t use_item_aimed(std::int32_t, std::int32_t, const camp::input_t*) override { return -1; }
    std::int32_t equip(std::int32_t, const camp::input_t*) override { return -1; }
    std::int32_t unequip(std::int32_t) override { return -1; }
    std::int32_t put_down(std::int32_t, bool*) override { return -1; }
    bool can_use_item(const camp::item_t*) override { return false; }
    bool can_throw_item(const camp::item_t*) override { return false; }
    bool can_equip_from_floor(const camp::item_t*) override { return false; }
    bool can_pick_up(const camp::item_t*) override { return false; }
    bool can_give_up(std::int32_t) override { return false; }
    bool can_exchange(const camp::item_t*) override { return false; }
    bool trap_underfoot(const info::unitinf_t*) override { return false; }
    std::int32_t use_floor_item(const camp::item_t*, const camp::input_t*, std::int32_t, std::int32_t) override
    {
        return -1;
    }
    std::int32_t throw_floor_item(const camp::item_t*, std::int32_t, const camp::input_t*, std::int32_t) override
    {
        return -1;
    }
    std::int32_t use_floor_item_aimed(const camp::item_t*, std::int32_t, const camp::input_t*) override { return -1; }
    std::int32_t pick_up_and_equip(const camp::item_t*, std::int32_t, const camp::input_t*) override { return -1; }
    std::int32_t pick_up(const camp::item_t*, bool*) override { return -1; }
    std::int32_t exchange(const camp::item_t*, bool*, std::int32_t) override { return -1; }
    std::int32_t trap_command(const info::unitinf_t*) override { return -1; }
    // A notice box that holds the player's input back until it is answered.
    void notice(const hvdl_string_t& message, std::int32_t argument) override;
    void log_line(const hvdl_string_t& text) override;
    std::int32_t config_command(const camp::menu_item_t*, const camp::input_t*) override { return -1; }
    void unit_view(camp::stat_block_t& out, std::int32_t) override { out = {}; }
    void equipment_bonus(camp::stat_block_t& out, std::int32_t, const camp::stat_block_t&) override { out = {}; }
    void player_equipment_bonus(camp::stat_block_t& out, const camp::stat_block_t&) override { out = {}; }
    bool player_has_passive107() override;

private:
    main_node_t& node();
    // The player uses `use` as its turn, with the menu's input or a fresh one.
    std::int32_t start_player_action(const camp::input_t* input, logic::use_t& use);
};

// Installs the maker of `make_battle_io`: an interface on a battle whose main node lives.
void install_dungeon_io();

} // namespace halvex::battle
