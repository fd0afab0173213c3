#pragma once
// What the shop's two quantity menus share: the trade row with its price, the menu that opens
// beside the list's cursor row, its input filter and focus, the quantity rows, and how a list
// row opens its quantity menu.
#include "camp/itemlike/fill.h"
#include "camp/itemlike/itemlike.h"
#include "camp/util/pre_shared_creator.h"

#include <cstdint>
#include <memory>
#include <string>

namespace halvex::camp {

class shop_t;
class money_viewer_t;

namespace trade_text {
inline constexpr std::int32_t sells_caption = 60, buys_caption = 61, exchange_caption = 68;
inline constexpr std::int32_t sells_sub_caption = 190, exchange_sub_caption = 191, buys_sub_caption = 192;
inline constexpr std::int32_t buy_rows = 174, sell_rows = 175, exchange_rows = 177;
inline constexpr std::int32_t money_cap = 167, no_money = 168, no_currency = 169, no_room = 170, none_left = 171;
inline constexpr std::int32_t sell_the_piece = 248, storage_raised = 258;
} // namespace trade_text

// The command menu's commands that open the trade lists.
namespace trade_command {
inline constexpr std::int32_t shop_sells = 60, shop_buys = 61, exchange = 68;
// The sell plugin's kind for each (a shop's own kind replaces it).
inline constexpr std::int32_t shop_sells_kind = 0, exchange_kind = 2;
} // namespace trade_command

// Where the trade lists open: centred a little left of the canvas, at y 133 (half to even).
position_t trade_list_position(float width);
// The widget's action for an input of the quantity menus (the refinery's and build-up's too):
// left pages down, right pages up; anything else as every menu node filters it.
std::int32_t trade_filter_input(menu_node_t& node, std::int32_t id, bool by_pointer, bool c);
// One row per quantity from `count` down to 1 (battle text `format_id` filled with it), or the
// single row `single_id` for a count of 1, then the cancel row (value true).
void add_quantity_rows(widget::menu::menu_t& widget, std::int32_t count, std::int32_t format_id,
                       std::int32_t single_id);

// The quantity menu built last, and whether it offers quantities (it shows only its message
// otherwise): the list row that opened it picks its sound from this.
struct quantity_state_t {
    std::weak_ptr<menu_node_t> last;
    bool has_rows = false;
};
quantity_state_t& quantity_state();

// The shop the camp was opened for, or null (the refinery offers the shop-buys list too).
shop_t* camp_shop(const node_t& node);

// A quantity menu for one row of a trade list.
class trade_menu_t : public itemlike_submenu_t {
public:
    // A trade row: a negative price is what the player pays, a positive one what the player
    // gets; 0 is not traded.
    class data_t : public item_data_t {
    public:
        data_t(system_t* system, const data::item_t& item, std::int32_t price)
            : item_data_t(0, item), price(price), system(system)
        {
        }
        // The money viewer's price widget first, then the item's own description.
        void describe(description_list_t& list, bool flag) const override;
        // The price of `quantity` items, and the item's description in `mode` (1 buying, 3 selling).
        void describe_quantity(description_list_t& list, std::int32_t quantity, int mode) const;

        std::int32_t price;
        // The camp whose money viewer shows the price.
        system_t* system;
    };

    // The row must be a trade row (std::invalid_argument otherwise).
    trade_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& path, const itemlike_data_t& row,
                 int describe_mode);

    std::int32_t filter_input(std::int32_t id, bool by_pointer, bool c) override
    {
        return trade_filter_input(*this, id, by_pointer, c);
    }
    void on_focus(menu2::CMenu2Item* row, description_list_t& list) override;

    const data_t* trade_row = nullptr;
    // Beside the row below the list's cursor.
    position_t default_at;

protected:
    // The menu's widget: the message alone, or the quantity rows (which sets the has-rows flag).
    void add_quantity_widget(int size, std::int32_t message, std::int32_t count, std::int32_t format_id,
                             std::int32_t single_id);
    money_viewer_t* money_viewer() const;
    std::int64_t money() const;
    // The values that are no quantity: the cancel row closes ("se002"), false does nothing, and
    // anything else (the message row, a quantity below 1) closes. False for a quantity.
    bool decided_without_quantity(const any::CAny& value, inputter::state_t& state);

private:
    int describe_mode_;
};

// A list row's decide: makes the quantity menu `M` above the list for the row. With a widget the
// list keeps its cursor and scroll and the row is highlighted; the sound tells whether the menu
// offers quantities ("se001") or only a message ("se003"); the answer is 0. Without a menu,
// "se003" and -1.
std::int32_t finish_quantity_open(itemlike_menu_t& list, menu2::CMenu2Item& item,
                                  const std::shared_ptr<menu_node_t>& menu);
void log_quantity_failure(const char* what);

template <class M>
std::int32_t open_quantity_menu(itemlike_menu_t& list, menu2::CMenu2Item& item, const itemlike_data_t& row)
{
    std::shared_ptr<menu_node_t> menu;
    try {
        menu = make_pre_shared_object<M>(list.system, list.path, row);
    } catch (const std::exception& e) {
        log_quantity_failure(e.what());
    }
    return finish_quantity_open(list, item, menu);
}

} // namespace halvex::camp
