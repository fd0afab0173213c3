#include "battle/data/item_generation.h"

#include "base/seams.h"
#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/item.h"
#include "battle/data/item_kinds.h"
#include "battle/info/dropped.h"
#include "battle/info/dropped_tables.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace halvex::data {
namespace {

constexpr std::int32_t fixed_append = 41, extra_append_value = 19;
constexpr std::int32_t no_fixed_roll_floor = 0x25000001;
constexpr std::int32_t regular_appends[] = {1, 3, 4, 5, 6, 7, 8, 9};

item_generation_host_t*& host()
{
    static item_generation_host_t* h = nullptr;
    return h;
}

// The reference seed of the 64-bit xorshift.
constexpr std::uint32_t reference_low = 0xCBBF7A44u, reference_high = 0x139408Du;

item_generators_t make_static_generators()
{
    xorshift64_t seed;
    seed.words[0] = reference_low;
    seed.words[1] = reference_high;
    item_generators_t set;
    for (auto& stream : set.streams) {
        seed();
        stream.words[0] = seed.words[0];
        stream.words[1] = reference_high;
    }
    return set;
}

// The append shuffle generator from signed variable 23; a fresh state when there is none.
xorshift32_t append_shuffle_generator()
{
    xorshift32_t g;
    g.state = static_cast<std::uint32_t>(signed_variable_at(append_shuffle_variable));
    if (g.state == 0) {
        random_state_seed32(g.state);
        g.state = xorshift32_t::step(g.state);
    }
    return g;
}

void store_append_shuffle(const xorshift32_t& g)
{
    set_signed_variable(append_shuffle_variable, static_cast<std::int32_t>(g.state));
}

double round_half_even(double x)
{
    const double r = std::floor(x);
    const double d = x - r;
    if (d > 0.5) return r + 1.0;
    if (d < 0.5) return r;
    return std::fmod(r, 2.0) == 0.0 ? r : r + 1.0;
}

// The bit of byte 32 that makes a difficulty's record available in the current game mode.
int availability_bit()
{
    const game_mode_t& m = game_mode();
    if (m.mode == 1) return m.maze_rank == 1 ? 4 : (m.maze_rank == 2 || m.maze_rank == 3) ? 5 : -1;
    if (m.mode == 3) return m.maze_rank >= 1 && m.maze_rank <= 3 ? 7 : -1;
    return 0;
}

const info::droppedinf_t* dropped_record(std::int32_t difficulty, std::int32_t id)
{
    const int bit = availability_bit();
    const info::droppedinf_t* r = info::find_difficulty_dropped(difficulty, std::uint32_t(id));
    if (r && bit >= 0 && (r->mode_flags() & (1u << bit))) return r;
    return info::find_mode_dropped(game_mode(), std::uint32_t(id));
}

std::int32_t passive_records_of_kinds(std::int32_t id, std::int32_t k1, std::int32_t k2)
{
    auto& table = info::passive_table();
    const auto [first, last] = passive_records_equal_range(table.begin(), table.end(), id);
    return std::int32_t(std::count_if(first, last, [&](const auto& r) { return r.kind() == k1 || r.kind() == k2; }));
}

} // namespace

void set_item_generation_host(item_generation_host_t* h)
{
    seams::note("set_item_generation_host", h);
    host() = h;
}

void drop_item_generation_host(const item_generation_host_t* h)
{
    if (host() == h) host() = nullptr;
}

bool dungeon_run_active()
{
    return host() && host()->run_active();
}

item_generators_t& static_item_generators()
{
    static item_generators_t set = make_static_generators();
    return set;
}

item_generators_t& item_generators()
{
    return dungeon_run_active() ? host()->generators() : static_item_generators();
}

roll_state_t& identification_roll_state()
{
    static roll_state_t roll;
    return roll;
}

bool item_t::add_append(std::int32_t v)
{
    if (v <= 0) return false;
    const std::uint8_t f68 = info ? info->item_flags() : 0;
    if (v == fixed_append) {
        if ((f68 & info::unitinf_t::always_fixed_bit) || (flags & fixed) || !is_equipment()) return false;
        flags |= fixed;
        return true;
    }
    if (type() != 7 && type() != 8) return false;
    if (v == extra_append_value) {
        if (has_innate_extra_append()) return false;
        flags |= extra_append;
        return true;
    }
    if (!(f68 & info::unitinf_t::two_appends_bit)) {
        if (extra[0] == v) return false;
        extra[0] = v;
        return true;
    }
    // Placement: the slot takes v, the slots are shuffled and the filled ones come first.
    const auto place = [&](int slot) {
        extra[slot] = v;
        xorshift32_t g = append_shuffle_generator();
        shuffle_from_second(std::begin(extra), std::end(extra), g);
        store_append_shuffle(g);
        std::stable_partition(std::begin(extra), std::end(extra), [](std::int32_t e) { return e > 0; });
    };
    for (int s = 0; s < 2; ++s)
        if (extra[s] < 1) {
            place(s);
            return true;
        }
    if (v == 1 && (extra[0] == 1 || extra[1] == 1)) return false;
    std::vector<int> candidates;
    for (int s = 0; s < 2; ++s)
        if (extra[s] != v) candidates.push_back(s);
    if (candidates.empty()) return false;
    int slot = candidates[0];
    if (candidates.size() == 2) {
        xorshift32_t g = append_shuffle_generator();
        slot = int(uniform_below(g, 2));
        store_append_shuffle(g);
        place(slot);
        // The placement's draws do not count: the state after the index draw stays.
        store_append_shuffle(g);
        return true;
    }
    place(slot);
    return true;
}

bool item_t::can_add_append(std::int32_t v)
{
    if (!is_equipment()) return false;
    const std::int32_t saved_extra[2] = {extra[0], extra[1]};
    const std::uint32_t saved_flags = flags;
    const std::int32_t saved_state = signed_variable_at(append_shuffle_variable);
    const bool result = add_append(v);
    set_signed_variable(append_shuffle_variable, saved_state);
    extra[0] = saved_extra[0];
    extra[1] = saved_extra[1];
    flags = saved_flags;
    return result;
}

void item_t::decide_name_state(item_generators_t& set, std::int32_t fix, std::int32_t mode)
{
    const auto mark = [this](bool known) {
        if (id == 0) return;
        flags = known ? (flags | name_known) & ~std::uint32_t(name_hidden)
                      : (flags | name_hidden) & ~std::uint32_t(name_known);
    };
    if (fix != 0 && is_equipment()) flags = fix == -1 ? flags & ~std::uint32_t(fixed) : flags | fixed;
    if (!dungeon_run_active()) {
        mark(true);
        return;
    }
    const std::uint8_t f68 = info ? info->item_flags() : 0;
    bool known = true;
    const item_state_t state = item_state_of(id);
    if (state.state == 0) {
        if (f68 & info::unitinf_t::known_on_sight_bit) {
            known = true;
        } else if (info && (info->trap_flags() & info::unitinf_t::name_hidden_bit)) {
            known = false;
        } else {
            double p = bt_config_get_real(
                is_equipment() ? bt_setting::equipment_name_known_chance : bt_setting::item_name_known_chance, 0.0);
            roll_state_t& roll = identification_roll_state();
            known = streak_chance(roll, p, [&] { return set.streams[3].canonical(); });
        }
        if (id != 0) dungeon_run_record()->edit().item_states.edit()[id].state = known ? 2 : 1;
    } else {
        if (state.state >= 2 && state.flag != 0) {
            mark(true);
            return;
        }
        known = state.state >= 2;
    }
    if (mode < 2 && !(f68 & info::unitinf_t::known_on_sight_bit)) {
        if ((f68 & info::unitinf_t::always_fixed_bit) || mode == 1 || is_fixed_piece())
            mark(false);
        else if (!(flags & (name_known | name_hidden)))
            mark(known);
        return;
    }
    mark(true);
}

void item_t::roll_equipment(const info::floorinf_t& floor, item_generators_t& set, std::int32_t difficulty,
                            std::int32_t fix, std::int32_t mode)
{
    xorshift64_t local = set.streams[0];
    set.streams[0].discard(1);
    const std::int32_t t = type();
    if (info && is_equipment() && (t == 7 || t == 8)) {
        const bool weapon = t == 7;
        const std::int32_t depth = floor.level();
        const std::int16_t low = floor.plus_low(weapon), high = floor.plus_high(weapon);
        const std::int32_t k = weapon ? passive_records_of_kinds(id, 2, 21) : passive_records_of_kinds(id, 3, 3);

        const std::int32_t slots = slot_count();
        for (std::int32_t i = append_count(); i < slots; ++i) {
            std::vector<weighted_t<std::int32_t>> list;
            double total = 0.0;
            for (std::int32_t v : regular_appends)
                if (const auto* r = dropped_record(difficulty, alt_difficulty_id(v, weapon))) {
                    const double w = info::interpolate_segments(*r, depth);
                    if (w > 0.0) {
                        list.push_back({w, v});
                        total += w;
                    }
                }
            if (!list.empty() && chance64(local, total / double(list.size())))
                add_append(pick_weighted(local, list, total)->value);
            if (i != 0) continue;
            if (const auto* r = dropped_record(difficulty, alt_difficulty_id(extra_append_value, weapon)))
                if (chance64(set.streams[1], info::interpolate_segments(*r, depth)) && !has_innate_extra_append())
                    flags |= extra_append;
            if (floor.second_key() != no_fixed_roll_floor)
                if (const auto* r = dropped_record(difficulty, fixed_append))
                    if (chance64(set.streams[2], info::interpolate_segments(*r, depth)) &&
                        !(info->item_flags() & info::unitinf_t::always_fixed_bit) && !(flags & fixed) && is_equipment())
                        flags |= fixed;
        }
        if ((info->stat_flags() & info::unitinf_t::forces_append_bit) &&
            std::none_of(std::begin(regular_appends), std::end(regular_appends),
                         [&](std::int32_t v) { return has_append(v); }))
            add_append(1);

        const double n = double(k + append_count());
        const double r95 = bt_config_get_real(bt_setting::append_curve_from, 1.0),
                     r96 = bt_config_get_real(bt_setting::append_curve_from_value, 0.0);
        const double r97 = bt_config_get_real(bt_setting::append_curve_to, 99.0),
                     r98 = bt_config_get_real(bt_setting::append_curve_to_value, 0.0);
        const double along = r97 == r95 ? 1.0 : (depth - r95) / (r97 - r95);
        const double f = r96 == r98 ? r96 : r96 + (r98 - r96) * along;
        const auto s = static_cast<std::int32_t>(round_half_even(n * f));
        const std::int32_t lo = s > 0 ? low + s : low, hi = s < 0 ? high + s : high;
        const std::int32_t rolled = lo < hi ? random_int_between(local, lo, hi) : lo;
        const double base = info->base_stat(0);
        const std::int32_t cap = std::max(bt_config_get_int(bt_setting::plus_level_cap, 99), 0);
        const double plus = std::clamp(round_half_even(rolled - base), -double(cap), double(cap));
        value = static_cast<std::uint32_t>(static_cast<std::int32_t>(plus));
    }
    decide_name_state(set, fix, mode);
}

void item_t::init_reward(const info::floorinf_t* floor, item_generators_t& set, const std::int32_t* difficulty,
                         std::int32_t reward_count)
{
    if (is_equipment() && floor) {
        roll_equipment(*floor, set, difficulty ? *difficulty : 0, -1, 2);
        return;
    }
    if (!is_equipment()) count = reward_count;
    decide_name_state(set, -1, 2);
}

} // namespace halvex::data
