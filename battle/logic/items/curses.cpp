#include "battle/logic/items/curses.h"

#include "battle/act/action.h"
#include "battle/act/log_makers.h"
#include "battle/data/game_records.h"
#include "battle/data/inventory.h"
#include "battle/data/inventory_limits.h"
#include "battle/info/records.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/logic/items/item_verdicts.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"
#include "battle/unit/spawn_args.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t fixed_all_line = 105, freed_one_line = 106, freed_all_line = 107;
constexpr std::int32_t nothing_fixed_line = 188, not_freed_line = 189;
constexpr std::int32_t suppressed_code = 13;
constexpr std::int32_t every_type = INT32_MIN;

bool worn_by(const data::item_t& item, std::int32_t owner)
{
    return item.is_equipment() && owner != 0 && item.owner() == owner;
}

void set_fixed(data::item_t& item, bool fixed)
{
    item.flags = fixed ? item.flags | data::item_t::fixed : item.flags & ~std::uint32_t(data::item_t::fixed);
}

std::int32_t user_wearer_id(const action_t& action)
{
    return action.user && action.user->unit ? wearer_id(*action.user->unit) : 0;
}

} // namespace

std::size_t pick_index(std::size_t n)
{
    if (n <= 1) {
        stream_step(pick_stream);
        return 0;
    }
    return std::size_t(stream_between(pick_stream, 0, std::int32_t(n - 1)));
}

data::item_t* pick_carried(std::vector<data::item_t>& items, const std::function<bool(const data::item_t&)>& wanted)
{
    std::vector<data::item_t*> candidates;
    for (data::item_t& item : items)
        if (wanted(item)) candidates.push_back(&item);
    return candidates.empty() ? nullptr : candidates[pick_index(candidates.size())];
}

std::int32_t wearer_id(const unit::unit_t& unit)
{
    return unit::race_view_t::id(unit.current_race);
}

void log_item_line(action_t& action, std::int32_t text_id, const data::item_t& item)
{
    if (!action.act) return;
    log_line_t line(bt_text_plain(text_id));
    line.add_text(log_line_t::item, data::format_stack_count(item), L"[ffff40]");
    act::add_show_log_4_copy(*action.act, line.add_colour(L"[]").to_string());
}

void log_unit_line(action_t& action, std::int32_t text_id, const unit::unit_t* unit)
{
    if (!action.act) return;
    log_line_t line(bt_text_plain(text_id));
    if (unit) unit_log_name(line, *unit);
    act::add_show_log_4_copy(*action.act, line.add_colour(L"[]").to_string());
}

void mark_suppressed(action_t& action, act::subject_t& subject)
{
    if (action.use && action.use->flag_a) subject.ids.push_back(suppressed_code);
}

bool curse_t::is_hit(fighter_t& target)
{
    return effect && curse_verdict(*this, *effect, target) == 0;
}

bool curse_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (!effect || !target.unit) return false;
    return std::isnan(effect->fparam(0)) ? apply_to_all(subject, target) : free_one(subject, target);
}

bool curse_t::apply_to_all(act::subject_t& subject, fighter_t& target)
{
    if (subject.hit_state < 2 || !is_hit(target)) return false;
    const bool fix = effect->param(0) != 0;
    const std::int32_t owner = wearer_id(*target.unit);
    for (data::item_t& item : data::game_records().items.edit().items)
        if (worn_by(item, owner)) set_fixed(item, fix);
    data::invalidate_inventory();
    // Logged even when the target wears nothing: the curse itself took hold.
    log_unit_line(*this, fix ? fixed_all_line : freed_all_line, target.unit.get());
    mark_suppressed(*this, subject);
    return true;
}

bool curse_t::free_one(act::subject_t& subject, fighter_t& target)
{
    std::vector<data::item_t>& items = data::game_records().items.edit().items;
    // The user's own fixed items come first; only without one may anybody's be freed.
    const std::int32_t own = user_wearer_id(*this);
    data::item_t* item =
        pick_carried(items, [&](const data::item_t& i) { return i.is_fixed_piece() && worn_by(i, own); });
    if (!item) item = pick_carried(items, [](const data::item_t& i) { return i.is_fixed_piece() && i.owner() != 0; });
    if (!item) {
        log_unit_line(*this, nothing_fixed_line, nullptr);
        return false;
    }
    if (subject.hit_state < 2 || !is_hit(target)) {
        log_item_line(*this, not_freed_line, *item);
        return false;
    }
    set_fixed(*item, false);
    data::invalidate_inventory();
    log_item_line(*this, freed_one_line, *item);
    mark_suppressed(*this, subject);
    return true;
}

bool decurse_t::before_compute(const targets_t&)
{
    if (!effect) return true;
    const std::int32_t type = effect->param(0);
    const std::int32_t owner = user_wearer_id(*this);
    for (data::item_t& item : data::game_records().items.edit().items) {
        if (!worn_by(item, owner)) continue;
        if (type == every_type) {
            set_fixed(item, false);
        } else if (item.is_fixed_piece() && item.info && item.info->type() == type) {
            set_fixed(item, false);
            log_item_line(*this, freed_one_line, item);
        }
    }
    data::invalidate_inventory();
    if (type == every_type) log_unit_line(*this, freed_all_line, user ? user->unit.get() : nullptr);
    return true;
}

std::int32_t curse_ai_verdict(const unit::unit_t& target, const info::skillinf_t& row)
{
    constexpr std::int32_t usable = 0, useless = 2;
    const std::uint8_t ally = ally_byte(target);
    if (ally & 0x01) {
        if (row.param(0) == 0) return usable;
        const std::int32_t owner = wearer_id(target);
        const auto& items = data::game_records().items.ensure_decoded().items;
        return std::ranges::any_of(items,
                                   [&](const data::item_t& i) { return worn_by(i, owner) && !i.is_fixed_piece(); })
                   ? usable
                   : useless;
    }
    return ally & 0x02 ? useless : usable;
}

} // namespace halvex::battle::logic
