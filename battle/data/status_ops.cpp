#include "battle/data/status_ops.h"

#include "battle/data/game_records.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/levels.h"
#include "battle/data/party_record.h"
#include "battle/data/passives.h"
#include "battle/data/reset.h"
#include "battle/data/stat_growth.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"

#include <algorithm>
#include <limits>

namespace halvex::data {

namespace {

constexpr std::int32_t player_unit_id = 10;

// Full health is stored as the largest double.
double stored_hp_from_rate(double rate, double max_hp)
{
    if (rate >= 1.0) return std::numeric_limits<double>::max();
    return std::max(1.0, rate * max_hp);
}

void set_player_level_and_party(std::int32_t level, const party_values_t& party)
{
    game_records().pc.edit().set_level(level, max_level(0), 1);
    party_value_t& record = party_record()->edit();
    record.mp = party.mp;
    record.tp = party.tp;
    record.gauge = party.gauge;
}

void set_valet_stored_hp(std::int32_t id, const valet_record_t& record, double rate)
{
    const info::unitinf_t* info = info_table_find(record.unit_id);
    // The valet's stat passives (youkon among them) raise its maximum.
    const double max_hp =
        info ? valet_hp_with_passives(record.unit_id, valet_max_hp_at_level(*info, record.level.level)) : 1.0;
    set_unit_stored_hp(id, stored_hp_from_rate(rate, max_hp));
}

void raise_build_up(valet_records_t& build_up, std::int32_t id, std::int32_t experience)
{
    std::int32_t& best = build_up[id];
    best = std::max(best, experience);
}

std::int32_t build_up_of(const valet_records_t& build_up, std::int32_t id)
{
    const auto it = build_up.find(id);
    return it != build_up.end() ? it->second : 0;
}

} // namespace

double player_max_hp_at_level(std::int32_t level)
{
    const info::unitinf_t* info = info_table_find(player_unit_id);
    if (!info) return 0.0;
    stat4_t stats{info->base_stat(0), info->base_stat(1), info->base_stat(2), info->base_stat(3)};
    if (const info::growinf_t* grow = info::find_growinf(info->growth_id()))
        stats = grow_stats(level, stats, grow_rates(*grow), grow_increments(*grow));
    return stats[0];
}

void test_status(std::int32_t player_level, double player_rate, std::int32_t valet_level, double valet_rate,
                 const party_values_t& party)
{
    set_player_level_and_party(player_level, party);
    if (info_table_find(player_unit_id))
        party_record()->edit().hp =
            std::max(1.0, player_max_hp_at_level(game_records().pc.ensure_decoded().level) * player_rate);
    auto& valets = game_records().dvalet.edit();
    for (auto& [id, record] : valets) {
        if (record.unit_id == 0) continue;
        valet_record_set_level(record, valet_level, 1);
        set_valet_stored_hp(id, record, valet_rate);
    }
}

void test_status2(std::int32_t player_level, double player_rate, const party_values_t& party, double valet_rate1,
                  double valet_rate2, double valet_rate3)
{
    set_player_level_and_party(player_level, party);
    const double max_hp = player_max_hp_at_level(game_records().pc.ensure_decoded().level);
    double hp = 1.0;
    if (player_rate >= 1.0)
        hp = std::numeric_limits<double>::max();
    else if (max_hp * player_rate + 0.5 >= 1.0)
        hp = max_hp * player_rate; // the hit points, not the rate
    party_record()->edit().hp = hp;
    const double rates[3] = {valet_rate1, valet_rate2, valet_rate3};
    std::size_t n = 0;
    for (const auto& [id, record] : game_records().dvalet.ensure_decoded()) {
        if (n == 3) break;
        set_valet_stored_hp(id, record, rates[n++]);
    }
}

void reset_active_valets()
{
    game_records().avalet.reset();
}

bool reset_status(bool to_level_one)
{
    game_records_t& records = game_records();
    valet_records_t& build_up = records.bexp.edit();
    level_record_t& player = records.pc.edit();
    if (player.experience > 0) raise_build_up(build_up, 0, player.experience);
    valet_levels_t& valets = records.dvalet.edit();
    for (auto it = valets.begin(); it != valets.end();) {
        if (it->second.info_flag != 0) {
            it = valets.erase(it);
            continue;
        }
        if (it->second.unit_id != 0 && it->second.level.experience > 0)
            raise_build_up(build_up, it->second.unit_id, it->second.level.experience);
        ++it;
    }
    party_record_replace(nullptr);
    invalidate_inventory();
    const auto back_to_one = [](level_record_t& r) {
        r.level = 1;
        r.experience = 0;
        r.best_level = std::max(r.best_level, 1);
    };
    const std::int32_t cap = max_level(0);
    if (to_level_one) {
        back_to_one(player);
        for (auto& [id, record] : valets)
            back_to_one(record.level);
    } else {
        player.set_exp(std::max(player.experience, build_up_of(build_up, 0)), cap);
        for (auto& [id, record] : valets)
            record.level.set_exp(std::max(record.level.experience, build_up_of(build_up, record.unit_id)), cap);
    }
    reset_active_valets();
    return true;
}

bool is_player_registered(std::int32_t id)
{
    return game_records().exist.ensure_decoded().contains(id);
}

} // namespace halvex::data
