#include "interface/scene/scene_operations.h"

#include "base/random.h"
#include "core/effect_port.h"
#include "interface/actor/actor.h"
#include "interface/implement.h"
#include "interface/records/effect_records.h"
#include "interface/scene/white_flash.h"
#include "sound/sound_settings.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace halvex::Interface {

namespace {

// A unit nobody described is 2.5 wide and 7.5 high.
constexpr rs_volume_t default_volume{2.5f, 7.5f};
// The scattered spark lies 1.75 units off the target, within 95 degrees of the side facing the
// origin, and 1 to 6 units above the floor.
constexpr float scatter_radius = 1.75f;
constexpr float scatter_arc = 1.6580628f;
constexpr float half_turn = 3.1415927f;

// The scatter's own generator, apart from the shared one so that sparks do not move the
// battle's draws.
float scatter_draw(float lo, float hi)
{
    static std::uint32_t state = [] {
        std::uint32_t seeded = 0;
        random_state_seed32(seeded);
        return seeded;
    }();
    return xorshift_float_canonical({lo, hi}, state);
}

template <class T> const T& at_stride(const T* first, std::ptrdiff_t stride, std::size_t i)
{
    return *reinterpret_cast<const T*>(reinterpret_cast<const char*>(first) + stride * std::ptrdiff_t(i));
}

struct singly_point_t {
    float x, y, z;
    float scale;
};

enum class loudness_t { plain, half, silent };

// The flash and the item ids are no effects; the others are filed with the actors' effects.
void dispatch_one(core::core_t& core, std::int32_t effect_id, const singly_point_t& point, bool scaled)
{
    if (effect_id == flash_effect_id) {
        playBombRemove(core, false);
        return;
    }
    if (effect_id == special_effect_id) return;
    const core::creation_group_scope_t interface_switch(true);
    const float at[3] = {point.x, point.y, point.z};
    if (scaled)
        DispatchEffectScaled(effect_id, at, nullptr, point.scale);
    else
        DispatchEffectAt(effect_id, at);
}

void dispatch_points(core::core_t& core, std::int32_t effect_id, const std::vector<singly_point_t>& points, bool scaled,
                     loudness_t loudness)
{
    const auto run = [&] {
        for (const singly_point_t& point : points)
            dispatch_one(core, effect_id, point, scaled);
    };
    if (loudness == loudness_t::plain) return run();
    const quiet_dispatch_t quiet(loudness == loudness_t::silent ? quiet_dispatch_t::level_t::silent
                                                                : quiet_dispatch_t::level_t::half);
    run();
}

bool is_set(float value)
{
    return !std::isnan(value);
}

// Where the spark of a scattered target goes: the target's centre moved towards the origin's
// side by a random angle, raised by a random height.
singly_point_t scatter(const stratum::grid_rect_t* origin, const stratum::grid_rect_t& rect, D3DXVECTOR3 p)
{
    float base = half_turn;
    if (origin && !(*origin == rect)) {
        const D3DXVECTOR3 o = stratum::rect_center_world(*origin);
        if (o.x != p.x || o.z != p.z) base = std::atan2(p.x - o.x, p.z - o.z) + half_turn;
    }
    const float a = base + scatter_draw(-scatter_arc, scatter_arc);
    p.x += scatter_radius * std::sin(a);
    p.z += scatter_radius * std::cos(a);
    const float y = p.y + 10.0f * scatter_draw(0.1f, 0.6f);
    return {p.x, y, p.z, 0.0f};
}

rs_volume_t volume_of(const volume_function_t& volume, std::int32_t unit_id)
{
    rs_volume_t v = default_volume;
    if (!volume || !volume(v, unit_id)) return default_volume;
    if (std::isnan(v.horizontal)) v.horizontal = default_volume.horizontal;
    if (std::isnan(v.vertical)) v.vertical = default_volume.vertical;
    return v;
}

float factor_or_one(float factor)
{
    return std::isnan(factor) ? 1.0f : factor;
}

void dispatch_request(const core::EffectRequest& request)
{
    const core::creation_group_scope_t interface_switch(true);
    core::effect_port().dispatch(request);
}

std::shared_ptr<callback_t> pop_effect_callback(implement_t& implement, core::EffectRequest request)
{
    return implement.call([request] { dispatch_request(request); });
}

// A pop-up of an effect id at a point, at scale 1.
void pop_effect_at(std::int32_t effect_id, const std::array<float, 3>& at)
{
    const core::creation_group_scope_t interface_switch(true);
    DispatchEffectAt(effect_id, at.data());
}

core::EffectRequest request_at(std::int32_t effect_id, const core::vec3_t& at)
{
    core::EffectRequest request;
    request.id = effect_id;
    request.position = {at.x, at.y, at.z};
    request.scale = 1.0f;
    return request;
}

// The shown number is the value's size, truncated; a NaN shows 0 and a huge value the largest int.
std::int32_t shown_number(double value)
{
    const double size = std::abs(value);
    if (std::isnan(size)) return 0;
    return size >= 2147483647.0 ? 2147483647 : std::int32_t(size);
}

} // namespace

quiet_dispatch_t::quiet_dispatch_t(level_t level)
    : saved_effect_(sound::sound_effect_volume), saved_voice_(sound::sound_settings().voice_volume)
{
    const bool half = level == level_t::half;
    sound::sound_effect_volume = half ? sound::sound_effect_level() / 2 : 0;
    const auto& settings = sound::sound_settings();
    sound::sound_settings().voice_volume = half && !settings.voice_mute ? settings.voice_volume / 2 : 0;
}

quiet_dispatch_t::~quiet_dispatch_t()
{
    // The new effects take their first step, and play their start sounds, while it is quiet.
    auto& port = core::effect_port();
    port.setup_camera();
    port.bind_lights();
    port.update(0.0);
    port.invalidate_camera();
    sound::sound_effect_volume = saved_effect_;
    sound::sound_settings().voice_volume = saved_voice_;
}

std::shared_ptr<callback_t> play_singly(implement_t& implement, std::int32_t key, const stratum::grid_rect_t* origin,
                                        std::size_t count, const std::int32_t* ids, std::ptrdiff_t id_stride,
                                        const stratum::grid_rect_t* rects, std::ptrdiff_t rect_stride,
                                        const volume_function_t& volume)
{
    const singlyinf_t* record = count == 0 || !rects ? nullptr : find_singlyinf(key);
    if (!record) return implement.call({});
    static const std::int32_t no_unit = 0;
    if (!ids) {
        ids = &no_unit;
        id_stride = 0;
    }

    std::vector<singly_point_t> points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const stratum::grid_rect_t& rect = at_stride(rects, rect_stride, i);
        const rs_volume_t size = volume_of(volume, at_stride(ids, id_stride, i));
        const D3DXVECTOR3 p = stratum::rect_center_world(rect);
        singly_point_t point{p.x, p.y, p.z, 1.0f};
        if (is_set(record->height_factor))
            point.y = p.y + size.vertical * record->height_factor;
        else if (is_set(record->height_offset))
            point.y = p.y + record->height_offset;
        else
            point = scatter(origin, rect, p);

        if (is_set(record->scale_factor))
            point.scale = size.horizontal * record->scale_factor;
        else if (is_set(record->scale))
            point.scale = record->scale;
        else
            point.scale = 1.0f;
        points.push_back(point);
    }

    const bool scaled = is_set(record->scale_factor) || is_set(record->scale);
    const loudness_t loudness = record->has_flag(singlyinf_t::silent_bit)        ? loudness_t::silent
                                : record->has_flag(singlyinf_t::half_volume_bit) ? loudness_t::half
                                                                                 : loudness_t::plain;
    return implement.call([&core = implement.core(), points = std::move(points), effect_id = record->effect_id, scaled,
                           loudness] { dispatch_points(core, effect_id, points, scaled, loudness); });
}

std::shared_ptr<callback_t> play_singly(implement_t& implement, std::int32_t key, const stratum::grid_rect_t& origin,
                                        std::int32_t unit_id, const stratum::grid_rect_t& rect)
{
    const volume_function_t volume = [&implement](rs_volume_t& out, std::int32_t id) {
        const action_informer_t* informer = implement.find_informer(id);
        if (!informer) return false;
        const actorinf_t* record = informer->record();
        const auto [horizontal_scale, vertical_scale] = informer->puppet_scale();
        const float record_scale = record ? record->scale_factor : 1.0f;
        out.horizontal = record_scale * horizontal_scale * factor_or_one(record ? record->footprint_factor : 1.0f);
        out.vertical = vertical_scale * record_scale * factor_or_one(record ? record->height_factor : 1.0f);
        return true;
    };
    return play_singly(implement, key, &origin, 1, &unit_id, sizeof unit_id, &rect, sizeof rect, volume);
}

std::shared_ptr<callback_t> make_singly_at_unit_callback(implement_t& implement, std::int32_t key, std::int32_t unit_id)
{
    return implement.call([&implement, key, unit_id] {
        const singlyinf_t* record = find_singlyinf(key);
        if (!record) return;
        const float nan = std::numeric_limits<float>::quiet_NaN();
        core::vec3_t at{nan, nan, nan};
        if (const actor_ptr actor = implement.find_actor(unit_id)) at = actor->position();
        // Only the absolute height and scale count here, NaN included.
        dispatch_one(implement.core(), record->effect_id, {at.x, at.y + record->height_offset, at.z, record->scale},
                     true);
    });
}

void playBombRemove(core::core_t& core, bool long_flash)
{
    white_t::make(core, long_flash);
}

std::shared_ptr<callback_t> make_mark_callback(implement_t& implement, const core::vec3_t& at)
{
    return implement.call([point = std::array<float, 3>{at.x, at.y, at.z}] { pop_effect_at(687, point); });
}

std::shared_ptr<callback_t> make_level_mark_callback(implement_t& implement, const core::vec3_t& at, bool with_sound)
{
    return implement.call([point = std::array<float, 3>{at.x, at.y, at.z}, with_sound] {
        pop_effect_at(688, point);
        if (with_sound) play_implement_sound("se076", 1.0f);
    });
}

std::shared_ptr<callback_t> make_number_callback(implement_t& implement, const core::vec3_t& at, double value,
                                                 bool flag)
{
    // Losses show as 692, gains as 691; a zero (or NaN) shows as a loss when flagged.
    const bool loss = value < 0.0 || (!(value > 0.0) && flag);
    core::EffectRequest request = request_at(loss ? 692 : 691, at);
    request.number = shown_number(value);
    return pop_effect_callback(implement, request);
}

} // namespace halvex::Interface
