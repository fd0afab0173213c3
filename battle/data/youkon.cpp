#include "battle/data/youkon.h"

#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/levels.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"

#include <algorithm>
#include <limits>

namespace halvex::data {

namespace {

std::int32_t youkon_cap()
{
    return bt_config_get_int(bt_setting::youkon_cap, 50);
}
std::int32_t youriki_rank_count()
{
    return bt_config_get_int(bt_setting::youriki_ranks, 0);
}

std::int32_t record_value(lazily_decoded<valet_records_t, valet_records_codec>& holder, std::int32_t id)
{
    const auto& records = holder.ensure_decoded();
    const auto it = records.find(id);
    return it == records.end() ? 0 : it->second;
}

void store_value(lazily_decoded<valet_records_t, valet_records_codec>& holder, std::int32_t id, std::int32_t value)
{
    if (value == 0)
        holder.edit().erase(id);
    else
        holder.edit()[id] = value;
}

// Y[i] clamped into [0, its limit], which already sees the values stored before.
void clamp_youkon_into(valet_record_t& record, std::int32_t index, std::int32_t value)
{
    const std::int32_t limit = youkon_limit(record, index);
    record.youkon[index] = value > limit ? limit : std::max(value, 0);
}

bool is_spoofer_id(std::int32_t id)
{
    const info::unitinf_t* info = info_table_find(id);
    return info && is_spoofer(*info);
}

// The other spoofer valets in id order.
std::vector<std::int32_t> other_spoofers(std::int32_t id)
{
    std::vector<std::int32_t> ids;
    for (const auto& [other, record] : game_records().dvalet.ensure_decoded())
        if (other != id && is_spoofer_id(other)) ids.push_back(other);
    return ids;
}

} // namespace

std::int32_t set_youkon(std::int32_t value)
{
    const std::int32_t limit = std::max(bt_config_get_int(bt_setting::youkon_limit, 999), 0);
    const std::int32_t old = signed_variable_at(signed_index::youkon_pool);
    const std::int32_t fresh = std::min(std::max(value, 0), limit);
    set_signed_variable(signed_index::youkon_pool, fresh);
    return fresh - old;
}

std::int32_t valet_youkon_value(std::int32_t id, std::int32_t index)
{
    const valet_record_t* record = valet_level_record_of(id);
    if (!record || index < 0 || index > 4) return 0;
    if (index == 4) return record->youkon[1] + record->youkon[2] + record->youkon[3];
    return record->youkon[index];
}

const std::int32_t* find_valet_youkon(std::int32_t id)
{
    static const std::int32_t zeros[4] = {0, 0, 0, 0};
    const valet_record_t* record = valet_level_record_of(id);
    return record ? record->youkon : zeros;
}

std::int32_t youkon_limit(const valet_record_t& record, std::int32_t index)
{
    const std::int32_t cap = youkon_cap();
    if (index == 4) return cap;
    if (index < 0 || index > 4) return 0;
    return cap - (record.youkon[1] + record.youkon[2] + record.youkon[3]) + record.youkon[index];
}

std::int32_t valet_youkon_limit(std::int32_t id, std::int32_t index)
{
    const valet_record_t* record = valet_level_record_of(id);
    return record ? youkon_limit(*record, index) : 0;
}

std::int32_t add_valet_youkon(std::int32_t id, std::int32_t index, std::int32_t delta)
{
    if (index < 0 || index > 3) return 0;
    valet_record_t* record = find_valet_record(id);
    if (!record) return 0;
    const std::int32_t old = record->youkon[index];
    const std::int64_t wanted = std::int64_t(old) + delta;
    clamp_youkon_into(*record, index,
                      std::int32_t(std::clamp<std::int64_t>(wanted, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max())));
    return record->youkon[index] - old;
}

std::int32_t youkon_price(const valet_record_t& record, std::int32_t index, std::int32_t target)
{
    if (index < 0 || index > 3) return 0;
    const std::int32_t steps = std::clamp(target, 0, std::max(youkon_limit(record, index), 0)) - record.youkon[index];
    if (steps <= 0) return 0;
    const std::int64_t price = std::int64_t(bt_config_get_int(bt_setting::youkon_price, 0)) * steps;
    return std::int32_t(std::clamp<std::int64_t>(price, 0, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t add_youkon_cost(std::int32_t id, std::int32_t index, std::int32_t delta)
{
    const valet_record_t* record = valet_level_record_of(id);
    if (!record || index < 0 || index > 3) return 0;
    return youkon_price(*record, index, record->youkon[index] + delta);
}

void share_youkon_values(const info::unitinf_t& info)
{
    const valet_record_t* source = valet_level_record_of(info.key());
    if (!is_spoofer(info) || !source) return;
    const std::int32_t values[4] = {source->youkon[0], source->youkon[1], source->youkon[2], source->youkon[3]};
    for (std::int32_t other : other_spoofers(info.key())) {
        valet_record_t& record = *find_valet_record(other);
        for (int i = 1; i <= 3; ++i)
            clamp_youkon_into(record, i, values[i]);
    }
    game_records().dvalet.mark_stale();
}

std::int32_t youriki_requirement(std::int32_t rank)
{
    if (rank < 1 || rank > youriki_rank_count()) return 0;
    return bt_config_get_int(bt_setting::youriki_requirements + 2 * rank, 0);
}

std::int32_t youriki_limit()
{
    std::int32_t limit = 0;
    for (std::int32_t r = 1; r <= youriki_rank_count(); ++r)
        limit = std::max(limit, youriki_requirement(r));
    return limit;
}

std::int32_t valet_youriki_value(std::int32_t id)
{
    return record_value(game_records().vyriki, id);
}

std::int32_t set_valet_youriki(std::int32_t id, std::int32_t current, std::int32_t target)
{
    if (id == 0) return 0;
    const std::int32_t fresh = std::clamp(target, 0, std::max(youriki_limit(), 0));
    if (fresh == current) return 0;
    store_value(game_records().vyriki, id, fresh);
    return fresh - current;
}

std::int32_t set_valet_youriki_to(std::int32_t id, std::int32_t target)
{
    return set_valet_youriki(id, valet_youriki_value(id), target);
}

std::int32_t valet_youriki_rank(std::int32_t id)
{
    return record_value(game_records().ryriki, id);
}

std::int32_t valet_youriki_rank_limit(std::int32_t id)
{
    const info::masterinf_t* master = masterinf_find(id);
    if (!master) return 0;
    std::int32_t m = 0;
    for (int e = 0; e < info::masterinf_t::entries; ++e) {
        if (master->skill_id(e) == 0) continue;
        m = std::max<std::int32_t>(m, master->lowest_level(e) == unlimited_level ? master->level_bound(e)
                                                                                 : unlimited_level);
    }
    return std::min(m, youriki_rank_count());
}

std::int32_t apply_valet_youriki_rank(std::int32_t id, std::int32_t current, std::int32_t target)
{
    if (id == 0) return 0;
    const std::int32_t fresh = std::clamp(target, 0, std::max(valet_youriki_rank_limit(id), 0));
    if (fresh == current) return 0;
    store_value(game_records().ryriki, id, fresh);
    return fresh - current;
}

std::int32_t set_valet_youriki_rank(std::int32_t id, std::int32_t target)
{
    return apply_valet_youriki_rank(id, valet_youriki_rank(id), target);
}

youriki_rank_trial_t try_valet_youriki_rank(std::int32_t id, std::int32_t current, std::int32_t target)
{
    if (id == 0 || !is_valet_registered(id)) return {};
    const std::int32_t t = std::clamp(target, 0, std::max(valet_youriki_rank_limit(id), 0));
    youriki_rank_trial_t trial;
    trial.target = t;
    // Rank 0 needs nothing: the setting before rank 1 is not part of the rank table.
    trial.required = youriki_requirement(t);
    trial.result = t == current ? 0 : (t == target ? 1 : -1);
    std::int64_t price = 0;
    for (std::int32_t r = current + 1; r <= t; ++r)
        price += bt_config_get_int(bt_setting::youriki_prices + 2 * r, 0);
    trial.price = std::int32_t(std::clamp<std::int64_t>(price, 0, std::numeric_limits<std::int32_t>::max()));
    if (trial.result != 0 && (party_money() < trial.price || valet_youriki_value(id) < trial.required))
        trial.result = 0;
    return trial;
}

youriki_rank_trial_t try_set_valet_youriki_rank(std::int32_t id, std::int32_t target)
{
    return try_valet_youriki_rank(id, valet_youriki_rank(id), target);
}

youriki_rank_trial_t try_add_valet_youriki_rank(std::int32_t id, std::int32_t n)
{
    const std::int32_t current = valet_youriki_rank(id);
    return try_valet_youriki_rank(id, current, current + n);
}

raise_result_t raise_valet_youriki_rank(std::int32_t id, std::int32_t n)
{
    if (id == 0 || n <= 0) return {};
    const std::int32_t c = valet_youriki_rank(id);
    const youriki_rank_trial_t trial = try_add_valet_youriki_rank(id, n);
    if (!(c < trial.target && trial.required <= valet_youriki_value(id) && trial.price <= party_money())) return {};
    set_valet_youriki_rank(id, trial.target);
    share_youriki_by_id(id);
    set_signed_variable(signed_index::money, party_money() - trial.price);
    return {1, true};
}

void share_youriki(const info::unitinf_t& info)
{
    if (!is_spoofer(info)) return;
    const std::int32_t value = valet_youriki_value(info.key());
    const std::int32_t rank = valet_youriki_rank(info.key());
    for (std::int32_t other : other_spoofers(info.key())) {
        set_valet_youriki_to(other, value);
        set_valet_youriki_rank(other, rank);
    }
}

void share_youriki_by_id(std::int32_t id)
{
    if (const info::unitinf_t* info = info_table_find(id)) share_youriki(*info);
}

bool is_spoofer(const info::unitinf_t& info)
{
    return (info.flags74() & info::unitinf_t::spoofer_bit) != 0;
}

void share_build_up(std::int32_t source_id, std::vector<spoofer_entry_t>& entries)
{
    const valet_record_t* source = valet_level_record_of(source_id);
    if (!source || !is_spoofer_id(source_id)) return;
    const level_record_t level = source->level;
    const std::int32_t build = record_value(game_records().bexp, source_id);
    for (const auto& [other, unused] : game_records().dvalet.ensure_decoded()) {
        if (other == source_id || !is_spoofer_id(other)) continue;
        valet_record_t& record = *find_valet_record(other);
        entries.push_back({other, record.level.experience, true});
        record.level.set_exp(record_value(game_records().bexp, other), unlimited_level);
        store_value(game_records().bexp, other, build);
        record.level = level;
    }
    game_records().dvalet.mark_stale();
    game_records().bexp.mark_stale();
}

void normalize_spoofers()
{
    std::vector<std::int32_t> ids;
    level_record_t top;
    std::int32_t build = 0, youriki = 0, rank = 0;
    std::int32_t youkon[4] = {0, 0, 0, 0};
    for (const auto& [id, record] : game_records().dvalet.ensure_decoded()) {
        if (!is_spoofer_id(id)) continue;
        ids.push_back(id);
        top.level = std::max(top.level, record.level.level);
        top.best_level = std::max(top.best_level, record.level.best_level);
        top.experience = std::max(top.experience, record.level.experience);
        build = std::max(build, record_value(game_records().bexp, id));
        for (int i = 1; i <= 3; ++i)
            youkon[i] = std::max(youkon[i], record.youkon[i]);
        youriki = std::max(youriki, valet_youriki_value(id));
        rank = std::max(rank, valet_youriki_rank(id));
    }
    if (ids.size() == 1) {
        const std::int32_t b = ids.front() / 10 * 10;
        for (std::int32_t sibling : {b, b + 3})
            if (std::find(ids.begin(), ids.end(), sibling) == ids.end() && add_valet(sibling, 2147483647).record)
                ids.push_back(sibling);
    }
    if (ids.empty()) return;
    game_records().dvalet.mark_stale();
    game_records().bexp.mark_stale();
    for (std::int32_t id : ids) {
        valet_record_t* record = find_valet_record(id);
        if (!record) continue;
        record->level = top;
        store_value(game_records().bexp, id, build);
        for (int i = 1; i <= 3; ++i)
            clamp_youkon_into(*record, i, youkon[i]);
        set_valet_youriki_to(id, youriki);
        set_valet_youriki_rank(id, rank);
    }
}

} // namespace halvex::data
