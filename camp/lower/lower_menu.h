#pragma once
// The command menu of one thing lying under the player in the dungeon: an item (use it where it
// lies, pick it up, pick it up and wear it, throw it, exchange it for a carried one) or another
// object such as a trap. The camp's own game-state interface refuses every such command.
#include "battle/camp_io/io.h"
#include "camp/bag/command_rows.h"
#include "camp/itemlike/itemlike.h"
#include "camp/node/menu_node.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace halvex::info {
struct unitinf_t;
}

namespace halvex::camp {

class lower_menu_t : public menu_node_t {
public:
    // `lists` holds the items and the other objects underfoot: the first item, else the first
    // other object, is the menu's.
    lower_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& path, const underfoot_t& lists);
    ~lower_menu_t() override;

    void build() override;
    void on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool flag) override;
    void on_focus(menu2::CMenu2Item* row, description_list_t& list) override;
    // A worn piece's commands depend on the active member: its menu is built anew.
    void refresh_after_switch() override;

    std::shared_ptr<data::item_t> item;
    const info::unitinf_t* other = nullptr;
    // The balloon viewer's show token and its backdrop, held for the menu's life.
    std::pair<std::shared_ptr<void>, std::shared_ptr<void>> balloon;
    position_t position;
    std::uint8_t light_refresh = 1;

private:
    void fill(widget::menu::menu_t& widget);
    std::int32_t carry_out(std::int32_t id, inputter::state_t& state, bool& sound, bool& opened);
};

// The lower menu of the lists under `opener`; null when it could not be made.
std::shared_ptr<lower_menu_t> make_lower_menu(menu_node_t& opener, const underfoot_t& lists);

} // namespace halvex::camp
