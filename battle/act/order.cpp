#include "battle/act/order.h"

#include "battle/act/orders.h"
#include "battle/act/playback.h"
#include "battle/system/system.h"
#include "battle/unit/npc.h"
#include "battle/unit/unit.h"

#include <algorithm>
#include <cmath>

namespace halvex::battle::act {

namespace {
constexpr std::int32_t held_condition = 0x24000005;
} // namespace

toppable_t::toppable_t(const logic_unit_t& u, std::int32_t lane) : unit(unit_id_t(u.id)), wait_lane(lane) {}

void toppable_t::bind(unit_id_t first, const logic_unit_t* second)
{
    if (second)
        bind(first, unit_id_t(second->id));
    else {
        unit = first;
        units.clear();
        chain = false;
        parallel = true;
    }
}

void toppable_t::bind(unit_id_t first, unit_id_t second)
{
    unit = 0;
    units = {first, second};
    chain = false;
    parallel = false;
}

base_add_unit_actor_t::base_add_unit_actor_t(const std::shared_ptr<logic_unit_t>& u)
    : unit_ref(u), x(u ? u->area_[0] : 0), y(u ? u->area_[1] : 0), dir(u ? u->dir : 0)
{
}

base_add_unit_actor_t::standing_t::standing_t(logic_unit_t& unit, const base_add_unit_actor_t& recorded)
    : unit_(unit), area_(unit.area_), dir_(unit.dir)
{
    const std::int32_t size = unit.area_[2] - unit.area_[0];
    unit.set_area({recorded.x, recorded.y, recorded.x + size, recorded.y + size});
    unit.dir = recorded.dir;
}

base_add_unit_actor_t::standing_t::~standing_t()
{
    unit_.set_area(area_);
    unit_.dir = dir_;
}

add_unit_actor_t::add_unit_actor_t(const std::shared_ptr<logic_unit_t>& u) : base_add_unit_actor_t(u)
{
    if (u) unit = unit_id_t(u->id);
}

double timing_t::just_before(int k) const
{
    const double e = at(k);
    return e == 0.0 ? 0.0 : std::nextafter(e, 0.0);
}

double timing_t::start_of_timing(std::int32_t t) const
{
    switch (t) {
    case 1: return at(1);
    case 2: return at(6);
    case 3: return at(2);
    case 4: return at(7);
    case 5: return at(3);
    case 6: return at(4);
    case 7: return at(9);
    case 8: return at(9) + 0.033333333333333333;
    default: return 0.0; // 0, and any value outside 0..8: at once
    }
}

std::int32_t hp_value_t::shown() const
{
    // Integer parts, truncated toward zero.
    const auto first = std::int32_t(value_first), last = std::int32_t(value_last), ref = std::int32_t(value_ref),
               sum = std::int32_t(total);
    if (raw && sum < 0) return std::min(sum, -first);
    if (raw && sum > 0) return std::max(sum, ref - first);
    if (sum < 0 && last <= 0) return std::min(sum, -first);
    if (sum > 0 && ref <= last) return std::max(sum, ref - first);
    return last - first;
}

detail::pre_unit_t::pre_unit_t(const logic_unit_t& u)
    : unit_id(unit_id_t(u.id)), kind_id(u.race ? u.race->key() : 0), info(u.race), party_flags(u.flags),
      held(u.holds_condition(held_condition))
{
    if (const auto* npc = dynamic_cast<const battle::unit::npc_unit_t*>(&u)) hidden = npc->is_hidden();
}

pre_unit_t::pre_unit_t(const logic_unit_t& u) : detail::pre_unit_t(u), area(u.area()), area2(u.area()) {}

pre_unit_t::pre_unit_t(const pre_unit_t& o)
    : detail::pre_unit_t(o), area(o.area), area2(o.area2), ids(o.ids), marks(o.marks), more(o.more)
{
}

pre_unit_t& pre_unit_t::operator=(const pre_unit_t& o)
{
    if (this != &o) {
        detail::pre_unit_t::operator=(o);
        area = o.area;
        area2 = o.area2;
        ids = o.ids;
        marks = o.marks;
        more = o.more;
    }
    return *this;
}

unit_t::unit_t(const logic_unit_t& u) : pre_unit_t(u) {}

void make_hp_ex(unit_t& record, double delta, double first, double last, double ref, std::int32_t pinch)
{
    // A fresh record starts unset, so the first change gives its first value; later ones add up.
    if (!record.hp_ex) record.hp_ex = std::make_shared<hp_ex_t>();
    hp_ex_t& h = *record.hp_ex;
    if (std::isnan(h.value_first)) h.value_first = first;
    h.value_last = last;
    h.value_ref = ref;
    h.pinch = pinch;
    h.total += delta;
}

user_t::user_t(const logic_unit_t& u, bool f, bool d) : unit_t(u), system(battle_of(u)), dir(u.dir), flag(f), details(d)
{
    u.has_passive_if(86, [&](const info::passiveinf_t& p) {
        passive86.push_back(&p);
        return false;
    });
    if (details) {
        detail_ids = u.passive_32_ids_sorted();
        passive95 = u.passive_95_list();
    }
}

pre_subject_t::pre_subject_t(const pre_subject_t& o) : turn_dir(o.turn_dir), next(o.next) {}

pre_subject_t& pre_subject_t::operator=(const pre_subject_t& o)
{
    turn_dir = o.turn_dir;
    next = o.next;
    return *this;
}

subject_t& subject_t::operator=(const subject_t& o)
{
    if (this != &o) {
        unit_t::operator=(o);
        pre_subject_t::operator=(o);
        owner = this;
        copy_own(o);
    }
    return *this;
}

// A copy keeps the outcome of the use; the links and the status record stay with the original.
void subject_t::copy_own(const subject_t& o)
{
    pass_over = o.pass_over;
    settled = o.settled;
    hit_state = o.hit_state;
    substitute_race = o.substitute_race;
    substitute_value = o.substitute_value;
    special = o.special;
    evaded = o.evaded;
    effect_mark = o.effect_mark;
    moved_units = o.moved_units;
}

pileup_t::pileup_t(const logic_unit_t& u, std::int32_t dir, const area_t& first, const area_t& second, std::int32_t id)
    : pre_unit_t(u)
{
    area = first;
    area2 = second;
    if (id != 0) ids.push_back(id);
    turn_dir = dir;
    owner = this;
}

} // namespace halvex::battle::act
