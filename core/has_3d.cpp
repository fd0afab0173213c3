#include "core/has_3d.h"

#include "base/seams.h"
#include "core/effect_port.h"

#include <algorithm>
#include <cmath>

namespace halvex::core {

void has_3d_t::step(const advancer::input_gate_t& gate)
{
    auto work = std::move(posted_);
    posted_.clear();
    for (auto& f : work)
        f();
    // The effects advance with every sub-step, under the camera of the last drawn frame.
    auto& effects = effect_port();
    effects.setup_camera();
    effects.bind_lights();
    if (world_token.expired()) {
        effects.update(gate.dt);
        return;
    }
    // A world stop: only the presentation's own effects move, and what they make joins them.
    const creation_group_scope_t presentation(true);
    const std::uint32_t saved_mask = EffectUpdateMask;
    EffectUpdateMask = effect_group_actors;
    effects.update(gate.dt);
    EffectUpdateMask = saved_mask;
}

void has_3d_t::prepare(const render::prepare_context_t* context)
{
    render_container.prepare_all(context);
}

namespace {
field_maker_t* field_maker = nullptr;
}

void set_field_maker(field_maker_t* maker)
{
    seams::note("set_field_maker", maker);
    field_maker = maker;
}

bool has_3d_t::build_field(const std::function<bool(field_t&)>& work)
{
    std::unique_ptr<field_t> made = field_maker ? field_maker->make() : nullptr;
    if (!made || (work && !work(*made))) return false;
    field_ = std::move(made);
    field_->refit(camera, field_perspective);
    return true;
}

void has_3d_t::render(const render::pass_context_t& pass)
{
    if (field_) field_->render(pass);
    render_pass(pass);
}

void has_3d_t::render_pass(const render::pass_context_t& pass)
{
    if (pass_wrapper_) pass_wrapper_->around_pass(*this, true, pass.pass);
    render_container.render_all(pass);
    if (pass_wrapper_) pass_wrapper_->around_pass(*this, false, pass.pass);
}

current_camera_t& current_camera()
{
    static current_camera_t camera;
    return camera;
}

void refresh_current_camera(const D3DVIEWPORT9& viewport, const graphic::matrix_t& view_projection, const vec3_t& eye)
{
    auto& c = current_camera();
    c.eye = eye;
    const bool same_viewport = c.viewport.X == viewport.X && c.viewport.Y == viewport.Y &&
                               c.viewport.Width == viewport.Width && c.viewport.Height == viewport.Height &&
                               c.viewport.MinZ == viewport.MinZ && c.viewport.MaxZ == viewport.MaxZ;
    const bool same_matrix =
        std::equal(&c.view_projection.m[0][0], &c.view_projection.m[0][0] + 16, &view_projection.m[0][0]);
    if (same_viewport && same_matrix) return;
    c.viewport = viewport;
    c.view_projection = view_projection;
    if (++c.change_counter == 0) c.change_counter = 1;
}

bool pull_toward_camera(vec3_t& point, float& size, float v, const vec3_t& eye)
{
    if (v == 0.0f) return false;
    const float dx = point.x - eye.x, dy = point.y - eye.y, dz = point.z - eye.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (d == 0.0f) return false;
    const float nd = std::max(std::min(d, 5.0f), d - v);
    const float k = nd / d;
    point = {eye.x + dx * k, eye.y + dy * k, eye.z + dz * k};
    size *= k;
    return true;
}

bool pull_toward_camera(vec3_t& point, float& size, float v)
{
    return pull_toward_camera(point, size, v, current_camera().eye);
}

} // namespace halvex::core
