// Puppet rendering: colour, world position, depth key and pull at each prepare; the holder's
// draw in each pass; and the model renderer's per-draw callback of model puppets.
#include "core/has_3d.h"
#include "graphics/state/scopes.h"
#include "sprite/puppet/implement.h"
#include "sprite/puppet/shadow.h"

#include <algorithm>
#include <cmath>

namespace halvex::puppet {
namespace {

std::uint8_t channel(float c)
{
    if (c >= 1) return 255;
    if (c <= 0) return 0;
    return std::uint8_t(c * 255 + 0.5f);
}

bool same(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The projected depth of a world point under the camera and its viewport.
float projected_depth(const core::current_camera_t& camera, const D3DXVECTOR3& p)
{
    const auto& m = camera.view_projection.m;
    const float z = p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2];
    const float w = p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3];
    const float nz = w != 0 ? z / w : z;
    return camera.viewport.MinZ + nz * (camera.viewport.MaxZ - camera.viewport.MinZ);
}

// Pulls p toward the eye by v; scales the size by the same factor when it moved.
void pull(D3DXVECTOR3& p, float& w, float& h, float v, const core::vec3_t& eye)
{
    if (v == 0) return;
    core::vec3_t point{p.x, p.y, p.z};
    float factor = 1.0f;
    if (!core::pull_toward_camera(point, factor, v, eye)) return;
    p = {point.x, point.y, point.z};
    w *= factor;
    h *= factor;
}

void pull(D3DXVECTOR3& p, float& w, float& h, float v)
{
    pull(p, w, h, v, core::current_camera().eye);
}

} // namespace

void implement_t::prepare(const render::prepare_context_t* context)
{
    prepare_values(context);
    if (!shadow) return;
    shadow->set_alpha(alpha);
    if (alpha != 0) shadow->update_and_submit(shadow->position, shadow->zoom);
}

void implement_t::prepare_values(const render::prepare_context_t* context)
{
    if (tints) {
        bool any = false;
        D3DXCOLOR c(1, 1, 1, 1);
        tints->each([&](const D3DXCOLOR& v) {
            c = any ? D3DXCOLOR(std::min(c.r, v.r), std::min(c.g, v.g), std::min(c.b, v.b), c.a * v.a) : v;
            any = true;
        });
        tint = any ? std::uint32_t(channel(c.a)) << 24 | std::uint32_t(channel(c.r)) << 16 |
                         std::uint32_t(channel(c.g)) << 8 | channel(c.b)
                   : 0xffffffffu;
        if (tints->refs.empty()) tints.reset();
    }
    if (brightnesses) {
        float b = 1.0f;
        brightnesses->each([&](float v) { b *= v; });
        brightness = b;
        if (brightnesses->refs.empty()) brightnesses.reset();
    }
    if (opacities) {
        double o = 1.0;
        opacities->each([&](double v) { o *= v; });
        opacity = float(o);
        if (opacities->refs.empty()) opacities.reset();
    }

    const bool visible = opacity > 0;
    if (!visible && !was_visible) {
        alpha = 0;
        return;
    }
    was_visible = visible;
    const int previous = alpha;
    alpha = int(tint >> 24);
    if (opacity < 1) alpha = int(alpha * opacity + 0.5f);
    if (alpha == 0 && previous == 0) return;

    std::uint32_t rgb = tint & 0x00ffffffu;
    if (brightness <= 0) {
        rgb = 0;
    } else if (brightness < 1) {
        const auto scaled = [&](int shift) {
            return std::uint32_t(int(((tint >> shift) & 0xff) * brightness + 0.5f)) << shift;
        };
        rgb = scaled(16) | scaled(8) | scaled(0);
    }
    const std::uint32_t colour = std::uint32_t(alpha) << 24 | rgb;

    sx = scale * horizontal_factor;
    sy = scale * vertical_factor;
    world = {offset.x * sx + position.x, offset.y * sy + position.y, offset.z * sx + position.z};
    const float d = sy * offset.y;
    const float v = std::max(0.0f, sy * final_pull - d);
    const auto& camera = core::current_camera();
    const D3DXVECTOR3 eye{camera.eye.x, camera.eye.y, camera.eye.z};
    auto& memo = projection_memo;
    if (memo.camera != camera.change_counter || !same(memo.world, world) || !same(memo.eye, eye) || memo.pull != v) {
        // Pulled with unit size, the size the pull leaves is the factor.
        D3DXVECTOR3 point = world;
        float factor = 1.0f, unused = 1.0f;
        pull(point, factor, unused, v, camera.eye);
        memo = {world, eye, v, camera.change_counter, projected_depth(camera, world), point, factor};
    }
    set_depth_key(memo.depth);

    D3DXVECTOR3 p = memo.point;
    float w = sx * memo.factor, h = sy * memo.factor;
    if (extra_pull != 0)
        snapshot = snapshot_t{d, sx, sy, world};
    else
        snapshot.reset();

    const float point[3] = {p.x, p.y, p.z};
    const float size[2] = {w, h};
    const float extra[3] = {0, 0, draw_depth};
    holder->place(context, point, size, extra, colour);
    if (shadow) {
        shadow->position = world;
        shadow->zoom = sx;
    }
}

void implement_t::render(const render::pass_context_t& pass)
{
    holder->render(pass_t{pass.pass, pass.flag != 0}, alpha, *this);
}

void implement_t::get_parameters(render_params_t& out) const
{
    if (!snapshot) return;
    D3DXVECTOR3 p = snapshot->world;
    float w = snapshot->sx, h = snapshot->sy;
    pull(p, w, h, std::max(0.0f, (extra_pull + final_pull) * snapshot->sy - snapshot->d));
    out.position[0] = p.x;
    out.position[1] = p.y;
    out.position[2] = p.z;
    out.width = w;
    out.height = h;
}

int model_render_callback(void*, void* pointer, int pass, int a, int b, void*, void* user)
{
    auto* self = static_cast<implement_t*>(user);
    if (!self || !self->owner) return 0;
    // Puts back the stages of the previous draw; the end of a draw (no model) leaves them.
    if (pointer) self->invert_restorer.reset();
    if (self->render_callback) {
        model_render_callback_param_t param;
        param.owner = self->owner;
        param.has_pointer = pointer != nullptr;
        param.pass = pass;
        param.a = a;
        param.b = b;
        if (self->render_callback(param)) return 1;
    }
    if (pointer && !(pass >= 4 && pass <= 7) && self->check_invert())
        self->invert_restorer = std::make_unique<invert_colour_stages_t>();
    return 0;
}

} // namespace halvex::puppet
