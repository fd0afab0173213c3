#include "battle/data/levels.h"

#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/party_record.h"
#include "battle/data/stat_growth.h"
#include "battle/data/youkon.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace halvex::info {

std::int32_t level_exp(std::int32_t level)
{
    if (level < 1) return 0;
    auto& table = level_table();
    if (std::size_t(level) >= table.size()) return std::numeric_limits<std::int32_t>::max();
    return table.begin()[level].required_exp();
}

} // namespace halvex::info

namespace halvex::data {

namespace {

std::optional<std::int32_t>& kept_valet_level_cap()
{
    static std::optional<std::int32_t> cap;
    return cap;
}

std::vector<std::int32_t>& build_up_prices()
{
    static std::vector<std::int32_t> prices;
    return prices;
}

// Index 0 is the price of nothing; index k the price of plus level k.
const std::vector<std::int32_t>& build_up_price_table()
{
    auto& prices = build_up_prices();
    if (!prices.empty()) return prices;
    const std::int32_t n = bt_config_get_int(bt_setting::plus_level_cap, 99);
    const std::int32_t first = bt_config_get_int(bt_setting::plus_price_top, 999999);
    const double factor = bt_config_get_real(bt_setting::plus_price_factor, 1.0);
    const double addend = bt_config_get_int(bt_setting::plus_price_addend, 100);
    if (n < 1) return prices;
    prices.reserve(std::size_t(n) + 1);
    double p = first;
    prices.push_back(first);
    for (std::int32_t i = 1; i < n; ++i) {
        p = std::trunc((p * factor + addend) / 10.0) * 10.0;
        prices.push_back(static_cast<std::int32_t>(std::clamp(p, -2147483648.0, 2147483647.0)));
    }
    prices.push_back(0);
    std::reverse(prices.begin(), prices.end());
    return prices;
}

std::int32_t build_up_exp(std::int32_t id)
{
    const auto& records = game_records().bexp.ensure_decoded();
    const auto it = records.find(id);
    return it == records.end() ? 0 : it->second;
}

void raise_build_up_exp(std::int32_t id, std::int32_t experience)
{
    auto& records = game_records().bexp;
    if (build_up_exp(id) >= experience) return;
    records.edit()[id] = experience;
}

// A value of 0 erases the entry.
void store_or_erase(valet_records_t& records, std::int32_t id, std::int32_t value)
{
    if (value == 0)
        records.erase(id);
    else
        records[id] = value;
}

} // namespace

void level_record_t::clamp_exp(std::int32_t reset)
{
    if (reset == 1) experience = 0;
    const std::int32_t lo = info::level_exp(level);
    const std::int32_t hi =
        static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t(info::level_exp(level + 1)) - 1, lo));
    experience = std::min(std::max(experience, lo), hi);
    best_level = std::max(best_level, level);
}

level_change_t level_record_t::set_level(std::int32_t requested, std::int32_t cap, std::int32_t reset)
{
    const std::int32_t l0 = level, b0 = best_level;
    if (requested <= 0) {
        level = 1;
        experience = 0;
    } else {
        const std::int32_t l = std::min(requested, cap);
        if (l != level) {
            level = l;
            clamp_exp(reset);
        } else if (reset != 0) {
            clamp_exp(reset);
        }
    }
    if (b0 < level) {
        best_level = level;
        return {2, b0, level};
    }
    if (l0 < level) return {1, best_level, best_level};
    if (l0 > level) return {-1, best_level, best_level};
    return {};
}

level_change_t level_record_t::set_exp(std::int32_t value, std::int32_t cap)
{
    experience = std::max(value, 0);
    auto& table = info::level_table();
    const info::levelinf_t* first = table.begin();
    const info::levelinf_t* last = table.end();
    // The first row whose threshold exceeds the experience; row 0 is no level.
    const auto above = std::upper_bound(
        first, last, experience, [](std::int32_t e, const info::levelinf_t& row) { return e < row.required_exp(); });
    const std::int32_t derived = std::max<std::int32_t>(std::int32_t(above - first) - 1, 1);
    return set_level(derived, cap, 0);
}

std::int32_t party_money()
{
    return signed_variable_at(signed_index::money);
}

std::int32_t max_level(std::int32_t kind)
{
    if (kind == 0) return bt_config_get_int(bt_setting::player_level_cap, 100);
    if (kind == 2) return unlimited_level;
    return bt_config_get_int(bt_setting::other_level_cap, 100);
}

std::int32_t valet_level_cap()
{
    auto& cap = kept_valet_level_cap();
    if (!cap) cap = bt_config_get_int(bt_setting::valet_level_cap, bt_config_get_int(bt_setting::other_level_cap, 99));
    return *cap;
}

void forget_valet_level_cap()
{
    kept_valet_level_cap().reset();
}

const valet_record_t* valet_level_record_of(std::int32_t id)
{
    if (id == 0) return nullptr;
    const auto& records = game_records().dvalet.ensure_decoded();
    const auto it = records.find(id);
    return it == records.end() ? nullptr : &it->second;
}

valet_record_t* find_valet_record(std::int32_t id)
{
    if (id == 0) return nullptr;
    auto& holder = game_records().dvalet;
    auto& records = holder.ensure_decoded();
    const auto it = records.find(id);
    if (it == records.end()) return nullptr;
    holder.mark_stale();
    return &it->second;
}

bool is_valet_registered(std::int32_t id)
{
    return valet_level_record_of(id) != nullptr;
}

std::int32_t valet_raw_level(std::int32_t id)
{
    const valet_record_t* record = valet_level_record_of(id);
    return record ? record->level.level : 0;
}

std::int32_t level_from_exp(const valet_record_t& record)
{
    level_record_t scratch;
    scratch.set_exp(build_up_exp(record.unit_id), max_level(0));
    return std::max(scratch.level, record.level.level);
}

buildup_level_view::buildup_level_view(std::int32_t id) : id_(id)
{
    valet_record_t* record = valet_level_record_of(id) ? find_valet_record(id) : nullptr;
    if (!record) return;
    level_ = record->level.level;
    experience_ = record->level.experience;
    held_ = true;
    level_record_t scratch;
    scratch.set_exp(build_up_exp(record->unit_id), unlimited_level);
    record->level.experience = std::max(build_up_exp(record->unit_id), 0);
    record->level.level = std::clamp(scratch.level, 1, unlimited_level);
}

buildup_level_view::~buildup_level_view()
{
    if (!held_) return;
    if (valet_record_t* record = valet_level_record_of(id_) ? find_valet_record(id_) : nullptr) {
        record->level.level = level_;
        record->level.experience = experience_;
    }
}

std::int32_t valet_level(std::int32_t id)
{
    const valet_record_t* record = valet_level_record_of(id);
    return record ? level_from_exp(*record) : 0;
}

std::int32_t remain_exp(std::int32_t id)
{
    const valet_record_t* record = valet_level_record_of(id);
    if (!record || record->level.level >= valet_level_cap()) return 0;
    const std::int32_t t = info::level_exp(record->level.level + 1);
    if (t == std::numeric_limits<std::int32_t>::max()) return 0;
    return std::max<std::int64_t>(0, std::int64_t(t) - record->level.experience);
}

level_change_t valet_record_set_level(valet_record_t& record, std::int32_t level, std::int32_t reset)
{
    return record.level.set_level(level, valet_level_cap(), reset);
}

level_change_t valet_record_add_exp(valet_record_t& record, std::int32_t delta)
{
    const std::int64_t sum = std::int64_t(record.level.experience) + delta;
    const auto experience =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<std::int32_t>::max()));
    return record.level.set_exp(experience, valet_level_cap());
}

void valet_record_clamp_exp(valet_record_t& record, std::int32_t reset)
{
    record.level.clamp_exp(reset);
}

void restore_departed_valet(valet_record_t& record)
{
    const std::int32_t race = info::find_racenoinf(record.unit_id);
    if (race == 0) return;
    auto& play = game_records().build;
    auto& entries = play.ensure_decoded();
    const auto it = entries.find(race);
    if (it == entries.end()) return;
    const play_record_t entry = it->second;
    play.edit().erase(race);
    // Clamped against the record in hand: it is not in the valet records yet.
    for (int i = 1; i <= 3; ++i)
        record.youkon[i] = std::clamp(entry.youkon[i], 0, std::max(0, youkon_limit(record, i)));
    store_or_erase(game_records().vyriki.edit(), record.unit_id, entry.youriki);
    store_or_erase(game_records().ryriki.edit(), record.unit_id, entry.youriki_rank);
    store_or_erase(game_records().bexp.edit(), record.unit_id, entry.build_exp);
    game_records().dvalet.mark_stale();
}

add_valet_result_t add_valet(std::int32_t id, std::int32_t level)
{
    if (id == 0) return {};
    auto& holder = game_records().dvalet;
    auto& records = holder.edit();
    if (const auto it = records.find(id); it != records.end()) return {&it->second, false};
    const info::unitinf_t* info = info_table_find(id);
    if (!info) return {};
    valet_record_t fresh;
    fresh.unit_id = info->key();
    fresh.info_flag = info->valet_info_flag();
    restore_departed_valet(fresh);
    valet_record_t& record = holder.edit().emplace(id, fresh).first->second;
    const std::int32_t initial = info->minimum_level();
    valet_record_set_level(record, initial, 0);
    const std::int32_t m = std::max(level, 1);
    if (m < initial) {
        const std::int32_t e = record.level.experience;
        valet_record_set_level(record, m, 1);
        raise_build_up_exp(id, e);
    }
    return {&record, true};
}

add_valet_result_t add_captured_valet(std::int32_t id, std::int32_t level)
{
    const add_valet_result_t result = add_valet(id, level);
    if (result.record) {
        auto& attempts = game_records().cvalet;
        if (attempts.ensure_decoded().count(id)) attempts.edit().erase(id);
        normalize_spoofers();
    }
    return result;
}

void valet_record_raise(const valet_record_t& record)
{
    if (record.level.experience != 0) raise_build_up_exp(record.unit_id, record.level.experience);
}

void valet_build_up_raise(std::int32_t id)
{
    if (const valet_record_t* record = valet_level_record_of(id)) valet_record_raise(*record);
}

std::vector<std::int32_t> build_up_cost_list(std::int32_t from, std::int32_t to, bool limited)
{
    const auto& prices = build_up_price_table();
    std::vector<std::int32_t> list;
    if (prices.empty()) return list;
    from = std::max(from, 0);
    const auto last = std::int32_t(prices.size()) - 1;
    to = std::min(to, last);
    if (from >= to || from >= last) return list;
    const std::int64_t purse = party_money();
    std::int64_t sum = 0;
    list.push_back(0);
    for (std::int32_t k = from + 1; k <= to; ++k) {
        sum += prices[std::size_t(k)];
        if (limited && sum > purse) break;
        list.push_back(
            static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max())));
    }
    return list;
}

std::vector<std::int32_t> build_up_cost(std::int32_t id, bool limited)
{
    const valet_record_t* record = valet_level_record_of(id);
    if (!record) return {};
    return build_up_cost_list(level_from_exp(*record), valet_level_cap(), limited);
}

void forget_build_up_prices()
{
    build_up_prices().clear();
}

build_up_result_t build_up_valet(std::int32_t id, std::int32_t n)
{
    if (id == 0 || n < 1 || !valet_level_record_of(id)) return {};
    const std::vector<std::int32_t> prices = build_up_cost(id, false);
    if (std::size_t(n) >= prices.size() || prices[std::size_t(n)] > party_money()) return {};
    const std::int32_t price = prices[std::size_t(n)];

    valet_record_t& record = *find_valet_record(id);
    std::vector<spoofer_entry_t> entries;
    const spoofer_entry_t entry0{id, record.level.experience, true};
    record.level.set_exp(build_up_exp(id), unlimited_level);
    const std::int32_t l0 = record.level.level, b0 = record.level.best_level;
    const std::int32_t over = std::max<std::int64_t>(0, std::int64_t(record.level.experience) - info::level_exp(l0));
    const std::int32_t target = l0 + n;
    valet_record_set_level(record, target, 0);
    if (over > 0) {
        valet_record_add_exp(record, over);
        if (target < record.level.level) valet_record_set_level(record, target, 0);
    }
    const std::int32_t cap = valet_level_cap();
    if (l0 < cap && cap <= record.level.level) record.level.clamp_exp(1);
    if (info_table_find(id)) share_build_up(id, entries);
    set_signed_variable(signed_index::money, party_money() - price);

    build_up_result_t result{0, b0, record.level.best_level, true};
    const std::int32_t level = record.level.level;
    result.kind = l0 < level ? (b0 < level ? 2 : 1) : (l0 == level ? 0 : -1);

    entries.push_back(entry0);
    for (const spoofer_entry_t& entry : entries) {
        valet_record_t* other = find_valet_record(entry.id);
        if (!other) continue;
        if (entry.raise) raise_build_up_exp(entry.id, other->level.experience);
        other->level.set_exp(entry.experience, unlimited_level);
    }
    return result;
}

void valet_set_member(std::int32_t id, bool active)
{
    if (id == 0) return;
    auto& holder = game_records().avalet;
    if (active)
        holder.edit().insert(id);
    else
        holder.edit().erase(id);
}

bool set_unit_stored_hp(std::int32_t id, double hp)
{
    if (id == 0) return false;
    unit_status_t& entry = party_record()->edit().units[id];
    entry.edit().hp = hp;
    return true;
}

double unit_stored_hp(std::int32_t id)
{
    if (id == 0) return 0.0;
    auto& units = party_record()->ensure_decoded().units;
    const auto it = units.find(id);
    if (it == units.end()) return std::numeric_limits<double>::max();
    return it->second.ensure_decoded().hp;
}

double valet_max_hp_at_level(const info::unitinf_t& info, std::int32_t level)
{
    stat4_t stats{info.base_stat(0), info.base_stat(1), info.base_stat(2), info.base_stat(3)};
    if (const info::growinf_t* grow = info::find_growinf(info.growth_id()))
        stats = grow_stats(level, stats, grow_rates(*grow), grow_increments(*grow));
    return std::max(stats[0], 1.0);
}

double valet_max_hp(std::int32_t id)
{
    const info::unitinf_t* info = info_table_find(id);
    if (!info) return 1.0;
    const valet_record_t* record = valet_level_record_of(id);
    const std::int32_t level = record ? record->level.level : info->minimum_level();
    return valet_max_hp_at_level(*info, level);
}

} // namespace halvex::data
