#pragma once
// The game-state interface in the camp: it reads and changes the stored game state alone.
// Whatever needs a dungeon (a player unit, valets or items on the floor, starting an action)
// answers false, empty or -1.
#include "battle/camp_io/io.h"

#include <memory>

namespace halvex::camp {

class camp_io_t : public data::io_t {
public:
    bool in_dungeon() override { return false; }
    void objects_underfoot(underfoot_t& out) override { out = {}; }
    bool no_floor_countdown() override { return true; }
    void hp(hp_pair_t& out) override;
    void mp(mp_pair_t& out) override;
    void player_base_stats(stat_block_t& out) override;
    void valet_units(std::vector<std::int32_t>& out) override { out.clear(); }
    std::int32_t valet_unit_count() override { return 0; }
    void valet_roster(std::vector<valet_entry_t>& out) override { out.clear(); }
    bool valet_on_floor(std::int32_t) override { return false; }
    bool open_node(const hvdl_string_t& title, const std::shared_ptr<driver::node_t>& node, bool reset) override;
    void skill_list(skill_list_t& out) override;
    void skill_states(std::vector<skill_state_t>& out) override { out.clear(); }
    void party_skill_list(skill_list_t& out) override;
    void party_skill_map(party_skill_map_t& out) override;
    floor_handle_t cell_drawer() override { return {}; }
    preview_t skill_preview(const skill_t*) override { return {}; }
    preview_t item_action_preview(const skill_t*, const item_t*) override { return {}; }
    hvdl_string_t skill_description(std::int32_t skill_id, const skill_t* skill) override;
    bool skill_enabled(const skill_t*) override { return false; }
    std::int32_t use_skill(const skill_t*, const input_t*) override { return refused; }
    hvdl_string_t item_note(const item_t*) override { return {}; }
    bool can_use_skill(const skill_t*) override { return false; }
    std::int32_t use_skill_aimed(const skill_t*, std::int32_t, const input_t*) override { return refused; }
    std::int32_t use_skill_on_item(const skill_t*, std::int32_t, const input_t*) override { return refused; }
    std::int32_t use_skill(const skill_t*, const menu_item_t*) override { return refused; }
    void mark_identified(item_t*) override {}
    bool has_player_unit() override { return false; }
    bool valet_available(std::int32_t) override { return false; }
    bool item_action_reaches(std::int32_t, std::int32_t) override { return false; }
    bool item_action_reaches_other(std::int32_t, std::int32_t) override { return false; }
    bool is_usable(std::int32_t index) override;
    bool can_throw(std::int32_t, bool) override { return false; }
    bool can_put_down(std::int32_t) override { return false; }
    std::int32_t use_item(std::int32_t index, const input_t* input, std::int32_t first_target,
                          std::int32_t second_target) override;
    std::int32_t throw_item(std::int32_t, const input_t*, std::int32_t) override { return refused; }
    std::int32_t use_item_aimed(std::int32_t, std::int32_t, const input_t*) override { return refused; }
    std::int32_t equip(std::int32_t index, const input_t* input) override;
    std::int32_t unequip(std::int32_t index) override;
    std::int32_t put_down(std::int32_t, bool*) override { return refused; }
    bool can_use_item(const item_t*) override { return false; }
    bool can_throw_item(const item_t*) override { return false; }
    bool can_equip_from_floor(const item_t*) override { return false; }
    bool can_pick_up(const item_t*) override { return false; }
    bool can_give_up(std::int32_t) override { return false; }
    bool can_exchange(const item_t*) override { return false; }
    bool trap_underfoot(const info::unitinf_t*) override { return false; }
    std::int32_t use_floor_item(const item_t*, const input_t*, std::int32_t, std::int32_t) override { return refused; }
    std::int32_t throw_floor_item(const item_t*, std::int32_t, const input_t*, std::int32_t) override
    {
        return refused;
    }
    std::int32_t use_floor_item_aimed(const item_t*, std::int32_t, const input_t*) override { return refused; }
    std::int32_t pick_up_and_equip(const item_t*, std::int32_t, const input_t*) override { return refused; }
    std::int32_t pick_up(const item_t*, bool*) override { return refused; }
    std::int32_t exchange(const item_t*, bool*, std::int32_t) override { return refused; }
    std::int32_t trap_command(const info::unitinf_t*) override { return refused; }
    void notice(const hvdl_string_t&, std::int32_t) override {}
    void log_line(const hvdl_string_t&) override {}
    std::int32_t config_command(const menu_item_t*, const input_t*) override { return refused; }

    void unit_view(stat_block_t& out, std::int32_t unit) override;
    void equipment_bonus(stat_block_t& out, std::int32_t unit, const stat_block_t& base) override;
    void player_equipment_bonus(stat_block_t& out, const stat_block_t& base) override;
    bool player_has_passive107() override { return true; }
    // Through the installed caption sink; false without one.
    bool show_caption(const hvdl_string_t& text, const std::shared_ptr<void>& token, bool replace) override;
};

std::shared_ptr<camp_io_t> camp_io_create();

// The passive kinds of the party skills: the ones listed by the skill menus, the ones the
// party skill list and map hold.
inline constexpr std::int32_t party_list_skill_kind = 146, party_skill_kind = 145;
// Appends the common party passives of the kind that grant a skill at the best level, each
// with the flag; nothing for a party of one.
void append_party_skills(skill_list_t& out, std::int32_t kind, std::uint8_t flag);

} // namespace halvex::camp
