#include "battle/logic/passives/passive_predicates_log.h"

#include "battle/text/bt_text.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/unit.h"

namespace halvex::battle::logic::passive {

namespace {

constexpr std::int32_t combined_line_text = 328, combined_line_passive = 146;

std::int32_t low_half(std::int32_t v)
{
    return v & 0xFFFF;
}

} // namespace

bool combined_line_t::operator()(const info::passiveinf_t& p) const
{
    if (low_half(p.arg(1)) != low_half(key)) return false;
    log_line_t line(bt_text_plain(combined_line_text));
    line.add_race_name(unit_type).add_text(log_line_t::text_kind, bt_text_get(1, second_id));
    lines.push_back(line.add_skill(p.arg(0)).to_string());
    return true;
}

bool combined_skill_t::operator()(const info::passiveinf_t& p) const
{
    if (p.arg(0) != skill_id) return false;
    const std::int32_t record_key = p.arg(1);
    return unit.has_passive_if(combined_line_passive, combined_line_t{record_key, unit_type, second_id, lines});
}

} // namespace halvex::battle::logic::passive
