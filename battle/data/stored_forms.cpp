#include "battle/data/stored_forms.h"

#include "base/format.h"
#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/data/info_table.h"
#include "battle/data/inventory_limits.h"
#include "hvlib/hvdl/read.h"

#include <algorithm>

namespace halvex::data {
namespace {

std::int32_t int_or(const hvdl_node_t& node, std::int32_t def)
{
    const auto v = hvdl_node_to_int(node);
    return v ? v.value : def;
}

bool bool_or(const hvdl_node_t& node, bool def)
{
    const auto v = hvdl_node_to_bool(node);
    return v ? v.value : def;
}

bool is_null(const hvdl_node_t& node)
{
    return node.is_scalar() && node.type() == 1;
}

void write_id_set(scope_t& root, const id_set_t& set)
{
    for (std::int32_t id : set)
        root.put_int(id);
}

} // namespace

void read_inventory(const hvdl_node_t& root, inventory_t& inventory)
{
    if (!root.is_array()) return;
    const hvdl_node_t first = root[std::size_t(0)];
    inventory.limit = first && !first.is_array() ? std::int32_t(hvdl_node_to_uint_or(first, 0)) : 0;
    for (std::size_t i = 0; i < root.size(); ++i) {
        const hvdl_node_t element = root[i];
        if (element.is_array()) inventory.items.push_back(read_item(element));
    }
}

void write_inventory(scope_t& root, const inventory_t& inventory)
{
    root.put_uint(static_cast<std::uint32_t>(inventory.limit));
    for (const item_t& item : inventory.items)
        if (item.id != 0) write_item(root, item);
}

// Equipment flags' bits 1, 2 and 6 say whether count, value and the extras follow.
constexpr std::uint32_t has_count = 1u << 1, has_value = 1u << 2, has_extra = 1u << 6;

void write_item(scope_t& parent, const item_t& item)
{
    scope_t a = parent.open_array();
    a.put_int(item.id);
    if (!item.is_equipment()) {
        a.put_uint(item.flags);
        a.put_int(item.count);
        if (item.rot() != 0.0f) a.put_float(item.rot());
        return;
    }
    std::uint32_t flags = item.flags & ~(has_count | has_value | has_extra);
    if (item.count != 0) flags |= has_count;
    if (item.value != 0) flags |= has_value;
    if (item.extra[0] != 0 || item.extra[1] != 0) flags |= has_extra;
    a.put_uint(flags);
    if (flags & has_count) a.put_int(item.count);
    if (flags & has_value) a.put_int(static_cast<std::int32_t>(item.value));
    if (flags & has_extra) a.put_int(item.extra[0]).put_int(item.extra[1]);
}

item_t read_item(const hvdl_node_t& node)
{
    item_t item;
    item.id = int_or(node[std::size_t(0)], 0);
    item.info = item.id ? info_table_find(item.id) : nullptr;
    item.flags = hvdl_node_to_uint_or(node[std::size_t(1)], 0);
    if (!item.is_equipment()) {
        item.count = int_or(node[std::size_t(2)], 0);
        item.set_rot(hvdl_node_to_float_or(node[std::size_t(3)], 0.0f));
        return item;
    }
    std::size_t at = 2;
    if (item.flags & has_count) item.count = int_or(node[at++], 0);
    if (item.flags & has_value) item.value = static_cast<std::uint32_t>(int_or(node[at++], 0));
    if (item.flags & has_extra) {
        item.extra[0] = int_or(node[at++], 0);
        item.extra[1] = int_or(node[at++], 0);
    }
    item.flags &= ~(has_count | has_value | has_extra);
    return item;
}

void signed_codec::reset(std::vector<std::int32_t>& v)
{
    v.clear();
}
void signed_codec::read(const hvdl_node_t& root, std::vector<std::int32_t>& v)
{
    for (std::size_t i = 0; i < root.size(); ++i)
        v.push_back(is_null(root[i]) ? 0 : int_or(root[i], 0));
}
void signed_codec::write(scope_t& root, const std::vector<std::int32_t>& v)
{
    for (std::int32_t x : v)
        x == 0 ? root.write_null() : root.put_int(x);
}

void real_codec::reset(std::vector<double>& v)
{
    v.clear();
}
void real_codec::read(const hvdl_node_t& root, std::vector<double>& v)
{
    for (std::size_t i = 0; i < root.size(); ++i)
        v.push_back(is_null(root[i]) ? 0.0 : hvdl_read_real(root[i], 0.0));
}
void real_codec::write(scope_t& root, const std::vector<double>& v)
{
    for (double x : v)
        x == 0.0 ? root.write_null() : root.put_real(x);
}

void string_codec::reset(std::vector<hvdl_string_t>& v)
{
    v.clear();
}
void string_codec::read(const hvdl_node_t& root, std::vector<hvdl_string_t>& v)
{
    for (std::size_t i = 0; i < root.size(); ++i)
        v.push_back(hvdl_node_to_string_or(root[i], hvdl_string_t()));
}
void string_codec::write(scope_t& root, const std::vector<hvdl_string_t>& v)
{
    for (const hvdl_string_t& s : v)
        root.put_string(s);
}

void level_codec::reset(level_record_t& v)
{
    v = {};
}
void level_codec::read(const hvdl_node_t& root, level_record_t& v)
{
    v.level = int_or(root[std::size_t(0)], 1);
    v.best_level = int_or(root[std::size_t(1)], 1);
    v.experience = int_or(root[std::size_t(2)], 0);
}
void level_codec::write(scope_t& root, const level_record_t& v)
{
    root.put_int(v.level).put_int(v.best_level).put_int(v.experience).put_int(0);
}

void id_set_codec::reset(id_set_t& v)
{
    v.clear();
}
void id_set_codec::read(const hvdl_node_t& root, id_set_t& v)
{
    for (std::size_t i = 0; i < root.size(); ++i)
        if (const std::int32_t id = int_or(root[i], 0)) v.insert(id);
}
void id_set_codec::write(scope_t& root, const id_set_t& v)
{
    write_id_set(root, v);
}

void valet_records_codec::reset(valet_records_t& v)
{
    v.clear();
}
void valet_records_codec::read(const hvdl_node_t& root, valet_records_t& v)
{
    for (std::size_t i = 0; i + 1 <= root.size(); i += 2) {
        const auto key = hvdl_node_to_int(root[i]);
        if (!key) continue;
        v.emplace(key.value, int_or(root[i + 1], 0));
    }
}
void valet_records_codec::write(scope_t& root, const valet_records_t& v)
{
    for (const auto& [key, value] : v)
        root.put_int(key).put_int(value);
}

void valet_levels_codec::reset(valet_levels_t& v)
{
    v.clear();
}
void valet_levels_codec::read(const hvdl_node_t& root, valet_levels_t& v)
{
    const hvdl_node_t ids = root[std::size_t(0)];
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::int32_t id = int_or(ids[i], 0);
        if (id == 0) continue;
        auto [it, added] = v.try_emplace(id);
        valet_record_t& r = it->second;
        if (added) {
            r.unit_id = id;
            const info::unitinf_t* info = info_table_find(id);
            r.info_flag = info ? info->valet_info_flag() : 0;
        }
        const auto field = [&](std::size_t array, std::int32_t& out) {
            const hvdl_node_t element = root[array][i];
            if (element) out = int_or(element, out);
        };
        field(1, r.level.level);
        field(2, r.level.best_level);
        field(3, r.level.experience);
        field(4, r.youkon[1]);
        field(5, r.youkon[2]);
        field(6, r.youkon[3]);
    }
    v.erase(0);
}
void valet_levels_codec::write(scope_t& root, const valet_levels_t& v)
{
    const auto column = [&](auto get) {
        scope_t a = root.open_array();
        for (const auto& [id, r] : v)
            a.put_int(get(id, r));
    };
    column([](std::int32_t id, const valet_record_t&) { return id; });
    column([](std::int32_t, const valet_record_t& r) { return r.level.level; });
    column([](std::int32_t, const valet_record_t& r) { return r.level.best_level; });
    column([](std::int32_t, const valet_record_t& r) { return r.level.experience; });
    for (int k = 1; k <= 3; ++k)
        column([k](std::int32_t, const valet_record_t& r) { return r.youkon[k]; });
}

void drop_rolls_codec::reset(drop_rolls_t& v)
{
    for (roll_t& roll : v) {
        roll.generator.seed();
        roll.last = false;
        roll.streak = 0;
    }
}
void drop_rolls_codec::read(const hvdl_node_t& root, drop_rolls_t& v)
{
    std::size_t at = 0;
    for (roll_t& roll : v) {
        roll.last = bool_or(root[at++], roll.last);
        roll.streak = int_or(root[at++], roll.streak);
        if (const auto state = hvdl_read_u64(root[at++])) {
            roll.generator.words[0] = static_cast<std::uint32_t>(*state);
            roll.generator.words[1] = static_cast<std::uint32_t>(*state >> 32);
        }
    }
}
void drop_rolls_codec::write(scope_t& root, const drop_rolls_t& v)
{
    for (const roll_t& roll : v)
        root.put_bool(roll.last)
            .put_int(roll.streak)
            .put_uint64(std::uint64_t(roll.generator.words[1]) << 32 | roll.generator.words[0]);
}

std::int32_t bag_reset_limit()
{
    return bt_config_get_int(bt_setting::bag_reset_limit, 15);
}

std::int32_t storage_reset_limit()
{
    return inventory_limits().base;
}

void play_records_codec::reset(play_records_t& v)
{
    v.clear();
}
void play_records_codec::read(const hvdl_node_t& root, play_records_t& v)
{
    if (!root.is_object()) return;
    for (std::size_t i = 0; i < root.size(); ++i) {
        const hvdl_string_t key = root.key(i);
        std::int32_t race = 0;
        bool negative = false;
        std::size_t at = 0;
        if (at < key.size() && key.data()[at] == '-') negative = true, ++at;
        for (; at < key.size() && key.data()[at] >= '0' && key.data()[at] <= '9' && race < 100000000; ++at)
            race = race * 10 + (key.data()[at] - '0');
        if (negative) race = -race;
        if (race == 0) continue;
        const hvdl_node_t a = root[i];
        play_record_t& r = v[race];
        r.youriki = int_or(a[std::size_t(0)], 0);
        r.youriki_rank = int_or(a[std::size_t(1)], 0);
        r.youkon[1] = int_or(a[std::size_t(2)], 0);
        r.youkon[2] = int_or(a[std::size_t(3)], 0);
        r.youkon[3] = int_or(a[std::size_t(4)], 0);
        r.build_exp = int_or(a[std::size_t(5)], 0);
    }
}
void play_records_codec::write(scope_t& root, const play_records_t& v)
{
    for (const auto& [race, r] : v) {
        scope_t a = root.open_array(halvex::format("%d", race));
        a.put_int(r.youriki).put_int(r.youriki_rank).put_int(r.youkon[1]).put_int(r.youkon[2]).put_int(r.youkon[3]);
        a.put_int(r.build_exp);
    }
}

void shortcut_codec::reset(shortcut_block_t& v)
{
    v = {};
}
void shortcut_codec::read(const hvdl_node_t& root, shortcut_block_t& v)
{
    for (std::size_t row = 0; row < v.size(); ++row) {
        const hvdl_node_t r = root[row];
        for (std::size_t slot = 0; slot < v[row].size(); ++slot)
            v[row][slot] = r.is_array() ? hvdl_read_i64(r[slot]).value_or(0) : 0;
    }
}
void shortcut_codec::write(scope_t& root, const shortcut_block_t& v)
{
    for (const auto& row : v) {
        scope_t a = root.open_array();
        for (std::int64_t slot : row)
            a.put_int64(slot);
    }
}

void result_codec::reset(battle_result_t& v)
{
    v = {};
}
void result_codec::read(const hvdl_node_t& root, battle_result_t& v)
{
    if (!root.is_array()) return;
    v.result = int_or(root[std::size_t(0)], 0);
    v.value = int_or(root[std::size_t(1)], 0);
    v.flags = hvdl_node_to_uint_or(root[std::size_t(2)], 0);
    v.flag = bool_or(root[std::size_t(3)], false);
}
void result_codec::write(scope_t& root, const battle_result_t& v)
{
    root.put_int(v.result).put_int(v.value).put_uint(v.flags).put_bool(v.flag);
}

} // namespace halvex::data
