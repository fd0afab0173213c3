#pragma once
// The dungeon's game-state interface: the menus' answers from the live floor (the player unit,
// the valets, what lies under the player) and their actions, each handed to the main node to
// be played as the player's turn. Where no player unit stands, every test is false and every
// action -1. The item operations live in dungeon_items.cpp, the reach previews in
// reach_preview.h.
#include "battle/camp_io/battle_io.h"
#include "battle/camp_io/camp_io.h"
#include "battle/floor/geometry.h"
#include "battle/logic/executor/entries.h"

namespace halvex::battle::logic {
class use_t;
}
namespace halvex::battle::unit {
class litem_t;
class unit_t;
} // namespace halvex::battle::unit

namespace halvex::battle {

class main_node_t;

class dungeon_io_t final : public io_t {
public:
    dungeon_io_t(system_t& system, main_node_t& main);

    bool in_dungeon() override { return true; }
    // The dungeon has no caption strip.
    bool show_caption(const hvdl_string_t&, const std::shared_ptr<void>&, bool) override { return false; }
    void objects_underfoot(camp::underfoot_t& out) override;
    bool no_floor_countdown() override { return true; }
    bool player_has_passive37() override;
    bool game_mode_flag() override;
    bool save_allowed() override;
    void hp(camp::hp_pair_t& out) override;
    void mp(camp::mp_pair_t& out) override;
    void player_base_stats(camp::stat_block_t& out) override;
    void valet_units(std::vector<std::int32_t>& out) override;
    std::int32_t valet_unit_count() override;
    void valet_roster(std::vector<camp::valet_entry_t>& out) override;
    bool valet_on_floor(std::int32_t valet) override;
    // Shows the menu's scope with its title and the floor's name; false for an empty node.
    bool open_node(const hvdl_string_t& title, const std::shared_ptr<driver::node_t>& node, bool reset) override;
    // Passive 143 reveals every hidden name in the bag.
    void auto_identify_bag() override;
    void skill_list(camp::skill_list_t& out) override;
    void skill_states(std::vector<camp::skill_state_t>& out) override;
    void party_skill_list(camp::skill_list_t& out) override { camp_rules_.party_skill_list(out); }
    void party_skill_map(camp::party_skill_map_t& out) override { camp_rules_.party_skill_map(out); }
    camp::floor_handle_t cell_drawer() override;
    camp::preview_t skill_preview(const camp::skill_t* skill) override;
    camp::preview_t item_action_preview(const camp::skill_t* action, const camp::item_t* item) override;
    hvdl_string_t skill_description(std::int32_t skill_id, const camp::skill_t* skill) override;
    bool skill_enabled(const camp::skill_t* skill) override;
    // The player uses the skill as its turn: 6, or -1 without a skill or a player.
    std::int32_t use_skill(const camp::skill_t* skill, const camp::input_t* input) override;
    hvdl_string_t item_note(const camp::item_t* item) override;
    bool can_use_skill(const camp::skill_t* skill) override;
    std::int32_t use_skill_aimed(const camp::skill_t* skill, std::int32_t value, const camp::input_t* input) override;
    std::int32_t use_skill_on_item(const camp::skill_t* skill, std::int32_t index, const camp::input_t* input) override;
    std::int32_t use_skill(const camp::skill_t* skill, const camp::menu_item_t*) override
    {
        return use_skill(skill, static_cast<const camp::input_t*>(nullptr));
    }
    void mark_identified(camp::item_t* item) override;
    bool has_player_unit() override;
    bool valet_available(std::int32_t valet) override;
    bool item_action_reaches(std::int32_t index, std::int32_t action) override;
    bool item_action_reaches_other(std::int32_t index, std::int32_t action) override;
    bool is_usable(std::int32_t index) override { return usable_state(index) > 0; }
    // 1 usable now, -1 usable but not now, 0 not a usable item.
    std::int32_t usable_state(std::int32_t index) override;
    bool can_throw(std::int32_t index, bool strict) override;
    bool can_put_down(std::int32_t index) override;
    // The player uses the carried item as its turn: 6, or -1.
    std::int32_t use_item(std::int32_t index, const camp::input_t* input, std::int32_t first_target,
                          std::int32_t second_target) override;
    std::int32_t throw_item(std::int32_t index, const camp::input_t* input, std::int32_t action) override;
    std::int32_t use_item_aimed(std::int32_t index, std::int32_t value, const camp::input_t* input) override;
    std::int32_t equip(std::int32_t index, const camp::input_t* input) override;
    std::int32_t unequip(std::int32_t index) override;
    std::int32_t put_down(std::int32_t index, bool* keep_open) override;
    bool can_use_item(const camp::item_t* item) override;
    bool can_throw_item(const camp::item_t* item) override;
    bool can_equip_from_floor(const camp::item_t* item) override;
    bool can_pick_up(const camp::item_t* item) override;
    bool can_give_up(std::int32_t index) override;
    bool can_exchange(const camp::item_t* item) override;
    bool trap_underfoot(const info::unitinf_t* object) override;
    std::int32_t use_floor_item(const camp::item_t* item, const camp::input_t* input, std::int32_t first_target,
                                std::int32_t second_target) override;
    std::int32_t throw_floor_item(const camp::item_t* item, std::int32_t extra, const camp::input_t* input,
                                  std::int32_t action) override;
    std::int32_t use_floor_item_aimed(const camp::item_t* item, std::int32_t value,
                                      const camp::input_t* input) override;
    std::int32_t pick_up_and_equip(const camp::item_t* item, std::int32_t extra, const camp::input_t* input) override;
    std::int32_t pick_up(const camp::item_t* item, bool* keep_open) override;
    std::int32_t exchange(const camp::item_t* item, bool* keep_open, std::int32_t index) override;
    std::int32_t trap_command(const info::unitinf_t* object) override;
    // A notice box that holds the player's input back until it is answered.
    void notice(const hvdl_string_t& message, std::int32_t argument) override;
    void log_line(const hvdl_string_t& text) override;
    // The configuration's operation guide: the main node opens it over the floor, and every
    // camp menu closes (6); -1 once the main node has ended.
    std::int32_t config_command(const camp::menu_item_t* item, const camp::input_t* input) override;
    void unit_view(camp::stat_block_t& out, std::int32_t unit) override;
    void equipment_bonus(camp::stat_block_t& out, std::int32_t unit, const camp::stat_block_t& base) override;
    void player_equipment_bonus(camp::stat_block_t& out, const camp::stat_block_t& base) override;
    bool player_has_passive107() override;

    // The skill of an item action (-1 to 2); null for any other number.
    static const info::skillinf_t* item_action_skill(std::int32_t action);
    // The skill that throwing the item applies, for the player's passives.
    static const info::skillinf_t* item_use_skill(const data::item_t& item, const unit::unit_t& player);
    // Passive 144 names every listed item whose name was hidden.
    void apply_passive144_to_items(std::vector<data::item_t*>& items);
    // The carried entry at `index` made a thrown object on the player's cell, as the short
    // throw (item action -1) prepares it, the player its thrower; false when it cannot be thrown.
    bool prepare_thrown(std::int32_t index, logic::item_io_t::thrown_t& out);

private:
    main_node_t& node();
    // The main node this interface was made for still runs the floor.
    bool main_alive() const;
    // The player uses `use` as its turn, with the menu's input or a fresh one.
    std::int32_t start_player_action(const camp::input_t* input, logic::use_t& use);
    // Attaches what a tool's use kind needs of its targets (bag entries, each named by its
    // index plus one) to the use of `item`, then starts it as the player's turn.
    std::int32_t attach_use_targets(const data::item_t& item, logic::use_t& use, const camp::input_t* input,
                                    std::int32_t first_target, std::int32_t second_target);
    // The shared body of the two reach tests; `other` asks for the other target marker.
    bool item_action_test(std::int32_t index, std::int32_t action, bool other);
    // Sets a thrown unit of the bag entry on the player's cell; false when it cannot be thrown.
    bool prepare_throw(std::int32_t index, std::int32_t action, const info::skillinf_t*& action_skill,
                       const info::skillinf_t*& use_skill, std::shared_ptr<unit::litem_t>& thrown);
    // Takes the floor item into the bag through the main node's pick-up; with `equip_result`,
    // also wears it. The pick-up's result: -1 refused, else the bag position.
    std::int32_t pick_up_floor_item(const data::item_t& item, std::int32_t* equip_result,
                                    stratum::grid_point_t* position);
    // A floor item of a copy of the entry at the cell, its actor made, counted as laid here.
    std::shared_ptr<unit::litem_t> lay_floor_item(const data::item_t& item, stratum::grid_point_t cell);
    void refresh_player_hp();
    std::int32_t equipment_passive_text();
    void equip_lines(const data::item_t& item, std::int32_t passive_text_before);
    std::int32_t present_equip(std::int32_t equip_result, const camp::input_t* input, std::int32_t item_id);
    void push_log(const std::string& text);

    camp::camp_io_t camp_rules_;
};

// With a player holding passive 144, a picked-up item whose name was hidden becomes known, and
// so does its kind.
void name_by_passive144(system_t& system, data::item_t& item);

// Installs the makers of `make_battle_io` and of the battle logic's item interface
// (`logic::make_item_io`): an interface on a battle whose main node lives.
void install_dungeon_io();

// What the running dungeon does after an item command of the camp's menus that did not fail:
// the bag's derived state is read afresh and the player's HP panel follows it. Nothing once
// the main node has ended.
void after_item_command_update(system_t& system);
// The dungeon's side of a transfer tool: the floor's log tells which item went to the
// storage (the camp moves it). Nothing once the main node has ended.
void transfer_in_dungeon(system_t& system, std::int32_t tool_id, std::int32_t member, const data::item_t& item);

} // namespace halvex::battle
