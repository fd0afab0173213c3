#include "camp/describe/skill_description.h"

#include "base/numeric.h"
#include "battle/camp_io/io.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "camp/describe/item_description.h"
#include "camp/describe/text_fill.h"
#include "camp/system/system.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace halvex::camp {

namespace {

constexpr std::int32_t attack_category = 2, stat_category = 3, alias_kind = 84;
constexpr std::int32_t stat_names[] = {377, 378, 379, 380};
constexpr std::int32_t held_name = 371, guarded_name = 376;
constexpr std::uint32_t effect_colour = 0x3F7F3F, damage_colour = 0xFF4020, rate_colour = 0x4020FF,
                        prefix_colour = 0x037251;
// Skill rows: `flags` bit 6 hides an attack's numbers; `flags2` bit 31 (the skill acts twice)
// counts each line twice.
constexpr std::uint32_t hidden_numbers_flag = 0x40;
constexpr std::uint32_t twice_flag = 0x80000000u;
// The party passives that say whose a valet's skill is.
constexpr std::int32_t party_passives = 0x2C000001, owner_kind = 145;
constexpr std::int32_t valet_skill_category = 0x13000000;

std::string real_text(float value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string percent_text(float value, bool no_percent)
{
    std::string text =
        battle::bt_text_get(0, skill_text::space).str() + std::to_string(round_half_even_int(value * 100.0f));
    if (!no_percent) text += battle::bt_text_get(0, skill_text::percent).str();
    return text;
}

struct effect_name_t {
    std::int32_t text = 0;
    std::uint32_t colour = effect_colour;
    bool show_rate = false;
};

std::optional<effect_name_t> effect_name(const skill_effect_view_t& effect)
{
    const std::uint8_t a = effect.first_flags(), b = effect.second_flags();
    switch (effect.category()) {
    case attack_category:
        if ((a & 0x08) || (b & 0x30)) return std::nullopt;
        if (a & 0x10) return effect_name_t{held_name};
        if (b & 0x04) return effect_name_t{guarded_name};
        if (b & 0x08) return effect_name_t{stat_names[0]};
        if (b & 0x02) return effect_name_t{stat_names[3], rate_colour, true};
        return effect_name_t{stat_names[1], damage_colour};
    case stat_category:
        switch (effect.sub_kind()) {
        case 1: return effect_name_t{stat_names[0]};
        case 2: return effect_name_t{stat_names[1], damage_colour};
        case 3: return effect_name_t{stat_names[2]};
        case 4: return effect_name_t{stat_names[3], rate_colour, true};
        default: return std::nullopt;
        }
    default: return std::nullopt;
    }
}

// The rows of the skill `id`: its own, then its sub-effects.
template <class Visit> void each_row(std::int32_t id, Visit&& visit)
{
    const std::int32_t base = id & ~info::skillinf_t::sub_effect_bit;
    for (const std::int32_t key : {base, base | info::skillinf_t::sub_effect_bit}) {
        const auto [first, last] = info::skill_table().equal_range(key);
        for (const info::skillinf_t* row = first; row != last; ++row)
            visit(*row);
    }
}

// Writes equal consecutive lines once with their count.
class effect_column_t {
public:
    effect_column_t(balloon_viewer_t& viewer, const balloon_viewer_t::content_t& content)
        : viewer(viewer), content(content)
    {
    }
    void add(std::string line, int count)
    {
        if (line == pending && count_ > 0) {
            count_ += count;
            return;
        }
        flush();
        pending = std::move(line);
        count_ = count;
    }
    void flush()
    {
        if (count_ > 0 && !pending.empty()) {
            viewer.add_right_text(89.0, content, line_,
                                  count_ > 1 ? "(" + pending + ")x" + std::to_string(count_) : pending);
            line_ += 4;
        }
        count_ = 0;
        pending.clear();
    }

private:
    balloon_viewer_t& viewer;
    const balloon_viewer_t::content_t& content;
    std::string pending;
    int count_ = 0, line_ = 1;
};

} // namespace

std::int32_t skill_effect_view_t::category() const
{
    return row->kind();
}
std::uint8_t skill_effect_view_t::first_flags() const
{
    return row->attack_flags_a();
}
std::uint8_t skill_effect_view_t::second_flags() const
{
    return row->attack_flags_b();
}
bool skill_effect_view_t::no_percent() const
{
    return row->attack_flags_c() & 0x80;
}
std::int32_t skill_effect_view_t::sub_kind() const
{
    return row->param(1);
}
float skill_effect_view_t::rate() const
{
    return row->fparam(0);
}
float skill_effect_view_t::amount() const
{
    return row->fparam(1);
}
float skill_effect_view_t::accuracy() const
{
    return row->fparam(2);
}

std::string format_effect_line(std::string_view name, std::uint32_t colour, const effect_numbers_t& numbers)
{
    std::string line;
    const bool with_accuracy = !std::isnan(numbers.accuracy) && numbers.accuracy != 1.0f;
    if (with_accuracy) line += "(";
    if (numbers.prefixed)
        line += colour_tag(prefix_colour) + battle::bt_text_get(0, skill_text::prefix).str() + "[]" +
                battle::bt_text_get(0, skill_text::space).str();
    const bool no_amount = std::isnan(numbers.amount) || numbers.amount == 0.0f;
    if (std::isnan(numbers.rate) || numbers.rate != 0.0f) {
        line += colour_tag(colour) + std::string(name) + "[]";
        if (numbers.show_rate || numbers.rate != 1.0f || no_amount)
            line += percent_text(std::isnan(numbers.rate) ? 1.0f : numbers.rate, numbers.no_percent);
    }
    if (!no_amount)
        line += numbers.amount > 0 ? battle::bt_text_get(0, skill_text::gain).str() + real_text(numbers.amount)
                                   : battle::bt_text_get(0, skill_text::loss).str() + real_text(-numbers.amount);
    if (with_accuracy) {
        line += ')';
        line += percent_text(numbers.accuracy, numbers.no_percent);
    }
    return line;
}

std::string effect_line_text(const info::skillinf_t& row, const info::skillinf_t& skill, bool hide_numbers)
{
    const skill_effect_view_t effect{&row};
    const std::optional<effect_name_t> name = effect_name(effect);
    if (!name) return {};
    effect_numbers_t numbers{effect.amount(), effect.rate(),       effect.accuracy(),
                             name->show_rate, effect.no_percent(), skill.flag(info::skillinf_t::marks_lines_bit)};
    if (hide_numbers) {
        numbers.amount = 0;
        numbers.rate = numbers.accuracy = NAN;
    }
    return format_effect_line(battle::bt_text_get(0, name->text).view(), name->colour, numbers);
}

void describe_skill_effects(balloon_viewer_t& viewer, const balloon_viewer_t::content_t& content,
                            const info::skillinf_t& skill, bool hide_numbers)
{
    effect_column_t column(viewer, content);
    const int count = (skill.flags2() & twice_flag) ? 2 : 1;
    each_row(skill.id(), [&](const info::skillinf_t& row) {
        if (row.kind() != alias_kind) {
            column.add(effect_line_text(row, skill, hide_numbers), count);
            return;
        }
        const info::skillinf_t* named = find_skillinf_by_key(row.param(0));
        if (!named || named->id() != row.param(0)) return;
        each_row(named->id(),
                 [&](const info::skillinf_t& inner) { column.add(effect_line_text(inner, skill, hide_numbers), 1); });
    });
    column.flush();
}

balloon_viewer_t::token_t describe_skill_in_balloon(balloon_viewer_t& viewer, std::int32_t skill_id, std::int32_t extra,
                                                    const info::skillinf_t* skill)
{
    const balloon_viewer_t::content_t content = viewer.begin_content();
    std::string reading = battle::bt_text_get_sub(1, skill_id, 2).str();
    if (!reading.empty()) reading = filled_text(describe_text::reading, {text_arg(reading)});
    std::string title = battle::bt_text_get(1, skill_id).str() + reading;
    io_t* io = viewer.system ? viewer.system->io.get() : nullptr;
    const std::uint32_t offset = std::uint32_t(skill_id) - std::uint32_t(valet_skill_category);
    if (offset > 0xFFFFFFu) {
        title += shortcut_keys_text(io ? io->active_player_id() : 0, skill_id, extra);
        viewer.add_left_text(0, content, 1, title, true, false);
    } else {
        viewer.add_left_text(0, content, 1, title, true, false);
        auto& table = info::passive_table();
        const auto [first, last] = passive_records_equal_range(table.begin(), table.end(), party_passives);
        for (const info::passiveinf_t* p = first; p && p != last; ++p) {
            if (p->kind() != owner_kind || p->value() != skill_id) continue;
            const std::string owner = p->target() == 0 ? battle::bt_text_get(0, skill_text::no_owner).str()
                                                       : battle::bt_text_get(1, p->target()).str();
            viewer.add_left_text(40.0, content, 1, filled_text(skill_text::owner, {text_arg(owner)}), false, false);
            break;
        }
    }
    const std::string body = io ? io->skill_description(skill_id, skill).str() : std::string();
    const int line = viewer.add_left_text(2.0, content, 5, body, true, false);
    if (skill)
        describe_skill_effects(viewer, content, *skill,
                               skill->kind() == attack_category && (skill->flags() & hidden_numbers_flag));
    if (auto* game = dynamic_cast<data::io_t*>(io)) {
        const hvdl_string_t second = game->second_skill_description(skill_id, skill);
        if (!second.empty()) viewer.add_left_text(2.0, content, line, second.view(), true, false);
    }
    return balloon_viewer_t::token(content);
}

} // namespace halvex::camp
