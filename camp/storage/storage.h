#pragma once
// The storage's lists: entrust (bag → storage), withdraw (storage → bag), the delivery box
// (box → bag, with a first row that receives the whole box into the storage) and the
// dungeon's swap list. A row moves one item, or the whole stack while Ctrl is held.
#include "battle/data/inventory.h"
#include "camp/itemlike/itemlike.h"

#include <cstdint>
#include <memory>

namespace halvex::camp {

namespace storage_text {
inline constexpr std::int32_t entrust = 62;
inline constexpr std::int32_t withdraw = 63;
inline constexpr std::int32_t delivery = 64;
inline constexpr std::int32_t receive_all = 67;
inline constexpr std::int32_t bag_caption = 202;
inline constexpr std::int32_t storage_caption = 203;
inline constexpr std::int32_t ask_some_fit = 259;
inline constexpr std::int32_t all_received = 260;
inline constexpr std::int32_t ask_all_fit = 261;
inline constexpr std::int32_t some_left = 262;
inline constexpr std::int32_t box_empty = 263;
inline constexpr std::int32_t storage_full = 264;
} // namespace storage_text

// Battle text `format_id` filled with battle text `label_id`, the entries `counted` holds and
// its capacity; a format whose conversions do not fit stays as it is.
hvdl_string_t counted_caption(std::int32_t format_id, std::int32_t label_id, const data::inventory_t& counted);

// Whether either Ctrl key is held: a move then takes the whole stack.
bool whole_stack_held();

// A row that moves its entry into `destination`.
class transfer_data_t : public belongings_item_data_t {
public:
    transfer_data_t(const data::item_t& item, std::shared_ptr<holding_t> holding, std::int32_t index,
                    data::inventory_t* destination, io_t* io, std::int32_t describe_mode)
        : belongings_item_data_t(0, item, std::move(holding), index), destination(destination), io(io),
          describe_mode(describe_mode)
    {
    }
    bool enabled() const override { return true; }
    void on_focus(description_list_t& list) const override { describe(list, describe_mode != 0); }
    // "se001" and the move's result when the move is allowed and made; "se003" and -1 otherwise.
    std::int32_t query(itemlike_menu_t& menu, menu2::CMenu2Item& item, const inputter::state_t& state,
                       bool flag) const override;
    std::unique_ptr<itemlike_data_t> clone() const override { return std::make_unique<transfer_data_t>(*this); }

    data::inventory_t* destination;
    io_t* io;
    std::int32_t describe_mode;
};

// Lists `source`; its rows move into `destination`. The caption counts `counted`.
class transfer_plugin_t : public packed_itemlike_plugin_t {
public:
    struct caption_t {
        std::int32_t format_id;
        std::int32_t label_id;
        data::inventory_t* counted;
    };
    transfer_plugin_t(io_t* io, data::inventory_t* source, data::inventory_t* destination, caption_t caption,
                      std::int32_t describe_mode)
        : packed_itemlike_plugin_t(io, source), destination(destination), caption_(caption),
          describe_mode(describe_mode)
    {
    }
    hvdl_string_t caption() override;
    void adjust_position(position_t& position) override;
    bool wants_cancel_row() override { return true; }
    bool extended_limit() override { return true; }
    std::unique_ptr<itemlike_data_t> make_row(const data::item_t& entry, std::int32_t index) override;

    data::inventory_t* destination;

private:
    caption_t caption_;
    std::int32_t describe_mode;
};

class entrust_menu_t {
public:
    using data_t = transfer_data_t;
    // The bag into the storage; counts the storage.
    class plugin_t : public transfer_plugin_t {
    public:
        explicit plugin_t(io_t* io);
        plugin_t(io_t* io, data::inventory_t* bag, data::inventory_t* storage);
        bool digit_keys_register() override { return true; }
    };
};

class withdraw_menu_t {
public:
    using data_t = transfer_data_t;
    // The storage into the bag; counts the bag.
    class plugin_t : public transfer_plugin_t {
    public:
        explicit plugin_t(io_t* io);
        plugin_t(io_t* io, data::inventory_t* storage, data::inventory_t* bag);
        bool auto_sort_active(itemlike_menu_t&) override { return false; }
    };
};

class delivery_menu_t {
public:
    using data_t = transfer_data_t;

    // Whether the box is empty, and whether the storage is full and takes nothing of the box.
    struct box_state_t {
        bool empty = false;
        bool full = false;
        bool receive_all_enabled() const { return !empty && !full; }
    };
    static box_state_t delivery_state(const data::inventory_t& box, const data::inventory_t& storage);

    // The delivery box into the bag, with the receive-all row first; counts the bag.
    class plugin_t : public transfer_plugin_t {
    public:
        // `held` is the number of entries the box held when the list was opened.
        plugin_t(io_t* io, data::inventory_t* box, std::size_t held);
        plugin_t(io_t* io, data::inventory_t* box, data::inventory_t* bag, data::inventory_t* storage,
                 std::size_t held);
        bool auto_sort_active(itemlike_menu_t&) override { return false; }
        void on_widget_made(itemlike_menu_t& menu, const widget_ptr& widget) override;
        void add_rows(widget::menu::menu_t& widget, itemlike_menu_t& menu) override;
        // The receive-all row: the question, or a notice why it is grey.
        std::int32_t on_command_row(std::int32_t id, bool enabled, inputter::state_t& state) override;
        // The question's answer: yes moves what the storage takes, whole stacks.
        void on_answer(bool yes, bool all_fit);

        data::inventory_t* storage;
        std::size_t held;

    private:
        std::weak_ptr<itemlike_menu_t> menu_;
    };
};

class swap_menu_t {
public:
    // A bag row offered for the dungeon's exchange; the camp enables none.
    class data_t : public belongings_item_data_t {
    public:
        data_t(const data::item_t& item, std::shared_ptr<holding_t> holding, std::int32_t index,
               std::shared_ptr<data::item_t> record, io_t* io)
            : belongings_item_data_t(0, item, std::move(holding), index), record(std::move(record)), io(io)
        {
        }
        bool enabled() const override { return io && io->can_give_up(index); }
        std::int32_t query(itemlike_menu_t& menu, menu2::CMenu2Item& item, const inputter::state_t& state,
                           bool flag) const override;
        std::unique_ptr<itemlike_data_t> clone() const override { return std::make_unique<data_t>(*this); }

        std::shared_ptr<data::item_t> record;
        io_t* io;
    };

    class plugin_t : public packed_itemlike_plugin_t {
    public:
        plugin_t(io_t* io, data::inventory_t* bag, hvdl_string_t caption, std::shared_ptr<data::item_t> record)
            : packed_itemlike_plugin_t(io, bag), record(std::move(record)), caption_(std::move(caption))
        {
        }
        hvdl_string_t caption() override { return caption_; }
        bool wants_cancel_row() override { return true; }
        bool auto_sort_active(itemlike_menu_t&) override { return true; }
        bool digit_keys_register() override { return true; }
        std::unique_ptr<itemlike_data_t> make_row(const data::item_t& entry, std::int32_t index) override;

        std::shared_ptr<data::item_t> record;

    private:
        hvdl_string_t caption_;
    };
};

} // namespace halvex::camp
