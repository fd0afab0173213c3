#include "battle/logic/items/item_actions.h"

#include "base/random.h"
#include "battle/act/action.h"
#include "battle/act/log_makers.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/inventory.h"
#include "battle/data/inventory_limits.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/core/object_filters.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/logic/items/curses.h"
#include "battle/logic/items/item_marks.h"
#include "battle/text/bt_text.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t changed_unknown_line = 305, changed_line = 306, refined_line = 132;
constexpr std::int32_t fixed_line = 104, extra_line = 133, appended_line = 134, burnt_line = 110;
// The appends that set a flag of the item rather than fill a slot.
constexpr std::int32_t fixing_append = 41, extra_append = 19;
constexpr std::int32_t weapon_type = 7;

std::vector<data::item_t>& carried()
{
    return data::game_records().items.edit().items;
}

bool name_known(const data::item_t& item)
{
    const std::uint32_t state = item.flags >> 3 & 3u;
    return state >= 2 || (state == 0 && item.info && (item.info->item_flags() & info::unitinf_t::known_on_sight_bit));
}

bool worn_by_user(const data::item_t& item, const action_t& action)
{
    return item.info && item.is_equipment() && action.user && action.user->unit &&
           item.owner() == wearer_id(*action.user->unit);
}

// The item line with up to two items: the first by its name as it was, the second as it is.
void log_items(action_t& action, std::int32_t text_id, const data::item_t& before, const data::item_t* after)
{
    if (!action.act) return;
    log_line_t line(bt_text_plain(text_id));
    line.add_text(log_line_t::item, data::format_stack_count(before), L"[ffff40]");
    if (after) line.add_text(log_line_t::item, data::format_stack_count(*after), L"[ffff40]");
    act::add_show_log_4_copy(*action.act, line.add_colour(L"[]").to_string());
}

// A kind's name by its id, coloured as an item (item ids lie outside the game-id categories).
void add_kind_name(log_line_t& line, std::int32_t id)
{
    line.add_text(log_line_t::item, bt_text_get(1, id), L"[ffff40]");
}

bool chance_holds(std::uint32_t& state, float chance)
{
    return chance >= 1.0f || (chance > 0.0f && double(chance) > xorshift32_canonical(state));
}

// The entries of every id, joined in ascending id order.
const data::item_t* pick_candidate(std::uint32_t& state, const burn_candidates_t& map)
{
    std::vector<weighted_t<const data::item_t*>> joined;
    for (const auto& [id, candidate] : map)
        joined.insert(joined.end(), candidate.entries.begin(), candidate.entries.end());
    xorshift32_t g{state};
    const auto* picked = pick_weighted_sum(g, joined);
    state = g.state;
    return picked ? picked->value : nullptr;
}

} // namespace

bool sweets_t::before_compute(const targets_t&)
{
    if (!use || use->value_d == 0) return false;
    const std::int32_t id = use->value_d, hint = use->value_e;
    std::vector<data::item_t>& items = carried();
    data::item_t* item = nullptr;
    if (hint >= 0 && std::size_t(hint) < items.size() && items[std::size_t(hint)].id == id)
        item = &items[std::size_t(hint)];
    for (data::item_t& i : items)
        if (!item && i.id == id && name_known(i)) item = &i;
    for (data::item_t& i : items)
        if (!item && i.id == id) item = &i;
    if (!item) return false;

    std::vector<const info::unitinf_t*> kinds;
    for (const info::unitinf_t& k : info::unit_table())
        if (k.flags74() & info::unitinf_t::sweets_bit) kinds.push_back(&k);
    if (kinds.empty()) return false;
    std::uint32_t& state = stream_state(item_change_stream);
    state = xorshift32_t::step(state);
    const info::unitinf_t* next = kinds[(state >> 1) % kinds.size()];

    const data::item_t before = *item;
    if (before.id != 0) {
        item->flags = (item->flags & ~std::uint32_t(data::item_t::name_hidden)) | data::item_t::name_known;
        mark_item_entries(before.id);
        if (data::mark_item_state(before.id) && use_set) use_set->insert(item);
    }
    if (next->key() != 0) {
        mark_item_entries(next->key());
        if (data::mark_item_state(next->key()) && use_set) use_set->insert(item);
    }
    item->info = next;
    item->id = next->key();
    data::invalidate_inventory();
    if (!act) return true;
    if (!before.info) {
        log_items(*this, changed_unknown_line, *item, nullptr);
    } else {
        log_line_t line(bt_text_plain(changed_line));
        add_kind_name(line, before.id);
        line.add_text(log_line_t::item, data::format_stack_count(*item), L"[ffff40]");
        act::add_show_log_4_copy(*act, line.add_colour(L"[]").to_string());
    }
    return true;
}

bool refine_t::before_compute(const targets_t&)
{
    if (!effect) return false;
    std::vector<data::item_t>& items = data::game_records().items.ensure_decoded().items;
    const auto it = std::ranges::find_if(
        items, [&](const data::item_t& i) { return worn_by_user(i, *this) && i.info->type() == effect->param(1); });
    if (it == items.end()) return false;
    data::item_t& item = carried()[std::size_t(it - items.begin())];
    const data::item_t before = item;
    const std::int32_t old = item.is_equipment() ? item.level() : 0;
    // Widened: a large change must not wrap past the cap.
    const std::int64_t raised = std::int64_t(old) + effect->param(0);
    const std::int32_t level = std::int32_t(std::clamp<std::int64_t>(
        std::min<std::int64_t>(bt_config_get_int(bt_setting::plus_level_cap, 99), raised), INT32_MIN, INT32_MAX));
    item.value = std::uint32_t(level);
    if (level != old) data::invalidate_inventory();
    if (level > old && act) {
        log_line_t line(bt_text_plain(refined_line));
        line.add_text(log_line_t::item, data::format_stack_count(before), L"[ffff40]");
        line.add_number(level - old);
        act::add_show_log_4_copy(*act, line.add_colour(L"[]").to_string());
    }
    return true;
}

bool append_t::before_compute(const targets_t&)
{
    if (!effect || effect->param(1) == 0) return true;
    const std::int32_t append = effect->param(0);
    for (data::item_t& item : carried()) {
        if (!worn_by_user(item, *this) || item.info->type() != weapon_type) continue;
        const data::item_t before = item;
        if (!item.add_append(append)) continue;
        data::invalidate_inventory();
        if (append == fixing_append)
            log_items(*this, fixed_line, before, nullptr);
        else if (append == extra_append)
            log_items(*this, extra_line, before, nullptr);
        else
            log_items(*this, appended_line, before, &item);
    }
    return true;
}

std::int32_t cremation_count(std::uint32_t& state, const info::skillinf_t& row)
{
    if (!chance_holds(state, row.fparam(0))) return 0;
    if (row.param(0) != 0) return 1;
    const float two = row.fparam(1), three = row.fparam(2);
    const float both = two + three;
    if (!(both > 0.0f) || !chance_holds(state, both)) return 1;
    return chance_holds(state, three / both) ? 3 : 2;
}

bool cremation_t::before_compute(const targets_t& targets)
{
    if (!effect) return true;
    const bool own = effect->param(0) != 0;
    const bool user_is_player = user && user->unit && (ally_byte(*user->unit) & 0x01);
    if (own && !user_is_player) return true;
    std::shared_ptr<unit::unit_t> player = own ? user->unit : nullptr;
    std::vector<std::shared_ptr<unit::enemy_unit_t>> enemies;
    for (const fighter_t* t : targets) {
        if (own || !t || !t->unit) continue;
        if (ally_byte(*t->unit) & 0x01)
            player = t->unit;
        else if (auto enemy = std::dynamic_pointer_cast<unit::enemy_unit_t>(t->unit);
                 enemy && !enemy->status().carried.empty())
            enemies.push_back(std::move(enemy));
    }
    std::uint32_t& stored = stream_state(burn_stream);
    std::uint32_t state = stored;
    stored = xorshift32_t::step(stored);

    burns_t burns;
    if (player) {
        const std::int32_t n = cremation_count(state, *effect);
        std::vector<data::item_t>& items = n > 0 ? carried() : data::game_records().items.ensure_decoded().items;
        const bool protect = user_is_player && use && use->item_id != 0 && use->bag_index != use_t::not_carried;
        for (std::int32_t k = 0; k < n; ++k) {
            burn_candidates_t map;
            const burnable_visitor_t gather{map};
            for (const data::item_t& item : items)
                gather(item);
            // The item being used is not burnt while it is its own last piece.
            if (protect)
                if (const auto at = map.find(use->item_id); at != map.end() && at->second.pieces <= 1) map.erase(at);
            const data::item_t* picked = pick_candidate(state, map);
            if (!picked) break;
            ++burns[picked->id];
            const auto at = items.begin() + (picked - items.data());
            if (at->count > 1)
                --at->count;
            else
                items.erase(at);
        }
        if (n > 0) data::invalidate_inventory();
        log_burns(burns, *player);
    }
    for (const std::shared_ptr<unit::enemy_unit_t>& enemy : enemies) {
        const std::int32_t n = cremation_count(state, *effect);
        for (std::int32_t k = 0; k < n; ++k) {
            burn_candidates_t map;
            enemy->any_carried_if(burnable_visitor_t{map});
            const data::item_t* picked = pick_candidate(state, map);
            if (!picked) break;
            const std::int32_t id = picked->id;
            const data::item_t removed = enemy->find_carried_item(same_entry_filter_t{*picked});
            if (removed.id == id) ++burns[id];
        }
        if (n > 0) log_burns(burns, *enemy);
    }
    return true;
}

void cremation_t::log_burns(burns_t& burns, const unit::unit_t& owner)
{
    if (act && !burns.empty()) {
        const bool own = effect->param(0) != 0;
        for (const auto& [id, count] : burns) {
            log_line_t line(bt_text_plain(burnt_line));
            unit_log_name(line, owner);
            add_kind_name(line, id);
            line.add_number(count);
            act::text_t text = line.add_colour(L"[]").to_string();
            if (own)
                act::add_show_log_3(*act, text);
            else
                act::add_show_log_6(*act, text);
        }
        const unit::rect_t area = owner.area();
        for (const auto& [id, count] : burns) {
            std::unique_ptr<act::burn_item_t<0>> so;
            if (own)
                so = std::make_unique<act::burn_item_t<3>>();
            else
                so = std::make_unique<act::burn_item_t<6>>();
            so->owner = act::unit_id_t(owner.id);
            so->x = area[0];
            so->y = area[1];
            so->item = id;
            act->suborders.push_back(std::move(so));
        }
    }
    burns.clear();
}

} // namespace halvex::battle::logic
