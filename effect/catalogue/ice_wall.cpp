#include "effect/catalogue/ice_wall.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/random.h"
#include "effect/catalogue/ice.h"
#include "effect/catalogue/spark_rings.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"
#include "effect/mesh/effect_model.h"

#include <cmath>
#include <string>

namespace efEffect {
namespace {

constexpr float wall_turn = 6.2831855f;
constexpr float wall_quarter_turn = 0.7853982f;

float wall_full_alpha(double)
{
    return 1.0f;
}

// Twice: the two puffs of cold wind at a point; each puff starts `age` old.
void wall_wind(const D3DXVECTOR3& at, D3DCOLOR colour, float unit, double age = 0)
{
    for (int i = 0; i < 2; ++i) {
        const double d = 0.7 + 0.2 * RandomFraction();
        const float m = unit * (0.8f + 0.4f * Uniform());
        for (CPrimitive* puff :
             {SpawnWindPuff(at, colour, d, 0.4f * m, m, 2), SpawnWindPuff(at, colour, d, 0.2f * m, 0.7f * m, 2)})
            if (puff) puff->age = age;
    }
}

// The glow at the base, two glows and a glint up the crystal; glows start `age` old and the
// glint after `delay`.
void wall_decoration(const D3DXVECTOR3& base, float width, float height, double lifetime, float glint_size,
                     double age = 0, double delay = 0)
{
    SpawnIceGlow(base, lifetime, 1.2f * width, 0x406464C8, age);
    SpawnIceGlow(base + D3DXVECTOR3(0, Uniform() * height, 0), lifetime, 0.8f * width, 0xA0643296, age);
    SpawnIceGlow(base + D3DXVECTOR3(0, Uniform() * height, 0), lifetime, 0.8f * width, 0xA03232C8, age);
    const double life = 1.5 + 0.7 * RandomFraction();
    const D3DXVECTOR3 at = base + D3DXVECTOR3(0, Uniform() * height, 0);
    SpawnCrossGlint(at, 0xFF6464C8, life, (4 + 4 * Uniform()) * glint_size, wall_quarter_turn, delay);
}

// The icicle and the ice ball: a five-sided sphere at full ring alpha that swells by its
// channels and shatters.
CEffectModel* wall_ball(const ModelDesc& d, double lifetime, std::uint32_t rings, int user_value)
{
    auto* m = new CEffectModel(lifetime, d, 5);
    if (!m->mesh.CreateSphere(5, rings, 0, 3.1415927f)) {
        delete m;
        return nullptr;
    }
    if (!LoadEffectTexture(&m->texture, "ice_00")) WarnOnce("picture", "ice_00");
    m->endCallback = ShatterIceShard;
    m->userValue = user_value;
    m->mesh.SetAlphaGradient(255, 255, EaseLinear);
    m->channels.alpha.Set(AnimLerp1D, wall_full_alpha, 1.0f);
    return m;
}

} // namespace

float EaseRiseSquare50(double t)
{
    return t < 0.5 ? float((t / 0.5) * (t / 0.5)) : 1.0f;
}

CIce::CIce(const D3DXVECTOR3& position_, const D3DXVECTOR3& direction_, float spacing_, float size_)
    : CCatalogueEffect(effect_layer_none, 0.0), position(position_), direction(direction_),
      side(direction_.z, direction_.y, -direction_.x), size(size_), spacing(spacing_)
{
    Preload({"ice_00", "cross_00", "wind_00"});
    PlayEffectSound("ef376", 100, 0);
    PlayEffectSound("ef051", 100, 0);
}

void CIce::Lane(const D3DXVECTOR3& base)
{
    const D3DXVECTOR3 tilt[4] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}};
    const float w = 4 * size * (0.9f + 0.2f * Uniform());
    const float h = 24 * size;
    const double lifetime = 0.8 - time;
    for (int k = 0; k < 4; ++k) {
        D3DXVECTOR3 at = base, axis(0, 1, 0);
        if (k > 0) {
            const D3DXVECTOR3 e = tilt[tilts++ % 4];
            at = base + e * 0.7f;
            axis = e * 2.0f + D3DXVECTOR3(0, 5, 0);
            D3DXVec3Normalize(&axis, &axis);
        }
        SpawnIceCrystal(at, lifetime, w, h, axis, int(17 * size));
        wall_wind(at, 0xA0FFFFFF, 7 * size);
    }
    wall_decoration(base, w, h, lifetime, size);
}

bool CIce::Update(double dt)
{
    if (rows < 6) {
        const std::uint32_t n = EmissionCount(time, dt, 0.01);
        if (n == 0) return true;
        for (std::uint32_t i = 0; i < n && rows < 6; ++i) {
            const float r = float(++rows);
            for (float lane : {0.0f, 1.0f, -1.0f})
                Lane(position + direction * (r * spacing) + side * (lane * spacing));
        }
    }
    if (rows < 6 || time < 0.8) return true;
    PlayEffectSound("ef095", 100, 0);
    PlayEffectSound("ef376", 100, 0);
    if (size >= 0.5f) PlayEffectSound("ef806", 100, 0);
    if (size >= 0.7f) PlayEffectSound("ef803", 100, 0);
    return false;
}

CIce* SpawnEffectId534(const D3DXVECTOR3& position, float angle, float size, float spacing)
{
    return new CIce(position, D3DXVECTOR3(std::sin(angle), 0, std::cos(angle)), spacing, size);
}

void SpawnEffectId336(const D3DXVECTOR3& p, int count, float size, int level)
{
    if (count > 9) {
        LogOnce("ice-cluster-count",
                "efEffect: warning: an ice cluster has nine crystals, not(" + std::to_string(count) + ")");
        count = 9;
    }
    const float s = size / 6, q = 1.3f * size;
    const D3DXVECTOR3 offsets[9] = {{0, 0, 0},
                                    {0.5f * q, 0, -0.5f * q},
                                    {-0.5f * q, 0, 0.5f * q},
                                    {-0.5f * q, 0, -0.5f * q},
                                    {0.5f * q, 0, 0.5f * q},
                                    {0, 0, 0.8f * q},
                                    {0, 0, -0.8f * q},
                                    {0.8f * q, 0, 0},
                                    {-0.8f * q, 0, 0}};
    constexpr float heights[9] = {1.3f, 1, 1, 1, 1, 0.8f, 0.8f, 0.8f, 0.8f};
    for (int i = 0; i < count; ++i) {
        const double lifetime = 0.8 - 0.01 * i;
        const float w = 4 * s * (0.9f + 0.2f * Uniform());
        const float h = 24 * s * heights[i];
        const D3DXVECTOR3 base = p + offsets[i];
        D3DXVECTOR3 axis = offsets[i] + D3DXVECTOR3(0, 14, 0);
        D3DXVec3Normalize(&axis, &axis);
        SpawnIceCrystal(base, lifetime, w, h, axis, int(17 * s));
        wall_wind(base, 0xC8FFFFFF, 9 * s);
        wall_decoration(base, w, h, lifetime, s);
    }
    PlayEffectSound("ef376", 100, 0);
    PlayEffectSound("ef051", 100, 0);
    PlayEffectSound("ef095", 100, 0.8);
    PlayEffectSound("ef376", 100, 0.8);
    if (level >= 1) PlayEffectSound("ef806", 100, 0.8);
}

void SpawnEffectId654(const D3DXVECTOR3& p, int, float size, int level)
{
    const float s = size / 6;
    for (int i = 0; i < 5; ++i) {
        const double lifetime = 1.6 - 0.1 * i;
        D3DXVECTOR3 offset(0, 0, 0);
        if (i > 0) {
            offset.z = (2 * Uniform() - 1) * size;
            offset.x = (i % 2 == 0 ? 1.0f : -1.0f) * (0.7f + 0.5f * Uniform()) * size;
        }
        const D3DXVECTOR3 base = p + offset;
        const float k = i == 0 ? 1.4f : 0.8f;
        const float w = 4 * s * (0.9f + 0.2f * Uniform()) * k;
        const float h = 12 * s * k;
        const float fall = i == 0 ? 20.0f : 14 + 4 * Uniform();
        ModelDesc d;
        d.position = base + D3DXVECTOR3(0, fall, 0);
        d.scale = D3DXVECTOR3(0, wall_turn * Uniform(), 0);
        d.topColor = d.bottomColor = 0x006464C8;
        d.uvRect = D3DXVECTOR4(0, 0, 2, 3);
        if (CEffectModel* icicle = wall_ball(d, lifetime, 2, int(17 * s))) {
            const float u0 = 0.1f * Uniform();
            const float v0 = 0.1f + 0.2f * Uniform();
            icicle->channels.uvRect.Set(AnimLerp4D, EaseLinear, D3DXVECTOR4(u0, v0, 2, 3));
            icicle->channels.scale.Set(AnimLerp3D, EaseRiseSqrt15, D3DXVECTOR3(w, h, w));
            icicle->channels.position.Set(AnimLerp3D, EaseRiseSquare50, base);
        }
        wall_wind(base, 0xC8FFFFFF, 9 * s, -0.5 * lifetime);
        wall_decoration(base, w, h, lifetime, s, -0.5 * lifetime, 0.5 * lifetime);
    }
    PlayEffectSound("ef376", 100, 0.55);
    PlayEffectSound("ef051", 100, 0.55);
    PlayEffectSound("ef095", 100, 1.1);
    PlayEffectSound("ef376", 100, 1.1);
    if (level >= 1) PlayEffectSound("ef806", 100, 1.1);
}

void SpawnEffectId673(const D3DXVECTOR3& q, float size)
{
    for (int n = 0; n < 2; ++n) {
        ModelDesc d;
        d.position = q;
        d.scale = D3DXVECTOR3(0, 0, 0);
        d.angle = wall_turn * Uniform();
        d.topColor = d.bottomColor = 0x006464C8;
        d.uvRect = D3DXVECTOR4(0, 0, 3, 3);
        if (CEffectModel* ball = wall_ball(d, 1.0, 5, int(2 * size))) {
            const float a = (0.9f + 0.2f * Uniform()) * size;
            const float b = (0.9f + 0.2f * Uniform()) * size;
            ball->channels.scale.Set(AnimLerp3D, EaseRiseSqrt15, D3DXVECTOR3(a, b, a));
        }
        for (D3DCOLOR colour : {0xA0643296u, 0xA03232C8u}) {
            const float elevation = wall_turn * Uniform();
            const float azimuth = wall_turn * Uniform();
            D3DXVECTOR3 e;
            DirectionFromAngles(&e, elevation, azimuth);
            SpawnIceGlow(q + e * (std::sqrt(Uniform()) * size), 1.3, 0.5f * size, colour, -0.1);
        }
        for (int g = 0; g < 2; ++g) {
            const float elevation = wall_turn * Uniform();
            const float azimuth = wall_turn * Uniform();
            D3DXVECTOR3 e;
            DirectionFromAngles(&e, elevation, azimuth);
            const D3DXVECTOR3 at = q + e * (std::sqrt(Uniform()) * 1.5f * size);
            SpawnCrossGlint(at, 0xFF6464C8, 1.3, (0.5f + 0.5f * Uniform()) * size, wall_quarter_turn, 0.1);
        }
    }
    PlayEffectSound("ef051", 100, 0.1);
    PlayEffectSound("ef095", 100, 1.0);
}

} // namespace efEffect
