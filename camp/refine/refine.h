#pragma once
// The refinery: a list of the bag whose rows open the refine menu, which offers one row per
// number of plus levels to raise, each with its cumulative cost, as far as the money goes.
#include "battle/data/inventory.h"
#include "camp/itemlike/fill.h"
#include "camp/itemlike/itemlike.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace halvex::camp {

// Number of levels raised (1, 2, ...) → the cumulative cost of that many levels, negated.
using refine_options_t = std::map<std::int32_t, std::int32_t>;

// Entry i is the price of going from plus level i − 1 to i; entry 0 is 0. One entry per level
// up to the plus-level cap (btConfig 10).
std::vector<std::int32_t> refine_cost_table();

// Fills `options` for the entry: a negative plus value first climbs to 0 at the price of +1
// per step, then the levels above the current one follow, the sum running on. Without
// `all_levels` the map stops before the first sum the money cannot pay. False (and the map
// empty) without item info or at the top of the table.
bool build_refine_options(refine_options_t& options, const data::item_t& entry, std::int64_t money, bool all_levels,
                          const std::vector<std::int32_t>& table);
bool build_refine_options(refine_options_t& options, const data::item_t& entry, std::int64_t money, bool all_levels);

namespace refine_text {
inline constexpr std::int32_t caption = 59;
inline constexpr std::int32_t no_money = 168;
inline constexpr std::int32_t gone = 171;
inline constexpr std::int32_t at_top = 172;
inline constexpr std::int32_t row = 176;
inline constexpr std::int32_t weapons_only = 242;
} // namespace refine_text

class refine_menu_t : public itemlike_submenu_t {
public:
    static constexpr std::int32_t weapon_type = 7;

    // A bag row of the refinery list: always enabled, white while the weapon can still rise.
    class data_t : public belongings_item_data_t {
    public:
        data_t(const data::item_t& item, std::shared_ptr<holding_t> holding, std::int32_t index,
               cursor_memory_t* cursor, io_t* io, system_t* system);

        bool enabled() const override { return true; }
        std::uint32_t colour(bool enabled) const override;
        // A weapon that can rise shows the price of +1; others the plain description.
        void describe(description_list_t& list, bool flag) const override;
        void on_focus(description_list_t& list) const override { describe(list, true); }
        // Opens the refine menu for the row.
        std::int32_t query(itemlike_menu_t& menu, menu2::CMenu2Item& item, const inputter::state_t& state,
                           bool flag) const override;
        std::unique_ptr<itemlike_data_t> clone() const override { return std::make_unique<data_t>(*this); }

        // Whether the weapon's plus value can rise by one.
        bool can_rise() const;

        cursor_memory_t* cursor;
        io_t* io;
        system_t* system;
    };

    class plugin_t : public packed_itemlike_plugin_t {
    public:
        // The bag.
        explicit plugin_t(io_t* io);
        plugin_t(io_t* io, data::inventory_t* inventory) : packed_itemlike_plugin_t(io, inventory) {}

        hvdl_string_t caption() override { return packed_caption(refine_text::caption); }
        void adjust_position(position_t& position) override;
        bool wants_cancel_row() override { return true; }
        bool digit_keys_register() override { return true; }
        void add_rows(widget::menu::menu_t& widget, itemlike_menu_t& menu) override;
        // Puts the cursor back on the remembered weapon after an automatic sort.
        void after_fill(widget::menu::menu_t& widget, layout_pair_t& layout) override;
        std::unique_ptr<itemlike_data_t> make_row(const data::item_t& entry, std::int32_t index) override;

        cursor_memory_t cursor;

    private:
        system_t* system_ = nullptr;
    };

    refine_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& path, const data_t& row);

    void build() override;
    void on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool flag) override;
    void on_focus(menu2::CMenu2Item* row, description_list_t& list) override;
    // The quantity menus' keys: the page keys step the rows.
    std::int32_t filter_input(std::int32_t id, bool b, bool c) override;

    // The refine menu built last, and whether its fill showed rows (not only a message).
    static std::weak_ptr<refine_menu_t>& last_built();
    static bool& has_rows();

    refine_options_t options;
    position_t default_at;
    const data_t* source;
    // The battle text shown in place of the rows; 0 for none.
    std::int32_t message = 0;

private:
    void fill(widget::menu::menu_t& widget);
    void decide_levels(std::int32_t n, inputter::state_t& state);
    std::int64_t money() const;
};

} // namespace halvex::camp
