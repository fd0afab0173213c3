// The camera looks of the scripts: back to the player, and at the bosses or a point.
#include "app/settings.h"
#include "battle/floor/geometry.h"
#include "battle/system/interface.h"
#include "battle/system/system.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

namespace halvex::battle {

namespace {

constexpr float nan_f = stratum::nan_f;

stratum::grid_rect_t grid_rect(const unit::rect_t& r)
{
    return {r[0], r[1], r[2], r[3]};
}

// The camera record's sixth value: the battle camera's standard move time.
float standard_move_time(const core::has_3d_t& hook)
{
    return hook.camera ? hook.camera->v[5] : 0.0f;
}

} // namespace

bool system_t::look_player(float duration)
{
    const float d = app::skip_key_held() ? 0.0f : duration;
    auto& c = interface->primary_container;
    c.push(interface->stop_follow());
    if (look_hold) c.push(interface->release_later(std::exchange(look_hold, nullptr)));
    c.push(interface->set_camera_perspective(nan_f, nan_f, d));
    const float lag = std::isnan(d) ? 1.5f * standard_move_time(*hook_3d()) : d;
    c.push(interface->set_camera_view(nan_f, nan_f, nan_f, lag));
    if (const auto player = get_player_unit()) {
        c.push(interface->set_camera_target(stratum::rect_center_world(grid_rect(player->area())), player->id, d));
        return true;
    }
    // Keeps the camera's target.
    c.push(interface->set_camera_target(D3DXVECTOR3(nan_f, nan_f, nan_f), 0, d));
    return false;
}

bool system_t::look_boss(std::int32_t mode, const camera_look_t& look)
{
    const float x = look.x, y = look.y, z = look.z, distance = look.distance;
    float d = app::skip_key_held() ? 0.0f : look.duration;
    D3DXVECTOR3 target(0.0f, 0.0f, 0.0f);
    std::int32_t follow = 0;
    if (mode != 0) {
        // The corner cells of every living boss, in cell units.
        std::vector<D3DXVECTOR3> points;
        for (const auto& [id, u] : units) {
            if (!u || !(u->flags & unit::boss_flag) || !(u->hp() >= 1.0)) continue;
            const auto area = u->area();
            const auto corner = [](std::int32_t v) { return v == INT_MIN ? nan_f : float(v); };
            const std::int32_t x0 = area[0], z0 = area[1];
            const std::int32_t x1 = x0 == INT_MIN ? INT_MIN : x0 + u->size - 1;
            const std::int32_t z1 = z0 == INT_MIN ? INT_MIN : z0 + u->size - 1;
            for (const auto& [px, pz] : {std::pair{x0, z0}, {x0, z1}, {x1, z0}, {x1, z1}})
                points.emplace_back(corner(px), 0.0f, corner(pz));
        }
        if (points.empty()) return false;
        D3DXVECTOR3 centre;
        float radius = 0.0f;
        if (FAILED(
                D3DXComputeBoundingSphere(points.data(), DWORD(points.size()), sizeof(D3DXVECTOR3), &centre, &radius)))
            return false;
        float cx = centre.x, cz = centre.z;
        if (!std::isnan(x)) cx += x;
        if (!std::isnan(z)) cz += z;
        target = stratum::point_world({cx, cz}, std::isnan(y) ? nan_f : y * stratum::world_units_per_cell);
    } else {
        if (const auto player = player_cache.lock()) {
            target = stratum::rect_center_world(grid_rect(player->area()));
            follow = player->id;
        }
        if (!std::isnan(x)) target.x = x;
        if (!std::isnan(y)) target.y = y;
        if (!std::isnan(z)) target.z = z;
    }
    auto& c = interface->primary_container;
    c.push(interface->stop_follow());
    c.push(interface->set_camera_target(target, follow, d));
    if (!std::isnan(look.first_angle) || !std::isnan(look.second_angle) || !std::isnan(distance))
        c.push(interface->set_camera_view(look.first_angle, look.second_angle, distance, d));
    if (!std::isnan(look.fov)) {
        if (std::isnan(d)) d = 2.0f * standard_move_time(*hook_3d());
        c.push(interface->set_camera_perspective(look.fov, nan_f, d));
    }
    if (const float light = look.light; !std::isnan(light)) {
        D3DLIGHT9 record;
        record.Type = D3DLIGHT_POINT;
        record.Diffuse = {light, light, light, 1.0f};
        record.Specular = {0.0f, 0.0f, 0.0f, 0.0f};
        record.Ambient = {0.0f, 0.0f, 0.0f, 0.0f};
        record.Position = {nan_f, nan_f, nan_f};
        record.Direction = {0.0f, 0.0f, 0.0f};
        const float r = std::isnan(distance) ? hook_3d()->default_view_distance : distance;
        record.Range = std::min(r * r, std::sqrt(FLT_MAX));
        record.Attenuation1 = 1.0f;
        if (!look_hold) look_hold = std::make_shared<std::int32_t>(0);
        c.push(interface->light(look_hold, record, 0xFFFFFFFFu));
    }
    return true;
}

} // namespace halvex::battle
