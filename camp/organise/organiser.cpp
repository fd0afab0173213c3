#include "camp/organise/organiser.h"

#include "base/random.h"
#include "battle/data/inventory.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "camp/organise/organise_row.h"
#include "camp/util/weak_list.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace halvex::camp {
namespace organise {
namespace {

constexpr std::int32_t unworn_key = 0x7FFFFFFD;
constexpr std::int32_t other_owner_offset = 0x7FFF;
// The stat index of the skill records that the conversion filter (mode 144) picks.
constexpr std::int32_t conversion_stat_index = 23;

template <class T> int sign_of(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The value of a usable item's effect, from the fields of its skill record: a flag byte, a
// base, a multiplier, a third factor and a stat index.
double effect_value(const info::skillinf_t& skill, const data::stat4_t& s)
{
    const std::uint32_t flags = std::uint32_t(skill.param(2)) & 0xFFu;
    const double base = skill.param(0);
    const double multiplier = skill.fparam(0);
    if (skill.kind() == 2) {
        double v;
        if (flags & 0x10)
            v = base;
        else if (flags & 0x04)
            v = base + s[0];
        else if (flags & 0x08)
            v = s[0] * 0.5 + base;
        else if (flags & 0x02)
            v = base + s[3];
        else
            v = base + s[1];
        return std::max(1.0, std::max(1.0, v) * multiplier);
    }
    if (skill.kind() == 3) {
        const std::int32_t index = skill.param(1);
        const double stat = index >= 1 && index <= 4 ? s[std::size_t(index - 1)] : 0.0;
        return std::max(1.0, (multiplier * stat + base) * double(skill.fparam(1)));
    }
    return 0.0;
}

} // namespace

row_t make_row(const data::item_t& item, const organise_context_t& context, unsigned extras)
{
    row_t r;
    r.item = &item;
    r.flagged = item.is_name_known();
    r.equipped = item.is_equipment();
    // A piece that nobody wears sorts with the rest, not as the equipment of unit 0.
    const std::int32_t owner = item.owner();
    if (r.equipped && owner != 0)
        r.owner_key = owner == context.active_player ? owner : std::int64_t(owner) + other_owner_offset;
    else
        r.owner_key = unworn_key;
    if (const info::unitinf_t* info = item.info) {
        r.has_info = true;
        r.type = info->type();
        r.sub_bits = info->weapon_kind_bits();
        r.display_key = info->file_position();
        r.category = info->type();
    }
    if (r.flagged && (r.equipped || r.type == 6)) {
        data::stat4_t stats{};
        item.stat_contribution_zeroed(stats, context.stats);
        const double total = stats[0] + stats[1] + stats[2] + stats[3];
        r.strength = std::int64_t(round_half_even_double(total));
    }
    if (item.id != 0) {
        if (const info::skillinf_t* skill = find_skillinf_by_key(item.id)) {
            r.skill_kind = skill->kind();
            r.stat_index = skill->param(1);
            r.effect = effect_value(*skill, context.stats);
        }
    }
    if (extras & with_price) r.price = item.info ? data::item_buy_price(item.info, &item) : 0;
    if (extras & with_name) r.name = name_without_colour_tags(item);
    return r;
}

int compare_strength(const row_t& a, const row_t& b)
{
    if (!a.flagged || !b.flagged) return 0;
    if ((a.equipped && b.equipped) || (a.type == 6 && b.type == 6)) {
        if (const int c = sign_of(a.strength, b.strength)) return c;
    } else if (!a.equipped && !b.equipped && a.skill_kind != 0 && a.skill_kind == b.skill_kind) {
        if (a.skill_kind == 2 || (a.skill_kind == 3 && a.stat_index == b.stat_index))
            if (const int c = sign_of(a.effect, b.effect)) return c;
    }
    if ((a.type == 7) != (b.type == 7)) return a.type == 7 ? 1 : -1;
    if ((a.type == 6) != (b.type == 6)) return a.type == 6 ? 1 : -1;
    if (a.equipped != b.equipped) return a.equipped ? 1 : -1;
    return 0;
}

int tie_break(const row_t& a, const row_t& b)
{
    if (const int c = sign_of(a.type, b.type)) return c;
    if (a.type == 7 && b.type == 7)
        if (const int c = sign_of(a.sub_bits, b.sub_bits)) return c;
    if (!a.flagged) return b.flagged ? 1 : 0;
    if (!b.flagged) return -1;
    if (a.equipped && b.equipped) {
        if (const int c = sign_of(a.owner_key, b.owner_key)) return c;
        if (const int c = sign_of(b.item->level(), a.item->level())) return c;
    }
    if (const int c = compare_strength(a, b)) return c;
    if (!a.equipped && !b.equipped)
        if (const int c = sign_of(b.item->count, a.item->count)) return c;
    return 0;
}

bool automatic_before(const row_t& a, const row_t& b)
{
    if (a.owner_key != b.owner_key) return a.owner_key < b.owner_key;
    if (!a.flagged || !b.flagged) {
        const bool other_groups = a.has_info && b.has_info && a.category != b.category;
        if (!other_groups) return a.flagged && !b.flagged;
    }
    if (a.display_key != b.display_key) return a.display_key < b.display_key;
    return tie_break(a, b) < 0;
}

} // namespace organise

using organise::row_t;

namespace {

organise_context_t context_of(std::int32_t active_player, const stat_block_t& stats)
{
    organise_context_t c;
    c.active_player = active_player;
    for (std::size_t i = 0; i < 4; ++i)
        c.stats[i] = stats.stats[i];
    return c;
}

// Flagged entries first, in `before` order among themselves; the others keep their order last.
template <class Before> void sort_flagged(std::vector<row_t>& rows, Before before)
{
    const auto known_end = std::stable_partition(rows.begin(), rows.end(), [](const row_t& r) { return r.flagged; });
    std::stable_sort(rows.begin(), known_end, before);
}

// Orders by a key, equal keys by the tie-break.
template <class Key> auto by_key(Key key, bool descending)
{
    return [key, descending](const row_t& a, const row_t& b) {
        const auto ka = key(a), kb = key(b);
        if (ka != kb) return descending ? kb < ka : ka < kb;
        return organise::tie_break(a, b) < 0;
    };
}

std::int64_t owner_key_variant(const row_t& r)
{
    return r.flagged ? r.owner_key : organise::no_record;
}

// The chosen entries to the front; with `by_owner`, the front part then by the owner keys.
template <class Pick> void to_front(std::vector<row_t>& rows, Pick pick, bool by_owner)
{
    const auto front_end = std::stable_partition(rows.begin(), rows.end(), pick);
    if (by_owner)
        std::stable_sort(rows.begin(), front_end,
                         [](const row_t& a, const row_t& b) { return owner_key_variant(a) < owner_key_variant(b); });
}

void order_rows(std::vector<row_t>& rows, std::int32_t mode)
{
    switch (mode) {
    case sort_automatic: std::stable_sort(rows.begin(), rows.end(), organise::automatic_before); return;
    case sort_display_up:
    case sort_display_down:
        sort_flagged(rows, by_key([](const row_t& r) { return r.display_key; }, mode == sort_display_down));
        return;
    case sort_name_up:
    case sort_name_down:
        sort_flagged(rows,
                     by_key([](const row_t& r) -> const std::u16string& { return r.name; }, mode == sort_name_down));
        return;
    case sort_price_up:
    case sort_price_down:
        sort_flagged(rows, by_key([](const row_t& r) { return r.price; }, mode == sort_price_down));
        return;
    case sort_strength_down:
    case sort_strength_up: {
        const int direction = mode == sort_strength_down ? -1 : 1;
        sort_flagged(rows, [direction](const row_t& a, const row_t& b) {
            if (const int c = organise::compare_strength(a, b)) return c * direction < 0;
            return organise::tie_break(a, b) < 0;
        });
        return;
    }
    case sort_equipped_first:
        to_front(
            rows, [](const row_t& r) { return r.equipped; }, true);
        return;
    case 134:
        to_front(
            rows, [](const row_t& r) { return r.type == 7; }, true);
        return;
    case 135:
    case 136:
    case 137:
    case 138:
    case 139: {
        const std::uint32_t bit = 1u << (mode - 135);
        to_front(
            rows, [bit](const row_t& r) { return r.type == 7 && (r.sub_bits & bit); }, true);
        return;
    }
    case 140:
        to_front(
            rows, [](const row_t& r) { return r.type == 8; }, true);
        return;
    case 141:
        to_front(
            rows, [](const row_t& r) { return r.type == 9; }, true);
        return;
    case 142:
        to_front(
            rows, [](const row_t& r) { return r.type == 6; }, false);
        return;
    case 143:
        to_front(
            rows, [](const row_t& r) { return !r.equipped && r.skill_kind == 2; }, false);
        return;
    case 144:
        to_front(
            rows,
            [](const row_t& r) {
                return !r.equipped && r.skill_kind == 3 && r.stat_index == organise::conversion_stat_index;
            },
            false);
        return;
    case 145:
    case 146:
    case 147: {
        const std::uint32_t range = std::uint32_t(mode - 145) << 20;
        to_front(
            rows,
            [range](const row_t& r) {
                const auto id = std::uint32_t(r.item->id);
                return (id >> 24) == 6 && (id & 0xF00000u) == range;
            },
            false);
        return;
    }
    case 148:
        to_front(
            rows, [](const row_t& r) { return (std::uint32_t(r.item->id) >> 24) == 8; }, false);
        return;
    default: return;
    }
}

} // namespace

std::u16string strip_colour_tags(std::wstring_view text)
{
    // The markup's colour tags: "[" hex digits "]", the empty "[]" included.
    const auto hex = [](wchar_t c) {
        return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
    };
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == L'[') {
            std::size_t j = i + 1;
            while (j < text.size() && hex(text[j]))
                ++j;
            if (j < text.size() && text[j] == L']') {
                i = j + 1;
                continue;
            }
        }
        const auto c = std::uint32_t(text[i++]);
        if (c >= 0x10000) {
            out.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
    }
    return out;
}

std::u16string name_without_colour_tags(const data::item_t& entry)
{
    return strip_colour_tags(data::item_t::balloon_name(entry).to_wstring());
}

int compare_strength(const data::item_t& a, const data::item_t& b, const organise_context_t& context)
{
    return organise::compare_strength(organise::make_row(a, context, 0), organise::make_row(b, context, 0));
}

int tie_break(const data::item_t& a, const data::item_t& b, const organise_context_t& context)
{
    return organise::tie_break(organise::make_row(a, context, 0), organise::make_row(b, context, 0));
}

bool automatic_order_before(const data::item_t& a, const data::item_t& b, const organise_context_t& context)
{
    return organise::automatic_before(organise::make_row(a, context, 0), organise::make_row(b, context, 0));
}

void itemlike_organize(std::vector<data::item_t>& list, std::int32_t mode, std::int32_t active_player,
                       const stat_block_t& active_player_stats)
{
    {
        data::inventory_t merged;
        merged.items.swap(list);
        merged.organize();
        list.swap(merged.items);
    }
    if (list.size() < 2 || mode < sort_random || mode > sort_last) return;
    if (mode == sort_random) {
        xorshift64_t generator;
        xorshift64_seed(generator);
        shuffle_from_second(list.begin(), list.end(), generator);
        return;
    }
    const organise_context_t context = context_of(active_player, active_player_stats);
    const unsigned extras = (mode == sort_name_up || mode == sort_name_down ? organise::with_name : 0u) |
                            (mode == sort_price_up || mode == sort_price_down ? organise::with_price : 0u);
    std::vector<row_t> rows;
    rows.reserve(list.size());
    for (const data::item_t& item : list)
        rows.push_back(organise::make_row(item, context, extras));
    order_rows(rows, mode);
    std::vector<data::item_t> ordered;
    ordered.reserve(list.size());
    for (const row_t& r : rows)
        ordered.push_back(*r.item);
    list.swap(ordered);
}

} // namespace halvex::camp
