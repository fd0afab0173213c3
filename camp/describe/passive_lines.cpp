#include "camp/describe/passive_lines.h"

#include "battle/data/item.h"
#include "battle/data/passives.h"
#include "battle/info/records.h"
#include "battle/text/text_format.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace halvex::camp {

namespace {

constexpr std::int32_t passive_none = std::numeric_limits<std::int32_t>::min();

void add_line_text(line_list_t& lines, std::int32_t id)
{
    const battle::bt_text_t text = battle::bt_text_get(0, id);
    if (!text.empty()) basic_string_vector_add_unique(lines, text);
}

// The name of a target as the lines name it: the group-1 name of a game id, the "any" word
// when the record names none.
battle::bt_text_t passive_target_name(std::int32_t target)
{
    return target == passive_none ? battle::bt_text_get(0, passive_text::unnamed_target)
                                  : battle::bt_text_get(1, target);
}

// A raised or lowered target: the text is a pattern with the name as its one "%s"; one that
// does not fit shows as it stands (the formatter logs it).
void add_named_line(line_list_t& lines, const info::passiveinf_t& record, std::int32_t up, std::int32_t down)
{
    const float rate = record.real(1);
    // No rate (NaN) names no change either way.
    if (!(rate > 0.0f || rate < 0.0f)) return;
    const battle::bt_text_t name = passive_target_name(record.arg(0));
    if (name.empty()) return;
    const battle::bt_text_t pattern = battle::bt_text_get(0, rate > 0.0f ? up : down);
    if (pattern.empty()) return;
    const battle::format_arg_t arg{true, name.str(), 0};
    basic_string_vector_add_unique(lines, battle::format_floor_text(pattern.view(), {&arg, 1}));
}

// The texts of the kinds that show a whole entry.
std::int32_t whole_entry_text(std::int32_t kind)
{
    switch (kind) {
    case 12: return 313;
    case 16: return 311;
    case 65: return 310;
    case 14: return 312;
    default: return 309;
    }
}

} // namespace

bool basic_string_vector_add_unique(line_list_t& lines, const battle::bt_text_t& line)
{
    const auto same = [&](const battle::bt_text_t& held) { return held.view() == line.view(); };
    if (std::any_of(lines.begin(), lines.end(), same)) return false;
    lines.push_back(line);
    return true;
}

bool visit_passive_line(std::int32_t kind, const info::passiveinf_t& record, line_list_t& lines)
{
    using namespace passive_text;
    const float r0 = record.real(0), r1 = record.real(1);
    switch (kind) {
    case 21: add_line_text(lines, kind_21); break;
    case 19: add_line_text(lines, kind_19); break;
    case 64: add_line_text(lines, kind_64); break;
    case 20: add_line_text(lines, kind_20); break;
    case 82: add_line_text(lines, kind_82); break;
    case 57:
        if (r0 > 0.0f || r1 > 0.0f) {
            const battle::bt_text_t name = battle::bt_text_get(1, record.target());
            const battle::bt_text_t pattern = battle::bt_text_get(0, kind_57);
            if (name.empty() || pattern.empty()) break;
            const battle::format_arg_t arg{true, name.str(), 0};
            basic_string_vector_add_unique(lines, battle::format_floor_text(pattern.view(), {&arg, 1}));
        }
        break;
    case 12:
    case 16:
    case 65:
    case 14:
    case 107: {
        const battle::bt_text_t whole = battle::bt_text_get_sub(0, whole_entry_text(kind), 0);
        if (!whole.empty()) basic_string_vector_add_unique(lines, whole);
        break;
    }
    case 9:
        if (r1 > 0.0f) add_line_text(lines, kind_9_up);
        if (r1 < 0.0f) add_line_text(lines, kind_9_down);
        break;
    case 63: add_named_line(lines, record, kind_63_up, kind_63_down); break;
    case 72: add_named_line(lines, record, kind_72_up, kind_72_down); break;
    case 10: {
        // A missing value is no change, not the most negative one.
        const std::int32_t p1 = record.arg(1);
        if (p1 != passive_none && p1 > 0) add_line_text(lines, kind_10_up);
        if (p1 != passive_none && p1 < 0) add_line_text(lines, kind_10_down);
        break;
    }
    case 15:
        if (r0 > 0.0f) add_line_text(lines, kind_15);
        break;
    case 13:
        if (r0 < 0.0f) add_line_text(lines, kind_13_down);
        if (r0 > 0.0f) add_line_text(lines, kind_13_up);
        break;
    case 79:
        if ((r0 > 0.0f && r1 <= 0.0f) || (r0 >= 0.0f && r1 < 0.0f)) add_line_text(lines, kind_79);
        break;
    default: break;
    }
    return false;
}

template <class Sink> void passive_describer_t::run(const data::passive_set_t& set, Sink&& sink) const
{
    const auto walk = [&](std::int32_t kind, const auto& visit) {
        data::passive_any_if(&set, nullptr, nullptr, kind, [&](const info::passiveinf_t& record) {
            sink([&](line_list_t& lines) { visit(record, lines); });
            return false;
        });
    };
    const auto own = [&](std::int32_t kind) {
        walk(kind, [kind](const info::passiveinf_t& r, line_list_t& lines) { visit_passive_line(kind, r, lines); });
    };
    const auto forward = [&](std::int32_t kind, const formatter_t& format) {
        if (format) walk(kind, [&](const info::passiveinf_t& r, line_list_t& lines) { format(r, lines); });
    };
    own(21);
    if (condition_line)
        for (const std::int32_t kind : condition_kinds)
            for (const auto& pair : condition_texts)
                walk(kind, [&](const info::passiveinf_t& r, line_list_t& lines) {
                    condition_line(r, pair.first, pair.second, lines);
                });
    for (const std::int32_t kind : {19, 57, 64, 20, 82})
        own(kind);
    forward(percentage_kind, percentage);
    forward(second_kind, second);
    own(9);
    own(63);
    own(72);
    forward(third_kind, third);
    own(10);
    own(15);
    forward(fourth_kind, fourth);
    own(13);
    own(79);
    for (const std::int32_t kind : {12, 16, 65, 14, 107})
        own(kind);
}

line_list_t passive_describer_t::describe(const data::passive_set_t& set) const
{
    line_list_t lines;
    run(set, [&](const auto& visit) { visit(lines); });
    return lines;
}

passive_describer_t::counted_lines_t passive_describer_t::describe_counted(const data::passive_set_t& set) const
{
    counted_lines_t out;
    line_list_t scratch;
    run(set, [&](const auto& visit) {
        scratch.clear();
        visit(scratch);
        for (const battle::bt_text_t& line : scratch) {
            std::size_t k = 0;
            while (k < out.lines.size() && out.lines[k].view() != line.view())
                ++k;
            if (k == out.lines.size()) {
                out.lines.push_back(line);
                out.counts.push_back(0);
            }
            ++out.counts[k];
        }
    });
    return out;
}

data::passive_set_t item_passive_set(const data::item_t& item)
{
    data::passive_set_t set;
    data::add_id_passives(set, item.id, 1);
    return set;
}

line_list_t item_passive_lines(const data::item_t& item)
{
    return passive_describer_t{}.describe(item_passive_set(item));
}

bool bonus_sum_visitor_t::operator()(const info::passiveinf_t& record) const
{
    if (record.arg(1) != 1) return false;
    const std::int32_t index = record.arg(0);
    if (index < 0 || std::size_t(index) >= sums.size()) return false;
    const double bonus = std::trunc(double(record.real(1)) * 100.0);
    if (!std::isfinite(bonus) || bonus < double(std::numeric_limits<std::int32_t>::min()) ||
        bonus > double(std::numeric_limits<std::int32_t>::max()))
        return false;
    const std::int64_t sum = std::int64_t(sums[std::size_t(index)]) + std::int64_t(bonus);
    sums[std::size_t(index)] = std::int32_t(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                                     std::numeric_limits<std::int32_t>::max()));
    return false;
}

} // namespace halvex::camp
