#include "battle/main/actor_order.h"

#include "battle/info/records.h"
#include "battle/logic/targeting/reach.h"
#include "battle/main/bounded_sort.h"
#include "battle/unit/unit.h"

#include <algorithm>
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

order_floor_t full_order_floor(const order_view_t& view)
{
    order_floor_t floor;
    if (view.units) {
        floor.ordered_units.reserve(view.units->size());
        for (const auto& [key, u] : *view.units)
            floor.ordered_units.push_back(u);
    }
    floor.player = view.player;
    floor.room_of = view.room_of;
    return floor;
}

namespace {

using area_t = std::array<std::int32_t, 4>;

std::int64_t corner_distance(const area_t& a, const area_t& b)
{
    const std::int64_t dx = std::int64_t(a[0]) - b[0];
    const std::int64_t dz = std::int64_t(a[1]) - b[1];
    return dx * dx + dz * dz;
}

bool same_area(const area_t& a, const area_t& b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

bool same_owner(const unit_ref_t& a, const unit_ref_t& b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace

void kept_enemy_order_t::sort(std::vector<unit_ref_t>& list, const order_view_t& view)
{
    last_kept_ = last_read_all_ = false;
    if (!sort_kept(list, view)) rebuild(list, view);
}

void kept_enemy_order_t::full_sort(std::vector<unit_ref_t>& list, const order_view_t& view)
{
    order_valid_ = false;
    sort_enemies(list, full_order_floor(view));
}

bool kept_enemy_order_t::key_before(const note_key_t& key, const void* at)
{
    return std::less<const void*>()(key.at, at);
}

void kept_enemy_order_t::mark_read(std::uint32_t floor)
{
    if (floor_[floor].read) return;
    floor_[floor].read = true;
    to_read_.push_back(floor);
}

// The live floor units by their left edge (then by their place on the floor).
bool kept_enemy_order_t::x_before(std::uint32_t a, std::uint32_t b) const
{
    const std::int32_t xa = floor_[a].area[0], xb = floor_[b].area[0];
    return xa != xb ? xa < xb : a < b;
}

void kept_enemy_order_t::read_floor_changes()
{
    floor_changes_.clear();
    to_read_.clear();
    const unit::unit_changes_t& notes = unit::unit_changes();
    last_read_all_ = every_unit_ || notes_read_ < notes.first();
    if (last_read_all_) {
        for (std::uint32_t f = 0; f < floor_.size(); ++f)
            to_read_.push_back(f);
    } else {
        for (const void* at : notes.since(notes_read_))
            for (auto key = std::lower_bound(note_keys_.begin(), note_keys_.end(), at, key_before);
                 key != note_keys_.end() && key->at == at; ++key)
                mark_read(key->floor);
        for (const std::uint32_t f : unnoted_)
            mark_read(f);
    }
    notes_read_ = notes.end();
    for (const std::uint32_t i : to_read_) {
        floor_unit_t& f = floor_[i];
        f.read = false;
        if (!f.unit) continue;
        const area_t& area = f.unit->area_.rect();
        const bool live = f.unit->has_hp();
        if (!same_area(area, f.area) || live != f.live) {
            floor_changes_.push_back({f.unit, f.area, area, f.live, live});
            if (f.live)
                by_x_.erase(std::lower_bound(by_x_.begin(), by_x_.end(), i,
                                             [this](std::uint32_t a, std::uint32_t b) { return x_before(a, b); }));
            f.area = area;
            f.live = live;
            if (live)
                by_x_.insert(std::lower_bound(by_x_.begin(), by_x_.end(), i,
                                              [this](std::uint32_t a, std::uint32_t b) { return x_before(a, b); }),
                             i);
        }
    }
}

void kept_enemy_order_t::take_facts(entry_t& e, const order_view_t& view) const
{
    const unit::unit_t& u = *e.unit;
    e.area = u.area_.rect();
    e.flags = u.flags;
    e.order_class = order_class_of(u);
    e.dir = u.dir;
    e.room = view.room_of ? view.room_of(e.area[0], e.area[1]) : -1;
    e.player_distance = view.player ? unit_squared_distance(u, *view.player) : 0;
}

// Outwards along x from the entry's left edge, on each side until the distance along x alone is
// no nearer than the nearest found.
std::int64_t kept_enemy_order_t::nearest_of(const entry_t& e) const
{
    std::int64_t best = INT_MAX;
    const std::int32_t x = e.area[0];
    const auto from =
        std::partition_point(by_x_.begin(), by_x_.end(), [&](std::uint32_t f) { return floor_[f].area[0] < x; });
    const auto look = [&](const floor_unit_t& f) {
        const std::int64_t dx = std::int64_t(f.area[0]) - x;
        if (dx * dx >= best) return false;
        if (f.unit != e.unit) best = std::min(best, corner_distance(e.area, f.area));
        return true;
    };
    for (auto it = from; it != by_x_.end() && look(floor_[*it]); ++it) {
    }
    for (auto it = from; it != by_x_.begin() && look(floor_[*(it - 1)]); --it) {
    }
    return best;
}

// Whether the ordering may answer for the pair by their touching, which no key can stand for.
bool kept_enemy_order_t::special_pair(const entry_t& a, const entry_t& b) const
{
    const area_t &p = a.area, &q = b.area;
    if (!(p[0] <= q[2] && q[0] <= p[2] && p[1] <= q[3] && q[1] <= p[3])) return false;
    if (a.order_class != b.order_class) return false;
    if ((a.flags & 0xFF00) && (b.flags & 0xFF00) && ((a.flags ^ b.flags) & 0x100)) return false;
    if (player_room_ != -1 && a.room == player_room_ && b.room == player_room_) return true;
    return a.room == -1 && b.room == -1 && a.dir == b.dir && a.dir % 2 == 0 && a.dir >= 0 && a.dir < 8;
}

kept_enemy_order_t::place_key_t kept_enemy_order_t::key_of(const entry_t& e)
{
    const bool by_distance = e.order_class == 1;
    return {e.flags, e.order_class, by_distance ? e.player_distance : 0, by_distance ? e.nearest : 0};
}

// The ordering over a list without special pairs whose enemies are all hostile or none: the key
// the entry was placed by, and the list order between equal keys (the sort is stable).
bool kept_enemy_order_t::placed_before(std::uint32_t ia, std::uint32_t ib) const
{
    const place_key_t &a = placed_[ia], &b = placed_[ib];
    if ((a.flags & 0xFF00) && ((a.flags ^ b.flags) & 0x100)) return (a.flags & 0x100) != 0;
    if (a.order_class != b.order_class) return a.order_class < b.order_class;
    if (a.player_distance != b.player_distance) return a.player_distance < b.player_distance;
    if (a.nearest != b.nearest) return a.nearest < b.nearest;
    return ia < ib;
}

// Takes the leaving and the moved entries out of order_ by the keys they were placed by, and puts
// the moved ones back by their new keys; false when one is not where its key says.
bool kept_enemy_order_t::place_moved()
{
    const auto before = [this](std::uint32_t a, std::uint32_t b) { return placed_before(a, b); };
    for (const std::uint32_t i : unplaced_) {
        const auto at = std::lower_bound(order_.begin(), order_.end(), i, before);
        if (at == order_.end() || *at != i) return false;
        order_.erase(at);
    }
    for (const std::uint32_t i : moved_) {
        placed_[i] = key_of(entries_[i]);
        order_.insert(std::lower_bound(order_.begin(), order_.end(), i, before), i);
    }
    return true;
}

bool kept_enemy_order_t::order_from_keys(std::vector<unit_ref_t>& list, bool place_moved_only)
{
    if (special_pairs_ != 0 || (hostile_ != 0 && hostile_ != list.size())) return false;
    placed_.resize(entries_.size());
    if (!place_moved_only || !order_valid_ || !place_moved()) {
        order_.clear();
        for (std::uint32_t i = head_; i != none; i = next_[i]) {
            placed_[i] = key_of(entries_[i]);
            order_.push_back(i);
        }
        std::sort(order_.begin(), order_.end(),
                  [this](std::uint32_t a, std::uint32_t b) { return placed_before(a, b); });
    }
    order_valid_ = true;
    thread_local std::vector<unit_ref_t> sorted;
    sorted.clear();
    for (const std::uint32_t i : order_)
        sorted.push_back(std::move(list[entries_[i].slot]));
    list.swap(sorted);
    sorted.clear();
    return true;
}

void kept_enemy_order_t::unlink(std::uint32_t i)
{
    const std::uint32_t p = prev_[i], n = next_[i];
    (p == none ? head_ : next_[p]) = n;
    if (n != none) prev_[n] = p;
}

void kept_enemy_order_t::rebuild(std::vector<unit_ref_t>& list, const order_view_t& view)
{
    kept_ = false;
    entries_.clear();
    floor_.clear();
    if (!view.units) {
        full_sort(list, view);
        return;
    }
    units_ = view.units;
    map_node_changes_ = unit::unit_map_node_changes;
    notes_read_ = unit::unit_changes().end();
    floor_id_ = view.floor;
    player_ = view.player.get();
    player_area_ = player_ ? player_->area_.rect() : area_t{};
    player_room_ = view.player && view.room_of ? view.room_of(player_area_[0], player_area_[1]) : -1;
    floor_.reserve(view.units->size());
    note_keys_.clear();
    unnoted_.clear();
    for (const auto& [key, u] : *view.units) {
        const auto f = static_cast<std::uint32_t>(floor_.size());
        if (!u) {
            floor_.emplace_back();
            continue;
        }
        floor_.push_back({u.get(), u->area_.rect(), none, u->has_hp()});
        note_keys_.push_back({u.get(), f});
        note_keys_.push_back({&u->dir, f});
        note_keys_.push_back({&u->flags, f});
        if (!u->hp_changes_noted()) unnoted_.push_back(f);
    }
    std::sort(note_keys_.begin(), note_keys_.end(),
              [](const note_key_t& a, const note_key_t& b) { return std::less<const void*>()(a.at, b.at); });
    by_x_.clear();
    for (std::uint32_t f = 0; f < floor_.size(); ++f)
        if (floor_[f].live) by_x_.push_back(f);
    std::sort(by_x_.begin(), by_x_.end(), [this](std::uint32_t a, std::uint32_t b) { return x_before(a, b); });
    every_unit_ = false;
    entries_.reserve(list.size());
    for (std::size_t k = 0; k < list.size(); ++k) {
        const auto u = list[k].lock();
        if (!u) {
            // A dead reference: only the full sort places it.
            entries_.clear();
            full_sort(list, view);
            return;
        }
        entry_t& e = entries_.emplace_back();
        e.ref = list[k];
        e.unit = u.get();
        e.slot = static_cast<std::uint32_t>(k);
        take_facts(e, view);
        if (e.order_class == 1) e.nearest = nearest_of(e);
        // Its notes find it through its floor unit; one that has none (or shares it) is read on
        // every sort, with all the others.
        const auto key = std::lower_bound(note_keys_.begin(), note_keys_.end(), e.unit, key_before);
        if (key == note_keys_.end() || key->at != e.unit || floor_[key->floor].entry != none)
            every_unit_ = true;
        else
            floor_[key->floor].entry = static_cast<std::uint32_t>(k);
    }
    const auto count = static_cast<std::uint32_t>(entries_.size());
    head_ = count == 0 ? none : 0;
    next_.resize(count);
    prev_.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        next_[i] = i + 1 < count ? i + 1 : none;
        prev_[i] = i == 0 ? none : i - 1;
    }
    // The touching pairs, swept along x: a pair touches only if the right one starts at most at
    // the left one's right edge.
    touched_.clear();
    for (std::uint32_t i = 0; i < entries_.size(); ++i)
        touched_.push_back(i);
    std::sort(touched_.begin(), touched_.end(), [&](std::uint32_t a, std::uint32_t b) {
        return entries_[a].area[0] != entries_[b].area[0] ? entries_[a].area[0] < entries_[b].area[0] : a < b;
    });
    special_pairs_ = 0;
    for (std::size_t i = 0; i < touched_.size(); ++i) {
        const entry_t& a = entries_[touched_[i]];
        for (std::size_t j = i + 1; j < touched_.size() && entries_[touched_[j]].area[0] <= a.area[2]; ++j)
            special_pairs_ += special_pair(a, entries_[touched_[j]]) ? 1 : 0;
    }
    touched_.clear();
    hostile_ = class_one_ = 0;
    for (const entry_t& e : entries_) {
        hostile_ += (e.flags & 0xFF00) != 0 ? 1 : 0;
        class_one_ += e.order_class == 1 ? 1 : 0;
    }
    kept_ = true;
    if (!order_from_keys(list, false)) full_sort(list, view);
}

bool kept_enemy_order_t::sort_kept(std::vector<unit_ref_t>& list, const order_view_t& view)
{
    if (!kept_ || view.units != units_ || view.floor != floor_id_ || view.player.get() != player_) return false;
    if (player_ && !same_area(player_->area_.rect(), player_area_)) return false;
    // The floor's units: the same ones (no unit map made or freed a node since, as the move
    // tracker reads it), but for the cells and HP noted here.
    if (unit::unit_map_node_changes != map_node_changes_) return false;
    read_floor_changes();
    // The list: the kept one in the same order, less the enemies that acted.
    touched_.clear();
    std::uint32_t e = head_;
    // The floor's units stay alive while their nodes stand: only a reference to another unit
    // can be dead.
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (every_unit_ && list[k].expired()) return false;
        while (e != none && !same_owner(entries_[e].ref, list[k])) {
            touched_.push_back(e);
            e = next_[e];
        }
        if (e == none) return false;
        entries_[e].slot = static_cast<std::uint32_t>(k);
        e = next_[e];
    }
    for (; e != none; e = next_[e])
        touched_.push_back(e);
    const std::size_t leaving = touched_.size();
    for (std::uint32_t i : touched_)
        entries_[i].touched = true;
    const auto see_change = [&](std::uint32_t i) {
        entry_t& x = entries_[i];
        if (x.touched) return;
        const unit::unit_t& u = *x.unit;
        if (!same_area(u.area_.rect(), x.area) || u.flags != x.flags || u.dir != x.dir ||
            order_class_of(u) != x.order_class) {
            x.touched = true;
            touched_.push_back(i);
        }
    };
    if (last_read_all_) {
        for (std::uint32_t i = head_; i != none; i = next_[i])
            see_change(i);
    } else {
        for (const std::uint32_t f : to_read_)
            if (floor_[f].entry != none && !entries_[floor_[f].entry].gone) see_change(floor_[f].entry);
    }
    // Every pair with a touched enemy counted once, before and after its facts are taken again.
    const auto count_pairs = [&]() {
        std::int64_t n = 0;
        for (const std::uint32_t v : touched_) {
            if (entries_[v].gone) continue;
            for (std::uint32_t w = head_; w != none; w = next_[w])
                if (w != v && !(entries_[w].touched && w < v)) n += special_pair(entries_[v], entries_[w]) ? 1 : 0;
        }
        return n;
    };
    // Without special pairs before, none had a touched enemy.
    if (special_pairs_ != 0) special_pairs_ -= count_pairs();
    unplaced_.clear();
    moved_.clear();
    for (std::size_t t = 0; t < touched_.size(); ++t) {
        const std::uint32_t i = touched_[t];
        entry_t& x = entries_[i];
        hostile_ -= (x.flags & 0xFF00) != 0 ? 1 : 0;
        class_one_ -= x.order_class == 1 ? 1 : 0;
        unplaced_.push_back(i);
        if (t < leaving) {
            // Gone now, and no longer counted as touched.
            x.gone = true;
            x.touched = false;
            unlink(i);
            continue;
        }
        take_facts(x, view);
        hostile_ += (x.flags & 0xFF00) != 0 ? 1 : 0;
        class_one_ += x.order_class == 1 ? 1 : 0;
        x.moved = true;
        moved_.push_back(i);
        if (x.order_class == 1) x.nearest = nearest_of(x);
    }
    special_pairs_ += count_pairs();
    // The nearest-unit distances the changed cells and HP touch.
    if (!floor_changes_.empty()) {
        for (std::uint32_t i = head_; i != none; i = next_[i]) {
            entry_t& x = entries_[i];
            if (x.touched || x.order_class != 1) continue;
            std::int64_t nearest = x.nearest;
            bool again = false;
            for (const floor_change_t& c : floor_changes_) {
                if (c.unit == x.unit) continue;
                if (c.was_live && corner_distance(x.area, c.old_area) == x.nearest) again = true;
                if (c.live) nearest = std::min(nearest, corner_distance(x.area, c.new_area));
            }
            if (again) nearest = nearest_of(x);
            if (nearest != x.nearest) {
                x.nearest = nearest;
                x.moved = true;
                unplaced_.push_back(i);
                moved_.push_back(i);
            }
        }
    }
    const bool keyed = order_from_keys(list, true);
    for (const std::uint32_t i : moved_)
        entries_[i].touched = entries_[i].moved = false;
    if (!keyed) full_sort(list, view);
    last_kept_ = keyed;
    return true;
}

} // namespace halvex::battle
