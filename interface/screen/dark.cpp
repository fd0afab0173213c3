#include "interface/screen/dark.h"

#include "battle/system/camera_holder.h"
#include "core/core.h"
#include "core/has_3d.h"
#include "graphics/field/field_set.h"
#include "interface/implement.h"
#include "platform/d3d9/d3dx9math.h"

#include <algorithm>
#include <cmath>

namespace halvex::Interface {

namespace {

bool same_colour(const D3DCOLORVALUE& a, const D3DCOLORVALUE& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The camera's offset from its look-at point: (0, 0, -distance) turned by pitch, then yaw.
D3DVECTOR light_direction(const SFieldParam& field)
{
    D3DXMATRIX pitch, yaw, both;
    D3DXMatrixRotationX(&pitch, D3DXToRadian(field.camera.pitch));
    D3DXMatrixRotationY(&yaw, D3DXToRadian(field.camera.yaw));
    D3DXMatrixMultiply(&both, &pitch, &yaw);
    const D3DXVECTOR3 back(0.0f, 0.0f, -field.camera.distance);
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &back, &both);
    return {out.x, out.y, out.z};
}

D3DCOLOR darkened(D3DCOLOR base, D3DCOLOR working, double d)
{
    D3DCOLOR out = working & 0xFF000000u;
    for (const int shift : {16, 8, 0}) {
        const double channel = double((base >> shift) & 0xFFu);
        const double value = std::clamp(std::trunc((1.0 - d) * channel + 0.5), 0.0, 255.0);
        out |= D3DCOLOR(value) << shift;
    }
    return out;
}

} // namespace

field_lighting_t battle_field_lighting(const implement_t& implement)
{
    const auto* holder = implement.camera_holder;
    if (!holder || !holder->hook) return {};
    auto* set = dynamic_cast<graphic::field_set_t*>(holder->hook->field().get());
    if (!set) return {};
    return {&set->settings, set->base_settings.ambient};
}

dark_t::dark_t(core::core_t& core, field_lighting_source_t lighting, float darkness)
    : target(darkness), lighting_(std::move(lighting))
{
    light.Type = D3DLIGHT_DIRECTIONAL;
    const auto self = shared_from_this();
    core.advancers.add(self);
    core.suiciders.add(self);
}

void dark_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing || !attached()) return;
    time += gate.dt;
    step();
}

void dark_t::step()
{
    const auto share = [this](double fraction) { return target == 0.0 ? 0.0 : target * fraction; };
    if (state == fading_in) {
        if (!hold) {
            time = 0.0;
            state = fading_out;
        } else {
            if (time < fade_in_seconds) {
                current = share(time / fade_in_seconds);
            } else {
                time = 0.0;
                state = holding;
                current = target;
            }
            apply();
            return;
        }
    }
    if (state == holding) {
        if (hold) {
            apply();
            return;
        }
        time = 0.0;
        state = fading_out;
    }
    if (state == fading_out) {
        if (time < fade_out_seconds) {
            current = share(1.0 - time / fade_out_seconds);
        } else {
            time = 0.0;
            state = finished;
            current = 0.0;
        }
        apply();
        return;
    }
    kill();
}

void dark_t::apply()
{
    if (!enabled) return;
    const field_lighting_t lighting = lighting_ ? lighting_() : field_lighting_t{};
    SFieldParam* field = lighting.working;
    if (!field) return;
    const double d = current;
    if (d > 0.0) {
        if (light_slot < 0)
            for (int i = 0; i < SFieldParam::kLights; ++i)
                if (!field->light_enable[i]) {
                    light_slot = i;
                    break;
                }
        // Without a free slot the ambient colour darkens alone.
        if (light_slot >= 0) {
            const D3DVECTOR direction = light_direction(*field);
            const bool turned = direction.x != light.Direction.x || direction.y != light.Direction.y ||
                                direction.z != light.Direction.z;
            light.Direction = direction;
            const D3DCOLORVALUE negative{float(-d), float(-d), float(-d), 0.0f};
            if (!same_colour(light.Ambient, negative)) {
                light.Diffuse = light.Ambient = negative;
                field->lights[light_slot] = light;
            } else if (turned) {
                field->lights[light_slot] = light;
            }
            if (light_slot < SFieldParam::kLights) field->light_enable[light_slot] = true;
        }
        field->ambient = darkened(lighting.base_ambient, field->ambient, d);
        return;
    }
    if (light_slot >= 0) {
        if (light_slot < SFieldParam::kLights) field->light_enable[light_slot] = false;
        light_slot = -1;
    }
    field->ambient = lighting.base_ambient;
}

void dark_t::on_suicide(bool)
{
    current = 0.0;
    apply();
    enabled = false;
}

} // namespace halvex::Interface
