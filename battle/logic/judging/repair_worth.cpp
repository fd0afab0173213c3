#include "battle/logic/judging/repair_worth.h"

#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/info/records.h"
#include "battle/logic/conditions/refresh.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/unit/logic.h"
#include "battle/unit/player.h"
#include "battle/unit/world.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t own_hp = 10, player_mp = 11, player_tp = 12, other_hp = 23, other_mp = 24, other_tp = 25;
constexpr std::int32_t no_self_heal_passive = 45;
constexpr std::uint64_t made_steps = 3;
// A ratio nobody could read: above any threshold, so the recovery is not worth it.
constexpr double unread = std::numeric_limits<double>::max();

double clamped_ratio(double value, double maximum)
{
    // A maximum of 0 (or a broken NaN) says nothing about how far the stat fell.
    if (!(maximum > 0.0) || std::isnan(value)) return unread;
    return std::clamp(value / maximum, 0.0, 1.0);
}

const unit::player_unit_t* battle_player(const unit::unit_t& u)
{
    if (!u.world) return dynamic_cast<const unit::player_unit_t*>(&u);
    return dynamic_cast<const unit::player_unit_t*>(u.world->player_unit().get());
}

double player_ratio(const unit::unit_t& u, bool tp)
{
    const unit::player_unit_t* p = battle_player(u);
    if (!p) return unread;
    return tp ? clamped_ratio(p->get_tp(), p->tp_cap()) : clamped_ratio(p->get_mp(), p->get_max_mp());
}

} // namespace

double repair_fill_ratio(const info::skillinf_t& effect, const unit::unit_t& self, const unit::unit_t& other)
{
    switch (effect.param(1)) {
    case own_hp: return clamped_ratio(self.hp(), self.max_hp());
    case other_hp: return clamped_ratio(other.hp(), other.max_hp());
    case player_mp:
    case player_tp: return player_ratio(self, effect.param(1) == player_tp);
    case other_mp:
    case other_tp:
        // Only the player's side looks after the player's gauges, or anyone aiming at the player.
        if (ally_byte(self) != 0 && !(ally_byte(other) & 0x01)) return unread;
        return player_ratio(self, effect.param(1) == other_tp);
    default: return unread;
    }
}

double repair_chance(double r)
{
    const double t = std::pow(1.0 - r, bt_config_get_real(bt_setting::repair_curve_power, 1.5));
    const double a = bt_config_get_real(bt_setting::repair_chance_scale, 1.0),
                 b = bt_config_get_real(bt_setting::repair_chance_base, 0.0);
    if (a == b) return b;
    return std::clamp(b + (a - b) * t, std::min(a, b), std::max(a, b));
}

xorshift64_t& controller_generator(unit::unit_t& unit, std::uint64_t steps)
{
    log_t& controller = *unit.logic();
    if (!controller.own_random) {
        auto g = std::make_shared<xorshift64_t>();
        g->words[0] = unit.seeds[0];
        g->words[1] = unit.seeds[1];
        g->discard(steps);
        controller.own_random = std::move(g);
    }
    return *controller.own_random;
}

bool repair_worth_test(unit::unit_t& self, const unit::unit_t& other, const info::skillinf_t& effect)
{
    if (exempt_from_conditions(other)) return false;
    const double r = repair_fill_ratio(effect, self, other);
    if (r > bt_config_get_real(bt_setting::repair_fill_limit, 0.9)) return false;
    const std::int32_t stat = effect.param(1);
    if ((stat == own_hp && self.has_passive(no_self_heal_passive)) ||
        (stat == other_hp && other.has_passive(no_self_heal_passive)))
        return false;
    return chance64(controller_generator(self, made_steps), repair_chance(r));
}

std::int32_t repair_worth_verdict(const info::skillinf_t& effect, unit::unit_t& self, const unit::unit_t& other)
{
    return repair_worth_test(self, other, effect) ? 0 : 2;
}

} // namespace halvex::battle::logic
