#include "battle/unit/lower.h"

#include "battle/data/stored_forms.h"
#include "battle/text/bt_text_table.h"
#include "hvlib/hvdl/read.h"

#include <string>

namespace halvex::battle::unit {

namespace {

bt_text_t item_name_with(const data::item_t& item, const data::item_name_style_t& style)
{
    return data::format_item_name(item, style);
}

} // namespace

void lower_t::save(hvdl_writer_t::scope_t& record) const
{
    record.key("x").put_int(cell.x);
    record.key("z").put_int(cell.z);
}

void ltrap_t::save(hvdl_writer_t::scope_t& record) const
{
    lower_t::save(record);
    if (no != 0) record.key("no").put_int(no);
    if (ext) record.key("ext").put_bool(true);
    if (rem != INT_MAX) record.key("rem").put_int(rem);
}

bt_text_t ltrap_t::display_name() const
{
    if (rem == INT_MAX) return name();
    return bt_text_t(std::string(name().str()) + "(" + std::to_string(rem) + ")");
}

litem_t::litem_t(const litem_spawn_args_t& args) : lower_t(args)
{
    item.id = args.item.id;
    item.info = args.item.info;
    item.flags = args.item.flags;
    item.count = args.item.count;
    item.value = args.item.value;
    if (item.is_equipment()) {
        item.extra[0] = args.item.extra[0];
        item.extra[1] = args.item.extra[1];
    }
}

void litem_t::save(hvdl_writer_t::scope_t& record) const
{
    lower_t::save(record);
    if (item.id == 0) return;
    record.key("item");
    data::write_item(record, item);
}

bt_text_t litem_t::name() const
{
    return item_name_with(item, {0, 5, 10, 3, 8, true, true, false});
}

bt_text_t litem_t::display_name() const
{
    return item_name_with(item, {0, 3, 8, 3, 8, true, true, false});
}

bt_text_t litem_t::label() const
{
    return item_name_with(item, {0, 5, 10, 3, 8, false, false, true});
}

ltrap_spawn_args_t restore_trap_args(world_t* world, std::int32_t& counter, const info::unitinf_t* info, cell_t cell,
                                     const hvdl_node_t& saved)
{
    ltrap_spawn_args_t args(world, counter, info, cell);
    args.no = hvdl_node_to_int_or(saved["no"], 0);
    const auto ext = hvdl_node_to_bool(saved["ext"]);
    args.ext = ext.valid && ext.value;
    args.rem = hvdl_node_to_int_or(saved["rem"], INT_MAX);
    return args;
}

} // namespace halvex::battle::unit

namespace halvex::battle {

log_line_t& unit_log_name(log_line_t& line, const unit::unit_t& unit)
{
    const wchar_t* colour = L"[]";
    if (std::uint8_t(unit.flags) != 0)
        colour = L"[80ffff]";
    else if (std::uint8_t(unit.flags >> 8) != 0)
        colour = L"[ff8000]";
    return line.add_text(log_line_t::unit, unit.name(), colour);
}

log_line_t& lower_log_name(log_line_t& line, const unit::lower_t& object)
{
    if (const auto* item = dynamic_cast<const unit::litem_t*>(&object)) return item_log_name(line, item->item);
    const std::int32_t kind = object.current_race ? object.current_race->type() : 0;
    if (kind >= 3 && kind <= 5) return line.add_text(log_line_t::trap, object.name(), L"[40ff40]");
    if (kind >= 6 && kind <= 11) return line.add_text(log_line_t::item, object.name(), L"[ffff40]");
    return line.add_text(log_line_t::unit, object.name());
}

log_line_t& item_log_name(log_line_t& line, const data::item_t& item)
{
    return line.add_text(log_line_t::item, data::item_short_name(item, true), L"[ffff40]");
}

} // namespace halvex::battle
