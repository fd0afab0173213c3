#include "camp/tools/tool_menus.h"

#include "base/log.h"
#include "base/text.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/game_records.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/item_selection.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/main/dungeon_io.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"
#include "battle/text/bt_text_table.h"
#include "battle/text/text_format.h"
#include "camp/node/sound.h"
#include "hvlib/any.h"
#include "menu/widget/menu.h"

#include <algorithm>
#include <array>

namespace halvex::camp {

namespace {

constexpr std::uint8_t no_transfer_bit = 0x02;
constexpr int plus_limit_config = 10;
constexpr std::int32_t plus_limit_default = 99;
constexpr std::int32_t storage_full_text = 255, fixed_piece_text = 256, transfer_log_text = 278;
constexpr std::int32_t weapon_type = 7;

std::int32_t sounded(std::int32_t result)
{
    play_sound(result == io_t::refused ? "se003" : "se001");
    return result;
}

bool index_inside(const data::inventory_t* inventory, std::int32_t index)
{
    return inventory && index >= 0 && std::size_t(index) < inventory->items.size();
}

bool unappraised(const data::item_t& entry)
{
    return entry.id != 0 && !entry.is_name_known();
}

hvdl_string_t group1_name(std::int32_t id)
{
    return hvdl_string_t(battle::bt_text_get(1, id).c_str());
}

} // namespace

tool_location_t locate_tool(const tool_ref_t& tool, const data::inventory_t& bag)
{
    if (tool.effect) return {true, -1};
    if (tool.id == 0) return {};
    const std::size_t from = tool.index < 0 ? 0 : std::size_t(tool.index);
    for (std::size_t i = from; i < bag.items.size(); ++i)
        if (bag.items[i].id == tool.id) return {true, std::int32_t(i)};
    for (std::size_t i = 0; i < bag.items.size(); ++i)
        if (bag.items[i].id == tool.id) return {true, std::int32_t(i)};
    return {};
}

std::int32_t consume_tool(io_t& io, const tool_ref_t& tool, std::int32_t tool_index, const inputter::state_t& state,
                          std::int32_t first_target, std::int32_t second_target)
{
    if (tool.effect) return io.use_floor_item(tool.effect.get(), &state, first_target, second_target);
    return io.use_item(tool_index, &state, first_target, second_target);
}

std::string dim_colour_tags(const std::string& text)
{
    std::wstring wide = to_wide(text);
    const auto digit = [](wchar_t c) -> int {
        if (c >= L'0' && c <= L'9') return c - L'0';
        if (c >= L'a' && c <= L'f') return c - L'a' + 10;
        if (c >= L'A' && c <= L'F') return c - L'A' + 10;
        return -1;
    };
    static constexpr wchar_t upper[] = L"0123456789ABCDEF";
    for (std::size_t i = 0; i < wide.size(); ++i) {
        if (wide[i] != L'[') continue;
        std::size_t j = i + 1;
        while (j < wide.size() && digit(wide[j]) >= 0)
            ++j;
        if (j == i + 1 || j >= wide.size() || wide[j] != L']') continue;
        for (std::size_t k = i + 1; k < j; ++k)
            wide[k] = upper[(digit(wide[k]) + 1) / 2];
        i = j;
    }
    return to_multibyte(wide);
}

hvdl_string_t tool_plugin_t::caption()
{
    return group1_name(tool.key());
}

// ---- appraisal ----

bool appraise_menu_t::data_t::enabled() const
{
    if (item.id == 0) return true;
    if (!index_inside(inventory(), index)) return false;
    return unappraised(item);
}

std::int32_t appraise_menu_t::data_t::query(itemlike_menu_t&, menu2::CMenu2Item&, const inputter::state_t& state,
                                            bool) const
{
    data::inventory_t* bag = inventory();
    const tool_location_t at = bag ? locate_tool(tool, *bag) : tool_location_t{};
    if (!io || !index_inside(bag, index) || !at.found) return sounded(io_t::refused);
    // The mark stays when the tool's use is then refused.
    io->mark_identified(&bag->items[std::size_t(index)]);
    return sounded(consume_tool(*io, tool, at.index, state, 0, target_token(index)));
}

std::unique_ptr<itemlike_data_t> appraise_menu_t::plugin_t::make_row(const data::item_t& entry, std::int32_t index)
{
    return std::make_unique<appraise_menu_t::data_t>(io, entry, holding, index, tool);
}

// ---- strengthening ----

extra_menu_t::data_t::data_t(io_t* game, const data::item_t& item, std::shared_ptr<holding_t> holding,
                             std::int32_t index, tool_ref_t tool_ref)
    : tool_row_t(game, item, std::move(holding), index, std::move(tool_ref)), effect(find_skillinf_by_key(tool.key()))
{
}

bool extra_menu_t::data_t::enabled() const
{
    if (!effect || item.id == 0 || !item.is_name_known()) return false;
    const std::int32_t amount = effect->param(0);
    switch (effect->kind()) {
    case plus_effect: return item.type() == effect->param(1) && io && io->can_change_level(inventory(), index, amount);
    case append_effect: {
        data::item_t copy = item;
        return item.type() == weapon_type && copy.can_add_append(amount);
    }
    default: return false;
    }
}

std::int32_t extra_menu_t::data_t::preview_value() const
{
    if (!effect || effect->kind() != plus_effect || !item.is_equipment() || !item.is_name_known()) return 0;
    if (!enabled()) return 1;
    const std::int32_t limit = bt_config_get_int(plus_limit_config, plus_limit_default);
    const std::int32_t plus = item.level();
    const std::int32_t raised = std::clamp(plus + effect->param(0), -limit, limit);
    return raised - plus >= 1 ? -(raised - plus) : 1;
}

std::int32_t extra_menu_t::data_t::query(itemlike_menu_t&, menu2::CMenu2Item&, const inputter::state_t& state,
                                         bool) const
{
    data::inventory_t* bag = inventory();
    const tool_location_t at = bag ? locate_tool(tool, *bag) : tool_location_t{};
    if (!io || !effect || !index_inside(bag, index) || !at.found) return sounded(io_t::refused);
    data::item_t& target = bag->items[std::size_t(index)];
    const std::int32_t amount = effect->param(0);
    if (effect->kind() == plus_effect) {
        if (io->change_level(bag, index, amount).result == io_t::refused) return sounded(io_t::refused);
    } else if (effect->kind() != append_effect || !target.add_append(amount)) {
        return sounded(io_t::refused);
    }
    data::invalidate_inventory();
    return sounded(consume_tool(*io, tool, at.index, state, target_token(index), target_token(index)));
}

std::unique_ptr<itemlike_data_t> extra_menu_t::plugin_t::make_row(const data::item_t& entry, std::int32_t index)
{
    return std::make_unique<extra_menu_t::data_t>(io, entry, holding, index, tool);
}

// ---- transfer ----

bool transfer_menu_t::data_t::enabled() const
{
    if (cached != 0) return cached > 0;
    const auto decide = [this] {
        if (!io || !io->in_dungeon() || !item.info) return false;
        if ((item.info->item_flags() & no_transfer_bit) || unappraised(item)) return false;
        data::inventory_t* bag = inventory();
        if (!index_inside(bag, index)) return false;
        // The tool may send itself only while another of it stays to be used up. The list's own
        // sort may have moved entries since the tool's place was taken: the id tells the tool.
        const bool is_tool = !tool.effect && index == tool.index && item.id == tool.id;
        if (is_tool && (item.is_equipment() || item.count < 2)) return false;
        const std::int32_t code = data::storage_items().can_move_from(*bag, std::size_t(index));
        return code == data::check_ok || code == data::check_full;
    };
    cached = decide() ? 1 : -1;
    return cached > 0;
}

hvdl_string_t transfer_menu_t::data_t::text() const
{
    const hvdl_string_t name = inventory_row_t::text();
    if (enabled()) return name;
    return hvdl_string_t(dim_colour_tags(name.c_str()).c_str());
}

std::int32_t transfer_menu_t::data_t::query(itemlike_menu_t&, menu2::CMenu2Item&, const inputter::state_t& state,
                                            bool) const
{
    data::inventory_t* bag = inventory();
    const tool_location_t at = bag ? locate_tool(tool, *bag) : tool_location_t{};
    if (!io || !index_inside(bag, index) || !at.found) return sounded(io_t::refused);
    data::inventory_t& storage = data::storage_items();
    switch (storage.can_move_from(*bag, std::size_t(index))) {
    case data::check_ok: break;
    case data::check_full:
        io->notice(hvdl_string_t(battle::bt_text_get(0, storage_full_text).c_str()), 0);
        return sounded(io_t::close_all);
    case data::check_fixed:
        io->notice(hvdl_string_t(battle::bt_text_get(0, fixed_piece_text).c_str()), 0);
        return sounded(io_t::refused);
    default: return sounded(io_t::refused);
    }
    const data::item_t copy = bag->items[std::size_t(index)];
    hvdl_string_t line;
    if (io->in_dungeon()) {
        if (const auto battle = battle::current_battle())
            battle::transfer_in_dungeon(*battle, tool.key(), io->active_player_id(), copy);
    } else {
        battle::log_line_t log(to_wide(battle::bt_text_get(0, transfer_log_text).c_str()));
        const std::string name = copy.type() == weapon_type
                                     ? format_item_name(copy, {0, 3, 8, 3, 8, true, true, false}).c_str()
                                     : battle::bt_text_get(1, copy.id).c_str();
        log.fill(battle::log_line_t::item, to_wide(name));
        line = hvdl_string_t(log.to_string().c_str());
    }
    data::game_records().items.mark_stale();
    data::game_records().strage.mark_stale();
    const bool remained = storage.move_from(*bag, std::size_t(index), false).first;
    if (!io->in_dungeon()) io->log_line(line);
    std::int32_t tool_index = at.index;
    if (!tool.effect && !remained && index < tool_index) --tool_index;
    return sounded(consume_tool(*io, tool, tool_index, state, 0, target_token(index)));
}

std::unique_ptr<itemlike_data_t> transfer_menu_t::plugin_t::make_row(const data::item_t& entry, std::int32_t index)
{
    return std::make_unique<transfer_menu_t::data_t>(io, entry, holding, index, tool);
}

// ---- conversion ----

bool food2sweets_menu_t::data_t::enabled() const
{
    if (!item.info) return false;
    const std::int32_t type = item.info->type();
    return type >= 6 && type <= 10 && item.info->generic_id() == food_reference;
}

std::int32_t food2sweets_menu_t::data_t::query(itemlike_menu_t&, menu2::CMenu2Item&, const inputter::state_t& state,
                                               bool) const
{
    if (!io || !skill || !index_inside(inventory(), index)) return sounded(io_t::refused);
    return sounded(io->use_skill_on_item(skill, index, &state));
}

food2sweets_menu_t::plugin_t::plugin_t(io_t* game, const info::skillinf_t* skill_record)
    : belongings_plugin_t(game), skill_key(skill_record ? skill_record->id() : 0), skill(skill_record)
{
}

hvdl_string_t food2sweets_menu_t::plugin_t::caption()
{
    return group1_name(skill_key);
}

std::unique_ptr<itemlike_data_t> food2sweets_menu_t::plugin_t::make_row(const data::item_t& entry, std::int32_t index)
{
    return std::make_unique<food2sweets_menu_t::data_t>(io, entry, holding, index, skill_key, skill);
}

// ---- summoning ----

itemlike_data_t::key_t summon2_menu_t::data_t::key() const
{
    if (!record) return {0, 0};
    return {std::uint32_t(record->id()), std::uint32_t(valet)};
}

hvdl_string_t summon2_menu_t::data_t::text() const
{
    return group1_name(valet);
}

hvdl_string_t summon2_menu_t::data_t::sub_text() const
{
    const auto& levels = data::game_records().dvalet.ensure_decoded();
    const auto found = levels.find(valet);
    const std::int32_t level = found == levels.end() ? 1 : found->second.level.level;
    const std::array<battle::format_arg_t, 1> args{battle::format_arg_t{false, {}, level}};
    // The text is data: it is filled by the checking formatter, never as a printf pattern.
    return hvdl_string_t(battle::format_floor_text(battle::bt_text_get(0, level_text).c_str(), args).c_str());
}

bool summon2_menu_t::data_t::enabled() const
{
    return record && io && io->valet_available(valet);
}

std::uint32_t summon2_menu_t::data_t::colour(bool on) const
{
    if (io && io->valet_on_floor(valet)) return present_colour;
    return itemlike_data_t::colour(on);
}

std::int32_t summon2_menu_t::data_t::query(itemlike_menu_t&, menu2::CMenu2Item&, const inputter::state_t& state,
                                           bool) const
{
    if (!record || !io) return sounded(io_t::refused);
    return sounded(io->use_skill_aimed(record, valet, &state));
}

summon2_menu_t::plugin_t::plugin_t(io_t* game, const info::skillinf_t* summoning)
    : record(summoning), key(summoning ? summoning->id() : 0)
{
    io = game;
}

hvdl_string_t summon2_menu_t::plugin_t::caption()
{
    return group1_name(key);
}

hvdl_string_t summon2_menu_t::plugin_t::sub_caption()
{
    return hvdl_string_t(battle::bt_text_get(0, sub_caption_text).c_str());
}

void summon2_menu_t::plugin_t::add_rows(widget::menu::menu_t& widget, itemlike_menu_t&)
{
    const info::skillinf_t* usable = record && io && io->can_use_skill(record) ? record : nullptr;
    for (const auto& [id, level] : data::game_records().dvalet.ensure_decoded()) {
        if (level.info_flag != 0) continue;
        itemlike_menu_t::make_menu_item(widget, std::make_unique<summon2_menu_t::data_t>(io, id, usable));
    }
}

// ---- opening ----

std::unique_ptr<itemlike_plugin_t> make_tool_plugin(io_t* game, std::int32_t sub_kind, tool_ref_t tool)
{
    switch (sub_kind) {
    case tool_kind::appraise: return std::make_unique<appraise_menu_t::plugin_t>(game, std::move(tool));
    case tool_kind::extra:
    case tool_kind::extra_direct: return std::make_unique<extra_menu_t::plugin_t>(game, std::move(tool));
    case tool_kind::transfer: return std::make_unique<transfer_menu_t::plugin_t>(game, std::move(tool));
    default: return nullptr;
    }
}

bool open_tool_list(menu_node_t& opener, std::unique_ptr<itemlike_plugin_t> plugin, inputter::state_t& state)
{
    if (!plugin) {
        log_printf("camp: no target list for this tool\n");
        play_sound("se003");
        return false;
    }
    return open_itemlike_submenu(opener, std::move(plugin), state, query_decide_handler);
}

} // namespace halvex::camp
