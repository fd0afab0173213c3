#include "camp/viewer/status_viewer.h"

#include "base/numeric.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/info/record_lookups.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/text/bt_text.h"
#include "camp/system/system.h"
#include "graphics/font/d3dfont.h"
#include "menu/widget/font_text.h"
#include "menu/widget/image_table.h"
#include "menu/widget/line.h"
#include "script/variables/script_variables.h"

#include <cmath>
#include <cstdio>

namespace halvex::camp {

namespace {

using namespace status_layout;

constexpr std::uint32_t text_size = 18;
constexpr std::int32_t icon_image = 1013;
constexpr std::uint8_t difficulty_hides_best = 0x08, difficulty_no_next_exp = 0x40;
constexpr std::int32_t first_member = 10, second_member = 20;

std::int32_t preview_serial_counter = 0;

float status_nearest(double v)
{
    return float(std::nearbyint(v));
}

std::string status_ui_text(std::int32_t id)
{
    return battle::bt_text_get(0, id).c_str();
}

std::string status_coloured(std::uint32_t colour, const std::string& text)
{
    char head[16];
    std::snprintf(head, sizeof head, "[%06x]", unsigned(colour & 0xFFFFFF));
    return head + text;
}

std::string status_glyph(std::uint32_t image)
{
    const int code = battle::glyph_code_of(int(image));
    if (code < 0) return {};
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "{%02x}", unsigned(code));
    return buffer;
}

// The slot icon of an empty equipment row: the first row by the unit's kind bits.
std::uint32_t empty_slot_image(std::int32_t unit, int row)
{
    if (row == 1) return 0x21000030;
    if (row == 2) return 0x21000040;
    std::uint32_t kind_bits = 0;
    if (const info::unitinf_t* info = info_table_find(unit)) kind_bits = info->weapon_kind_bits();
    for (std::uint32_t k = 0; k < 5; ++k)
        if (kind_bits & (1u << k)) return 0x21000020 + k;
    return 0x21000020;
}

std::uint32_t preview_colour(const data::item_t& item, std::int32_t state)
{
    const std::int32_t value = state == 2 ? 0 : item.level();
    if (value >= 1) return 0xFF000000u | status_colour::gain;
    if (value < 0) return 0xFF000000u | status_colour::loss;
    return 0;
}

bool has_second_member()
{
    return data::game_records().exist.ensure_decoded().count(second_member) != 0;
}

} // namespace

std::shared_ptr<status_panel_t::equipment_t> status_panel_t::block_t::newest_preview()
{
    while (!previews.empty()) {
        if (auto live = previews.back().lock()) return live;
        previews.pop_back();
    }
    return nullptr;
}

std::int32_t status_panel_t::block_t::underline_row()
{
    while (!remarkables.empty()) {
        if (const auto live = remarkables.back().lock()) return live->row;
        remarkables.pop_back();
    }
    return 4;
}

float status_panel_t::panel_bottom()
{
    const bool tall = data::signed_variable_at(15) != 0 && data::signed_variable_at(16) != 0;
    const double s = tall ? 1.5 : 0.0;
    return status_nearest((s + 10.6 + 9) * line - 2 + top);
}

status_panel_t::status_panel_t(system_t* system)
    : status_viewer_t(system, widget::rect_t{left, top, left + width, panel_bottom()}), advancer::node_t(0)
{
    if (system && system->io) {
        auto* io = dynamic_cast<data::io_t*>(system->io.get());
        for (auto& block : blocks)
            block.values_shown = !io || io->shows_status_values();
    }
    blocks[0].unit = first_member;
    blocks[1].unit = second_member;
    preview_serial_counter = 0;
    rebuild();
}

status_panel_t::~status_panel_t() = default;

status_panel_t::block_t* status_panel_t::block_of(std::int32_t unit)
{
    for (auto& block : blocks)
        if (block.unit == unit) return &block;
    return nullptr;
}

std::int32_t status_panel_t::shown_member()
{
    return system && system->io ? system->io->active_player_id() : first_member;
}

void status_panel_t::attach_remark(const std::shared_ptr<remarkable_t>& remark, std::int32_t character)
{
    if (block_of(character))
        add_remarkable(character, remark);
    else if (remark && block_of(remark->member))
        add_remarkable(remark->member, remark);
}

void status_panel_t::add_remarkable(std::int32_t unit, const std::shared_ptr<remarkable_t>& token)
{
    block_t* block = block_of(unit);
    if (!block || !token) return;
    while (!block->remarkables.empty() && block->remarkables.back().expired())
        block->remarkables.pop_back();
    block->remarkables.push_back(token);
    rebuild();
}

void status_panel_t::add_preview(const std::shared_ptr<equipment_t>& preview)
{
    if (block_t* block = preview ? block_of(preview->unit) : nullptr) block->previews.push_back(preview);
}

void status_panel_t::add_text(const std::string& text, float x, float y, std::int32_t align)
{
    if (text.empty()) return;
    placed_.push_back({text, x, y, align});
    auto widget = std::make_shared<widget::font_text_t>(text_size, D3DXVECTOR2{x, y}, 0xFFFFFFFFu);
    widget->set_align(align, -1);
    widget->set_edge_mode(widget::font_text_t::drop_shadow);
    widget->set_user_icon(make_user_icon(icon_image));
    widget->set_flags(font_colour_tags);
    widget->set_text(basic_string_t<char>(text.c_str()));
    current_widgets_.push_back(std::move(widget));
}

void status_panel_t::build_block(block_t& block, float y)
{
    status_view_t status;
    const auto preview = block.newest_preview();
    block.shown = preview;
    block.shown_serial = preview ? preview->serial : -1;
    if (preview)
        status = preview->status;
    else if (system && system->io)
        system->io->unit_status_view(status, block.unit, nullptr, false, 0);
    block.underlined = block.underline_row();

    const std::string name = battle::bt_text_get(1, block.unit).c_str();
    const std::string icon = status_glyph((std::uint32_t(block.unit) & 0xFFFFFu) | 0x21100000u);
    add_text(status_ui_text(status_text::name) + icon + name, 0, y, -1);
    y += line + status_nearest(line * 0.1);
    for (int i = 0; i < 4; ++i) {
        add_text(status_ui_text(status_text::status_first + i), 0, y, -1);
        if (block.values_shown) {
            add_text(std::to_string(status.stats[i]), number_x, y, 1);
            if (const std::int32_t change = status.differences[i]) {
                const std::uint32_t colour = change > 0 ? status_colour::gain : status_colour::loss;
                add_text(status_coloured(colour, status_ui_text(status_text::arrow)), arrow_x, y, -1);
                add_text(status_coloured(colour, std::to_string(status.stats[i] + change)), new_value_x, y, 1);
            }
        } else {
            add_text(status_ui_text(status_text::hidden_value), number_x, y, 1);
        }
        if (block.underlined == i) {
            const float under = y + line - 1;
            underlines_.push_back(y);
            current_widgets_.push_back(std::make_shared<widget::line_segment_t>(
                D3DXVECTOR2{0, under}, D3DXVECTOR2{width, under}, status_colour::underline, 1.0, 1.75f));
        }
        y += line;
    }
    y += status_nearest(line * 0.25);
    for (int row = 0; row < 3; ++row) {
        const std::string worn = status.names[row].c_str();
        if (!worn.empty())
            add_text(worn, 0, y, -1);
        else
            add_text(status_glyph(empty_slot_image(block.unit, row)) + status_ui_text(status_text::empty_slot), 0, y,
                     -1);
        y += line;
    }
}

void status_panel_t::rebuild()
{
    ++rebuilds;
    if (first_build_) {
        first_build_ = false;
        if (system && !registered_) {
            registered_ = true;
            system->advancers.add(shared_from_this_as<status_panel_t>());
        }
    }
    previous_widgets_ = std::move(current_widgets_);
    current_widgets_.clear();
    placed_.clear();
    underlines_.clear();

    level_info_t level;
    if (system && system->io) system->io->player_level_info(level);
    const info::difficultyinf_t* difficulty = info::find_difficultyinf(std::int32_t(get_script_variable("Difficulty")));
    const std::uint8_t flags = difficulty ? difficulty->flags() : 0;

    float y = status_nearest(6.8);
    add_text(status_ui_text(status_text::level), 0, y, -1);
    add_text(std::to_string(level.level), number_x, y, 1);
    y += line;
    if (!(flags & difficulty_hides_best) || level.best_level != level.level) {
        add_text(status_ui_text(status_text::best_level), best_x, y, -1);
        add_text(std::to_string(level.best_level), number_x, y, 1);
    }
    const std::int32_t next = (flags & difficulty_no_next_exp) ? 0 : level.exp_needed;
    add_text(status_ui_text(status_text::next_exp) + " " + std::to_string(next), width, y, 1);

    const std::int32_t active = shown_member();
    const bool two = has_second_member();
    for (auto& block : blocks) {
        if (block.unit == second_member && !two) continue;
        const double f = block.unit == active ? 2 : 11;
        build_block(block, status_nearest(f * line + 6.8 + line * 0.5));
    }
    for (const auto& widget : current_widgets_)
        root->add_child(widget);
    // The root holds its children weakly: the old widgets leave it as they are released.
    previous_widgets_.clear();
}

void status_panel_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing || (system && !system->core::core_t::running)) return;
    bool stale = false;
    for (auto& block : blocks) {
        const auto newest = block.newest_preview();
        const std::int32_t serial = newest ? newest->serial : -1;
        if (serial != block.shown_serial) stale = true;
        if (block.underline_row() != block.underlined) stale = true;
    }
    if (stale) rebuild();
}

// ---- the preview map ----

equip_preview_map_t& equip_preview_map()
{
    static equip_preview_map_t map;
    return map;
}

void equip_preview_set(std::int32_t unit, const data::item_t& item, std::int32_t state)
{
    if (!(item.flags & 1u)) return;
    equip_preview_map()[unit] = {item, item.flags, state, true};
}

void equip_preview_clear(std::int32_t unit)
{
    equip_preview_map()[unit] = {data::item_t{}, 0, -1, false};
}

void equip_preview_set_party(bool first, bool second, const data::item_t& item, std::int32_t state)
{
    if (first) equip_preview_set(first_member, item, state);
    if (second) equip_preview_set(second_member, item, state);
}

std::vector<std::pair<std::int32_t, std::int32_t>> equip_targets_for_item(const data::item_t& item)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    if (!item.is_equipment() || !item.info) return out;
    const std::int32_t type = item.type();
    const std::int32_t kind = type >= 7 && type <= 9 ? type - 7 : 3;
    out.emplace_back(first_member, kind);
    if (has_second_member()) out.emplace_back(second_member, kind);
    return out;
}

status_previews_t make_status_viewers(system_t* system, const equip_preview_map_t& map)
{
    auto* panel = system ? dynamic_cast<status_panel_t*>(system->status_viewer.get()) : nullptr;
    if (!panel || !system->io) return nullptr;
    auto out = std::make_shared<std::vector<std::shared_ptr<status_panel_t::equipment_t>>>();
    for (const std::int32_t unit : {first_member, second_member}) {
        const auto found = map.find(unit);
        if (found == map.end()) continue;
        const equip_preview_entry_t& entry = found->second;
        if (entry.state != -1 && entry.state != 1 && entry.state != 2) continue;
        auto preview = std::make_shared<status_panel_t::equipment_t>();
        preview->serial = preview_serial_counter++;
        preview->unit = unit;
        const data::item_t* item = entry.has_item ? &entry.item : nullptr;
        data::item_t shown = entry.item;
        if (entry.state == 2) shown.value = 0;
        system->io->unit_status_view(preview->status, unit, item ? &shown : nullptr, entry.state != -1,
                                     item ? preview_colour(entry.item, entry.state) : 0);
        panel->add_preview(preview);
        out->push_back(std::move(preview));
    }
    panel->rebuild();
    return out;
}

status_previews_t preview_equipment(system_t* system, const data::item_t& item, bool as_worn)
{
    if (!system || !dynamic_cast<status_panel_t*>(system->status_viewer.get())) return nullptr;
    const auto targets = equip_targets_for_item(item);
    if (targets.empty()) return nullptr;
    equip_preview_map_t map;
    for (const auto& [unit, kind] : targets) {
        (void)kind;
        const bool worn_by_unit = item.owner() == unit && !as_worn;
        map[unit] = {item, item.flags, worn_by_unit ? -1 : 1, true};
    }
    return make_status_viewers(system, map);
}

} // namespace halvex::camp
