#include "interface/scene/effect_operation.h"

#include "base/random.h"
#include "battle/system/system.h"
#include "battle/unit/spawn_args.h"
#include "battle/unit/unit.h"
#include "core/effect_port.h"
#include "interface/implement.h"
#include "interface/records/effect_records.h"
#include "interface/scene/fly_appearance.h"
#include "interface/scene/scene_operations.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <utility>

namespace halvex::Interface {

namespace {

using bits1 = effectinf_t::flags1_bit;
using bits2 = effectinf_t::flags2_bit;
using bits3 = effectinf_t::flags3_bit;

constexpr float effect_pi = 3.1415927f;
constexpr float no_angle = std::numeric_limits<float>::quiet_NaN();
// Both points come half a unit towards the camera, so the effect is not buried in what it hits.
constexpr float camera_pull = 0.5f;
const char* const flight_motion = "ITEM005";

// Facings 0..7 are the eight grid directions clockwise from north; any other is none.
bool has_facing(std::uint32_t facing)
{
    return facing < 8;
}

float cell_angle(std::uint32_t facing)
{
    return has_facing(facing) ? float(facing) * (2.0f * effect_pi / 8.0f) - effect_pi / 2.0f : no_angle;
}

float request_angle(std::uint32_t facing)
{
    if (!has_facing(facing)) return no_angle;
    const stratum::grid_offset_t d = stratum::dir_offset(facing);
    return std::atan2(float(d.dz), float(d.dx)) + effect_pi / 2.0f;
}

core::vec3_t world_at(stratum::float_point_t cell, float height_in_cells)
{
    const D3DXVECTOR3 w = stratum::point_world(cell, height_in_cells * stratum::world_units_per_cell);
    return {w.x, w.y, w.z};
}

stratum::float_point_t cell_of(const core::vec3_t& w)
{
    return {stratum::world_to_grid_axis(w.x, stratum::dimensions.width, false),
            stratum::world_to_grid_axis(w.z, stratum::dimensions.height, true)};
}

stratum::float_point_t moved(stratum::float_point_t p, float distance, float angle)
{
    return {p.x + distance * std::cos(angle), p.z + distance * std::sin(angle)};
}

float cell_distance(stratum::float_point_t a, stratum::float_point_t b)
{
    return std::hypot(b.x - a.x, b.z - a.z);
}

float unset_or(std::int32_t v)
{
    return v == INT_MIN ? std::numeric_limits<float>::quiet_NaN() : float(v);
}

// NaN truncates to 0 and values past the int range to its ends.
std::int32_t truncated(float v)
{
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return std::int32_t(v);
}

effect_segment_t segment_of(const effectinf_t& record, stratum::float_point_t a, stratum::float_point_t b, bool self,
                            std::uint32_t facing)
{
    const bool moves = record.start_distance != 0.0f || record.end_distance != 0.0f;
    const bool ring = record.flag2(bits2::end_on_square_ring);
    float theta = 0.0f;
    if (moves || ring) {
        if (!self && cell_distance(a, b) > 0.1f)
            theta = std::atan2(b.z - a.z, b.x - a.x);
        else
            theta = cell_angle(facing);
    }
    if (record.start_distance != 0.0f) a = moved(a, record.start_distance, theta + record.start_angle);
    if (record.end_distance != 0.0f) b = moved(b, record.end_distance, theta + record.end_angle);

    effect_segment_t s{world_at(a, record.start_height), world_at(b, record.end_height)};
    if (ring) {
        // The end lies on a square around the start: the radius stretched along the diagonals.
        const float reach = record.end_distance / std::max(std::abs(std::cos(theta)), std::abs(std::sin(theta)));
        s.end = world_at(moved(cell_of(s.start), reach, theta + record.end_angle), 0.0f);
        s.end.y = s.start.y + record.end_height * stratum::world_units_per_cell;
    }
    if (record.flag1(bits1::swap_ends)) std::swap(s.start, s.end);
    return s;
}

// The player's kind, 0 without a battle or a player.
std::int32_t player_kind(const implement_t& implement)
{
    if (!implement.owner) return 0;
    const auto player = implement.owner->get_player_unit();
    return player ? battle::unit::race_view_t::id(player->race) : 0;
}

std::int32_t in_tens(std::int32_t kind, bool tens)
{
    return tens ? kind / 10 * 10 : kind;
}

float first_value(const effectinf_t& record, const implement_t& implement, const std::array<double, 4>& timing)
{
    if (record.flag2(bits2::first_zero)) return 0.0f;
    if (record.flag2(bits2::first_from_player_kind))
        return float(in_tens(player_kind(implement), record.flag3(bits3::player_kind_in_tens)));
    if (record.flag3(bits3::first_from_player_unit_kind)) return float(player_kind(implement));
    if (record.flag1(bits1::first_from_timing)) return float(timing[0]);
    return record.first_value;
}

float second_value(const effectinf_t& record, const implement_t& implement)
{
    if (!record.flag3(bits3::second_from_player_kind)) return record.second_value;
    // The two player kinds show each other's colours.
    const std::int32_t kind = in_tens(player_kind(implement), record.flag3(bits3::player_kind_in_tens));
    return kind == 10 ? 20.0f : kind == 20 ? 10.0f : 0.0f;
}

// The values go into the request as ints or floats as the record's flags say: the first as the
// number word or the value, the second as a float either way.
void store_values(core::EffectRequest& request, const effectinf_t& record, float first, float second)
{
    request.number = 0;
    request.param = 0.0f;
    if (record.flag1(bits1::first_integer))
        request.number = truncated(first);
    else
        request.param = first;
    request.param2 = record.flag1(bits1::second_integer) ? float(truncated(second)) : second;
}

float first_as_float(const core::EffectRequest& request, const effectinf_t& record)
{
    return record.flag1(bits1::first_integer) ? float(request.number) : request.param;
}

// [-π, π)
float normalised(float angle)
{
    return angle - 2.0f * effect_pi * std::floor((angle + effect_pi) / (2.0f * effect_pi));
}

struct effect_call_t {
    implement_t* implement;
    effectinf_t record;
    core::EffectRequest request; // id, scale and the values, as the record gives them
    float first, second;
    float facing_angle;
    float turn;
    std::vector<effect_segment_t> segments;
    point_function_t point_function;

    void dispatch(effect_segment_t s) const
    {
        core::EffectRequest r = request;
        s.start.z += record.depth_offset;
        s.end.z += record.depth_offset;
        const float dx = s.end.x - s.start.x, dz = s.end.z - s.start.z;
        const float angle = (dx == 0.0f && dz == 0.0f ? facing_angle : std::atan2(dx, dz)) + turn;
        float unit_scale = 1.0f;
        core::pull_toward_camera(s.start, unit_scale, camera_pull);
        core::pull_toward_camera(s.end, r.scale, camera_pull);
        r.position = {s.end.x, s.end.y, s.end.z};
        r.direction = {s.start.x, s.start.y, s.start.z};
        r.orientation[0] = angle;

        const bool flip_first = record.flag2(bits2::first_sign_by_facing);
        const bool flip_second = record.flag3(bits3::second_sign_by_facing);
        if ((flip_first || flip_second) && normalised(angle) < 0.0f)
            store_values(r, record, flip_first ? -first : first, flip_second ? -second : second);

        if (r.id == flash_effect_id) {
            playBombRemove(implement->core(), first_as_float(r, record) > 0.1f);
        } else if (r.id == special_effect_id) {
            fly_appearance_t::make(implement->core(), r, first_as_float(r, record), flight_motion);
        } else {
            const core::creation_group_scope_t interface_switch(true);
            core::effect_port().dispatch(r);
        }
    }

    void run() const
    {
        std::vector<effect_segment_t> shown = segments;
        if (shown.empty()) return;
        if (point_function) {
            const bool swapped = record.flag1(bits1::swap_ends);
            for (effect_segment_t& s : shown)
                point_function(swapped ? s.end : s.start);
        }
        const std::size_t n = shown.size();
        if (record.flag2(bits2::last_target_audible)) {
            dispatch(shown[n - 1]);
            if (n < 2) return;
            const quiet_dispatch_t quiet(quiet_dispatch_t::level_t::silent);
            for (std::size_t i = n - 1; i-- > 0;)
                dispatch(shown[i]);
            return;
        }
        if (n >= 2) {
            const quiet_dispatch_t quiet(quiet_dispatch_t::level_t::silent);
            for (std::size_t i = 1; i < n; ++i)
                dispatch(shown[i]);
        }
        dispatch(shown[0]);
    }
};

} // namespace

std::array<double, 4> effect_timing(std::int32_t key, const stratum::grid_rect_t& actor_rect,
                                    stratum::float_point_t target)
{
    const effectinf_t* record = find_effectinf(key);
    if (!record) return {0.0, 0.0, 0.0, 0.0};
    std::array<double, 4> times{record->time(0), record->time(1), record->time(2), record->time(3)};
    if (record->flag1(bits1::timing_by_distance)) {
        const double k = times[0] * double(cell_distance(stratum::rect_center(actor_rect), target));
        times = {k, times[1] + k, times[2] + k, times[3] + k};
    }
    return times;
}

std::vector<effect_segment_t> effect_segments(const effectinf_t& record, const stratum::grid_rect_t& actor_rect,
                                              std::uint32_t facing, const effect_targets_t& targets)
{
    const stratum::float_point_t a = stratum::rect_center(actor_rect);
    std::vector<effect_segment_t> out;
    if (record.flag1(bits1::self_only)) {
        out.push_back(segment_of(record, a, a, true, facing));
    } else if (record.flag2(bits2::targets_from_cells)) {
        for (const stratum::grid_point_t& cell : targets.cells)
            out.push_back(segment_of(record, a, {unset_or(cell.x), unset_or(cell.z)}, false, facing));
    } else {
        const auto& points = record.flag2(bits2::targets_from_second_list) ? targets.second_points : targets.points;
        for (const stratum::float_point_t& b : points)
            out.push_back(segment_of(record, a, b, false, facing));
    }
    return out;
}

std::shared_ptr<callback_t> play_effect(implement_t& implement, std::int32_t key,
                                        const stratum::grid_rect_t& actor_rect, std::uint32_t facing,
                                        const effect_targets_t& targets, point_function_t point_function)
{
    // The timing follows the nearest of the targets (the earlier one of two as near).
    const stratum::float_point_t centre = stratum::rect_center(actor_rect);
    stratum::float_point_t nearest = centre;
    float best = std::numeric_limits<float>::infinity();
    for (const stratum::float_point_t& p : targets.points) {
        const float dx = p.x - centre.x, dz = p.z - centre.z;
        if (const float d = dx * dx + dz * dz; d < best) {
            best = d;
            nearest = p;
        }
    }
    const std::array<double, 4> timing = effect_timing(key, actor_rect, nearest);

    const effectinf_t* record = find_effectinf(key);
    if (!record) return implement.call({});
    return play_effect_record(implement, *record, timing, actor_rect, facing, targets, std::move(point_function));
}

std::shared_ptr<callback_t> play_effect_record(implement_t& implement, const effectinf_t& record,
                                               const std::array<double, 4>& timing,
                                               const stratum::grid_rect_t& actor_rect, std::uint32_t facing,
                                               const effect_targets_t& targets, point_function_t point_function)
{
    effect_call_t call{&implement, record, {}, 0.0f, 0.0f, request_angle(facing), 0.0f, {}, std::move(point_function)};
    call.segments = effect_segments(record, actor_rect, facing, targets);
    call.first = first_value(record, implement, timing);
    call.second = second_value(record, implement);
    call.request.id = record.effect_id;
    call.request.scale = record.scale;
    if (record.flag1(bits1::scale_by_width)) call.request.scale *= float(actor_rect.x1 - actor_rect.x0);
    store_values(call.request, record, call.first, call.second);
    if (record.flag2(bits2::turn_by_pi)) call.turn = effect_pi;
    return implement.call([call = std::move(call)] { call.run(); });
}

void smoke_burst(implement_t&, const core::vec3_t& at, std::int32_t size)
{
    {
        const core::creation_group_scope_t interface_switch(true);
        const float n = float(size);
        const core::vec3_t rings[2] = {{at.x, at.y + n, at.z - 3.3f}, {at.x, at.y + 2.0f * n, at.z - 6.65f}};
        for (const core::vec3_t& base : rings)
            for (int i = 0; i < 4; ++i) {
                float up = 0.0f, across = 0.0f;
                if (size != 0) {
                    up = random_float_in_range({-n, n});
                    across = random_float_in_range({-n, n});
                }
                const float puff[3] = {base.x + across, base.y + up, base.z};
                // Effect 2 is the grey smoke puff.
                DispatchEffectScaled(2, puff, nullptr, 10.0f * n);
            }
    }
    play_implement_sound("sc113", 1.0f);
}

} // namespace halvex::Interface
