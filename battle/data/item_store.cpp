// Erasing by id, storing the whole bag, the shortcut slots and the names of worn equipment.
#include "base/format.h"
#include "battle/data/game_records.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/item_selection.h"
#include "battle/data/passives.h"
#include "battle/info/records.h"
#include "battle/text/bt_text.h"

#include <vector>

namespace halvex::data {
namespace {

// Takes units one at a time while the entry is a stack above one; the entry itself goes (one
// more unit, unless its count was below 1) only while units are still wanted.
void take_units(inventory_t& bag, std::size_t at, std::int32_t& n)
{
    item_t& entry = bag.items[at];
    while (!entry.is_equipment() && entry.count > 1 && n > 0) {
        --entry.count;
        --n;
    }
    if (n <= 0) return;
    const bool counts = entry.stack_count() >= 1;
    bag.items.erase(bag.items.begin() + std::ptrdiff_t(at));
    if (counts) --n;
}

// The last entry of the id that is a plain item or an unworn piece; size() when none.
std::size_t last_unworn(const inventory_t& bag, std::int32_t id)
{
    for (std::size_t i = bag.items.size(); i-- > 0;)
        if (bag.items[i].id == id && (!bag.items[i].is_equipment() || bag.items[i].owner() == 0)) return i;
    return bag.items.size();
}

struct remembered_piece_t {
    std::int32_t id, owner, level, slot0, slot1;
};

bool worn_unfixed(const item_t& item)
{
    return item.is_equipment() && item.owner() != 0 && !(item.flags & item_t::fixed);
}

// Whether the entry stays in the bag when storing everything in the mode.
bool stays_in_bag(const item_t& item, std::int32_t mode)
{
    if (mode == 1) return !(item.info && (item.info->flags74() & info::unitinf_t::kept_in_bag_bit));
    if (mode == 2) return worn_unfixed(item);
    return false;
}

// Wears each remembered piece again: the same level and slots, then the same slots, then the
// same level.
void wear_again(inventory_t& bag, std::vector<remembered_piece_t>& remembered)
{
    using match_t = bool (*)(const remembered_piece_t&, const item_t&);
    const match_t passes[] = {
        [](const remembered_piece_t& r, const item_t& e) {
            return e.level() == r.level && e.extra[0] == r.slot0 && e.extra[1] == r.slot1;
        },
        [](const remembered_piece_t& r, const item_t& e) { return e.extra[0] == r.slot0 && e.extra[1] == r.slot1; },
        [](const remembered_piece_t& r, const item_t& e) { return e.level() == r.level; },
    };
    for (const match_t match : passes)
        for (auto r = remembered.begin(); r != remembered.end();) {
            std::size_t at = 0;
            while (at < bag.items.size() && !(bag.items[at].id == r->id && bag.items[at].is_equipment() &&
                                              bag.items[at].owner() == 0 && match(*r, bag.items[at])))
                ++at;
            if (at == bag.items.size()) {
                ++r;
                continue;
            }
            bag.equip(at, r->owner, false, {});
            r = remembered.erase(r);
        }
}

} // namespace

bool erase_items_by_id(std::int32_t id, std::int32_t n)
{
    if (id == 0 || n < 1) return false;
    inventory_t& bag = game_records().items.edit();
    bool changed = false;
    while (n > 0) {
        const std::size_t at = last_unworn(bag, id);
        if (at == bag.items.size()) break;
        take_units(bag, at, n);
        changed = true;
    }
    for (std::size_t at = bag.items.size(); n > 0 && at-- > 0;) {
        if (bag.items[at].id != id) continue;
        if (bag.items[at].is_equipment() && bag.items[at].owner() != 0 && bag.can_unequip(at) == check_ok)
            bag.unequip(at);
        take_units(bag, at, n);
        changed = true;
    }
    // Worn pieces and items whose passives count while carried may have gone.
    if (changed) invalidate_inventory();
    unselect_made_item();
    return changed;
}

std::int32_t can_store_all(std::int32_t mode)
{
    const inventory_t& real_bag = game_records().items.ensure_decoded();
    if (mode == 0 || real_bag.items.empty()) return 0;
    inventory_t bag = real_bag;
    inventory_t storage = game_records().strage.ensure_decoded();
    inventory_t kept;
    kept.limit = -1;
    while (!bag.items.empty()) {
        const std::size_t last = bag.items.size() - 1;
        inventory_t& destination = stays_in_bag(bag.items[last], mode) ? kept : storage;
        if (const std::int32_t code = destination.can_move_from(bag, last)) return code;
        destination.move_from(bag, last, false);
    }
    return bag.items.empty() ? 0 : -1;
}

bool store_all(std::int32_t mode)
{
    if (mode == 0) return true;
    inventory_t& bag = game_records().items.edit();
    if (bag.items.empty()) {
        unselect_made_item();
        return true;
    }
    inventory_t& storage = game_records().strage.edit();
    inventory_t kept;
    kept.limit = -1;
    std::vector<remembered_piece_t> remembered;
    bool emptied = true;
    while (!bag.items.empty()) {
        const std::size_t last = bag.items.size() - 1;
        const item_t& entry = bag.items[last];
        if (!entry.is_equipment() && entry.count < 0) {
            emptied = false;
            break;
        }
        const bool stays = stays_in_bag(entry, mode);
        if (stays && worn_unfixed(entry))
            remembered.push_back({entry.id, entry.owner(), entry.level(), entry.extra[0], entry.extra[1]});
        inventory_t& destination = stays ? kept : storage;
        while (destination.move_from(bag, last, false).first) {
        }
    }
    while (!kept.items.empty()) {
        const std::size_t last = kept.items.size() - 1;
        while (bag.move_from(kept, last, false).first) {
        }
    }
    wear_again(bag, remembered);
    invalidate_inventory();
    unselect_made_item();
    return emptied;
}

bool set_shortcut(std::int32_t row_selector, std::int32_t row, std::int32_t column, std::int64_t entry)
{
    shortcut_block_t& block = game_records().shortcut.ensure_decoded();
    if (column < 0 || std::size_t(column) >= block[0].size()) return false;
    if (row_selector != 0 && (row < 0 || std::size_t(row) >= block.size())) return false;
    shortcut_block_t& changed = game_records().shortcut.edit();
    if (row_selector != 0)
        changed[std::size_t(row)][std::size_t(column)] = entry;
    else
        for (auto& r : changed)
            r[std::size_t(column)] = entry;
    return true;
}

namespace {

// Passive kinds and effects of the labels.
constexpr std::int32_t kind_label_a = 21, kind_label_b = 20, kind_named = 57;
constexpr std::int32_t extra_append_label_effect = 0x24000014;
struct effect_label_t {
    std::int32_t effect;
    int text;
};
constexpr effect_label_t effect_labels[] = {{0x24000001, 363}, {0x24000002, 364}, {0x24000003, 365}, {0x24000004, 366},
                                            {0x24000006, 368}, {0x24000005, 367}, {0x24000008, 369}};

void add_label(std::string& out, int text, int index = 1)
{
    out += ',';
    out += battle::bt_text_get_sub(0, text, index).view();
}

// Text 304 names the passive's subject; a text that is not a format of one name stays as it is.
std::string named_label(const info::passiveinf_t& record)
{
    const auto format = battle::bt_text_get_sub(0, 304, 1);
    const auto name = battle::bt_text_get(1, record.target());
    std::string out;
    if (name.empty() || !fill_one_conversion(format.view(), 's', name.view(), out)) return format.str();
    return out;
}

} // namespace

std::string equip_effect_labels(const item_t& piece, std::int32_t owner)
{
    const passive_set_t map = piece.passive_map(owner, owner == 0);
    std::string out;
    if (map.count(info::passive(kind_label_a))) add_label(out, 306);
    if (passive_set_has(map, 2, extra_append_label_effect)) add_label(out, 362);
    if (passive_set_has(map, 3, extra_append_label_effect)) add_label(out, 362);
    for (const int kind : {2, 3}) {
        const auto [first, last] = map.equal_range(info::passive(kind));
        for (auto it = first; it != last; ++it) {
            const info::passiveinf_t* record = it->second.first.record;
            if (!record) continue;
            for (const effect_label_t& label : effect_labels)
                if (record->target() == label.effect) add_label(out, label.text, kind == 2 ? 1 : 2);
        }
    }
    const auto [first, last] = map.equal_range(info::passive(kind_named));
    for (auto it = first; it != last; ++it) {
        const info::passiveinf_t* record = it->second.first.record;
        if (record && (record->factor() > 0.0f || record->second_factor() > 0.0f)) {
            out += ',';
            out += named_label(*record);
        }
    }
    if (map.count(info::passive(kind_label_b))) add_label(out, 305);
    if (piece.info && (piece.info->item_flags() & info::unitinf_t::always_fixed_bit)) add_label(out, 302);
    if ((piece.flags & 0x21) == 0x21) add_label(out, 308);
    return out;
}

const char* equip_name(std::int32_t owner, std::int32_t type, bool short_name, bool with_details)
{
    static std::string buffer;
    buffer.clear();
    const inventory_t& bag = game_records().items.ensure_decoded();
    for (const item_t& piece : bag.items) {
        if (!piece.is_equipment() || piece.owner() != owner || piece.type() != type) continue;
        buffer = (short_name ? item_short_name(piece, false) : item_long_name(piece, false)).str();
        if (with_details) {
            if ((type == 7 || type == 8) && piece.level() != 0) buffer += halvex::format("%+d", piece.level());
            buffer += equip_effect_labels(piece, owner);
        }
        break;
    }
    return buffer.c_str();
}

} // namespace halvex::data
