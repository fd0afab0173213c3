#pragma once
// The bag list and the command menu of one carried item: use, wear or take off, and in the
// dungeon the three item actions and putting the item down. Every difference between the camp
// and the dungeon comes from the game-state interface's answers.
#include "camp/bag/belongings_plugin.h"
#include "camp/bag/command_rows.h"
#include "camp/itemlike/fill.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace halvex::camp {

// The bag list's captions: the carried items (48) and the party's belongings (49).
namespace bag_caption {
inline constexpr std::int32_t items = 48;
inline constexpr std::int32_t belongings = 49;
} // namespace bag_caption

class belongings_menu_t : public itemlike_submenu_ex {
public:
    class plugin_t;
    class data_t;
    // (text id, enabled); the id is also the row's value, negated when disabled.
    using command_list_t = std::vector<std::pair<std::int32_t, bool>>;

    // The menu moves up by this much per command beyond the first near the page's bottom.
    static constexpr double row_pitch = 24.0;
    // The cursor's last row within a page of the list.
    static constexpr double last_page_row = 14.0;

    belongings_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& path,
                      const itemlike_data_t& row, std::int32_t first_visible, std::int32_t cursor_in_view);

    void build() override;
    std::int32_t on_command(std::int32_t id, inputter::state_t& state, bool flag) override;
    void on_command_focus(std::int32_t id, description_list_t& list) override;
    // Wearing and taking off depend on the active member: a piece's menu lists them anew.
    void refresh_after_switch() override;

    // 3 use enabled, 1 equip enabled, 2 unequip enabled, else 0.
    std::int32_t command_state = 0;
    position_t default_at;
    const data_t* source = nullptr;
    std::int32_t first_visible = 0;
    std::int32_t cursor_in_view = 0;
    std::shared_ptr<draw::node_t> description;
    std::uint8_t refresh_only = 1;
    command_list_t commands;
    // Where the last build placed the widget.
    position_t placed;
    // The floor's preview of the focused item action.
    floor_handle_t preview;
};

// The bag list: one row per carried entry; a row opens the item's command menu.
class belongings_menu_t::plugin_t : public belongings_plugin_t {
public:
    plugin_t(io_t* game, std::int32_t caption_id) : belongings_plugin_t(game), caption_id(caption_id) {}

    hvdl_string_t caption() override { return packed_caption(caption_id); }
    bool digit_keys_register() override { return true; }
    bool wants_cancel_row() override { return true; }
    std::unique_ptr<itemlike_data_t> make_row(const data::item_t& entry, std::int32_t index) override;
    // Puts the cursor back on the worn piece the last decide remembered, after an automatic sort.
    void after_fill(widget::menu::menu_t& widget, layout_pair_t& layout) override;

    std::int32_t caption_id;
    cursor_memory_t cursor{0, 3, 0};
};

class belongings_menu_t::data_t : public inventory_row_t {
public:
    data_t(const data::item_t& item, std::shared_ptr<holding_t> holding, std::int32_t index, cursor_memory_t* cursor)
        : inventory_row_t(item, std::move(holding), index), cursor(cursor)
    {
    }
    std::int32_t query(itemlike_menu_t& menu, menu2::CMenu2Item& item, const inputter::state_t& state,
                       bool flag) const override;
    std::unique_ptr<itemlike_data_t> clone() const override { return std::make_unique<data_t>(*this); }

    cursor_memory_t* cursor;
};

// The bag list under `opener` with the caption 48 or 49; false (and "se003") when it has no
// widget.
bool open_bag_list(menu_node_t& opener, std::int32_t caption_id, inputter::state_t& state);

} // namespace halvex::camp
