#pragma once
// Where the shop buys: the list of the bag with the price the shop pays for each entry, sorted
// like the bag, and the quantity menu in which the player sells. Money never passes the cap of
// btConfig 9.
#include "camp/trade/trade_menu.h"

#include <cstdint>
#include <memory>

namespace halvex::camp {

// The money a trade may never pass (btConfig 9).
std::int64_t money_cap();
// What the player may sell of the entry at `index`: 1 for an equipment entry, else every unit of
// that item in the bag (an equipment entry of the same id counts 1).
std::int64_t sellable_count(const data::inventory_t& bag, std::size_t index);

class buy_menu_t : public trade_menu_t {
public:
    // A row of the bag; the price is positive, what the player gets.
    class data_t : public trade_menu_t::data_t, public item_data_t::holding_t {
    public:
        data_t(system_t* system, const data::item_t& item, std::int32_t price, data::inventory_t* inventory,
               std::int32_t index, cursor_memory_t* cursor)
            : trade_menu_t::data_t(system, item, price), inventory(inventory), index(index), cursor(cursor)
        {
        }
        bool enabled() const override { return price > 0; }
        // "%6d" for an equipment entry, else "x%d %6d": the count and the price.
        hvdl_string_t sub_text() const override;
        std::int32_t query(itemlike_menu_t& menu, menu2::CMenu2Item& item, const inputter::state_t& state,
                           bool flag) const override;
        std::unique_ptr<itemlike_data_t> clone() const override { return std::make_unique<data_t>(*this); }

        data::inventory_t* inventory;
        std::int32_t index;
        cursor_memory_t* cursor;
    };

    class plugin_t : public packed_itemlike_plugin_t, public quantity_cursor_query_t {
    public:
        static constexpr float list_width = 399.0f;
        plugin_t(menu_node_t& owner);

        float width() override { return list_width; }
        void adjust_position(position_t& position) override { position = trade_list_position(list_width); }
        hvdl_string_t caption() override { return packed_caption(trade_text::buys_caption); }
        hvdl_string_t sub_caption() override;
        bool wants_cancel_row() override { return true; }
        // The row after the header (the widget's first row is the header).
        std::int32_t initial_cursor() override { return 1; }
        bool digit_keys_register() override { return true; }
        bool quantity_cursor() override { return true; }
        // The bag's modes with the two price orders after the first.
        std::vector<std::int32_t> sort_modes() override;
        std::unique_ptr<itemlike_data_t> make_row(const data::item_t& entry, std::int32_t index) override;
        // Puts the cursor back on a remembered worn piece after an automatic sort.
        void after_fill(widget::menu::menu_t& widget, layout_pair_t& layout) override;

        system_t* system;
        cursor_memory_t cursor{0, 3, 0};
    };

    buy_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& path, const itemlike_data_t& row);

    void build() override;
    void on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool flag) override;

    std::int32_t message = 0;
    std::int32_t count = 0;
    std::int32_t single_text = 0;

private:
    const data_t& bag_row() const { return static_cast<const data_t&>(*trade_row); }
    // Sells up to `n` of the row's item; answers whether anything went.
    bool sell(std::int64_t n);
};

std::unique_ptr<itemlike_plugin_t> make_buy_plugin(menu_node_t& owner);

} // namespace halvex::camp
