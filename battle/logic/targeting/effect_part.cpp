#include "battle/logic/targeting/effect_part.h"

#include "battle/act/action.h"
#include "battle/act/playback.h"
#include "battle/act/record_line.h"
#include "battle/logic/targeting/reach.h"

#include <algorithm>
#include <cmath>

namespace halvex::battle::logic {

namespace {

stratum::float_point_t effect_centre(const act::area_t& area)
{
    return stratum::rect_center(act::rect_of(area));
}

// The cells of a range id around the area, as the range table gives them; the presentation has
// no floor, so ranges that test floor cells show none.
std::vector<stratum::float_point_t> range_points(std::int32_t range, std::int32_t facing, const act::area_t& from)
{
    std::vector<stratum::float_point_t> out;
    if (facing < 0 || facing > 7) return out;
    const stratum::grid_rect_t r = act::rect_of(from);
    const area_t rect{r.x0, r.z0, r.x1, r.z1};
    range_request_t request;
    request.id = range;
    const rangeinf_t* record = range_offsets(request, rect[2] - rect[0]);
    for (const stratum::grid_point_t& cell :
         reach_search(sorted_range_offsets(record, false, facing), record, nullptr, nullptr, rect, false, false))
        out.push_back(stratum::point_to_float(cell));
    return out;
}

} // namespace

void effect_t::prepare(act::play_context_t& context, act::action_t& action, double at, act::timing_t& timing) const
{
    if (!takes) return;
    const act::area_t& aim = from_start ? action.use_area : action.user.area;
    const Interface::interface_t::effect_times_t t =
        context.iface->effect_info_timing(std::int32_t(effect), act::rect_of(action.user.area), effect_centre(aim));
    timing.entry[1] = t.hit + at;
    // Kept as the data expects it; the builder bounds the 3rd point afterwards.
    timing.entry[2] = at + (t.middle < 0.0 ? 1.0 : 0.0) == 0.0 ? t.middle + 0.5 : -t.middle;
    timing.entry[3] = std::max(timing.entry[3], t.end + at);
    timing.entry[8] = std::max(timing.entry[8], timing.entry[3]);
}

void effect_t::run(const act::node_pair_t& nodes, act::play_context_t& context, act::action_t& action, double,
                   const act::timing_t&, bool) const
{
    // A thrown object shows its own flight; only a flight that found no target leaves the
    // effect to the motion.
    if (action.flights && !action.flights->empty() && action.flights->front().outcome != act::flight_no_target) return;
    for (act::subject_t& s : action.subjects)
        s.effect_mark = 0;
    std::vector<stratum::float_point_t> struck, aims;
    for (const act::subject_t* s : action.struck)
        if (s) struck.push_back(effect_centre(s->area));
    const act::area_t& from = from_start ? action.use_area : action.user.area;
    bool aims_are_struck = false;
    switch (target_mode) {
    case aim_at_subjects:
        for (const act::subject_t& s : action.subjects)
            aims.push_back(effect_centre(s.area));
        break;
    case aim_at_valets_a:
    case aim_at_valets_b:
        for (const act::subject_t* s : action.struck)
            if (s && (s->party_flags & 2)) aims.push_back(effect_centre(s->area));
        break;
    case 0:
    case aim_at_user: aims.push_back(effect_centre(from)); break;
    case aim_at_struck_a:
    case aim_at_struck_b:
    case aim_at_struck_c: aims_are_struck = true; break;
    default: aims = range_points(target_mode, action.user.dir, from); break;
    }
    Interface::interface_t& iface = *context.iface;
    const std::int32_t attach = !aims_are_struck && option ? act::view_id(action.user.unit_id) : 0;
    act::push_command(iface, nodes.side,
                      iface.play_effect_on_points(std::int32_t(effect), act::rect_of(action.user.area), action.user.dir,
                                                  aims_are_struck ? struck : std::move(aims), struck,
                                                  action.effect_callback, attach));
}

act::part_ptr make_effect_part(act::part_args_t& args)
{
    auto p = std::make_shared<effect_t>();
    p->effect = args.unsigned_integer(0);
    p->target_mode = args.integer(effect_t::aim_at_user);
    p->takes = args.boolean(true);
    p->from_start = args.flag(18);
    p->option = args.flag(24);
    return p;
}

namespace {

class logic_effect_part_maker_t final : public act::effect_part_maker_t {
public:
    act::part_ptr make(act::part_args_t& args) override { return make_effect_part(args); }
};

} // namespace

void install_effect_part()
{
    static logic_effect_part_maker_t maker;
    act::set_effect_part_maker(&maker);
}

} // namespace halvex::battle::logic
