#pragma once
// Registering a row of a list on a shortcut slot: the menu offers the key for player 10, for
// player 20 or for both, or clearing the slot where it already holds the key, and two viewers
// beside it show each player's ten slots with the focused choice previewed on the edited one.
// Another slot key moves the registration to that slot.
#include "camp/node/menu_node.h"
#include "camp/skills/shortcut_slots.h"
#include "camp/viewer/base_viewer.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace halvex::camp {

namespace register_action {
inline constexpr std::int32_t set = 107, clear = 108, back = 58;
// The text naming both players, and the value that means both.
inline constexpr std::int32_t both = 274;
} // namespace register_action

class shortcut_viewer_t : public base_viewer_t {
public:
    static constexpr float box_width = 240, box_height = 260;
    static constexpr float lift = 143;
    static constexpr int text_size = 20, line_pitch = 24, first_line_y = 20;
    static constexpr std::int32_t title_text = 275, empty_text = 158;
    static constexpr std::uint32_t title_colour = 0xFF3F7F3F, line_colour = 0xFF000000, preview_colour = 0xFFEB9358;

    // Made with make_pre_shared; the slot being edited gets its line from preview.
    shortcut_viewer_t(system_t* system, float x, float y, std::int32_t player, int slot, shortcut_key_t key);
    // The edited slot's line for an action (107 the key, 108 emptied, else what the slot holds);
    // it shows while the returned part is held. Empty for a player without slots.
    std::shared_ptr<draw::node_t> preview(std::int32_t action);

    std::int32_t player;
    int slot;
    shortcut_key_t key;

private:
    std::shared_ptr<draw::node_t> add_line(int line, const std::string& text, std::uint32_t colour);
};

class register_shortcut_menu_t : public menu_node_t {
public:
    // A choice: (action, player id or 274 for both); the back row's value is the integer 58.
    using choice_t = std::pair<std::int32_t, std::int32_t>;
    // What a choice does: player id (0 for the back row) to action.
    using actions_t = std::map<std::int32_t, std::int32_t>;
    struct flags_t {
        bool can_register = false;
        bool registered = false;
    };
    static constexpr int text_size = 25;
    static constexpr position_t position{272, 240};
    static constexpr std::uint32_t caption_colour = 0xFF00FFFF, white = 0xFFFFFFFF, grey = 0xFF808080;

    register_shortcut_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& parent_path, int slot,
                             shortcut_key_t key, description_list_t parts);

    void build() override;
    void on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool flag) override;
    void on_focus(menu2::CMenu2Item* row, description_list_t& list) override;
    // Another slot key moves the registration to that slot.
    void tick(const tick_state_t& state) override;

    // The flags of player 10 or 20 for this slot and key.
    flags_t flags_for(std::int32_t player) const;
    // The choice as actions, or nothing when the choice is not allowed now.
    actions_t decode(const any::CAny& value) const;

    int slot;
    shortcut_key_t key;
    // What the opening list showed of its row, kept on screen.
    description_list_t parts;
    std::array<std::shared_ptr<shortcut_viewer_t>, 2> viewers;
    flags_t first, second;
    bool both_can_register = false, both_registered = false;

private:
    void compute_flags();
    void fill(widget::menu::menu_t& widget, layout_pair_t& layout);
};

// Opens the registration of `key` on `slot` over the opener's parent path; false when the menu
// could not be made (a key with id 0 is never registered).
bool open_register_shortcut_menu(const std::shared_ptr<menu_node_t>& opener, int slot, shortcut_key_t key,
                                 const description_list_t& parts);

} // namespace halvex::camp
