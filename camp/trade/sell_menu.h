#pragma once
// Where the shop sells: the list of the shop's stock with what the player carries of each and
// its price, and the quantity menu in which the player buys. Kind 0 shops take money and sell
// the storage expansion; kinds 1 and 2 take the exchange currency or the youkon.
#include "camp/trade/trade_menu.h"

#include <cstdint>
#include <map>
#include <memory>

namespace halvex::camp {

// Items that are bought once and set bits of signed variable 17: sub kind 5 (a one-time
// purchase) and 7 (the storage expansion) of the types 6, 10 and 11.
bool is_flag_item(const info::unitinf_t* info);
// How many more of the item the bag takes: a flag item 1 while none of its mask bits is set;
// otherwise the free entries (times the stack limit for a kind that stacks) plus the room left
// in the stacks of the same item.
std::int64_t bag_room_for(const data::inventory_t& bag, const data::item_t& item);

class sell_menu_t : public trade_menu_t {
public:
    // A row of the shop's stock; the price is negative, what the player pays.
    class data_t : public trade_menu_t::data_t {
    public:
        using trade_menu_t::data_t::data_t;
        bool enabled() const override { return price < 0; }
        std::int32_t query(itemlike_menu_t& menu, menu2::CMenu2Item& item, const inputter::state_t& state,
                           bool flag) const override;
        std::unique_ptr<itemlike_data_t> clone() const override { return std::make_unique<data_t>(*this); }
    };
    // With the number the player carries: of a flag item 1 when bought (the expansions bought
    // for the storage expansion), else the bag's count. Taken when the row is made, so that a
    // copy never reads the list's count after its fill.
    class data_ex : public data_t {
    public:
        data_ex(system_t* system, const data::item_t& item, std::int32_t price,
                const std::map<std::int32_t, std::int32_t>& held_counts);
        // "    %u %6d": the number held and the price.
        hvdl_string_t sub_text() const override;
        std::unique_ptr<itemlike_data_t> clone() const override { return std::make_unique<data_ex>(*this); }

        std::int32_t held;
    };

    class plugin_t : public itemlike_plugin_t, public quantity_cursor_query_t {
    public:
        static constexpr float list_width = 462.0f;
        // A shop's own kind replaces `kind`.
        plugin_t(menu_node_t& owner, std::int32_t kind);

        float width() override { return list_width; }
        void adjust_position(position_t& position) override { position = trade_list_position(list_width); }
        // "%s %u/%u": the caption, the entries in the bag and its capacity.
        hvdl_string_t caption() override;
        hvdl_string_t sub_caption() override;
        hvdl_string_t row_prefix() override { return hvdl_string_t("{00}{00}"); }
        bool wants_cancel_row() override { return true; }
        // The row after the header (the widget's first row is the header).
        std::int32_t initial_cursor() override { return 1; }
        void add_rows(widget::menu::menu_t& widget, itemlike_menu_t& menu) override;
        bool quantity_cursor() override { return true; }

        system_t* system;
        facilitator_t* facility;
        std::int32_t kind;
    };

    sell_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& path, const itemlike_data_t& row);

    void build() override;
    void on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool flag) override;

    // What the last build offered: a message, or up to `count` items.
    std::int32_t message = 0;
    std::int32_t count = 0;

private:
    // Buys one flag item: sets its bits, and for the storage expansion raises the storage.
    void buy_flag_item(std::int64_t& money);
};

// The list of the shop's stock for a command of the command menu.
std::unique_ptr<itemlike_plugin_t> make_sell_plugin(menu_node_t& owner, std::int32_t kind);

} // namespace halvex::camp
