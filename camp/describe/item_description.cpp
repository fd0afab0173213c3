#include "camp/describe/item_description.h"

#include "base/log.h"
#include "base/text.h"
#include "battle/camp_io/io.h"
#include "battle/data/game_records.h"
#include "battle/data/item.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/text/text_format.h"
#include "camp/describe/item_values.h"
#include "camp/describe/skill_description.h"
#include "camp/describe/text_fill.h"
#include "camp/system/system.h"

#include <cmath>
#include <optional>
#include <regex>
#include <utility>
#include <vector>

namespace halvex::camp {

namespace {

constexpr std::int32_t player_one = 10, player_two = 20;
constexpr std::int32_t special_currency = 0x21000062, thrown_charm = 0x21000063;
constexpr std::int32_t skill_item_kind = 10, any_condition = 0x24000014;

// The attributes the condition lines name, with their texts, in the order they are listed.
constexpr std::pair<std::int32_t, std::int32_t> attribute_texts[] = {
    {0x24000014, 347}, {0x24000001, 348}, {0x24000002, 349}, {0x24000003, 350}, {0x24000004, 351}, {0x24000006, 352},
    {0x24000005, 353}, {0x24000008, 354}, {0x2400000B, 355}, {0x2400000D, 356}, {0x2400000F, 357},
};

void add_filled(line_list_t& lines, std::int32_t id, std::initializer_list<battle::format_arg_t> args)
{
    const std::string text = filled_text(id, args);
    if (!text.empty()) basic_string_vector_add_unique(lines, text);
}

// Every colour tag of `text` replaced by `tag`, over its wide form so that no trail byte matches.
std::string recoloured(std::string_view text, const wchar_t* tag)
{
    static const std::wregex colour_tag(L"\\[[^\\]]+\\]");
    return to_multibyte(std::regex_replace(to_wide(text), colour_tag, tag));
}

// Made whole away from zero: 0.5 up, -0.5 down.
std::int32_t whole_away(double value)
{
    return std::int32_t(std::trunc(value + (value < 0 ? -0.5 : 0.5)));
}

// Kind 8 on the party's share (target 1): a rate and a flat amount gained or lost.
void percentage_line(const info::passiveinf_t& record, line_list_t& lines)
{
    if (record.target() != 1) return;
    const std::int32_t r = whole_away(double(record.real(1)) * 100.0), f = whole_away(double(record.real(0)));
    if (r == 0 && f == 0) return;
    const auto amount = [](std::int32_t rate, std::int32_t flat) {
        if (flat != 0) {
            const battle::format_arg_t args[] = {number_arg(rate), number_arg(flat)};
            return battle::format_floor_text("%d%%%-d", args);
        }
        const battle::format_arg_t arg = number_arg(rate);
        return battle::format_floor_text("%d%%", {&arg, 1});
    };
    if (r >= 1)
        add_filled(lines, 317, {text_arg(amount(r, f))});
    else if (r < 0)
        add_filled(lines, 318, {text_arg(amount(-r, -f))});
    else if (f > 0)
        add_filled(lines, 317, {text_arg(amount(f, 0))});
    else
        add_filled(lines, 318, {text_arg(amount(-f, 0))});
}

// Kind 97: a gain or loss of the party's money (or of the special currency).
void money_line(const info::passiveinf_t& record, line_list_t& lines)
{
    const float a = record.real(0), b = record.real(1);
    if (!(a != 0.0f || b != 0.0f)) return;
    const std::string name =
        (record.target() == 1 ? battle::bt_text_get(1, special_currency) : battle::bt_text_get(0, 299)).str();
    if (a > 0.0f || b > 0.0f) add_filled(lines, 317, {text_arg(name)});
    if (a < 0.0f || b < 0.0f) add_filled(lines, 318, {text_arg(name)});
}

// Kind 115: a price raised or lowered.
void price_line(const info::passiveinf_t& record, line_list_t& lines)
{
    const float a = record.real(0), b = record.real(1);
    const std::string name = record.arg(2) == 1 ? battle::bt_text_get(1, special_currency).str() : std::string();
    if (a > 0.0f || b > 0.0f) add_filled(lines, 329, {text_arg(name)});
    if (a < 0.0f || b < 0.0f) add_filled(lines, 330, {text_arg(name)});
}

// Kind 105: the first and the second value raised or lowered, each on its own.
void pair_line(const info::passiveinf_t& record, line_list_t& lines)
{
    const float values[] = {record.real(0), record.real(1)};
    const std::int32_t names[] = {296, 297};
    for (int k = 0; k < 2; ++k) {
        const std::string name = battle::bt_text_get(0, names[k]).str();
        if (values[k] > 0.0f) add_filled(lines, 327, {text_arg(name)});
        if (values[k] < 0.0f) add_filled(lines, 328, {text_arg(name)});
    }
}

// Kinds 2, 62 and 3 on an attribute: its text as it stands, in red, or its whole entry in blue.
void condition_line(const info::passiveinf_t& record, std::int32_t condition, std::int32_t text, line_list_t& lines)
{
    if (record.target() != condition) return;
    switch (record.kind()) {
    case 2: basic_string_vector_add_unique(lines, battle::bt_text_get_sub(0, text, 7)); break;
    case 62:
        basic_string_vector_add_unique(lines, recoloured(battle::bt_text_get_sub(0, text, 7).view(), L"[ff0000]"));
        break;
    case 3:
        basic_string_vector_add_unique(lines, recoloured(battle::bt_text_get_sub(0, text, 0).view(), L"[0000ff]"));
        break;
    default: break;
    }
}

// The item's own description, or its name entry's second text.
battle::bt_text_t item_body(const data::item_t& item)
{
    battle::bt_text_t body(data::item_t::description(item));
    if (body.empty()) body = battle::bt_text_get_sub(1, item.id, 1);
    return body;
}

// What throwing the charm does: the condition its skill (of the item's id) gives, or every
// condition.
std::string thrown_charm_text(const data::item_t& item)
{
    const info::skillinf_t* skill = find_skillinf_by_key(item.id);
    if (!skill || skill->kind() != info::skillinf_t::condition_effect) return {};
    if (skill->param(0) == any_condition) return blank_out_pattern(battle::bt_text_get(0, 154).view());
    const std::string name = battle::bt_text_get(1, skill->param(0)).str();
    if (name.empty()) return {};
    return blank_out_pattern(filled_text(153, {text_arg(name)}));
}

} // namespace

std::string shortcut_keys_text(std::int32_t player, std::int32_t id, std::int32_t extra)
{
    if (player != player_one && player != player_two) return {};
    const auto& bank = data::game_records().shortcut.ensure_decoded()[player == player_one ? 0 : 1];
    std::string digits;
    for (std::size_t k = 0; k < bank.size(); ++k) {
        const auto entry = std::uint64_t(bank[k]);
        if (std::int32_t(std::uint32_t(entry)) != id || std::int32_t(std::uint32_t(entry >> 32)) != extra) continue;
        if (!digits.empty()) digits += ", ";
        digits += char('0' + (k + 1) % 10);
    }
    if (digits.empty()) return {};
    return filled_text(describe_text::shortcut_keys, {text_arg(digits)});
}

const passive_describer_t& item_passive_describer()
{
    static const passive_describer_t describer = [] {
        passive_describer_t d;
        d.percentage = percentage_line;
        d.second = money_line;
        d.third = price_line;
        d.fourth = pair_line;
        d.condition_line = condition_line;
        d.condition_kinds = {2, 62, 3};
        for (const auto& pair : attribute_texts)
            d.condition_texts.push_back(pair);
        return d;
    }();
    return describer;
}

std::string item_passive_text(const data::item_t& item)
{
    passive_describer_t::counted_lines_t counted = item_passive_describer().describe_counted(item_passive_set(item));
    const auto add_whole = [&](std::int32_t id) {
        const battle::bt_text_t whole = battle::bt_text_get_sub(0, id, 0);
        if (!whole.empty() && basic_string_vector_add_unique(counted.lines, whole)) counted.counts.push_back(1);
    };
    if (item.info && (item.info->item_flags() & 0x04)) add_whole(describe_text::unique_piece);
    if (item.is_fixed_piece()) add_whole(describe_text::fixed_piece);
    return joined_passive_text(counted.lines, counted.counts);
}

std::string joined_passive_text(const line_list_t& lines, const std::vector<int>& counts)
{
    if (lines.empty()) return {};
    std::string joined = battle::bt_text_get(0, describe_text::passives_head).str();
    const std::string separator = battle::bt_text_get(0, describe_text::passives_separator).str();
    bool first = true;
    for (std::size_t k = 0; k < lines.size(); ++k)
        for (int n = 0; n < (k < counts.size() ? std::max(counts[k], 1) : 1); ++n) {
            if (!first) joined += separator;
            joined += lines[k].view();
            first = false;
        }
    return joined;
}

balloon_viewer_t::token_t describe_item_in_balloon(balloon_viewer_t& viewer, const data::item_t& item,
                                                   std::int32_t difference)
{
    const balloon_viewer_t::content_t content = viewer.begin_content();
    const bool identified = item.is_name_known();
    std::string title = data::format_item_name(item, {0, 5, 10, 3, 8, false, false, false}).str();
    if (identified) {
        const std::string reading = data::item_t::balloon_name(item).str();
        if (!reading.empty()) title += filled_text(describe_text::reading, {text_arg(reading)});
        const std::int32_t player = viewer.system && viewer.system->io ? viewer.system->io->active_player_id() : 0;
        title += shortcut_keys_text(player, item.id, item.is_equipment() ? std::int32_t(item.value) : 0);
    }
    viewer.add_left_text(0, content, 1, title, true, false);
    if (!identified) return balloon_viewer_t::token(content);
    viewer.add_left_text(2.0, content, 5, item_body(item).view(), true, false);
    if (item.info && item.type() == skill_item_kind)
        if (const info::skillinf_t* skill = find_skillinf_by_key(item.id))
            describe_skill_effects(viewer, content, *skill, false);
    const int line = item_value_lines(viewer, content, item, difference);
    if (item.is_equipment()) {
        const std::string passives = item_passive_text(item);
        if (!passives.empty()) viewer.add_left_text(2.0, content, line, passives, true, false);
    } else if (const std::int32_t stack = item.info ? item.info->limit_or_class() : 0; stack >= 2) {
        const std::int32_t text = item.id == special_currency ? value_text::special_count : value_text::count;
        viewer.add_left_text(2.0, content, line, filled_text(text, {number_arg(stack)}), true, false);
    }
    return balloon_viewer_t::token(content);
}

std::string blank_out_pattern(std::string_view text)
{
    struct compiled_t {
        std::string source;
        std::optional<std::wregex> pattern;
    };
    static compiled_t compiled{"\x01", std::nullopt};
    const std::string source = battle::bt_text_get(0, describe_text::blank_pattern).str();
    if (source != compiled.source) {
        compiled = {source, std::nullopt};
        if (!source.empty()) try {
                compiled.pattern.emplace(to_wide(source), std::regex::ECMAScript);
            } catch (const std::regex_error& error) {
                log_warning_at("camp\\balloon", __LINE__,
                               "the blank-out pattern does not compile: " + source + " (" + error.what() + ")");
            }
    }
    if (!compiled.pattern) return std::string(text);
    return to_multibyte(std::regex_replace(to_wide(text), *compiled.pattern, L" "));
}

balloon_viewer_t::token_t balloon_describe_item(balloon_viewer_t& viewer, std::int32_t id, const data::item_t* item)
{
    const balloon_viewer_t::content_t content = viewer.begin_content();
    viewer.add_left_text(0, content, 1, battle::bt_text_get(0, id).view(), true, false);
    viewer.add_left_text(0, content, 5, battle::bt_text_get_sub(0, id, 1).view(), true, false);
    if (!item || !item->is_name_known() || id < 112 || id > 114 || !item->info) return balloon_viewer_t::token(content);
    const auto blanked = [](std::int32_t text) { return blank_out_pattern(battle::bt_text_get(0, text).view()); };
    const auto add = [&](int line, std::string_view text) {
        viewer.add_left_text(2.0, content, line, text, true, false);
    };
    const std::int32_t kind = item->type();
    switch (kind) {
    case 6:
    case 7: item_value_lines(viewer, content, *item, 0); break;
    case 8:
        item_value_lines(viewer, content, *item, 0);
        add(17, blanked(150));
        break;
    case 9: add(13, blanked(151)); break;
    case 10:
    case 11:
        if (item->id == thrown_charm)
            add(13, thrown_charm_text(*item));
        else if (item->id == special_currency && kind == 10)
            add(13, blanked(152));
        else if (item->id == 0x21000060 || item->id == 0x21000061)
            add(13, item_body(*item).view());
        break;
    default: break;
    }
    return balloon_viewer_t::token(content);
}

} // namespace halvex::camp
