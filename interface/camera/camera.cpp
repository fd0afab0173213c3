#include "interface/camera/camera.h"

#include "battle/system/camera_holder.h"
#include "core/core.h"
#include "interface/actor/actor.h"
#include "interface/helpers/angles.h"
#include "interface/implement.h"
#include "interface/move/horizontal_move.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace halvex::Interface {

namespace {

constexpr float zero_lags[3] = {0.0f, 0.0f, 0.0f};
// Closer than this the camera counts as on the point.
constexpr float on_point = 0.001f;
// Within this distance the follow eases in with its own lags, scaled down as it nears.
constexpr float near_follow = 5.0f;
constexpr float look_ahead_distance = 2.5f;
constexpr float half_pi = 1.5707964f;
// Sub-steps of 1/59 s add up to a little less or more than the fade time.
constexpr double time_slack = 1e-9;

D3DXVECTOR3 to_vector(const core::vec3_t& v)
{
    return {v.x, v.y, v.z};
}

core::has_3d_t* hook_of(const implement_t& implement)
{
    return implement.camera_holder ? implement.camera_holder->hook : nullptr;
}

bool finite(const D3DXVECTOR3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The one place that writes the target: a point with an unset or unusable coordinate is
// never written.
void aim(implement_t& implement, const D3DXVECTOR3& p, const float* lags)
{
    auto* hook = hook_of(implement);
    if (!hook || !finite(p)) return;
    graphic::camera_set_position_lags(hook->camera, p.x, p.y, p.z, lags[0], lags[1], lags[2]);
}

void aim_default(implement_t& implement, const D3DXVECTOR3& p)
{
    if (implement.camera_holder) aim(implement, p, implement.camera_holder->default_target_lags.data());
}

// One lag for the three coordinates, or the default target lags when it is NaN.
void aim_with_lag(implement_t& implement, const D3DXVECTOR3& p, float lag)
{
    if (std::isnan(lag)) return aim_default(implement, p);
    const float lags[3] = {lag, lag, lag};
    aim(implement, p, lags);
}

D3DXVECTOR3 with_height(D3DXVECTOR3 p, float height)
{
    p.y = std::isnan(height) ? 0.0f : height;
    return p;
}

// Decides a new or undecided follow: locked when the camera already looks at the actor.
void decide(camera_follow_t& follow, const D3DXVECTOR3& p, const D3DXVECTOR3& look_at)
{
    const D3DXVECTOR3 gap = p - look_at;
    follow.state = D3DXVec3Length(&gap) < on_point ? camera_follow_t::locked : camera_follow_t::approaching;
}

// Moves the look-ahead with the actor's horizontal moves: 2.5 units ahead along its heading.
void update_look_ahead(camera_follow_t& follow, actor_t& actor, const D3DXVECTOR3& p)
{
    // The look-ahead runs only while the actor runs a horizontal move.
    if (!under_horizontal_move(actor)) {
        if (follow.look_ahead) {
            follow.look_ahead = false;
            follow.offset = {0.0f, 0.0f, 0.0f};
            follow.last_position = p;
        }
        return;
    }
    if (p == follow.last_position) return;
    const float dx = p.x - follow.last_position.x, dz = p.z - follow.last_position.z;
    // A purely vertical change has no heading: the previous offset stays.
    if ((dx != 0.0f || dz != 0.0f) && std::isfinite(dx) && std::isfinite(dz)) {
        const float yaw = std::atan2(-dz, dx) + half_pi;
        follow.offset = from_spherical({yaw, 0.0f, look_ahead_distance});
        follow.look_ahead = true;
    }
    follow.last_position = p;
}

// One overridable value: a number overrides, NaN restores the default once after an
// override. Writes the value and its lag only when one was chosen.
template <class Write>
void override_value(float value, bool& flag, float default_value, float default_lag, float time, Write write)
{
    if (std::isnan(value)) {
        if (!flag) return;
        flag = false;
        value = default_value;
    } else {
        flag = true;
    }
    write(value, std::isnan(time) ? default_lag : time);
}

void fix_nan_position(D3DLIGHT9& light, const D3DLIGHT9& target)
{
    if (target.Type != D3DLIGHT_POINT) return;
    if (std::isnan(target.Position.x)) light.Position.x = 0.0f;
    if (std::isnan(target.Position.y)) light.Position.y = 0.0f;
    if (std::isnan(target.Position.z)) light.Position.z = 0.0f;
}

void scale_colours(D3DLIGHT9& out, const D3DLIGHT9& from, float k)
{
    const auto scaled = [k](const D3DCOLORVALUE& c) { return D3DCOLORVALUE{c.r * k, c.g * k, c.b * k, c.a * k}; };
    out.Diffuse = scaled(from.Diffuse);
    out.Specular = scaled(from.Specular);
    out.Ambient = scaled(from.Ambient);
}

// A light in one of the camera's slots while its owner lives, then fading out.
class light_t : public advancer::node_t, public suicider::node_t, public suicider::has_on_suicide {
public:
    light_t(const std::shared_ptr<battle::light_table_t>& table, std::weak_ptr<void> owner, const D3DLIGHT9& light,
            double fade_in, double fade_out)
        : table_(table), owner_(std::move(owner)), target_(light), applied_(light), fade_in_(fade_in),
          fade_out_(fade_out)
    {
        for (int i = 0; table && i < int(table->size()); ++i)
            if (!(*table)[i].enabled) {
                slot_ = i;
                (*table)[i].enabled = true;
                break;
            }
        if (fade_in_ > 0.0)
            scale_colours(applied_, target_, 0.0f);
        else
            state_ = steady;
    }

    bool has_slot() const { return slot_ >= 0; }

    void advance(const advancer::input_gate_t& gate) override
    {
        if (!gate.advancing) return;
        if (!owner_.expired()) {
            if (state_ != fading_in) return;
            elapsed_ += gate.dt;
            if (elapsed_ < fade_in_ - time_slack) {
                scale_colours(applied_, target_, float(elapsed_ / fade_in_));
            } else {
                applied_ = target_;
                state_ = steady;
            }
            apply();
            return;
        }
        if (state_ != fading_out) {
            target_ = applied_;
            elapsed_ = 0.0;
            state_ = fading_out;
        }
        elapsed_ += gate.dt;
        if (elapsed_ >= fade_out_ - time_slack) {
            kill();
            return;
        }
        scale_colours(applied_, target_, float(1.0 - elapsed_ / fade_out_));
        apply();
    }

    void apply()
    {
        const auto table = table_.lock();
        if (!attached() || !table || slot_ < 0) return;
        D3DLIGHT9 out = applied_;
        fix_nan_position(out, target_);
        (*table)[slot_].light = out;
    }

    void on_suicide(bool) override
    {
        if (const auto table = table_.lock(); table && slot_ >= 0) (*table)[slot_].enabled = false;
    }

private:
    enum { fading_in = -1, steady = 0, fading_out = 1 };
    std::weak_ptr<battle::light_table_t> table_;
    int slot_ = -1;
    std::weak_ptr<void> owner_;
    D3DLIGHT9 target_;
    D3DLIGHT9 applied_;
    double fade_in_;
    double fade_out_;
    double elapsed_ = 0.0;
    int state_ = fading_in;
};

} // namespace

callback_ptr set_camera_target(implement_t& implement, float x, float y, float z, float lag)
{
    return implement.call([&implement, x, y, z, lag] { aim_with_lag(implement, {x, y, z}, lag); });
}

callback_ptr camera_to(implement_t& implement, stratum::float_point_t point, float height)
{
    return implement.call(
        [&implement, point, height] { aim_default(implement, with_height(stratum::grid_to_world(point), height)); });
}

callback_ptr camera_to_cell(implement_t& implement, stratum::grid_point_t cell, float height, float lag)
{
    return implement.call([&implement, cell, height, lag] {
        aim_with_lag(implement, with_height(stratum::int_point_world(cell), height), lag);
    });
}

callback_ptr camera_to_rect(implement_t& implement, const stratum::grid_rect_t& rect, float height)
{
    return implement.call(
        [&implement, rect, height] { aim_default(implement, with_height(stratum::rect_center_world(rect), height)); });
}

callback_ptr set_camera_view(implement_t& implement, float first, float second, float third, float time)
{
    return implement.call([&implement, values = std::array{first, second, third}, time] {
        auto* holder = implement.camera_holder;
        if (!holder || !holder->hook) return;
        auto& camera = holder->hook->camera;
        for (int i = 0; i < 3; ++i)
            override_value(values[i], implement.camera_overrides.view[i], holder->default_view[i],
                           holder->default_target_lags[3 + i], time, [&](float value, float lag) {
                               graphic::camera_ptr::make_unique(camera);
                               camera->v[3 + i] = value;
                               holder->view_lag[i] = lag;
                           });
    });
}

callback_ptr set_camera_perspective(implement_t& implement, float first, float second, float time)
{
    return implement.call([&implement, values = std::array{first, second}, time] {
        auto* holder = implement.camera_holder;
        if (!holder || !holder->hook) return;
        auto& perspective = holder->hook->field_perspective;
        for (int i = 0; i < 2; ++i)
            override_value(values[i], implement.camera_overrides.perspective[i], holder->default_perspective[i],
                           holder->perspective_lags[i], time, [&](float value, float lag) {
                               graphic::make_unique(perspective);
                               (i == 0 ? perspective->fov : perspective->aspect) = value;
                               holder->perspective_lag[i] = lag;
                           });
    });
}

callback_ptr shake_camera(implement_t& implement, float strength, double duration)
{
    return implement.call([&implement, strength, duration] {
        if (implement.camera_holder) implement.camera_holder->shakes.push_back({strength, strength, 0.0, duration});
    });
}

callback_ptr set_focus(implement_t& implement, std::int32_t unit_id)
{
    return implement.call([&implement, unit_id] {
        if (auto actor = implement.find_actor(unit_id)) implement.camera_follow.focus = actor;
    });
}

callback_ptr follow_unit(implement_t& implement, std::int32_t unit_id)
{
    return implement.call([&implement, unit_id] { follow(implement, unit_id); });
}

callback_ptr stop_follow(implement_t& implement)
{
    return implement.call([&implement] { implement.camera_follow.followed.reset(); });
}

callback_ptr snap_to_focus(implement_t& implement)
{
    return implement.call([&implement] {
        if (follow_active(implement))
            follow_step(implement);
        else if (const auto focus = implement.camera_follow.focus.lock())
            aim(implement, to_vector(focus->drawn_position()), zero_lags);
    });
}

callback_ptr light(implement_t& implement, std::shared_ptr<void> owner, const D3DLIGHT9& light, double fade_in,
                   double fade_out)
{
    // The command holds the owner until it runs; from then on the light only watches it.
    return implement.call([&implement, owner = std::move(owner), light, fade_in, fade_out]() mutable {
        const auto held = std::move(owner);
        if (!held || !implement.camera_holder) return;
        auto node = std::make_shared<light_t>(implement.camera_holder->lights, held, light, fade_in, fade_out);
        if (!node->has_slot()) return;
        implement.core().advancers.add(node);
        implement.core().suiciders.add(node);
        node->apply();
    });
}

bool follow_active(const implement_t& implement)
{
    return !implement.camera_follow.followed.expired();
}

D3DXVECTOR2 focus_screen_offset(const implement_t& implement)
{
    const auto focus = implement.camera_follow.focus.lock();
    if (!focus || !implement.camera_holder) return {0.0f, 0.0f};
    const D3DXVECTOR3 points[2] = {to_vector(focus->drawn_position()), implement.camera_holder->look_at};
    if (points[0] == points[1]) return {0.0f, 0.0f};
    const auto& camera = core::current_camera();
    const graphic::matrix_t identity = graphic::identity_matrix();
    D3DXVECTOR3 screen[2];
    D3DXVec3ProjectArray(screen, sizeof(D3DXVECTOR3), points, sizeof(D3DXVECTOR3), &camera.viewport,
                         &camera.view_projection, &identity, &identity, 2);
    return {screen[0].x - screen[1].x, screen[0].y - screen[1].y};
}

void follow(implement_t& implement, std::int32_t unit_id)
{
    auto& f = implement.camera_follow;
    const auto actor = implement.find_actor(unit_id);
    if (!actor) {
        f.followed.reset();
        return;
    }
    const D3DXVECTOR3 p = to_vector(actor->drawn_position());
    if (f.followed.lock() != actor) {
        f.followed = actor;
        f.last_position = p;
        f.offset = {0.0f, 0.0f, 0.0f};
        f.look_ahead = false;
        f.state = camera_follow_t::undecided;
    }
    if (f.state != camera_follow_t::locked && implement.camera_holder) decide(f, p, implement.camera_holder->look_at);
}

void follow_step(implement_t& implement)
{
    auto& f = implement.camera_follow;
    const auto actor = f.followed.lock();
    if (!actor) {
        f.state = camera_follow_t::undecided;
        return;
    }
    auto* holder = implement.camera_holder;
    if (!holder) return;
    const D3DXVECTOR3 p = to_vector(actor->drawn_position());
    if (f.state == camera_follow_t::undecided) decide(f, p, holder->look_at);
    update_look_ahead(f, *actor, p);
    if (f.state == camera_follow_t::locked) {
        aim(implement, p, zero_lags);
        return;
    }
    const D3DXVECTOR3 desired = f.look_ahead ? p + f.offset : p;
    if (desired == holder->look_at) return;
    const D3DXVECTOR3 gap = desired - holder->look_at;
    const float d = D3DXVec3Length(&gap);
    if (d < on_point) {
        aim(implement, desired, zero_lags);
    } else if (d < near_follow) {
        const float k = std::max(std::sqrt(d / near_follow), 0.25f);
        const float lags[3] = {k * holder->follow_lags[0], k * holder->follow_lags[1], k * holder->follow_lags[2]};
        aim(implement, desired, lags);
    } else {
        aim_default(implement, desired);
    }
}

} // namespace halvex::Interface
