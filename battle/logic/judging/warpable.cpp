#include "battle/logic/judging/warpable.h"

#include "battle/data/dungeon_run.h"
#include "battle/floor/geometry.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/system/cell_search.h"
#include "battle/system/system.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace halvex::battle::logic {

namespace {

// A unit under any of these stays where it is.
constexpr std::int32_t unwarpable_conditions[] = {0x24000003, 0x24000006, 0x24000007};

placement_t placement_of(const unit::unit_t& u)
{
    return {u.area_[0], u.area_[1], u.dir};
}

// A remembered cell index and direction; an index beyond the floor gives an unset cell.
placement_t placement_at(std::uint32_t cell, std::int32_t dir)
{
    const stratum::grid_point_t p = stratum::cell_point(cell);
    return {p.x, p.z, dir};
}

void stand_at(unit::unit_t& u, std::int32_t x, std::int32_t y, std::int32_t dir)
{
    u.set_area({x, y, x + u.size, y + u.size});
    u.dir = dir;
}

float coordinate(std::int32_t v)
{
    return v == INT_MIN ? std::nanf("") : float(v);
}

data::battle_state_record_t* state_record()
{
    return data::battle_state_record(); // made on first use
}

} // namespace

warping_t::warping_t(const warp_locate_t& pair, std::weak_ptr<unit::unit_t> target, std::weak_ptr<unit::unit_t> unit)
    : warp_locate_t(pair), target(std::move(target)), unit(std::move(unit))
{
}

warping_t::~warping_t()
{
    restore();
}

void warping_t::restore() noexcept
{
    const std::shared_ptr<unit::unit_t> u = unit.lock();
    unit.reset();
    if (!u) return;
    // Held by a partner that still lives: back under it, facing it from where it stood.
    if (const auto link = u->hugged_in_link()) {
        const std::shared_ptr<unit::unit_t> partner = link->carrier_unit();
        if (partner && partner->has_hp()) {
            const unit::rect_t a = partner->area_;
            const stratum::float_point_t centre = stratum::rect_center({a[0], a[1], a[2], a[3]});
            const std::int32_t d = direction_from_vector(centre.x - coordinate(from.x), centre.z - coordinate(from.y));
            stand_at(*u, a[0], a[1], d == -1 ? from.dir : d);
            return;
        }
    }
    if (u->hug && u->hug->carried_unit()) {
        stand_at(*u, u->hug->carrier_cell_a.x, u->hug->carrier_cell_a.z, from.dir);
        return;
    }
    stand_at(*u, from.x, from.y, from.dir);
}

warpable_t::warpable_t() = default;

warpable_t::warpable_t(const std::shared_ptr<unit::unit_t>& followed, const std::shared_ptr<unit::unit_t>& s,
                       toward_t toward)
    : state(state_record()), target(followed), self(s), pass(false), enabled(true)
{
    if (s) from = placement_of(*s);
    if (toward == toward_t::player_placement) {
        to = placement_at(state->player_cell, state->player_dir);
        return;
    }
    if (!followed) return;
    const std::int32_t kind = followed->race ? followed->race->key() : 0;
    const auto noted = state->kind_placements.find(kind);
    to = noted == state->kind_placements.end() ? placement_of(*followed)
                                               : placement_at(noted->second.first, noted->second.second);
}

bool warpable_t::can_warp(unit::unit_t& u) const
{
    const std::shared_ptr<unit::unit_t> s = self.lock(), t = target.lock();
    if (s.get() != &u || !t || !state) return false;
    // A remembered cell off the floor is nowhere to weigh options from.
    if (to.x == INT_MIN || to.y == INT_MIN) return false;
    const ai_t* ai = ai_of(u);
    if (!ai) return false;
    if (ally_byte(*t) & 0x01) {
        if (!state->player_set || state->player_serial == ai->party_mark_a) return false;
    } else {
        const std::int32_t kind = t->race ? t->race->key() : 0;
        if (!state->kind_placements.contains(kind) || state->kind_serial == ai->party_mark_b) return false;
    }
    auto* system = battle_of(u);
    const std::int32_t reach = system ? system->party().count_living_members() : 0;
    const std::int32_t distance = std::max(std::abs(t->area_[0] - u.area_[0]), std::abs(t->area_[1] - u.area_[1]));
    if (distance > reach) return false;
    return std::none_of(std::begin(unwarpable_conditions), std::end(unwarpable_conditions),
                        [&](std::int32_t id) { return u.holds_condition(id); });
}

std::shared_ptr<warping_t> warpable_t::get_warping()
{
    if (auto live = warping.lock()) return live;
    auto made = std::make_shared<warping_t>(*this, target, self);
    if (const std::shared_ptr<unit::unit_t> u = self.lock()) {
        stand_at(*u, to.x, to.y, to.dir);
        auto& live = u->warps;
        while (!live.empty() && live.back().expired())
            live.pop_back();
        live.push_back(made);
    }
    warping = made;
    return made;
}

std::shared_ptr<warping_t> warpable_t::get_warping_if_enabled()
{
    return enabled ? get_warping() : nullptr;
}

bool warpable_t::allows(const unit::unit_t&, const info::skillinf_t& record) const
{
    return pass || (record.flag(info::skillinf_t::other_side_bit) && !record.flag2(info::skillinf_t::no_warp_use_bit));
}

void warpable_t::filter_skills(const unit::unit_t&, std::vector<skill_candidate_t>& candidates) const
{
    if (!enabled) return;
    std::erase_if(candidates, [](const skill_candidate_t& c) {
        const info::skillinf_t* record = find_skillinf_by_key(c.skill_id);
        return !record || !record->flag(info::skillinf_t::other_side_bit) ||
               record->flag2(info::skillinf_t::no_warp_use_bit);
    });
}

} // namespace halvex::battle::logic
