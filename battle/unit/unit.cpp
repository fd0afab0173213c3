#include "battle/unit/unit.h"

#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/unit/logic.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace halvex::battle::unit {

std::int32_t take_unit_id(std::int32_t& counter)
{
    const std::uint32_t c = std::uint32_t(counter);
    counter = std::int32_t(c + 1u);
    return std::int32_t(0x20000000u | (c & 0xFFFFFFu));
}

area_changes_t& area_changes()
{
    static area_changes_t changes;
    return changes;
}

unit_changes_t& unit_changes()
{
    static unit_changes_t changes;
    return changes;
}

namespace {
std::uint32_t rotl(std::uint32_t v, unsigned n)
{
    n &= 31u;
    return n ? (v << n) | (v >> (32u - n)) : v;
}
} // namespace

spawn_args_t::spawn_args_t(world_t* world, std::int32_t& counter, const info::unitinf_t* info, cell_t cell, int dir,
                           std::int32_t flags, const std::uint32_t seed[4], const unit_t* source)
    : world(world), id(take_unit_id(counter)), info(info), cell(cell), dir(dir), flags(flags)
{
    const std::uint32_t uid = std::uint32_t(id);
    const std::uint32_t q = uid / 7u;
    seed_hi = rotl(seed[q % 4u], q % 32u);
    seed_lo = rotl(seed[uid % 4u], uid % 31u);
    if (seed_hi == 0 && seed_lo == 0) {
        // xorshift64 never leaves the all-zero state: use its standard start.
        seed_hi = 0x139408Du;
        seed_lo = 0xCBBF7A44u;
    }
    if (source) {
        sight_token = source->sight_token;
        log = source->log;
        ai = source->ai;
        pc = source->pc;
        general = source->general;
        hug = source->hug;
    }
}

spawn_args_t spawn_args_t::for_info(world_t* world, std::int32_t& counter, const info::unitinf_t* info,
                                    const std::uint32_t seed[4])
{
    return spawn_args_t(world, counter, info, {0, 0}, 0, bogey_flag, seed);
}

cell_t direction_step(int dir)
{
    static constexpr cell_t steps[8] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    return dir >= 0 && dir < 8 ? steps[dir] : cell_t{0, 0};
}

std::int32_t direction_toward(const unit_t& from, const unit_t& to)
{
    const std::int32_t dx = (to.area_[0] > from.area_[0]) - (to.area_[0] < from.area_[0]);
    const std::int32_t dz = (to.area_[1] > from.area_[1]) - (to.area_[1] < from.area_[1]);
    for (std::int32_t d = 0; d < 8; ++d) {
        const cell_t step = direction_step(d);
        if (step.x == dx && step.z == dz) return d;
    }
    return -1;
}

bt_text_t object_t::name() const
{
    return bt_text_get(1, race_view_t::id(current_race));
}

bt_text_t object_t::label() const
{
    bt_text_t text = name();
    if (!text.empty()) return text;
    return bt_text_t(std::string("R(") + std::to_string(race_view_t::id(race)) + ")");
}

reactions_t object_t::reactions(int kind, int arg) const
{
    reactions_t list;
    add_reactions(list, kind, arg);
    return list;
}

void object_t::add_reactions(reactions_t& list, int kind, int arg) const
{
    (void)arg;
    if ((race_view_t::behaviour(current_race) & race_view_t::reacting_bit) && accepts(kind))
        list.push_back({race_view_t::id(current_race), 0, kind});
}

unit_t::unit_t(const spawn_args_t& args)
    : object_t(args), size(race_view_t::footprint(args.info)),
      area_(rect_t{args.cell.x, args.cell.z, args.cell.x + size, args.cell.z + size}), dir(args.dir), flags(args.flags),
      log(args.log), ai(args.ai), pc(args.pc), hug(args.hug), general(args.general)
{
    seeds[0] = args.seed_lo;
    seeds[1] = args.seed_hi;
}

std::int32_t unit_t::slow_turn()
{
    logic::log_t& record = *logic();
    if (record.state != 0 && !has_passive(28)) record.state = 0;
    return record.state;
}

logic::log_t* unit_t::logic()
{
    if (pc) return pc.get();
    if (!log) log = std::make_shared<logic::log_t>();
    return log.get();
}

const logic::log_t* unit_t::logic_if_made() const
{
    if (ai) return ai.get();
    if (pc) return pc.get();
    return log.get();
}

namespace {
constexpr std::uint32_t kept_out_condition = 0x24000005;
}

bool unit_t::accepts(int kind) const
{
    if (kind == 16 || kind == 17) return !holds_condition(kept_out_condition);
    if (!has_hp()) return false;
    return kind == 22 || !holds_condition(kept_out_condition);
}

reactions_t unit_t::reactions(int kind, int arg) const
{
    if (!accepts(kind)) return {};
    return object_t::reactions(kind, arg);
}

void unit_t::add_reactions(reactions_t& list, int kind, int arg) const
{
    (void)arg;
    if (accepts(kind)) object_t::add_reactions(list, kind, 0);
}

rect_t unit_t::effective_area() const
{
    for (auto it = anchors.rbegin(); it != anchors.rend(); ++it)
        if (const auto anchor = it->lock()) {
            const std::int32_t w = area_[2] - area_[0], h = area_[3] - area_[1];
            return {anchor->cell.x, anchor->cell.z, anchor->cell.x + w, anchor->cell.z + h};
        }
    return area_;
}

namespace {
std::array<float, 2> center_of(const rect_t& r)
{
    return {float(r[0] + r[2] - 1) * 0.5f, float(r[1] + r[3] - 1) * 0.5f};
}
} // namespace

std::array<float, 2> unit_t::center() const
{
    return center_of(area_);
}

cell_t hug_t::carried_position() const
{
    if (carrier_cell_a == carrier_cell_b) return carried_cell;
    const cell_t step = direction_step(carried_dir);
    return {carrier_cell_a.x + step.x, carrier_cell_a.z + step.z};
}

rect_t hug_t::carried_area() const
{
    const cell_t at = carried_position();
    std::int32_t w = 1, h = 1;
    if (const auto unit = carried.lock()) {
        w = unit->area_[2] - unit->area_[0];
        h = unit->area_[3] - unit->area_[1];
    }
    return {at.x, at.z, at.x + w, at.z + h};
}

void end_hug(unit_t& unit)
{
    unit.hug.reset();
    unit.hugged_in.reset();
}

std::shared_ptr<hug_t> make_hug(const std::shared_ptr<unit_t>& carried, const std::shared_ptr<unit_t>& carrier)
{
    end_hug(*carried);
    end_hug(*carrier);
    auto link = std::make_shared<hug_t>();
    link->carrier_id = carrier->id;
    link->carrier = carrier;
    link->carried_id = carried->id;
    link->carried = carried;
    link->carrier_cell_a = link->carrier_cell_b = {carrier->area_[0], carrier->area_[1]};
    const rect_t shown = carried->effective_area();
    link->carried_cell = {shown[0], shown[1]};
    const auto a = center_of(shown), b = center_of(carrier->area_);
    const double dx = double(a[0]) - double(b[0]), dz = double(a[1]) - double(b[1]);
    if (dx * dx + dz * dz > 0.01) {
        constexpr double two_pi = 2.0 * std::numbers::pi;
        double angle = std::atan2(dz, dx) + std::numbers::pi / 2.0;
        angle = std::fmod(angle, two_pi);
        if (angle < 0) angle += two_pi;
        link->carried_dir = std::int32_t(std::nearbyint(angle * 8.0 / two_pi)) % 8;
    }
    carried->hugged_in = link;
    carrier->hug = link;
    return link;
}

std::pair<std::shared_ptr<hug_t>, int> start_hug(const std::shared_ptr<unit_t>& carried,
                                                 const std::shared_ptr<unit_t>& carrier)
{
    auto link = make_hug(carried, carrier);
    const int d = link->carried_dir;
    return {link, d >= 0 && d < 8 ? (d + 4) % 8 : -1};
}

released_hug_t release_hug(std::shared_ptr<hug_t>& link)
{
    if (!link) return {};
    const std::shared_ptr<hug_t> held = std::move(link);
    link.reset();
    auto carried = held->carried_unit();
    if (!carried) return {};
    carried->hugged_in.reset();
    return {held->carried_position(), held->carrier_unit(), std::move(carried)};
}

std::int32_t split_tp_value(std::int32_t& v)
{
    std::int32_t d = bt_config_get_int(bt_setting::tp_divisor, 10000);
    if (d <= 0) d = 10000; // data may leave the divisor at 0
    if (v > -d && v < d) return 0;
    const std::int32_t whole = v / d;
    v %= d;
    return whole;
}

} // namespace halvex::battle::unit
