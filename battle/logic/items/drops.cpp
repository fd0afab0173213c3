#include "battle/logic/items/drops.h"

#include "base/random.h"
#include "battle/act/action.h"
#include "battle/act/log_makers.h"
#include "battle/act/makers.h"
#include "battle/act/orders.h"
#include "battle/data/game_records.h"
#include "battle/data/inventory.h"
#include "battle/data/inventory_limits.h"
#include "battle/info/records.h"
#include "battle/logic/conditions/conditions.h"
#include "battle/logic/core/executor_streams.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/entries.h"
#include "battle/logic/items/item_verdicts.h"
#include "battle/system/cell_search.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/logic.h"
#include "battle/unit/lower.h"
#include "battle/unit/spawn_args.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <numeric>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t dropped_line = 138, broke_line = 303, pieces_line = 304;
constexpr std::int32_t scattered_line = 277, at_feet_line = 284;
constexpr std::int32_t item_effect_code = 13;
// Items put down from the bag keep their name state.
constexpr int from_bag = 1;

bool immovable(const unit::unit_t& u)
{
    return current_info(u).inert();
}

bool droppable(const data::item_t& item)
{
    return item.info && !(item.is_equipment() && item.owner() != 0);
}

std::int32_t member_key(const unit::unit_t& u)
{
    return unit::race_view_t::id(u.current_race);
}

cell_t area_corner(const unit::unit_t& u)
{
    const unit::rect_t area = u.area();
    return {area[0], area[1]};
}

// The item's line: the text and its name with the stack count.
act::text_t item_line(std::int32_t text_id, const data::item_t& item)
{
    log_line_t line(bt_text_plain(text_id));
    line.add_text(log_line_t::item, data::format_stack_count(item), L"[ffff40]");
    return line.add_colour(L"[]").to_string();
}

bool is_fragile(const data::item_t& item)
{
    return item.info && item.info->type() >= 6 && item.info->type() <= 10 && item.info->generic_id() == fragile_group;
}

// Breaks pieces of the fragile items among the dropped ones.
void break_fragile(system_t& system, std::vector<drop_record_t>& dropped)
{
    std::vector<std::size_t> pool;
    for (std::size_t r = 0; r < dropped.size(); ++r) {
        const auto* floor_item = dynamic_cast<const unit::litem_t*>(dropped[r].item.get());
        if (!floor_item || !is_fragile(floor_item->item)) continue;
        pool.insert(pool.end(), std::size_t(std::max(0, floor_item->item.stack_count())), r);
    }
    const std::uint32_t broken = break_count(std::uint32_t(pool.size()));
    if (broken == 0) return;
    std::uint32_t& stored = stream_state(item_stream);
    xorshift32_t copy{stored};
    stored = xorshift32_t::step(stored);
    shuffle_from_second(pool.begin(), pool.end(), copy);
    for (std::size_t j = 0; j < broken && j < pool.size(); ++j) {
        drop_record_t& record = dropped[pool[j]];
        auto* floor_item = dynamic_cast<unit::litem_t*>(record.item.get());
        if (record.result > 0 || !floor_item) continue;
        if (!floor_item->item.is_equipment() && floor_item->item.count > 1) {
            --floor_item->item.count;
            --record.result;
        } else {
            system.lowers.remove(floor_item->id);
            system.lowers.touch();
            record.result = std::abs(record.result) + 1;
        }
    }
}

void show_drops(act::action_t& shown, const unit::unit_t& target, const std::vector<drop_record_t>& dropped)
{
    if (!shown.item_drops) {
        shown.item_drops = std::make_unique<act::item_drops_t>();
        const unit::rect_t area = target.area();
        shown.item_drops->center[0] = float(area[0] + area[2]) * 0.5f;
        shown.item_drops->center[1] = float(area[1] + area[3]) * 0.5f;
    }
    for (const drop_record_t& record : dropped) {
        if (record.result == 0) {
            act::item_landing_t landing;
            landing.unit_id = record.unit_id;
            landing.token = record.counter;
            landing.token_ref = record.counter;
            landing.x = record.x;
            landing.y = record.y;
            shown.item_drops->landings.push_back(std::move(landing));
            continue;
        }
        const auto* floor_item = dynamic_cast<const unit::litem_t*>(record.item.get());
        const std::int32_t lost = std::abs(record.result);
        log_line_t line(bt_text_plain(lost < 2 ? broke_line : pieces_line));
        if (floor_item) item_log_name(line, floor_item->item);
        if (lost >= 2) line.add_number(lost);
        shown.item_drops->breaks.push_back({record.result > 0 ? 1 : 2, record.unit_id, line.to_string()});
    }
}

struct candidate_cell_t {
    cell_t cell;
    std::int32_t rank = 0;
};

// Every inner cell of the floor ranked by its distance from the player (the player's own cell
// last), shuffled first so that equal ranks come in a random order.
std::vector<candidate_cell_t> scatter_cells(system_t& system, unit::unit_t& user, const unit::unit_t& player)
{
    std::vector<candidate_cell_t> cells;
    const stratum::floor_t* floor = system.floor_holder.floor;
    const cell_t centre = area_corner(player);
    const std::int32_t width = floor ? floor->width : 0, height = floor ? floor->height : 0;
    for (std::int32_t y = 1; y < height; ++y)
        for (std::int32_t x = 1; x < width; ++x) {
            const std::int32_t d = std::max(std::abs(x - centre.x), std::abs(y - centre.z));
            cells.push_back({{x, y}, d == 0 ? 4 : d <= 3 ? d : 5});
        }
    if (ai_t* ai = ai_of(user)) {
        xorshift64_t copy = ai->random_c;
        shuffle_from_second(cells.begin(), cells.end(), copy);
    } else {
        // A player's or a trap's use has no AI state: the placement stream serves instead.
        xorshift32_t copy{stream_state(placement_stream)};
        shuffle_from_second(cells.begin(), cells.end(), copy);
        stream_step(placement_stream);
    }
    // Stable, so that every standard library gives the same order.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const candidate_cell_t& a, const candidate_cell_t& b) { return a.rank < b.rank; });
    return cells;
}

} // namespace

std::int32_t effect_count(const info::skillinf_t& row)
{
    const std::int64_t lo = row.param(0), hi = row.param(1);
    if (lo >= hi) return std::int32_t(lo);
    global_xorshift_engine_t engine;
    return std::int32_t(lo + std::int64_t(uniform_below(engine, std::uint64_t(hi - lo) + 1)));
}

void mark_item_code(const action_t& action, act::subject_t& subject)
{
    if (subject.info && subject.info->speaks_reactions() && action.act && (action.act->use_flags & 0x01))
        subject.ids.push_back(item_effect_code);
}

bool drop_items_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (!effect || !system || subject.hit_state < 2 || !target.unit) return false;
    unit::unit_t& u = *target.unit;
    if (u.hp() < 1.0 || immovable(u) || !u.is_player()) return false;
    if (u.has_passive(keeps_items_passive)) {
        if (effect->param(2) == 0) subject.hit_state = 1;
        return false;
    }
    data::inventory_t& bag = data::game_records().items.edit();
    std::vector<std::size_t> order(bag.items.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    {
        std::uint32_t& state = stream_state(shuffle_stream);
        xorshift32_t g{state};
        shuffle_from_second(order.begin(), order.end(), g);
        state = g.state;
    }
    std::int32_t n = effect_count(*effect);
    if (n < 1) n = INT32_MAX;

    std::vector<bool> gone(bag.items.size(), false);
    for (std::size_t original : order) {
        if (n == 0) break;
        const std::size_t at =
            original - std::size_t(std::count(gone.begin(), gone.begin() + std::ptrdiff_t(original), true));
        const data::item_t item = bag.items[at];
        if (!droppable(item)) continue;
        place_args_t args;
        args.system = system;
        args.mode = item.info->type();
        const search_result_t found = best_neighbour_cell(area_corner(u), u.dir, args, 1, std::nullopt);
        // An item with nowhere to land is lost all the same.
        bag.erase(at, true);
        gone[original] = true;
        if (!found.found) continue;
        auto counter = std::make_shared<std::int32_t>(0);
        const system_t::lower_spawned_t made = system->add_floor_item(item.info, found.cell, from_bag, item, counter);
        if (!made.object) continue;
        dropped.push_back({0, made.object, counter, found.cell.x, found.cell.z, made.node, made.object->id});
        --n;
    }
    data::invalidate_inventory();

    if (effect->param(2) == 0 || (use && use->flag_a)) mark_item_code(*this, subject);
    break_fragile(*system, dropped);
    if (act) show_drops(*act, u, dropped);
    u.reset_caches();
    if (act) act::add_show_log_4_copy(*act, log_line_t(bt_text_plain(dropped_line)).to_string());
    return true;
}

std::int32_t drop_items_evaluate(const unit::unit_t& target)
{
    if (target.hp() < 1.0 || immovable(target) || !target.is_player()) return 2;
    const auto& items = data::game_records().items.ensure_decoded().items;
    return std::any_of(items.begin(), items.end(), droppable) ? 0 : 2;
}

bool drop_equip_t::before_compute(const targets_t& targets)
{
    if (!effect || !system || !user || !user->unit) return true;
    const auto found = std::find_if(targets.begin(), targets.end(),
                                    [](const fighter_t* t) { return t && t->unit && t->unit->is_player(); });
    if (found == targets.end()) return true;
    unit::unit_t& player = *(*found)->unit;
    const std::int32_t key = member_key(player);
    const bool at_feet = effect->param(1) == 0 && effect->param(2) == 0;
    const std::int32_t line_id = at_feet ? at_feet_line : scattered_line;

    std::vector<candidate_cell_t> cells;
    bool cells_made = false;
    auto counter = std::make_shared<std::int32_t>(0);
    std::vector<act::drop_entry_t> shown;
    std::vector<act::text_t> lines;
    const std::vector<data::item_t>& items = data::game_records().items.ensure_decoded().items;
    for (std::size_t i = items.size(); i-- > 0;) {
        const data::item_t& worn = items[i];
        if (!worn.is_equipment() || worn.owner() != key || !worn.info || worn.is_worn_fixed()) continue;
        const std::int32_t type = worn.info->type();
        if (type < 7 || type > 9 || !(effect->param(0) >> (type - 7) & 1)) continue;
        if (!cells_made) {
            cells_made = true;
            cells = at_feet ? std::vector<candidate_cell_t>{{area_corner(player), 1}}
                            : scatter_cells(*system, *user->unit, player);
        }
        place_args_t args;
        args.system = system;
        args.mode = type;
        const auto free = std::find_if(cells.begin(), cells.end(),
                                       [&](const candidate_cell_t& c) { return can_place_rect(c.cell, args); });
        if (free == cells.end()) continue;
        data::inventory_t& bag = data::game_records().items.edit();
        data::item_t item = bag.items[i];
        item.count = 0;
        bag.items[i].count = 0;
        data::invalidate_inventory();
        const system_t::lower_spawned_t made = system->add_floor_item(item.info, free->cell, from_bag, item, counter);
        if (made.object) shown.push_back({act::unit_id_t(made.object->id), made.node, {}});
        lines.push_back(item_line(line_id, item));
        bag.erase(i, true);
        cells.erase(free);
    }
    if (shown.empty() && lines.empty()) return true;
    data::invalidate_inventory();
    if (act) {
        auto so = std::make_unique<act::drop_items_t>();
        so->drops = std::move(shown);
        so->counter = counter;
        act->add_suborder(std::move(so));
    }
    player.reset_caches();
    if (act) {
        for (const act::text_t& line : lines)
            act::add_show_log_4_copy(*act, line);
        act::add_discard_object_4(*act, counter);
    }
    return true;
}

bool unequip_t::is_hit(fighter_t& target)
{
    return effect && unequip_verdict(*this, *effect, target) == 0;
}

bool unequip_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (!effect || subject.hit_state < 2 || !target.unit || !is_hit(target) || !target.unit->is_player()) return false;
    const std::int32_t key = member_key(*target.unit);
    std::vector<act::text_t> lines;
    for (int slot = 0; slot < 3; ++slot) {
        if (!(effect->param(0) >> slot & 1)) continue;
        const data::inventory_t& view = data::game_records().items.ensure_decoded();
        const std::size_t at = view.find_equipped(key, slot);
        if (at >= view.items.size() || view.can_unequip(at) != data::check_ok) continue;
        lines.push_back(item_line(at_feet_line, view.items[at]));
        data::game_records().items.edit().unequip(at);
        data::invalidate_inventory();
    }
    if (lines.empty()) return false;
    target.unit->reset_caches();
    if (act)
        for (const act::text_t& line : lines)
            act::add_show_log_4_copy(*act, line);
    return true;
}

} // namespace halvex::battle::logic
