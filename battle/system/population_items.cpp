// The traps and items of a new floor: how many of each (by the reference floors' ranges), which
// ones (the dropped tables of the floor level) and where (room cells away from the player);
// and the selected item a script puts down.
#include "battle/data/game_records.h"
#include "battle/data/item_generation.h"
#include "battle/data/item_selection.h"
#include "battle/info/dropped_tables.h"
#include "battle/system/system.h"

#include <algorithm>
#include <climits>

namespace halvex::battle {

namespace {

constexpr int categories = 13; // the total, then categories 1 to 12

struct weighted_info_t {
    double weight;
    const info::unitinf_t* info;
};

bool weapon_or_armour(int category)
{
    return (category >= 1 && category <= 5) || category == 7;
}

// A chance test on a paired chance state: the streak rule may force the outcome.
bool chance_on_state(data::roll_t& state, double p)
{
    roll_state_t roll{state.last, state.streak};
    const bool hit = streak_chance(roll, p, [&] { return state.generator.canonical(); });
    state.last = roll.last;
    state.streak = roll.streak;
    return hit;
}

// Takes a bag entry: one step of the generator, its low word modulo the bag's size.
std::size_t draw_bag_index(xorshift64_t& g, std::size_t size)
{
    return std::size_t(g() % std::uint32_t(size));
}

// Lowers the category counts (1 to 12) until their sum is at most the total. Near the top of a
// normal dungeon weapons and armour lose items less often.
void balance_counts(std::array<std::int32_t, categories>& counts, xorshift64_t& g, bool early_floor)
{
    const auto sum_of = [&] {
        std::int32_t sum = 0;
        for (int c = 1; c < categories; ++c)
            sum += counts[std::size_t(c)];
        return sum;
    };
    const auto copies = [&](int c, bool early) {
        const std::int32_t n = counts[std::size_t(c)];
        if (n < 1) return 0;
        if (early && weapon_or_armour(c)) return 1;
        return n == 1 ? 2 : 3;
    };
    const std::int32_t total = counts[0];
    xorshift64_t shuffler = g;
    for (std::int32_t sum = sum_of(); total < sum; sum = sum_of()) {
        std::vector<int> bag;
        for (int c = 1; c < categories; ++c)
            bag.insert(bag.end(), std::size_t(copies(c, early_floor)), c);
        if (early_floor) {
            std::int32_t remaining = sum;
            do {
                const std::size_t i = draw_bag_index(g, bag.size());
                const int c = bag[i];
                --counts[std::size_t(c)];
                --remaining;
                if (counts[std::size_t(c)] == 0)
                    std::erase(bag, c);
                else
                    bag.erase(bag.begin() + std::ptrdiff_t(i));
            } while (bag.size() >= 2 && total < remaining);
        } else {
            shuffle_from_second(bag.begin(), bag.end(), shuffler);
            --counts[std::size_t(bag[draw_bag_index(g, bag.size())])];
        }
    }
}

} // namespace

std::int32_t item_floor_category(const info::unitinf_t& info)
{
    const std::int32_t type = info.type();
    const std::uint32_t kind = std::uint32_t(info.generic_id());
    if (type == 6) return 6;
    if (kind >= 0x21000020u && kind <= 0x21000024u) return std::int32_t(kind - 0x21000020u) + 1;
    if (type == 7) return 1;
    if (kind == 0x21000030u) return 7;
    if (kind == 0x21000040u || kind == 0x21000080u || kind == 0x21000081u) return 8;
    if (kind == 0x21000050u) return 6;
    if (kind >= 0x21000060u && kind <= 0x21000063u) return std::int32_t(kind - 0x21000060u) + 9;
    if (type == 8) return 7;
    if (type == 9) return 8;
    return 13;
}

data::item_t new_floor_item(const info::unitinf_t& info, int naming_mode)
{
    data::item_t item = data::item_t::make(&info, naming_mode);
    if (data::is_stackable_type(info.type())) item.count = data::item_stack_init(&info);
    return item;
}

bool floor_population_t::add_initial_traps(bool largest, bool exclusion)
{
    const info::floorinf_t* record = reference_floor();
    if (!record) return false;
    const std::int32_t count = draw_count(record->trap_range(), battle_.randoms.population_random, largest);
    return add_initial_trap(record, count, exclusion, true, false, nullptr) > 0;
}

std::int32_t floor_population_t::add_initial_trap(const info::floorinf_t* record, std::int32_t count, bool exclusion,
                                                  bool fixed_traps, bool effect_filter, std::shared_ptr<void> token)
{
    if (!record) record = reference_floor();
    if (!record) return 0;
    std::vector<std::int32_t> cells = battle_.cells().collect_candidate_cells(1, false, false, true, nullptr);
    const std::int32_t d = difficulty_value(battle_.difficulty);
    const std::int32_t level = battle_.floor_state.level;

    std::vector<weighted_info_t> weighted;
    for (const auto& c : info::collect_dropped_records_for_traps(data::game_mode(), level, d).candidates)
        if (const info::unitinf_t* info = dropped_info(c.id)) weighted.push_back({c.weight, info});
    if (exclusion || floor_type_of(battle_.floor_state.word) != type_normal)
        std::erase_if(weighted, [](const weighted_info_t& w) {
            return w.info->type() == 4 && (w.info->sub_kind() == 3 || w.info->sub_kind() == 4);
        });
    if (effect_filter)
        std::erase_if(weighted, [](const weighted_info_t& w) {
            const std::uint8_t f = w.info->item_flags();
            return !(f & info::unitinf_t::trap_effect_bit) || (f & info::unitinf_t::unique_trap_bit);
        });

    std::int32_t placed = 0;
    bool uniques_removed = false;
    const auto place = [&](const info::unitinf_t* info) {
        unit::cell_t at{INT_MIN, INT_MIN};
        std::int32_t dir = 4;
        if (!battle_.cells().pick_candidate_cell(*info, at, dir, cells, 0.0)) return;
        if (!battle_.add_floor_object(info, at, 0, 0, token, false).object) return;
        ++placed;
        if ((info->item_flags() & info::unitinf_t::unique_trap_bit) && !uniques_removed) {
            std::erase_if(weighted, [](const weighted_info_t& w) {
                return w.info->item_flags() & info::unitinf_t::unique_trap_bit;
            });
            uniques_removed = true;
        }
    };
    if (fixed_traps)
        for (std::uint32_t id : info::floor_trap_ids(data::game_mode(), d, level))
            if (const info::unitinf_t* info = dropped_info(id)) place(info);
    for (std::int32_t i = 0; i < count; ++i) {
        const weighted_info_t* picked = pick_weighted_if_any(battle_.randoms.population_random, weighted);
        if (!picked) break;
        place(picked->info);
    }
    return placed;
}

bool floor_population_t::add_initial_item(bool largest)
{
    const info::floorinf_t* record = item_reference_floor();
    if (!record) return false;
    std::array<std::int32_t, categories> counts{};
    for (int c = 0; c < categories; ++c) {
        const count_range_t range = record->item_range(c);
        counts[std::size_t(c)] = std::max(draw_count(range, battle_.randoms.item_random, largest), 0);
    }
    if (!largest) {
        if (counts[0] <= 0) return false;
        const std::int32_t number = std::int32_t(battle_.floor_state.word & 0xFFFFu);
        const bool early = number >= 1 && number <= 3 && floor_type_of(battle_.floor_state.word) == type_normal;
        balance_counts(counts, battle_.randoms.population_random, early);
    }

    std::vector<std::int32_t> cells = battle_.cells().collect_candidate_cells(1, false, false, true, nullptr);
    const std::int32_t d = difficulty_value(battle_.difficulty);
    const std::int32_t level = battle_.floor_state.level;
    bool made = false;
    const auto place = [&](const info::unitinf_t* info, int naming_mode) {
        unit::cell_t at{INT_MIN, INT_MIN};
        std::int32_t dir = 4;
        if (!battle_.cells().pick_candidate_cell(*info, at, dir, cells, 0.0)) return;
        data::item_t item = new_floor_item(*info, naming_mode);
        if (!data::is_stackable_type(info->type()))
            item.roll_equipment(*record, battle_.randoms.reward_randoms, d, 0, 0);
        else
            item.decide_name_state(battle_.randoms.reward_randoms, 0, 0);
        if (battle_.add_floor_item(info, at, 0, item, nullptr).object) made = true;
    };

    const std::size_t column = dungeon_column(record);
    auto& chances = data::game_records().rdrp.edit();
    const struct {
        float (info::difficultyinf_t::*chance)(std::size_t) const;
        data::roll_t& state;
        const std::int32_t* ids;
        std::size_t n;
    } specials[] = {{&info::difficultyinf_t::bonus_item_chance, chances[0], bonus_item_ids, 8},
                    {&info::difficultyinf_t::rare_item_chance, chances[1], rare_item_ids, 2}};
    for (const auto& s : specials) {
        const double p = battle_.difficulty ? (battle_.difficulty->*s.chance)(column) : 0.0;
        if (!(p > 0.0) || !chance_on_state(s.state, p)) continue;
        if (const info::unitinf_t* info = info_table_find(s.ids[uniform_below(battle_.randoms.item_random, s.n)]))
            place(info, 0);
    }

    for (std::uint32_t id : info::floor_item_ids(data::game_mode(), d, level))
        if (const info::unitinf_t* info = dropped_info(id)) place(info, 0);

    std::array<std::vector<weighted_info_t>, categories + 1> by_category;
    std::vector<std::pair<int, const info::unitinf_t*>> in_order;
    for (const auto& c : info::collect_dropped_records(data::game_mode(), level, d).candidates)
        if (const info::unitinf_t* info = dropped_info(c.id)) {
            const int category = item_floor_category(*info);
            by_category[std::size_t(category)].push_back({c.weight, info});
            in_order.push_back({category, info});
        }
    if (largest) {
        for (const auto& [category, info] : in_order)
            if (category < categories && counts[std::size_t(category)] >= 1) place(info, 0);
        return made;
    }
    for (int c = 1; c < categories; ++c)
        for (std::int32_t n = 0; n < counts[std::size_t(c)]; ++n) {
            const weighted_info_t* picked =
                pick_weighted_if_any(battle_.randoms.item_random, by_category[std::size_t(c)]);
            if (!picked) break;
            place(picked->info, 0);
        }
    return made;
}

bool floor_population_t::add_select_item(std::int32_t x, std::int32_t z)
{
    const data::item_t* selected = data::selected_item();
    if (!selected) return false;
    const info::unitinf_t* info = info_table_find(selected->id);
    if (!info) return false;
    unit::cell_t cell{x == INT_MIN ? INT_MIN : x + 2, z == INT_MIN ? INT_MIN : z + 2};
    std::int32_t dir = 4;
    if (!choose_place(*info, cell, dir, 1, false, 0.0)) return false;
    return battle_.add_floor_item(info, cell, 0, *selected, nullptr).object != nullptr;
}

} // namespace halvex::battle
