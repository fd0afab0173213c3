#include "effect/ambient/particles.h"

#include "base/random.h"
#include "effect/billboard/billboard.h"
#include "effect/burst/animators.h"
#include "effect/burst/random.h"
#include "effect/core/animators.h"
#include "effect/core/curves.h"
#include "graphics/camera/camera.h"
#include "graphics/texture/texture.h"
#include "script/functions/scene_functions.h"

#include <cmath>
#include <memory>

namespace {

constexpr int particle_layer = 5;
constexpr float particle_pi = 3.1415927f;

float particle_fraction()
{
    return float(RandomFraction());
}

std::uint32_t particle_argb(std::uint32_t alpha, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return alpha << 24 | r << 16 | g << 8 | b;
}

// What every type decides before the billboard is made.
struct particle_plan_t {
    double life = 0;
    D3DXVECTOR3 start{0, 0, 0};
    float halfWidth = 0, halfHeight = 0;
    std::uint32_t color = 0;
    // Position channel: animator, curve, p1, p2; the opacity fades only for fireflies.
    AnimChannel<D3DXVECTOR3> position;
    bool fades = false;
};

// The speed factor of a particle: a little slower or faster than the settings say.
float speed_factor(const halvex::script::scene_settings_t& s)
{
    return (0.8f + 0.19999999f * particle_fraction()) * s.speedScale;
}

// Seconds a falling particle takes from the top to the bottom at speed s, scaled.
double fall_life(const halvex::script::scene_settings_t& s, float speed, double scale)
{
    return std::fabs((s.top - s.bottom) / speed) * scale;
}

// A mote of type 0 (white) or 2 (orange) from a start point at the top of the box.
void plan_mote(particle_plan_t& p, const halvex::script::scene_settings_t& s, const D3DXVECTOR3& target, float x,
               float z)
{
    const bool orange = s.type == 2;
    const float speed = speed_factor(s);
    const float size = (orange ? 0.2f + 0.2f * particle_fraction() : 0.1f + 0.1f * particle_fraction()) * s.sizeScale;
    const std::uint32_t n = global_xorshift_next();
    p.color = orange ? particle_argb(128 + n % 127, 200, 100, 40) : particle_argb(102 + n % 102, 255, 255, 255);
    p.halfWidth = p.halfHeight = size;
    p.start = target + D3DXVECTOR3(x, s.top, z);
    p.life = fall_life(s, speed, orange ? 0.1 : 0.25);
    const float sink = orange ? (1.3f + 0.40000009f * particle_fraction()) * size + 1 : size + 1;
    const float omega = (particle_pi / 3 * particle_fraction() + particle_pi / 6) * speed / s.speedScale;
    // Small motes circle widely; a mote of size 0 (size scale 0) does not circle at all.
    const float rho = size != 0 ? s.sizeScale * s.sizeScale / (size * (orange ? 6 : 8)) : 0.0f;
    const float phi = 2 * particle_pi * particle_fraction();
    p.position.Set(&AnimDrift, EaseLinear, target + D3DXVECTOR3(x, s.bottom - sink, z), D3DXVECTOR3(omega, rho, phi));
}

// A firefly of type 1 anywhere in the box, flying off with a random velocity and acceleration.
void plan_firefly(particle_plan_t& p, const halvex::script::scene_settings_t& s, const D3DXVECTOR3& target, float x,
                  float z)
{
    const float y = s.bottom + (s.top - s.bottom) * particle_fraction();
    const float speed = speed_factor(s);
    const float size = (0.3f + 0.3f * particle_fraction()) * s.sizeScale;
    const std::uint32_t n = global_xorshift_next();
    p.color = particle_argb(160 + n % 95, 255, 255, 255);
    p.halfWidth = p.halfHeight = size;
    p.start = target + D3DXVECTOR3(x, y, z);
    p.life = (2 + 2 * RandomFraction()) / speed;
    D3DXVECTOR3 velocity, acceleration;
    DirectionFromAngles(&velocity, 2 * particle_pi * particle_fraction(), 2 * particle_pi * particle_fraction());
    velocity *= s.speedScale * (0.7f + 0.59999996f * particle_fraction());
    DirectionFromAngles(&acceleration, 2 * particle_pi * particle_fraction(), 2 * particle_pi * particle_fraction());
    acceleration *= s.speedScale * (1.0f + 0.6f * particle_fraction());
    p.position.Set(&AnimBallistic, EaseLinear, velocity, acceleration);
    p.fades = true;
}

// A rain drop of type 3 (blue) or 4 (green): a thin upright streak falling fast.
void plan_drop(particle_plan_t& p, const halvex::script::scene_settings_t& s, const D3DXVECTOR3& target, float x,
               float z)
{
    const float speed = speed_factor(s);
    const float w = (0.025f + 0.025f * particle_fraction()) * s.sizeScale;
    const float h = (40 + 40 * particle_fraction()) * w;
    // One draw for each colour, whichever is kept.
    const std::uint32_t blue = global_xorshift_next(), green = global_xorshift_next();
    p.color =
        s.type == 3 ? particle_argb(102 + blue % 102, 100, 100, 200) : particle_argb(102 + green % 102, 100, 200, 50);
    p.halfWidth = w;
    p.halfHeight = h;
    p.start = target + D3DXVECTOR3(x, s.top, z);
    p.life = fall_life(s, speed, 0.01);
    p.position.Set(&AnimLerp3D, EaseLinear, target + D3DXVECTOR3(x, s.bottom - (h + 1), z));
}

} // namespace

CBillboard* BuildSceneParticle(CBillboard* reuse, const halvex::script::scene_settings_t& s, D3DTexture* texture)
{
    if (s.type < 0 || s.type > 4) return nullptr;
    const D3DXVECTOR3 target = scene_camera.at;
    const float x = (2 * particle_fraction() - 1) * s.halfWidth;
    const float z = (2 * particle_fraction() - 1) * s.halfDepth;
    particle_plan_t p;
    switch (s.type) {
    case 0:
    case 2: plan_mote(p, s, target, x, z); break;
    case 1: plan_firefly(p, s, target, x, z); break;
    default: plan_drop(p, s, target, x, z); break;
    }

    BillboardDesc desc;
    MakeBillboardDesc(desc, p.start, D3DXVECTOR2(p.halfWidth, p.halfHeight), p.color, D3DXVECTOR4(0, 0, 1, 1), 0);
    CBillboard* b;
    if (reuse) {
        // Rebuilt in place: a particle costs no allocation once its slot exists.
        std::destroy_at(reuse);
        b = std::construct_at(reuse, p.life, desc, particle_layer);
    } else {
        b = new CBillboard(p.life, desc, particle_layer);
    }
    b->positionChannel = p.position;
    if (p.fades) b->alphaChannel.Set(&AnimFadeInOut, EaseLinear, 0.3f, 0.7f);
    if (texture) texture->AddRef();
    b->texture = texture;
    return b;
}

bool AnimDrift(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
               const D3DXVECTOR3* p1, const D3DXVECTOR3* p2)
{
    const float e = CurveOf(user, age / duration);
    const float turn = p2->x * float(age), radius = p2->y, plane = p2->z;
    const D3DXVECTOR3 circle(std::cos(plane) * std::cos(turn), std::sin(turn), std::sin(plane) * std::cos(turn));
    *out = *start + (*p1 - *start) * e + circle * radius;
    return true;
}
