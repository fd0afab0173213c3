#include "battle/logic/core/fighter.h"

#include "base/log.h"
#include "base/random.h"
#include "battle/data/game_records.h"
#include "battle/data/levels.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/unit/spawn_args.h"
#include "battle/unit/valet.h"

#include <map>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t hostile_bits = 0xFF00;

stat_block_t make_block(const unit::unit_stats_t& base, const unit::unit_stats_t& bonus)
{
    stat_block_t block;
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = {base[i], bonus[i]};
    return block;
}

} // namespace

fighter_t::fighter_t(std::shared_ptr<unit::unit_t> unit_in) : unit(std::move(unit_in)), raw_unit(unit.get())
{
    if (!unit) {
        log_printf("fighter_t::fighter_t: error: no unit; the record stands for a dead unit\n");
        return;
    }
    max_hp = unit->max_hp();
    hostile = (unit->flags & hostile_bits) != 0 ? 1 : 0;
    side = (unit->flags & unit::boss_flag) ? 2 : hostile;
    const unit::unit_stats_t& base = unit->base_stats();
    base_stats = make_block(base, {});
    stats = make_block(base, unit->passive_bonus(base));
    stats_b = make_block(base, unit->equipment_bonus_for(base));
    was_in_pinch = unit->is_in_pinch();
}

fighter_t::~fighter_t() = default;

void fighter_t::set_hp(double hp)
{
    if (!unit) return;
    if (unit->set_hp(hp, false, max_hp)) max_hp = unit->max_hp();
}

bool fighter_t::is_dead() const
{
    return !unit || unit->hp() < 1.0;
}

double fighter_t::hp_clamped() const
{
    return unit ? unit->clamp_to_hp(max_hp) : 0.0;
}

bool fighter_t::on_trap_kind5(const std::function<bool(const unit::rect_t&)>& uncached)
{
    if (!unit) return false;
    const unit::rect_t area = unit->area();
    if (flag_b && value_a == area[0] && value_b == area[1]) return flag_a;
    flag_a = uncached(area);
    value_a = area[0];
    value_b = area[1];
    flag_b = true;
    return flag_a;
}

double passive_value_sum(const unit::unit_t& unit, std::int32_t passive_id)
{
    double sum = 0.0;
    unit.has_passive_if(passive_id, [&](const info::passiveinf_t& entry) {
        sum += double(entry.real(0));
        return false;
    });
    return sum;
}

bool deactivate_valet(const unit::unit_t& valet)
{
    const auto* v = dynamic_cast<const unit::valet_unit_t*>(&valet);
    if (!v) {
        log_printf("deactivate_valet: error: unit %08x is not a valet; the active valets are left alone\n",
                   std::uint32_t(valet.id));
        return false;
    }
    data::valet_set_member(v->valet_id, false);
    return true;
}

std::vector<valet_pool_entry_t> valet_pool(const std::set<std::int32_t>& offered, std::int32_t excluded,
                                           std::uint32_t& stream)
{
    std::map<std::int32_t, bool> pool;
    for (const std::int32_t id : offered)
        if (id != 0 && id != excluded) pool.emplace(id, true);
    for (const auto& [id, record] : data::game_records().dvalet.ensure_decoded()) {
        if (id == 0 || id == excluded) continue;
        const info::unitinf_t* info = info_table_find(id);
        if (!info || info->valet_info_flag()) continue; // unknown kinds and DP-bound valets
        pool.emplace(id, false);                        // an offered id keeps its flag
    }
    std::vector<valet_pool_entry_t> list;
    list.reserve(pool.size());
    for (const auto& [id, from_set] : pool)
        list.push_back({id, from_set});
    xorshift32_t copy{stream};
    stream = xorshift32_t::step(stream);
    shuffle_from_second(list.begin(), list.end(), copy);
    return list;
}

void collect_passive_params(std::set<std::int32_t>& out, const info::passiveinf_t& entry)
{
    for (int k = 0; k < 4; ++k)
        if (entry.arg(k) != 0) out.insert(entry.arg(k));
}

} // namespace halvex::battle::logic
