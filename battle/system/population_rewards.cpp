// The rewards of a reward floor: a set of items chosen for the party (weapons of each
// character's kind, armour, further kinds), laid around an origin and launched onto their
// cells, bonus items by the difficulty's rate, and the award of a defeated boss.
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/item_generation.h"
#include "battle/info/dropped_tables.h"
#include "battle/system/cell_search.h"
#include "battle/system/floor_load.h"
#include "battle/system/system.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace halvex::battle {

namespace {

constexpr std::size_t slot_count = 8;
constexpr std::int32_t party_infos[3] = {10, 20, 30};
constexpr std::uint32_t slot_kinds[3] = {0x21000060u, 0x21000061u, 0x21000062u}; // slots 5 to 7
constexpr std::uint32_t party_size_variable = 13;
constexpr int reward_passes = 100;
// Byte 71 of the unit record: left out of rewards when the caller asks.
constexpr std::uint8_t no_reward_bit = 0x01;

struct party_plan_t {
    std::array<std::size_t, slot_count> targets{};
    std::array<std::size_t, 9> order{};
};

party_plan_t plan_for(std::int32_t size)
{
    switch (size) {
    case 2: return {{3, 3, 0, 2, 1, 0, 0, 0}, {4, 1, 1, 0, 0, 0, 1, 3, 3}};
    case 3: return {{2, 2, 2, 2, 1, 0, 0, 0}, {4, 1, 1, 0, 0, 2, 2, 3, 3}};
    default: return {{3, 0, 0, 2, 1, 1, 1, 1}, {4, 5, 6, 0, 0, 0, 7, 3, 3}};
    }
}

struct by_id_t {
    bool operator()(const info::unitinf_t* a, const info::unitinf_t* b) const { return a->key() < b->key(); }
};
using slot_set_t = std::set<const info::unitinf_t*, by_id_t>;

// The slot an item goes to, or -1.
int slot_of(const info::unitinf_t& info, std::int32_t party_size)
{
    const std::int32_t type = info.type();
    if (type == 7) {
        const std::int32_t category = item_floor_category(info);
        for (std::int32_t i = 0; i < party_size; ++i)
            if (const info::unitinf_t* member = info_table_find(party_infos[i]))
                if (category >= 1 && category <= 5 && (member->weapon_class() & (1 << (category - 1)))) return int(i);
        return -1;
    }
    if (type == 8) return 3;
    if (type == 9) return 4;
    if (type == 10)
        for (int i = 0; i < 3; ++i)
            if (std::uint32_t(info.generic_id()) == slot_kinds[i]) return 5 + i;
    return -1;
}

// Keeps the generators a reward call touches as they were.
struct generators_kept_t {
    explicit generators_kept_t(system_t& s) : s(s), item(s.randoms.item_random), rewards(s.randoms.reward_randoms) {}
    ~generators_kept_t()
    {
        s.randoms.item_random = item;
        s.randoms.reward_randoms = rewards;
    }
    system_t& s;
    xorshift64_t item;
    data::item_generators_t rewards;
};

} // namespace

std::int32_t floor_population_t::add_reward_item(unit::cell_t cell, std::int32_t dir, std::int32_t boss_id, bool flag,
                                                 float rate)
{
    const generators_kept_t kept(battle_);
    const stratum::floor_t* f = battle_.floor_holder.floor;
    unit::cell_t origin = cell;
    if (cell.x == INT_MIN || cell.z == INT_MIN) {
        // The first room's half size, as the room rectangle stores it (not offset by the room).
        origin = {0, 0};
        if (f && !f->rooms.empty()) {
            const auto& r = f->rooms.front();
            origin = {(r.x1 - r.x0 - 1) / 2, (r.z1 - r.z0 - 1) / 2};
        }
    }
    if (dir < 0 || dir > 7) dir = 4;

    const std::int32_t party_size = std::clamp(data::signed_variable_at(party_size_variable), 1, 3);
    const party_plan_t plan = plan_for(party_size);
    std::array<slot_set_t, slot_count> slots;
    const auto any_open = [&] {
        for (std::size_t i = 0; i < slot_count; ++i)
            if (slots[i].size() < plan.targets[i]) return true;
        return false;
    };
    const info::floorinf_t* item_floor = item_reference_floor();
    const std::int32_t level = item_floor ? floor_record_view_t::level(*item_floor) : battle_.floor_state.level;
    const std::int32_t d = difficulty_value(battle_.difficulty);
    const auto offer = [&](const info::droppedinf_t& r) {
        // Entry kinds 2, 3, 4 and 6 may become rewards.
        const std::int32_t kind = r.entry_kind();
        if (kind != 2 && kind != 3 && kind != 4 && kind != 6) return;
        if (!chance64(battle_.randoms.item_random, info::interpolate_segments(r, level))) return;
        const info::unitinf_t* info = dropped_info(r.id());
        if (!info || (flag && (info->trap_flags() & no_reward_bit))) return;
        const int slot = slot_of(*info, party_size);
        if (slot >= 0 && slots[std::size_t(slot)].size() < plan.targets[std::size_t(slot)])
            slots[std::size_t(slot)].insert(info);
    };
    const std::uint8_t mode_bit = info::mode_flag_bit(data::game_mode());
    for (int pass = 0; pass < reward_passes && any_open(); ++pass) {
        std::set<std::uint32_t> seen;
        for (const info::droppedinf_t& r : info::difficulty_dropped(d)) {
            if (!(r.mode_flags() & mode_bit)) continue;
            seen.insert(r.id());
            offer(r);
        }
        for (const info::droppedinf_t& r : info::mode_dropped(data::game_mode()))
            if (!seen.count(r.id())) offer(r);
    }

    logic::place_args_t args;
    args.system = &battle_;
    args.mode = logic::place_mode::object;
    const info::floorinf_t* current = battle_.floor_state.record;
    const auto lay = [&](const info::unitinf_t& info, int naming_mode) {
        args.mode = info.type();
        const auto found = logic::first_free_cell(origin, dir, args);
        if (!found.found) return false;
        data::item_t item = new_floor_item(info, naming_mode);
        data::mark_item_state(item.id);
        item.init_reward(current, battle_.randoms.reward_randoms, &d, data::item_stack_init(&info));
        const system_t::lower_spawned_t made = battle_.add_floor_item(&info, found.cell, 0, item, nullptr);
        if (!made.object) return false;
        auto& c = battle_.interface->current_container;
        const std::int32_t id = made.object->id;
        c.push(battle_.interface->set_position(id, 2.0f));
        c.push(battle_.interface->watch_unit(id, nullptr));
        c.push(battle_.interface->wait_time(0.0));
        c.push(battle_.interface->subside(id, 1.0));
        c.push(battle_.interface->set_footer_text(made.object->id, data::item_long_name(item, true).str()));
        return true;
    };
    for (std::size_t slot : plan.order) {
        slot_set_t& set = slots[slot];
        while (!set.empty()) {
            const info::unitinf_t* info = *set.begin();
            set.erase(set.begin());
            if (lay(*info, 0)) break;
        }
    }

    if (rate >= FLT_EPSILON && current) {
        double q = battle_.difficulty ? battle_.difficulty->bonus_reward_rate(dungeon_column(current)) : 0.0;
        std::int32_t bonus = 0;
        if (q > 0.9999) {
            const double whole = std::floor(q + 0.00015);
            bonus = std::int32_t(std::min(whole, 64.0));
            q -= whole;
        }
        if (q > 0.0) {
            if (chance64(battle_.randoms.item_random, q)) ++bonus;
        } else {
            battle_.randoms.item_random();
        }
        for (std::int32_t i = 0; i < bonus; ++i)
            if (const info::unitinf_t* info =
                    info_table_find(bonus_item_ids[uniform_below(battle_.randoms.item_random, 8)]))
                lay(*info, 2);
    }

    if (boss_id == 0) return 0;
    if (const std::int32_t kotodama = std::int32_t(battle_.awards().kotodama_award(boss_id, true)))
        return (kotodama >> 20) & 0xF;
    const std::int32_t award = battle_.awards().youkon_award(true, false);
    if (award == 0) return 0;
    std::int32_t count = 1;
    if (const info::floorinf_t* r = reward_reference_floor()) {
        const count_range_t bytes = r->reward_bytes();
        count = award == 2 ? bytes.high : bytes.low;
    }
    return count >= 1 ? -count : 0;
}

} // namespace halvex::battle
