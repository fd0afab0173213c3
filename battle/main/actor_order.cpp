#include "battle/main/actor_order.h"

#include "battle/info/records.h"
#include "battle/logic/targeting/reach.h"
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

namespace {

live_units_t live_units_of(const order_floor_t& floor)
{
    live_units_t live;
    live.reserve(floor.ordered_units.size());
    for (const auto& ref : floor.ordered_units)
        if (auto u = ref.lock(); u && u->has_hp()) live.push_back(std::move(u));
    return live;
}

// Sorts `list` by `less` over the facts of its elements, taken once each; the comparisons, and
// so the order, are those of sorting the references themselves.
template <class Less> void sort_by_facts(std::vector<unit_ref_t>& list, Less& less)
{
    if (list.size() < 2) return;
    // The thread's kept lists, emptied (not freed) after each sort: the turn driver sorts again
    // after every actor. A comparison never sorts.
    thread_local std::vector<order_facts_t> facts;
    thread_local std::vector<std::uint32_t> order;
    thread_local std::vector<unit_ref_t> sorted;
    facts.clear();
    for (const unit_ref_t& ref : list)
        facts.push_back(less.facts_of(ref));
    order.resize(list.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::uint32_t>(i);
    sort_in_range(order.begin(), order.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return less(facts[a], facts[b]); });
    sorted.clear();
    for (const std::uint32_t i : order)
        sorted.push_back(std::move(list[i]));
    list.swap(sorted);
    // The facts hold the units: let them go now.
    facts.clear();
    sorted.clear();
}

// The facts of `u` kept for the comparisons of one ordering.
template <class Less>
order_facts_t& cached_facts(std::map<const unit::unit_t*, order_facts_t>& cache, const Less& less,
                            const std::shared_ptr<unit::unit_t>& u)
{
    const auto it = cache.find(u.get());
    if (it != cache.end()) return it->second;
    return cache.emplace(u.get(), less.facts_of(u)).first->second;
}

} // namespace

companion_order_less::companion_order_less(const order_floor_t& floor) : floor_(&floor), live_(live_units_of(floor)) {}

order_facts_t companion_order_less::facts_of(const unit_ref_t& ref) const
{
    order_facts_t f;
    f.unit = ref.lock();
    if (f.unit) f.key = order_key_of(*f.unit, floor_->order_keys);
    return f;
}

bool companion_order_less::shares_cell(const unit::unit_t& u) const
{
    const unit::unit_t* player = floor_->player.get();
    if (player && &u != player && u.area_[0] == player->area_[0] && u.area_[1] == player->area_[1]) return true;
    for (const auto& other : live_)
        if (other.get() != &u && other->area_[0] == u.area_[0] && other->area_[1] == u.area_[1]) return true;
    return false;
}

bool companion_order_less::operator()(const unit_ref_t& a_ref, const unit_ref_t& b_ref)
{
    const auto a = a_ref.lock(), b = b_ref.lock();
    if (!a || !b) return a && !b;
    return (*this)(cached_facts(cache_, *this, a), cached_facts(cache_, *this, b));
}

bool companion_order_less::operator()(order_facts_t& a, order_facts_t& b)
{
    bool decided = false;
    const bool dead_answer = dead_first_check(a.unit, b.unit, decided);
    if (decided) return dead_answer;
    if (!(a.unit->flags & 0x02) || !(b.unit->flags & 0x02)) return false;
    for (order_facts_t* f : {&a, &b})
        if (f->shares < 0) f->shares = shares_cell(*f->unit) ? 1 : 0;
    if (a.shares != b.shares) return a.shares != 0;
    return order_key_less(a.key, b.key);
}

enemy_order_less::enemy_order_less(const order_floor_t& floor) : floor_(&floor), live_(live_units_of(floor))
{
    if (floor.player && floor.room_of) player_room_ = floor.room_of(floor.player->area_[0], floor.player->area_[1]);
}

order_facts_t enemy_order_less::facts_of(const unit_ref_t& ref) const
{
    order_facts_t f;
    f.unit = ref.lock();
    if (!f.unit) return f;
    const unit::unit_t& u = *f.unit;
    if (floor_->room_of) f.room = floor_->room_of(u.area_[0], u.area_[1]);
    if (floor_->player) f.player_distance = unit_squared_distance(u, *floor_->player);
    return f;
}

bool enemy_order_less::can_engage(const unit::unit_t& u) const
{
    // The unit's reach is the same towards every other unit: searched once, when first needed,
    // into the thread's kept list (a sort asks this of every enemy in the player's room).
    thread_local logic::cell_list_t cells;
    bool searched = false;
    const auto reach = [&](const unit::unit_t& other, std::int32_t mode) {
        if (floor_->reach) return floor_->reach(u, other, mode);
        if (!other.has_hp()) return false;
        if (!searched) logic::unit_reach_cells_into(cells, u);
        searched = true;
        return logic::can_target_in_reach(u, other, cells);
    };
    if (floor_->player && reach(*floor_->player, 0)) return true;
    for (const auto& other : live_)
        if (other.get() != &u && other != floor_->player && reach(*other, 2)) return true;
    return false;
}

std::int32_t enemy_order_less::nearest_other(const unit::unit_t& u) const
{
    std::int64_t best = INT_MAX;
    for (const auto& other : live_)
        if (other.get() != &u) best = std::min(best, unit_squared_distance(u, *other));
    return static_cast<std::int32_t>(best);
}

bool enemy_order_less::operator()(const unit_ref_t& a_ref, const unit_ref_t& b_ref)
{
    const auto a = a_ref.lock(), b = b_ref.lock();
    if (!a || !b) return a && !b;
    return (*this)(cached_facts(cache_, *this, a), cached_facts(cache_, *this, b));
}

bool enemy_order_less::operator()(order_facts_t& fa, order_facts_t& fb)
{
    bool decided = false;
    const bool dead_answer = dead_first_check(fa.unit, fb.unit, decided);
    if (decided) return dead_answer;
    const unit::unit_t &a = *fa.unit, &b = *fb.unit;
    if (is_hostile(a) && is_hostile(b) && ((a.flags ^ b.flags) & 0x100)) return (a.flags & 0x100) != 0;
    const std::int32_t ca = order_class_of(a), cb = order_class_of(b);
    if (ca != cb) return ca < cb;
    if (areas_touch(a.area_, b.area_)) {
        if (player_room_ != -1 && fa.room == player_room_ && fb.room == player_room_) {
            for (order_facts_t* f : {&fa, &fb})
                if (f->engage < 0) f->engage = can_engage(*f->unit) ? 1 : 0;
            if (fa.engage != 0 || fb.engage != 0) return fa.engage > fb.engage;
        } else if (fa.room == -1 && fb.room == -1 && a.dir == b.dir && a.dir % 2 == 0 && a.dir >= 0 && a.dir < 8) {
            switch (a.dir) {
            case 0: return a.area_[1] < b.area_[1];
            case 2: return a.area_[0] > b.area_[0];
            case 4: return a.area_[1] > b.area_[1];
            default: return a.area_[0] < b.area_[0];
            }
        }
    }
    if (ca != 1) return false;
    if (floor_->player && fa.player_distance != fb.player_distance) return fa.player_distance < fb.player_distance;
    for (order_facts_t* f : {&fa, &fb})
        if (!f->nearest_known) {
            f->nearest = nearest_other(*f->unit);
            f->nearest_known = true;
        }
    return fa.nearest < fb.nearest;
}

void sort_companions(std::vector<unit_ref_t>& list, const order_floor_t& floor)
{
    companion_order_less less(floor);
    sort_by_facts(list, less);
}

void sort_enemies(std::vector<unit_ref_t>& list, const order_floor_t& floor)
{
    enemy_order_less less(floor);
    sort_by_facts(list, less);
}

} // namespace halvex::battle
