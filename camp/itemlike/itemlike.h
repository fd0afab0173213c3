#pragma once
// The item-like lists of the camp (the bag, the trade, refinery and storage lists): one menu
// class configured by a plugin, showing one data row object per row.
#include "battle/data/inventory.h"
#include "battle/data/item.h"
#include "camp/node/menu_node.h"
#include "camp/util/row_values.h"
#include "core/inputter/node.h"
#include "hvlib/hvdl/string.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace halvex::camp {

class itemlike_menu_t;
struct equip_state_t;

namespace itemlike_row {
inline constexpr std::int32_t cancel = 58;
inline constexpr std::int32_t sort = 66;
inline constexpr std::int32_t empty = 188;
// A command's battle text: its name, its help (sub-text 1) and, as sub-text 3, what a refusal
// tells.
inline constexpr int refusal_text = 3;
} // namespace itemlike_row

// One row of an item-like list.
class itemlike_data_t {
public:
    struct key_t {
        std::uint32_t first = 0, second = 0;
        bool operator==(const key_t&) const = default;
    };
    virtual key_t key() const = 0;
    virtual hvdl_string_t text() const = 0;
    virtual hvdl_string_t sub_text() const = 0;
    virtual bool enabled() const = 0;
    virtual bool is_header() const { return false; }
    virtual bool is_shortcut_target() const { return false; }
    virtual std::uint32_t colour(bool enabled) const { return enabled ? 0xFFFFFFFF : 0xFF808080; }
    virtual void describe(description_list_t& list, bool flag) const = 0;
    virtual void on_focus(description_list_t& list) const = 0;
    // Lets the row change the equip state its description computes for a party character.
    virtual void equip_state(std::int32_t& state) const { (void)state; }
    // Each menu's own answer to a decide of the row: a result code (-1 refused).
    virtual std::int32_t query(itemlike_menu_t& menu, menu2::CMenu2Item& item, const inputter::state_t& state,
                               bool flag) const = 0;
    virtual ~itemlike_data_t() = default;
    virtual std::unique_ptr<itemlike_data_t> clone() const = 0;
};

// A row for one inventory entry, copied at the time the list was made.
class item_data_t : public itemlike_data_t {
public:
    // Who holds the entry a row came from (the bag, the storage); the menus answer it.
    struct holding_t {
        virtual ~holding_t() = default;
    };

    item_data_t(std::uint32_t owner, const data::item_t& item) : owner(owner), item(item) {}

    key_t key() const override;
    // "{%02x}%s": the equipper's icon glyph (0 when not worn) and the display name.
    hvdl_string_t text() const override;
    // "x%d" for a stack of 2 or more or a kind that stacks; empty for equipment.
    hvdl_string_t sub_text() const override;
    bool is_shortcut_target() const override;
    // The balloon viewer's description of the item.
    void describe(description_list_t& list, bool flag) const override;
    void on_focus(description_list_t& list) const override;

    std::uint32_t owner;
    data::item_t item;
};

class belongings_item_data_t : public item_data_t {
public:
    belongings_item_data_t(std::uint32_t owner, const data::item_t& item, std::shared_ptr<holding_t> holding,
                           std::int32_t index)
        : item_data_t(owner, item), holding(std::move(holding)), index(index)
    {
    }
    std::shared_ptr<holding_t> holding;
    std::int32_t index;
};

// A header row with a fixed text (for samples and tests).
class itemlike_example_data_t : public itemlike_data_t {
public:
    itemlike_example_data_t(std::int32_t number, hvdl_string_t text) : number(number), text_(std::move(text)) {}
    key_t key() const override { return {std::uint32_t(number), 0}; }
    hvdl_string_t text() const override { return text_; }
    hvdl_string_t sub_text() const override { return {}; }
    bool enabled() const override { return false; }
    bool is_header() const override { return true; }
    void describe(description_list_t&, bool) const override {}
    void on_focus(description_list_t&) const override {}
    std::int32_t query(itemlike_menu_t&, menu2::CMenu2Item&, const inputter::state_t&, bool) const override
    {
        return 0;
    }
    std::unique_ptr<itemlike_data_t> clone() const override { return std::make_unique<itemlike_example_data_t>(*this); }

    std::int32_t number;

private:
    hvdl_string_t text_;
};

// What a list of entries that the player can sort answers.
class organizable_t {
public:
    virtual ~organizable_t() = default;
    virtual std::vector<std::int32_t> sort_modes() = 0;
    // The vector the rows come from, or null.
    virtual std::vector<data::item_t>* item_list() = 0;
    virtual void organize(std::int32_t mode) = 0;
};

// Configures an item-like menu: its size, captions, rows and answers.
class itemlike_plugin_t {
public:
    virtual ~itemlike_plugin_t() = default;
    virtual float layout_hook(float a, float b, float c) { return a + b + c; }
    virtual int visible_rows() { return 15; }
    virtual float width() { return 337.0f; }
    virtual void adjust_position(position_t& position) { (void)position; }
    virtual void after_fill(widget::menu::menu_t& widget, layout_pair_t& layout) { (void)widget, (void)layout; }
    virtual void on_widget_made(itemlike_menu_t& menu, const widget_ptr& widget) { (void)menu, (void)widget; }
    virtual hvdl_string_t caption() = 0;
    virtual hvdl_string_t sub_caption() { return {}; }
    virtual hvdl_string_t row_prefix() { return {}; }
    virtual std::int32_t empty_row_text() { return itemlike_row::empty; }
    virtual void add_rows(widget::menu::menu_t& widget, itemlike_menu_t& menu) = 0;
    virtual std::int32_t initial_cursor() { return -1; }
    // The fill ends the list with the cancel row (never inside the dungeon).
    virtual bool wants_cancel_row() { return false; }
    // The widget menu's limit value is 19 instead of 18.
    virtual bool extended_limit() { return false; }
    // A shortcut key 0 to 9 decides the row at that index.
    virtual bool digit_keys_decide() { return false; }
    virtual bool can_activate() { return true; }
    virtual bool auto_sort_active(itemlike_menu_t& menu)
    {
        (void)menu;
        return false;
    }
    // A shortcut key 0 to 9 puts the focused row on that key.
    virtual bool digit_keys_register() { return false; }
    // A switch of the active player rebuilds the list; otherwise only the focused row is
    // described again.
    virtual bool rebuild_on_player_switch() { return false; }
    virtual bool has_balloon() { return true; }
    virtual bool in_dungeon();
    // Whether the automatic sort of the build applies: 0 with sort modes, 1 never, 2 always.
    virtual std::int32_t sort_policy() { return 0; }
    // -2 leaves the row to the menu; a disabled row plays "se003" and answers 0.
    virtual std::int32_t on_command_row(std::int32_t id, bool enabled, inputter::state_t& state);
    // A result that replaces a closing one; -2 for none.
    virtual std::int32_t cancel_override(inputter::state_t& state)
    {
        (void)state;
        return -2;
    }

    // The game-state interface the plugin reads (the system's).
    io_t* io = nullptr;
};

// A plugin that lists the entries of one inventory, and sorts them.
class packed_itemlike_plugin_t : public itemlike_plugin_t, public virtual organizable_t {
public:
    packed_itemlike_plugin_t(io_t* game, data::inventory_t* inventory) : inventory(inventory) { io = game; }

    hvdl_string_t row_prefix() override { return hvdl_string_t("{00}{00}"); }
    bool auto_sort_active(itemlike_menu_t& menu) override;
    void add_rows(widget::menu::menu_t& widget, itemlike_menu_t& menu) override { add_packed_rows(widget, menu); }

    // The modes the sort menu offers, in its order.
    std::vector<std::int32_t> sort_modes() override;
    std::vector<data::item_t>* item_list() override;
    void organize(std::int32_t mode) override;
    virtual std::unique_ptr<itemlike_data_t> make_row(const data::item_t& entry, std::int32_t index) = 0;

    void add_packed_rows(widget::menu::menu_t& widget, itemlike_menu_t& menu);
    // "%s %u/%u": battle text (0, id), the entries held and the limit.
    hvdl_string_t packed_caption(std::int32_t id) const;

    data::inventory_t* inventory;
};

// Whether either shift key is held.
bool shift_held();

class itemlike_menu_t : public menu_node_t, public inputter::node_t, public organizable_t {
public:
    using decide_handler_t = std::function<result_id(itemlike_menu_t&, menu2::CMenu2Item&, const itemlike_data_t&,
                                                     const inputter::state_t&, bool)>;
    static constexpr std::int32_t input_order = std::int32_t(0x80000007u);
    static constexpr std::int32_t limit_normal = 18, limit_extended = 19;

    itemlike_menu_t(const std::shared_ptr<camp::node_t>& self, system_t* system, const path_t& path,
                    std::unique_ptr<itemlike_plugin_t> plugin, decide_handler_t decide_handler);

    void activate(bool first) override;
    bool can_activate() override { return plugin->can_activate(); }
    float layout_hook(float a, float b, float c) override { return plugin->layout_hook(a, b, c); }
    void build() override;
    void on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool flag) override;
    void on_cancel(inputter::state_t& state) override;
    void on_focus(menu2::CMenu2Item* row, description_list_t& list) override;
    void on_widget_made(const widget_ptr& widget) override;
    // The shortcut slot keys: they register the focused row on the slot, or decide the slot's
    // row, as the plugin says.
    void input(inputter::state_t& state) override;
    void refresh_after_switch() override;

    std::vector<std::int32_t> sort_modes() override { return sort_modes_; }
    std::vector<data::item_t>* item_list() override;
    // Has the plugin sort, rebuilds keeping the cursor and scroll, and highlights the sort row.
    void organize(std::int32_t mode) override;

    // Adds a data row; the row moves into the row's value.
    static void make_menu_item(widget::menu::menu_t& widget, std::unique_ptr<itemlike_data_t> row);

    // Whether the last build offered the sort row.
    bool sort_offered() const { return sort_offered_; }
    // The widget menu's limit value as the last decide left it.
    std::int32_t limit_value = limit_normal;
    // The cursor the last fill chose (cursor_appearance); the toolkit draws one kind of cursor.
    std::int32_t cursor_appearance = 0x12;

    std::unique_ptr<itemlike_plugin_t> plugin;
    // The balloon viewer's show token and, in the dungeon, its backdrop.
    std::pair<std::shared_ptr<void>, std::shared_ptr<void>> balloon;
    decide_handler_t decide_handler;
    position_t position;

private:
    void sort_automatic_and_rebuild();
    std::int32_t closing(std::int32_t r, inputter::state_t& state);

    std::vector<std::int32_t> sort_modes_;
    bool sort_offered_ = true;
};

// Decide handlers that leave the answer to the row: the row's own result, or (for the shortcut
// menu) -1 when the row refuses and otherwise close-all.
io_t::result_id query_decide_handler(itemlike_menu_t& menu, menu2::CMenu2Item& item, const itemlike_data_t& row,
                                     const inputter::state_t& state, bool flag);
io_t::result_id shortcut_decide_handler(itemlike_menu_t& menu, menu2::CMenu2Item& item, const itemlike_data_t& row,
                                        const inputter::state_t& state, bool flag);

// What follows an item command that did not fail: the camp's entry installs the dungeon's
// update at start-up; without it nothing follows.
class item_command_follow_up_t {
public:
    virtual void after_item_command() = 0;

protected:
    ~item_command_follow_up_t() = default;
};
// The caller keeps it alive; null leaves none.
void set_item_command_follow_up(item_command_follow_up_t* follow_up);
void follow_item_command();

// Opens an item-like menu with the plugin under `opener`; "se003" when it got no widget.
// Answers whether it opened.
bool open_itemlike_submenu(menu_node_t& opener, std::unique_ptr<itemlike_plugin_t> plugin, inputter::state_t& state,
                           itemlike_menu_t::decide_handler_t decide_handler = {});

// A menu node opened for one row of an item-like list; it keeps its own copy of the row.
class itemlike_submenu_t : public menu_node_t {
public:
    itemlike_submenu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& path,
                       const itemlike_data_t& row)
        : menu_node_t(self, system, path), row(row.clone())
    {
    }
    std::unique_ptr<itemlike_data_t> row;
};

// A row submenu whose rows are commands named by their battle text id.
class itemlike_submenu_ex : public itemlike_submenu_t {
public:
    using itemlike_submenu_t::itemlike_submenu_t;
    virtual std::int32_t on_command(std::int32_t id, inputter::state_t& state, bool flag) = 0;
    virtual void on_command_focus(std::int32_t id, description_list_t& list) = 0;

    void on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool flag) override;
    void on_focus(menu2::CMenu2Item* row, description_list_t& list) override;
};

} // namespace halvex::camp
