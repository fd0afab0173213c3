#include "battle/logic/executor/entries.h"

#include "base/random.h"
#include "base/seams.h"
#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/item_selection.h"
#include "battle/floor/geometry.h"
#include "battle/info/records.h"
#include "battle/logic/core/executor_streams.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/executor.h"
#include "battle/logic/executor/target_outcomes.h"
#include "battle/system/system.h"
#include "battle/unit/classes.h"
#include "battle/unit/lower.h"

#include <array>
#include <cmath>
#include <numbers>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t passive_no_knock_off = 12, passive_knock_off = 102;
constexpr int flag2_block_check = 25;
constexpr std::uint8_t announced_and_paid = 0x03;

seams::slot_t<item_io_maker_t> item_io_maker;

// The player's equipped weapon in the bag: its index, or the bag's size when there is none.
std::int32_t weapon_index(const unit::unit_t& player)
{
    const data::inventory_t& bag = data::bag_items();
    return std::int32_t(bag.find_equipped(unit::race_view_t::id(player.race), 0));
}

std::int32_t run_executor(act::order_list_t& order_list, unit::unit_t& unit, use_t& use, const pre_rolls_t* rolls,
                          std::unique_ptr<move_plan_t>* result_out, bool user_flag,
                          std::shared_ptr<act::action_t>& order)
{
    std::uint8_t use_flags = announced_and_paid;
    return execute_action(order_list, order, unit, use,
                          {.user_flag = user_flag, .rolls = rolls, .use_flags = &use_flags, .result_out = result_out});
}

} // namespace

void set_item_io_maker(item_io_maker_t* maker)
{
    item_io_maker.install("set_item_io_maker", maker);
}

std::unique_ptr<item_io_t> make_item_io(battle::system_t& system)
{
    ++battle_event_serial;
    return item_io_maker.get() ? item_io_maker->make(system) : nullptr;
}

std::int32_t run_unit_action(act::order_list_t& order_list, unit::unit_t& unit, use_t& use, const pre_rolls_t* rolls,
                             std::unique_ptr<move_plan_t>* result_out, bool user_flag)
{
    ++battle_event_serial;
    use.started = true;
    const unit::rect_t before = unit.area();
    // The moves of other units are presented by the move tracker once it exists.
    std::shared_ptr<act::action_t> order;
    const std::int32_t r = run_executor(order_list, unit, use, rolls, result_out, user_flag, order);
    const unit::rect_t after = unit.area();
    if (after[0] != before[0] || after[1] != before[1]) return -1;
    return r != 0 ? 1 : 0;
}

std::int32_t run_skill_use(act::order_list_t& order_list, unit::unit_t& unit, std::int32_t value_a,
                           const info::unitinf_t* flag_a, const info::skillinf_t& skill, bool flag_b)
{
    use_t use(&skill);
    use.value_a = value_a;
    use.flag_a = flag_a;
    use.flag_b = flag_b;
    reset_action_record(&unit);
    return run_unit_action(order_list, unit, use, nullptr, nullptr, false);
}

bool throw_weapon_behind(act::order_list_t& order_list, unit::unit_t& player)
{
    auto* system = battle_of(player);
    if (!system) return false;
    const std::int32_t index = weapon_index(player);
    const std::int32_t d = player.dir;
    player.dir = (d + 4) % 8;
    ++battle_event_serial;
    item_io_t::thrown_t thrown;
    const std::unique_ptr<item_io_t> io = make_item_io(*system);
    if (!io || !io->prepare_thrown(index, thrown) || !thrown.acting) {
        player.dir = d;
        return false;
    }
    use_t use(thrown.floor_item, thrown.skill, thrown.override_skill, std::move(thrown.held));
    use.shown_skill = use.skill;
    std::shared_ptr<act::action_t> order;
    std::uint8_t use_flags = announced_and_paid;
    const std::int32_t r = execute_action(order_list, order, *thrown.acting, use, {.use_flags = &use_flags});
    player.dir = d;
    return r != 0;
}

void reset_action_record(unit::unit_t* player)
{
    if (!data::battle_state_record_exists()) data::battle_state_record_replace(data::battle_state_record_make());
    data::battle_state_record_t& record = *data::battle_state_record();
    ++record.player_serial;
    ++record.kind_serial;
    record.player_set = false;
    record.kind_placements.clear();
    (void)player;
    player_hit_units().clear();
}

void order_list_step(battle::system_t& system)
{
    const auto player = system.get_player_unit();
    reset_action_record(player.get());
}

std::int32_t weapon_block_roll(const use_t& use, const fighter_t& user, const std::vector<fighter_t*>& targets)
{
    const unit::unit_t* u = user.unit.get();
    const info::skillinf_t* skill = use.skill_in_effect();
    if (!u || !(ally_byte(*u) & 0x01) || use.item || use.value_a != 0 || u->hp() < 1.0 ||
        u->has_passive(passive_no_knock_off) || !skill || !skill->flag2(flag2_block_check))
        return 0;
    auto* system = battle_of(*u);
    if (!system) return 0;
    const std::unique_ptr<item_io_t> io = make_item_io(*system);
    if (!io || !io->check_carried(weapon_index(*u), true)) return 0;
    for (const fighter_t* t : targets) {
        if (!t->blocked || !t->unit) continue;
        for (const auto& [entry, count] : t->unit->collect_passives(passive_knock_off)) {
            (void)count;
            const double c = entry->real(0);
            if (c >= 1.0) return 1;
            if (c > 0.0 && stream_canonical(block_stream) < c) return 1;
        }
    }
    return 0;
}

std::uint32_t break_count(std::uint32_t n)
{
    if (n == 0) return 0;
    std::uint32_t& stored = stream_state(item_stream);
    xorshift32_t copy{stored};
    stored = xorshift32_t::step(stored);
    if (!xorshift32_chance(copy, bt_config_get_real(bt_setting::break_chance, 0.0))) return 0;
    if (n == 1) return 1;
    std::vector<weighted_t<std::uint32_t>> pieces;
    double total = 0.0;
    for (std::uint32_t k = 1; k <= 3; ++k) {
        const double w = bt_config_get_real(bt_setting::break_chance + std::int32_t(k), 0.0);
        if (w == 0.0) continue;
        pieces.push_back({w, k});
        total += w;
    }
    const auto* picked = pick_weighted_at(copy, pieces, total);
    return picked ? std::min(n, picked->value) : 1;
}

unit::rect_t unit_or_pair_area(const unit::unit_t& unit)
{
    const auto& hug = unit.hug;
    if (hug && hug->carried_unit()) return hug->carried_area();
    return unit.area();
}

float squared_centre_distance(const unit::rect_t& a, const unit::rect_t& b)
{
    const float dx = float(a[0] + a[2]) * 0.5f - float(b[0] + b[2]) * 0.5f;
    const float dz = float(a[1] + a[3]) * 0.5f - float(b[1] + b[3]) * 0.5f;
    return dx * dx + dz * dz;
}

std::int32_t face_direction(const fighter_t& target, const unit::unit_t& user)
{
    if (!target.unit || target.unit.get() == &user) return -1;
    const unit::rect_t a = unit_or_pair_area(user), b = unit_or_pair_area(*target.unit);
    const float dx = float(a[0] + a[2]) * 0.5f - float(b[0] + b[2]) * 0.5f;
    const float dz = float(a[1] + a[3]) * 0.5f - float(b[1] + b[3]) * 0.5f;
    if (a == b || (dx == 0.0f && dz == 0.0f)) return user.dir >= 0 && user.dir <= 7 ? (user.dir + 4) % 8 : -1;
    constexpr double two_pi = 2.0 * std::numbers::pi;
    double angle = std::atan2(double(dz), double(dx)) + std::numbers::pi / 2.0;
    angle = std::fmod(angle, two_pi);
    if (angle < 0.0) angle += two_pi;
    return std::int32_t(std::nearbyint(angle * 8.0 / two_pi)) % 8;
}

void append_effect(std::vector<std::unique_ptr<action_t>>& effects, std::unique_ptr<action_t> action)
{
    if (action) effects.push_back(std::move(action));
}

} // namespace halvex::battle::logic
