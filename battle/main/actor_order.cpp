#include "battle/main/actor_order.h"

#include "battle/info/records.h"
#include "battle/logic/reach.h"
#include "battle/main/bounded_sort.h"
#include "battle/unit/unit.h"

#include <climits>
#include <cstdlib>

namespace halvex::battle {

namespace {

bool is_hostile(const unit::unit_t& u)
{
    return (u.flags & 0xFF00) != 0;
}

// A dead reference sorts after every live one; `decided` tells whether that settled it.
bool dead_first_check(const std::shared_ptr<unit::unit_t>& a, const std::shared_ptr<unit::unit_t>& b, bool& decided)
{
    decided = !a || !b;
    return a && !b;
}

std::int64_t unit_squared_distance(const unit::unit_t& a, const unit::unit_t& b)
{
    const std::int64_t dx = std::int64_t(a.area_[0]) - b.area_[0];
    const std::int64_t dz = std::int64_t(a.area_[1]) - b.area_[1];
    return dx * dx + dz * dz;
}

// The rectangles are at most one cell apart in both axes.
bool areas_touch(const unit::rect_t& a, const unit::rect_t& b)
{
    return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

} // namespace

bool order_key_less(const order_key_t& p, const order_key_t& q)
{
    if (p.order_flag == q.order_flag) return p.order_seq < q.order_seq;
    return !p.order_flag && q.order_flag;
}

order_key_t order_key_of(const unit::unit_t& unit, const order_keys_t& keys)
{
    if (unit.flags & 0x01) return {-1, false};
    if ((unit.flags & 0xFF) == 0) return {INT_MAX, false};
    const auto it = keys.find(unit.id);
    return it == keys.end() ? order_key_t{INT_MAX, false} : it->second;
}

std::int32_t order_class_of(const unit::unit_t& unit)
{
    return unit.current_race ? unit.current_race->order_class() : 0;
}

bool companion_order_less::shares_cell(const unit::unit_t& u)
{
    if (const auto it = cache_.find(&u); it != cache_.end()) return it->second;
    bool shares = false;
    const unit::unit_t* player = floor_->player.get();
    if (player && &u != player && u.area_[0] == player->area_[0] && u.area_[1] == player->area_[1]) shares = true;
    for (std::size_t i = 0; !shares && i < floor_->ordered_units.size(); ++i) {
        const auto other = floor_->ordered_units[i].lock();
        shares = other && other.get() != &u && other->has_hp() && other->area_[0] == u.area_[0] &&
                 other->area_[1] == u.area_[1];
    }
    cache_.emplace(&u, shares);
    return shares;
}

bool companion_order_less::operator()(const unit_ref_t& a_ref, const unit_ref_t& b_ref)
{
    const auto a = a_ref.lock(), b = b_ref.lock();
    bool decided = false;
    const bool dead_answer = dead_first_check(a, b, decided);
    if (decided) return dead_answer;
    if (!(a->flags & 0x02) || !(b->flags & 0x02)) return false;
    const bool sa = shares_cell(*a), sb = shares_cell(*b);
    if (sa != sb) return sa;
    return order_key_less(order_key_of(*a, floor_->order_keys), order_key_of(*b, floor_->order_keys));
}

enemy_order_less::enemy_order_less(const order_floor_t& floor) : floor_(&floor)
{
    if (floor.player && floor.room_of) player_room_ = floor.room_of(floor.player->area_[0], floor.player->area_[1]);
}

bool enemy_order_less::can_engage(const unit::unit_t& u)
{
    const auto reach = [&](const unit::unit_t& other, std::int32_t mode) {
        return floor_->reach ? floor_->reach(u, other, mode) : other.has_hp() && logic::can_target_in_reach(u, other);
    };
    if (floor_->player && reach(*floor_->player, 0)) return true;
    for (const auto& ref : floor_->ordered_units) {
        const auto other = ref.lock();
        if (other && other.get() != &u && other != floor_->player && other->has_hp() && reach(*other, 2)) return true;
    }
    return false;
}

std::int32_t enemy_order_less::engage_value(const unit::unit_t& u)
{
    if (const auto it = cache_.find(&u); it != cache_.end()) return it->second;
    const std::int32_t value = can_engage(u) ? 1 : 0;
    cache_.emplace(&u, value);
    return value;
}

std::int32_t enemy_order_less::nearest_other(const unit::unit_t& u) const
{
    std::int64_t best = INT_MAX;
    for (const auto& ref : floor_->ordered_units) {
        const auto other = ref.lock();
        if (other && other.get() != &u && other->has_hp()) best = std::min(best, unit_squared_distance(u, *other));
    }
    return static_cast<std::int32_t>(best);
}

bool enemy_order_less::operator()(const unit_ref_t& a_ref, const unit_ref_t& b_ref)
{
    const auto a = a_ref.lock(), b = b_ref.lock();
    bool decided = false;
    const bool dead_answer = dead_first_check(a, b, decided);
    if (decided) return dead_answer;
    if (is_hostile(*a) && is_hostile(*b) && ((a->flags ^ b->flags) & 0x100)) return (a->flags & 0x100) != 0;
    const std::int32_t ca = order_class_of(*a), cb = order_class_of(*b);
    if (ca != cb) return ca < cb;
    if (areas_touch(a->area_, b->area_)) {
        const std::int32_t ra = floor_->room_of ? floor_->room_of(a->area_[0], a->area_[1]) : -1;
        const std::int32_t rb = floor_->room_of ? floor_->room_of(b->area_[0], b->area_[1]) : -1;
        if (player_room_ != -1 && ra == player_room_ && rb == player_room_) {
            const std::int32_t ea = engage_value(*a), eb = engage_value(*b);
            if (ea != 0 || eb != 0) return ea > eb;
        } else if (ra == -1 && rb == -1 && a->dir == b->dir && a->dir % 2 == 0 && a->dir >= 0 && a->dir < 8) {
            switch (a->dir) {
            case 0: return a->area_[1] < b->area_[1];
            case 2: return a->area_[0] > b->area_[0];
            case 4: return a->area_[1] > b->area_[1];
            default: return a->area_[0] < b->area_[0];
            }
        }
    }
    if (ca != 1) return false;
    if (floor_->player) {
        const std::int64_t da = unit_squared_distance(*a, *floor_->player),
                           db = unit_squared_distance(*b, *floor_->player);
        if (da != db) return da < db;
    }
    const std::int32_t ma = nearest_other(*a), mb = nearest_other(*b);
    return ma < mb;
}

void sort_companions(std::vector<unit_ref_t>& list, const order_floor_t& floor)
{
    companion_order_less less(floor);
    sort_in_range(list.begin(), list.end(), less);
}

void sort_enemies(std::vector<unit_ref_t>& list, const order_floor_t& floor)
{
    enemy_order_less less(floor);
    sort_in_range(list.begin(), list.end(), less);
}

} // namespace halvex::battle
