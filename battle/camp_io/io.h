#pragma once
// The game-state interface of the camp menus. The menus never touch the game state directly:
// they read and change it through this interface, implemented once for the camp (the stored
// game state alone) and once for the dungeon (the running floor). Camp menus address the
// operations by their position, so the declaration order below is fixed: new operations go
// nowhere but the end of `halvex::data::io_t`. The operations that both implementations share
// are pure here and have their one body in `halvex::data::io_t`, beside the unit view and bonus
// that those bodies are built on.
#include "battle/data/inventory.h"
#include "hvlib/hvdl/string.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace halvex::info {
struct unitinf_t;
struct skillinf_t;
struct passiveinf_t;
} // namespace halvex::info
namespace halvex::driver {
class node_t;
}
namespace halvex::inputter {
struct state_t;
}

namespace halvex::camp {

struct menu_item_t;

// Where the camp's game-state interface sends its captions: the camp's caption strip, which the
// camp installs; none answers false.
class caption_sink_t {
public:
    virtual bool show_caption(const hvdl_string_t& text, const std::shared_ptr<void>& token, bool replace) = 0;

protected:
    ~caption_sink_t() = default;
};
// The caller keeps it alive; null removes it.
void set_caption_sink(caption_sink_t* sink);

// A unit's four stats, in the order of the unit info and level tables.
struct stat_block_t {
    double stats[4] = {0, 0, 0, 0};
};
struct hp_pair_t {
    double current = 0, maximum = 0;
};
struct mp_pair_t {
    std::int32_t current = 0, maximum = 0;
};
struct level_info_t {
    std::int32_t player_id = 0, level = 0, best_level = 0, experience = 0;
    std::int32_t exp_needed = 0; // still needed for the next level
    std::int32_t reserved = 0;
    std::uint8_t shown = 1;
};
struct status_view_t {
    std::int32_t stats[4] = {0, 0, 0, 0};
    std::int32_t differences[4] = {0, 0, 0, 0}; // what a compared item would change
    hvdl_string_t names[3];                     // worn weapon, armour and accessory
};
struct underfoot_t {
    std::vector<data::item_t> items;
    std::vector<const info::unitinf_t*> objects;
};
struct valet_entry_t {
    std::int32_t id = 0, level = 0;
    std::int32_t reserved[3] = {0, 0, 0};
    std::int32_t id_again = 0;
    std::uint8_t on_floor = 0;
};
// An element of a skill list: a record that begins with the skill id, its value and a flag.
struct skill_entry_t {
    const std::uint8_t* record = nullptr; // its first four bytes are the skill id
    std::int32_t value = 0;
    std::uint8_t flag = 0;
};
using skill_list_t = std::vector<skill_entry_t>;
struct skill_state_t {
    const info::skillinf_t* skill = nullptr;
    bool enabled = false;
};
// Granted skill id → the value at offset 28 → the party passive record.
using party_skill_map_t = std::unordered_map<std::int32_t, std::unordered_map<std::int32_t, const info::passiveinf_t*>>;
// Something shown on the floor while a menu is open (a highlight, a reach preview).
using floor_handle_t = std::shared_ptr<void>;
struct preview_t {
    floor_handle_t handle;
    bool flag = false;
};
// An action's result with a count: {result, units erased} or {result, level change}.
struct counted_result_t {
    std::int32_t result = 0;
    std::int32_t count = 0;
    bool operator==(const counted_result_t&) const = default;
};
struct bool_pair_t {
    bool first = false, second = false;
};

using item_t = data::item_t;
using inventory_t = data::inventory_t;
using skill_t = info::skillinf_t;
using input_t = inputter::state_t;

struct io_t {
    // What a menu does after an action; any other value (-1 in particular) is a refusal.
    enum result_id : std::int32_t {
        handled = 0,
        relayout = 1,
        close = 2,
        close_two = 3,
        close_commands = 4,
        close_commands_alt = 5,
        close_all = 6,
        refused = -1,
    };

    /* 0 */ virtual ~io_t() = default;
    /* 1 */ virtual bool in_dungeon() = 0;
    /* 2 */ virtual void objects_underfoot(underfoot_t& out) = 0;
    /* 3 */ virtual bool no_floor_countdown() = 0;
    /* 4 */ virtual bool player_has_passive37() { return false; }
    /* 5 */ virtual bool game_mode_flag() { return false; }
    /* 6 */ virtual bool save_allowed() { return true; }
    /* 7 */ virtual std::int32_t active_player_id() = 0;
    /* 8 */ virtual void hp(hp_pair_t& out) = 0;
    /* 9 */ virtual void mp(mp_pair_t& out) = 0;
    /* 10 */ virtual void player_level_info(level_info_t& out) = 0;
    /* 11 */ virtual void player_base_stats(stat_block_t& out) = 0;
    /* 12 */ virtual void unit_status_view(status_view_t& out, std::int32_t unit, const item_t* compared, bool compare,
                                           std::uint32_t colour) = 0;
    /* 13 */ virtual void player_status_view(status_view_t& out, const item_t* compared, bool compare,
                                             std::uint32_t colour) = 0;
    /* 14 */ virtual void status_view(status_view_t& out, const item_t* compared, bool compare, std::uint32_t colour);
    /* 15 */ virtual void status_view(status_view_t& out);
    /* 16 */ virtual void valet_units(std::vector<std::int32_t>& out) = 0;
    /* 17 */ virtual std::int32_t valet_unit_count() = 0;
    /* 18 */ virtual void valet_roster(std::vector<valet_entry_t>& out) = 0;
    /* 19 */ virtual bool valet_on_floor(std::int32_t valet) = 0;
    /* 20 */ virtual bool open_node(const hvdl_string_t& title, const std::shared_ptr<driver::node_t>& node,
                                    bool reset) = 0;
    /* 21 */ virtual void auto_identify_bag() {}
    /* 22 */ virtual void skill_list(skill_list_t& out) = 0;
    /* 23 */ virtual void skill_states(std::vector<skill_state_t>& out) = 0;
    /* 24 */ virtual void party_skill_list(skill_list_t& out) = 0;
    /* 25 */ virtual void party_skill_map(party_skill_map_t& out) = 0;
    /* 26 */ virtual floor_handle_t cell_drawer() = 0;
    /* 27 */ virtual preview_t skill_preview(const skill_t* skill) = 0;
    /* 28 */ virtual preview_t item_action_preview(const skill_t* action, const item_t* item) = 0;
    /* 29 */ virtual hvdl_string_t skill_description(std::int32_t skill_id, const skill_t* skill) = 0;
    /* 30 */ virtual bool skill_enabled(const skill_t* skill) = 0;
    /* 31 */ virtual std::int32_t use_skill(const skill_t* skill, const input_t* input) = 0;
    /* 32 */ virtual hvdl_string_t item_note(const item_t* item) = 0;
    /* 33 */ virtual bool can_use_skill(const skill_t* skill) = 0;
    /* 34 */ virtual std::int32_t use_skill_aimed(const skill_t* skill, std::int32_t value, const input_t* input) = 0;
    /* 35 */ virtual std::int32_t use_skill_on_item(const skill_t* skill, std::int32_t index, const input_t* input) = 0;
    /* 36 */ virtual std::int32_t use_skill(const skill_t* skill, const menu_item_t* input) = 0;
    /* 37 */ virtual void mark_identified(item_t* item) = 0;
    /* 38 */ virtual bool can_add_to_bag(const item_t* item) = 0;
    /* 39 */ virtual std::int32_t add_to_bag(const item_t* item) = 0;
    /* 40 */ virtual bool can_erase(inventory_t* inventory, std::int32_t index) = 0;
    /* 41 */ virtual counted_result_t erase_items(inventory_t* inventory, std::int32_t index, std::int32_t count) = 0;
    /* 42 */ virtual bool can_change_level(inventory_t* inventory, std::int32_t index, std::int32_t step) = 0;
    /* 43 */ virtual counted_result_t change_level(inventory_t* inventory, std::int32_t index, std::int32_t step) = 0;
    /* 44 */ virtual bool can_move(inventory_t* destination, inventory_t* source, std::int32_t index) = 0;
    /* 45 */ virtual std::int32_t move_items(inventory_t* destination, inventory_t* source, std::int32_t index,
                                             bool all) = 0;
    /* 46 */ virtual bool has_player_unit() = 0;
    /* 47 */ virtual bool valet_available(std::int32_t valet) = 0;
    /* 48 */ virtual bool item_action_reaches(std::int32_t index, std::int32_t action) = 0;
    /* 49 */ virtual bool item_action_reaches_other(std::int32_t index, std::int32_t action) = 0;
    /* 50 */ virtual bool is_usable(std::int32_t index) = 0;
    /* 51 */ virtual std::int32_t usable_state(std::int32_t index) { return is_usable(index) ? 1 : 0; }
    /* 52 */ virtual bool can_throw(std::int32_t index, bool strict) = 0;
    /* 53 */ virtual bool can_equip(std::int32_t index, bool allow_fixed) = 0;
    /* 54 */ virtual bool_pair_t can_equip_pair(std::int32_t index, bool allow_fixed) = 0;
    /* 55 */ virtual bool can_unequip(std::int32_t index, bool allow_fixed) = 0;
    /* 56 */ virtual bool can_put_down(std::int32_t index) = 0;
    // A use's targets are bag indices plus one; 0 names none.
    /* 57 */ virtual std::int32_t use_item(std::int32_t index, const input_t* input, std::int32_t first_target,
                                           std::int32_t second_target) = 0;
    /* 58 */ virtual std::int32_t throw_item(std::int32_t index, const input_t* input, std::int32_t action) = 0;
    /* 59 */ virtual std::int32_t use_item_aimed(std::int32_t index, std::int32_t value, const input_t* input) = 0;
    /* 60 */ virtual std::int32_t equip(std::int32_t index, const input_t* input) = 0;
    /* 61 */ virtual std::int32_t unequip(std::int32_t index) = 0;
    /* 62 */ virtual std::int32_t put_down(std::int32_t index, bool* keep_open) = 0;
    /* 63 */ virtual bool can_use_item(const item_t* item) = 0;
    /* 64 */ virtual bool can_throw_item(const item_t* item) = 0;
    /* 65 */ virtual bool can_equip_from_floor(const item_t* item) = 0;
    /* 66 */ virtual bool can_pick_up(const item_t* item) = 0;
    /* 67 */ virtual bool can_give_up(std::int32_t index) = 0;
    /* 68 */ virtual bool can_exchange(const item_t* item) = 0;
    /* 69 */ virtual bool trap_underfoot(const info::unitinf_t* object) = 0;
    /* 70 */ virtual std::int32_t use_floor_item(const item_t* item, const input_t* input, std::int32_t first_target,
                                                 std::int32_t second_target) = 0;
    /* 71 */ virtual std::int32_t throw_floor_item(const item_t* item, std::int32_t extra, const input_t* input,
                                                   std::int32_t action) = 0;
    /* 72 */ virtual std::int32_t use_floor_item_aimed(const item_t* item, std::int32_t value,
                                                       const input_t* input) = 0;
    /* 73 */ virtual std::int32_t pick_up_and_equip(const item_t* item, std::int32_t extra, const input_t* input) = 0;
    /* 74 */ virtual std::int32_t pick_up(const item_t* item, bool* keep_open) = 0;
    /* 75 */ virtual std::int32_t exchange(const item_t* item, bool* keep_open, std::int32_t index) = 0;
    /* 76 */ virtual std::int32_t trap_command(const info::unitinf_t* object) = 0;
    /* 77 */ virtual void notice(const hvdl_string_t& message, std::int32_t argument) = 0;
    /* 78 */ virtual void log_line(const hvdl_string_t& text) = 0;
    /* 79 */ virtual std::int32_t config_command(const menu_item_t* item, const input_t* input) = 0;
};

} // namespace halvex::camp

namespace halvex::data {

struct io_t : camp::io_t {
    /* 80 */ virtual void unit_view(camp::stat_block_t& out, std::int32_t unit) = 0;
    /* 81 */ virtual void equipment_bonus(camp::stat_block_t& out, std::int32_t unit,
                                          const camp::stat_block_t& base) = 0;
    /* 82 */ virtual void player_equipment_bonus(camp::stat_block_t& out, const camp::stat_block_t& base) = 0;
    /* 83 */ virtual bool player_has_passive107() = 0;
    // Whether the valet descriptions write numeric status values.
    /* 84 */ virtual bool shows_status_values() { return true; }
    // A skill's further text, which its description shows below the first; none by default.
    /* 85 */ virtual hvdl_string_t second_skill_description(std::int32_t, const camp::skill_t*) { return {}; }
    // Shows a one-line caption while `token` lives (`replace` empties what was shown); answers
    // whether the caption could be shown. The camp's forwards to its caption strip; the
    // dungeon has none.
    /* 86 */ virtual bool show_caption(const hvdl_string_t& text, const std::shared_ptr<void>& token, bool replace) = 0;

    // The bodies that both implementations share.
    std::int32_t active_player_id() override;
    void player_level_info(camp::level_info_t& out) override;
    void unit_status_view(camp::status_view_t& out, std::int32_t unit, const camp::item_t* compared, bool compare,
                          std::uint32_t colour) override;
    void player_status_view(camp::status_view_t& out, const camp::item_t* compared, bool compare,
                            std::uint32_t colour) override;
    bool can_add_to_bag(const camp::item_t* item) override;
    std::int32_t add_to_bag(const camp::item_t* item) override;
    bool can_erase(camp::inventory_t* inventory, std::int32_t index) override;
    camp::counted_result_t erase_items(camp::inventory_t* inventory, std::int32_t index, std::int32_t count) override;
    bool can_change_level(camp::inventory_t* inventory, std::int32_t index, std::int32_t step) override;
    camp::counted_result_t change_level(camp::inventory_t* inventory, std::int32_t index, std::int32_t step) override;
    bool can_move(camp::inventory_t* destination, camp::inventory_t* source, std::int32_t index) override;
    std::int32_t move_items(camp::inventory_t* destination, camp::inventory_t* source, std::int32_t index,
                            bool all) override;
    bool can_equip(std::int32_t index, bool allow_fixed) override;
    camp::bool_pair_t can_equip_pair(std::int32_t index, bool allow_fixed) override;
    bool can_unequip(std::int32_t index, bool allow_fixed) override;
};

} // namespace halvex::data
