#include "camp/describe/item_values.h"

#include "battle/camp_io/io.h"
#include "battle/data/item.h"
#include "battle/data/passives.h"
#include "battle/info/records.h"
#include "camp/describe/passive_lines.h"
#include "camp/describe/text_fill.h"
#include "camp/system/system.h"

#include <array>
#include <cmath>

namespace halvex::camp {

namespace {

constexpr std::uint32_t value_gain_colour = 0x3F7FFF, value_loss_colour = 0xFF3F3F;
constexpr std::int32_t weapon_kind = 7, armour_kind = 8, magnitude_kind = 6;
constexpr std::int32_t resistance_kind = 5;

// A number made whole toward zero; what is not a number counts as none.
std::int64_t whole_part(double value)
{
    return std::isfinite(value) ? std::int64_t(std::trunc(value)) : 0;
}

// "+5%", "-3": a signed part of a bonus.
std::string signed_part(std::int64_t n, const char* unit)
{
    return signed_number(n) + unit;
}

// The resistances the piece's kind-5 passives raise, in percent.
std::array<std::int32_t, 3> resistance_sums(const data::item_t& item)
{
    std::array<std::int32_t, 3> sums{};
    const data::passive_set_t set = item_passive_set(item);
    const bonus_sum_visitor_t visitor{sums};
    data::passive_any_if(&set, nullptr, nullptr, resistance_kind, visitor);
    return sums;
}

std::string resistance_text(const std::array<std::int32_t, 3>& sums, bool stats_written)
{
    if (sums == std::array<std::int32_t, 3>{}) return {};
    const std::string label = battle::bt_text_get(0, value_text::resistance).str();
    const auto name = [](int i) { return battle::bt_text_get(3, i).str(); };
    if (stats_written && sums[0] == sums[1] && sums[1] == sums[2])
        return name(0) + name(1) + name(2) + label + signed_part(sums[0], "%") + " ";
    std::string text;
    for (int i = 0; i < 3; ++i)
        if (sums[std::size_t(i)] != 0) text += name(i) + label + signed_part(sums[std::size_t(i)], "%") + " ";
    return text;
}

// The player's base stats, which a piece's rate slots scale; none without the game state.
data::stat4_t player_factors(const balloon_viewer_t& viewer)
{
    stat_block_t stats{};
    if (viewer.system && viewer.system->io) viewer.system->io->player_base_stats(stats);
    return {stats.stats[0], stats.stats[1], stats.stats[2], stats.stats[3]};
}

// The strength line of a weapon or armour piece: its value with the plus level, or what the
// compared piece makes of it.
std::string strength_text(const balloon_viewer_t& viewer, const data::item_t& item, std::int32_t difference)
{
    const std::int32_t kind = item.type();
    const data::stat4_t view = item.stat_view(player_factors(viewer));
    const std::int64_t base = whole_part(view[3] + view[2]) + whole_part(view[1]), bonus = whole_part(view[0]);
    const std::int64_t value = base + bonus;
    std::int32_t label = value_text::magnitude;
    if (kind == armour_kind)
        label = value_text::armour;
    else if (item.info->weapon_kind_bits() & info::unitinf_t::weapon_kind_5)
        label = value_text::second_label;
    std::string text = battle::bt_text_get(0, label).str();
    if (difference != 0) {
        const std::string tag = colour_tag(difference < 0 ? value_loss_colour : value_gain_colour);
        text += filled_text(value_text::value_with_difference,
                            {text_arg(tag), number_arg(value + difference), number_arg(base), number_arg(bonus),
                             text_arg(tag), number_arg(difference)});
    } else {
        text += filled_text(value_text::value, {number_arg(value), number_arg(base), text_arg(bonus < 0 ? "-" : "+"),
                                                number_arg(bonus < 0 ? -bonus : bonus)});
    }
    return text + item_bonus_text(item);
}

} // namespace

std::string item_bonus_text(const data::item_t& item)
{
    std::string text;
    bool stats_written = false;
    if (item.info) {
        double flat[4] = {0, 0, 0, 0}, rate[4] = {0, 0, 0, 0};
        const std::uint32_t codes = item.info->stat_codes();
        for (int slot = 0; slot < 4; ++slot) {
            const std::uint32_t code = (codes >> (4 * slot)) & 0xFu;
            if (!(code & 0x8u)) continue;
            (code & 0x4u ? rate : flat)[code & 0x3u] += item.info->coded_stat(slot);
        }
        for (int i = 0; i < 4; ++i) {
            const std::int64_t f = whole_part(flat[i]), p = whole_part(rate[i] * 100.0);
            if (f == 0 && p == 0) continue;
            text += battle::bt_text_get(0, value_text::stat_first + i).str();
            if (p != 0) text += signed_part(p, "%");
            if (f != 0) text += signed_part(f, "");
            text += " ";
            stats_written = true;
        }
    }
    return text + resistance_text(resistance_sums(item), stats_written);
}

int item_value_lines(balloon_viewer_t& viewer, const balloon_viewer_t::content_t& content, const data::item_t& item,
                     std::int32_t difference)
{
    const std::int32_t kind = item.info ? item.type() : 0;
    std::string text;
    if (kind == magnitude_kind) {
        text = filled_pattern("%s%d", {text_arg(battle::bt_text_get(0, value_text::magnitude).str()),
                                       number_arg(whole_part(item.info->base_stat(0)))});
    } else if (kind == weapon_kind || kind == armour_kind) {
        text = strength_text(viewer, item, difference);
    } else if (item.is_equipment()) {
        text = item_bonus_text(item) + " ";
    } else {
        return value_text::line;
    }
    return viewer.add_left_text(2.0, content, value_text::line, text, true, false);
}

} // namespace halvex::camp
