#pragma once
// Floor objects: things that lie on one cell and do not act (plain objects, traps, items on
// the floor), their saved keys and the names the battle log gives units and floor objects.
#include "battle/unit/unit.h"
#include "hvlib/hvdl/writer.h"

class hvdl_node_t;

namespace halvex::battle {
class log_line_t;
}

namespace halvex::battle::unit {

class lower_t : public object_t {
public:
    explicit lower_t(const lower_spawn_args_t& args) : object_t(args), cell(args.cell) {}
    rect_t area() const override { return {cell.x, cell.z, cell.x + 1, cell.z + 1}; }
    // The keys after the object's "unit" and "race": "x" and "z".
    virtual void save(hvdl_writer_t::scope_t& record) const;
    cell_t cell;
};

class ltrap_t : public lower_t {
public:
    explicit ltrap_t(const ltrap_spawn_args_t& args) : lower_t(args), ext(args.ext), rem(args.rem), no(args.no) {}
    // Only the fields that differ from their defaults are written.
    void save(hvdl_writer_t::scope_t& record) const override;
    // "name(rem)" while the trap has a use count.
    bt_text_t display_name() const override;
    bool ext;
    std::int32_t rem, no;
};

class litem_t : public lower_t {
public:
    // An equipment piece keeps both append slots; a plain item its count and value only.
    explicit litem_t(const litem_spawn_args_t& args);
    void save(hvdl_writer_t::scope_t& record) const override;
    bt_text_t name() const override;
    bt_text_t display_name() const override;
    bt_text_t label() const override;
    data::item_t item;
};

// The construction record of a saved trap: a fresh id, "no" (0), "ext" (false) and "rem"
// (no count) as saved, each default when absent.
ltrap_spawn_args_t restore_trap_args(world_t* world, std::int32_t& counter, const info::unitinf_t* info, cell_t cell,
                                     const hvdl_node_t& saved);

} // namespace halvex::battle::unit

namespace halvex::battle {

// The unit's name as a unit tag, in the player's side colour, the opposing side's, or none.
log_line_t& unit_log_name(log_line_t& line, const unit::unit_t& unit);
// An item by its item name; a trap, an item kind or any other object by its kind.
log_line_t& lower_log_name(log_line_t& line, const unit::lower_t& object);
// The item's short name as an item tag in the item colour.
log_line_t& item_log_name(log_line_t& line, const data::item_t& item);

} // namespace halvex::battle
