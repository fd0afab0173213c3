#include "effect/burst/bursts.h"

#include "core/effect_port.h"
#include "effect/billboard/billboard.h"
#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/random.h"
#include "effect/core/animators.h"
#include "effect/core/curves.h"
#include "effect/core/sound.h"
#include "effect/core/texture.h"
#include "effect/mesh/effect_model.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int burst_layer = 5;
const D3DXVECTOR3 burst_up(0, 1, 0);

float burst_fraction()
{
    return float(RandomFraction());
}

BillboardDesc burst_desc(const D3DXVECTOR3& position, float half_width, float half_height, D3DCOLOR color,
                         float rotation = 0)
{
    BillboardDesc d;
    return MakeBillboardDesc(d, position, D3DXVECTOR2(half_width, half_height), color, D3DXVECTOR4(0, 0, 1, 1),
                             rotation);
}

// Hands the billboard to its layer's manager and gives it its picture; null when refused
// (the manager has deleted it then).
template <class T> T* add_burst(T* billboard, const char* texture, bool z_test = false)
{
    if (!AddBillboardWithTexture(texture, billboard)) return nullptr;
    billboard->zEnable = z_test ? 1 : 0;
    return billboard;
}

void set_fade(CBillboard* b, float in, float out)
{
    b->alphaChannel.Set(&AnimFadeInOut, EaseLinear, in, out);
}

void set_growth(CBillboard* b, EaseCurve curve, float half_width, float half_height)
{
    b->sizeChannel.Set(&AnimLerp2D, curve, D3DXVECTOR2(half_width, half_height));
}

D3DCOLOR burst_alpha(D3DCOLOR c, std::uint32_t alpha)
{
    return (c & 0x00FFFFFFu) | alpha << 24;
}

D3DCOLOR burst_half_alpha(D3DCOLOR c)
{
    return burst_alpha(c, (c >> 24) / 2);
}

// A colour as the billboards unpack theirs (1 / 255 rounded to a float), so that a colour
// channel's target meets its start exactly.
D3DXVECTOR4 burst_unpack(D3DCOLOR c)
{
    constexpr float byte_to_unit = 0.003921569f;
    return D3DXVECTOR4(float((c >> 16) & 0xFF) * byte_to_unit, float((c >> 8) & 0xFF) * byte_to_unit,
                       float(c & 0xFF) * byte_to_unit, float(c >> 24) * byte_to_unit);
}

// Glows thrown up from the point and pulled down again: each moves along a square root of its
// age, so it bursts out fast and slows at once.
struct fountain_t {
    double life, life_spread;
    float size, size_spread, size_scale;
    // Outward speed per unit of scale, lift per unit of scale, downward pull.
    float speed, lift, gravity;
};

void spawn_fountain(const fountain_t& f, const D3DXVECTOR3& position, D3DCOLOR color, float scale, double delay)
{
    for (int i = 0; i < 16; ++i) {
        const double life = f.life + f.life_spread * burst_fraction();
        const float size = (f.size + f.size_spread * burst_fraction()) * f.size_scale;
        D3DXVECTOR3 dir;
        RandomUnitVector(&dir);
        const D3DXVECTOR3 velocity =
            dir * (f.speed * (0.6f + 0.6f * burst_fraction()) * scale) + D3DXVECTOR3(0, f.lift * scale, 0);
        auto* b = add_burst(new CBillboard(life, burst_desc(position, size, size, color), burst_layer), "ball_03");
        if (!b) continue;
        b->positionChannel.Set(&AnimBallistic, EaseSqrt, velocity, D3DXVECTOR3(0, -f.gravity, 0));
        set_fade(b, 0.2f, 0.8f);
        b->age = -delay;
    }
}

// The glows of the shine burst and the coloured hit.
fountain_t glow_fountain(float size, float size_spread)
{
    return fountain_t{0.35, 0.15, size, size_spread, 1.0f, 2.5f, 1.8f, 20.0f};
}

// Streaks flying out in a circle about the position, in the XY plane or the horizontal one;
// each stands along its flight and turns toward the camera.
void spawn_streak_circle(const D3DXVECTOR3& position, D3DCOLOR color, float speed, int count, float size, double life,
                         double delay, bool horizontal)
{
    for (int i = 0; i < count; ++i) {
        const float theta = effect_turn * burst_fraction();
        const float s = (0.8f + 0.4f * burst_fraction()) * speed;
        const float d = -(1.2f + 0.6f * burst_fraction()) * speed;
        const double wait = delay + 0.05 * life * burst_fraction();
        const D3DXVECTOR3 axis = horizontal ? D3DXVECTOR3(std::sin(theta), 0, std::cos(theta))
                                            : D3DXVECTOR3(std::sin(theta), std::cos(theta), 0);
        auto* p = add_burst(new CPrimitive(0.35 * life, burst_desc(position, 0.21f * s * size, 0, color, theta),
                                           burst_layer, 0, &burst_up),
                            "hit2");
        if (!p) continue;
        set_growth(p, EaseLinear, 0.07f * s * size, s);
        p->positionChannel.Set(&AnimLerp3D, EaseLinear, position + axis * d);
        set_fade(p, 0.0f, 0.7f);
        p->age = -wait;
        p->axis = axis;
        p->alignToAxis = 1;
        p->faceCamera = 1;
    }
}

// Streaks (or round sparks) flying apart in random directions from the position, each
// aligned to its direction and turned toward the camera.
struct sparks_t {
    const char* texture;
    float speed_scale, size_scale;
};

void spawn_sparks(const sparks_t& kind, const D3DXVECTOR3& position, D3DCOLOR color, int count, float size, float speed,
                  double life, double delay)
{
    for (int i = 0; i < count; ++i) {
        const float theta = effect_turn * burst_fraction();
        const float s = kind.speed_scale * (1.4f + 0.7f * burst_fraction()) * speed;
        const float length = kind.size_scale * (0.4f + 0.2f * burst_fraction()) * size;
        D3DXVECTOR3 dir;
        RandomUnitVector(&dir);
        const float d = (1.2f + 0.6f * burst_fraction()) * size;
        const double wait = delay + 0.05 * life * burst_fraction();
        auto* p =
            add_burst(new CPrimitive(0.35 * life, burst_desc(position, s, 0, color, theta), burst_layer, 0, &burst_up),
                      kind.texture);
        if (!p) continue;
        set_growth(p, EaseLinear, s / 3, length);
        p->positionChannel.Set(&AnimLerp3D, EaseLinear, position - dir * d);
        set_fade(p, 0.0f, 0.8f);
        p->age = -wait;
        p->axis = dir;
        p->alignToAxis = 1;
        p->faceCamera = 1;
    }
}

template <class T> T* spawn_growing(T* b, const char* texture, float size, EaseCurve curve, bool z_test)
{
    if (!add_burst(b, texture, z_test)) return nullptr;
    set_growth(b, curve, size, size);
    set_fade(b, 0.0f, 0.7f);
    return b;
}

CEffectModel* spawn_cylinder(const D3DXVECTOR3& position, D3DCOLOR top, float radius, D3DCOLOR bottom, float v_repeat,
                             double duration, bool facing)
{
    ModelDesc d;
    d.position = position;
    d.scale = D3DXVECTOR3(0, 0, 0);
    d.angle = 0;
    d.topColor = top;
    d.bottomColor = bottom;
    d.uvRect = D3DXVECTOR4(0, 0, 8, v_repeat);
    auto* ring = new CEffectModel(duration, d, burst_layer);
    // The mesh logs why it could not be built.
    if (!ring->mesh.CreateCylinder(32, 0.5f, 1.0f)) {
        delete ring;
        return nullptr;
    }
    LoadEffectTexture(&ring->texture, "effect06");
    // Scaled to height 0 the tube is a flat ring, widening fast at first.
    ring->channels.scale.Set(&AnimLerp3D, EaseSqrt, D3DXVECTOR3(radius, 0, radius));
    ring->channels.alpha.Set(&AnimFadeInOut, EaseLinear, 0.0f, 0.7f);
    ring->mesh.SetColorGradient(UnpackColor(top), UnpackColor(bottom), EaseLinear);
    ring->faceCamera = facing ? 1 : 0;
    ring->zEnable = facing ? 0 : 1;
    return ring;
}

// Colours of the coloured hit by variant 1..6; the last entry serves every other variant.
constexpr D3DCOLOR hit_glow[7] = {0xC8C85032, 0xC86464C8, 0xC832C832, 0xC8969632, 0xC8643296, 0xC8C86432, 0xC8C86432};
constexpr D3DCOLOR hit_flash_start[7] = {0x00C85032, 0x006464C8, 0x0032C832, 0x00969632,
                                         0x00C86496, 0x00C86432, 0x00C86432};
constexpr D3DCOLOR hit_flash_end[7] = {0x00C83232, 0x003232C8, 0x00145014, 0x00969632,
                                       0x0028143C, 0x00C86432, 0x00C85032};

D3DCOLOR by_variant(const D3DCOLOR (&table)[7], int variant)
{
    return variant >= 1 && variant <= 6 ? table[variant - 1] : table[6];
}

// The flash of the hit bursts: orange fading to a clear red.
constexpr D3DCOLOR orange_flash = 0xC86432;
constexpr D3DCOLOR red_fade = 0xC83232;

} // namespace

CBillboard* SpawnGrowingBillboard(const char* texture, const D3DXVECTOR3& position, double duration, float size,
                                  D3DCOLOR color, int layer)
{
    return spawn_growing(new CBillboard(duration, burst_desc(position, 0, 0, color), layer), texture, size, EaseRoot4,
                         false);
}

CBillboard* SpawnGrowingBillboardSqrt(const char* texture, const D3DXVECTOR3& position, double duration, float size,
                                      D3DCOLOR color, int layer)
{
    return spawn_growing(new CBillboard(duration, burst_desc(position, 0, 0, color), layer), texture, size, EaseSqrt,
                         false);
}

CPrimitive* SpawnGrowingPrimitive(const char* texture, const D3DXVECTOR3& position, double duration, float size,
                                  D3DCOLOR color, int layer)
{
    return spawn_growing(new CPrimitive(duration, burst_desc(position, 0, 0, color), layer, 0, &burst_up), texture,
                         size, EaseRoot4, true);
}

CPrimitive* SpawnGrowingPrimitiveSqrt(const char* texture, const D3DXVECTOR3& position, double duration, float size,
                                      D3DCOLOR color, const D3DXVECTOR3* axis)
{
    return spawn_growing(
        new CPrimitive(duration, burst_desc(position, 0, 0, color), burst_layer, axis ? 1 : 0, axis ? axis : &burst_up),
        texture, size, EaseSqrt, true);
}

CEffectModel* SpawnEffectCylinder(const D3DXVECTOR3& position, D3DCOLOR top, float radius, D3DCOLOR bottom,
                                  float v_repeat, double duration)
{
    return spawn_cylinder(position, top, radius, bottom, v_repeat, duration, true);
}

CEffectModel* SpawnEffectCylinderTinted(const D3DXVECTOR3& position, D3DCOLOR top, float radius, D3DCOLOR bottom,
                                        float v_repeat, double duration)
{
    return spawn_cylinder(position, top, radius, bottom, v_repeat, duration, false);
}

void SpawnHitSparkCircle(const D3DXVECTOR3& position, D3DCOLOR color, float speed, int count, float size, double life,
                         double delay)
{
    spawn_streak_circle(position, color, speed, count, size, life, delay, false);
}

void SpawnHitStreaks(const D3DXVECTOR3& position, D3DCOLOR color, float speed, int count, float size, double life,
                     double delay)
{
    spawn_streak_circle(position, color, speed, count, size, life, delay, true);
}

void SpawnShineFlash(const D3DXVECTOR3& position, D3DCOLOR start_rgb, float size, double life, D3DCOLOR end,
                     double delay)
{
    const struct {
        const char* texture;
        float size;
        std::uint32_t alpha;
    } glows[] = {{"shine_00", 0.6f, 200}, {"shine_00", 1.4f, 100}, {"ball_03", 0.4f, 240}};
    for (const auto& g : glows) {
        const float half = g.size * size;
        auto* b = add_burst(
            new CBillboard(life, burst_desc(position, half, half, burst_alpha(start_rgb, g.alpha)), burst_layer),
            g.texture);
        if (!b) continue;
        b->colorChannel.Set(&AnimLerp4D, EaseLinear, burst_unpack(end));
        b->age = -delay;
    }
}

void SpawnShineBurst(const D3DXVECTOR3& position, D3DCOLOR color, float scale, double delay)
{
    spawn_fountain(glow_fountain(0.2f, 0.3f), position, color, scale, delay);
    SpawnShineFlash(position, orange_flash, scale, 0.2, red_fade, delay);
}

void SpawnHitSparks(const D3DXVECTOR3& position, D3DCOLOR color, float size, float speed, double life, double delay)
{
    SpawnHitSparks(position, color, 12, size, speed, life, delay);
}

void SpawnHitSparks(const D3DXVECTOR3& position, D3DCOLOR color, int count, float size, float speed, double life,
                    double delay)
{
    spawn_sparks(sparks_t{"hit2", 1.0f, 1.0f}, position, color, count, size, speed, life, delay);
}

void SpawnSparkBalls(const D3DXVECTOR3& position, D3DCOLOR color, int count, float size, float speed, double life,
                     double delay)
{
    spawn_sparks(sparks_t{"ball_03", 0.5f, 1.7f}, position, color, count, size, speed, life, delay);
}

void SpawnBallBurst(const D3DXVECTOR3& position, D3DCOLOR color, float scale)
{
    // Small bursts fall back sooner: the pull eases off from 33 only below a scale of 4.
    const float gravity = 33.0f - std::max(0.0f, 10.0f * (4.0f - scale));
    const fountain_t f{0.25, 0.1, 0.05f, 0.07f, std::clamp(scale, 1.5f, 4.5f), 3.0f, 3.0f, gravity};
    spawn_fountain(f, position, color, scale, 0.0);
}

void SpawnShockRings(const D3DXVECTOR3& position, D3DCOLOR color, float size, int count, float flash_scale,
                     double delay)
{
    SpawnShineFlash(position, orange_flash, 1.5f * size * flash_scale, 0.2, red_fade, delay);
    SpawnShineFlash(position, orange_flash, 2.0f * size * flash_scale, 0.2, red_fade, delay);
    const D3DCOLOR ring = burst_half_alpha(color);
    for (const auto& [texture, scale] : {std::pair{"circle_11", 1.5f}, std::pair{"circle_30", 2.8f}}) {
        for (int i = 0; i < count; ++i)
            if (auto* b = SpawnGrowingBillboardSqrt(texture, position, 0.3, scale * size, ring, burst_layer))
                b->age = -(delay + 0.05 * i);
    }
}

void SpawnImpactFlash(const D3DXVECTOR3& position, D3DCOLOR color, float size, float rotation, D3DCOLOR glow,
                      float stretch, bool streaks, double delay)
{
    if (auto* b =
            add_burst(new CBillboard(0.2, burst_desc(position, 0.3f * size * stretch, 0, color, rotation), burst_layer),
                      "ball_03")) {
        set_growth(b, EaseLinear, 0, 5 * size);
        set_fade(b, 0.1f, 0.7f);
    }
    // The glows take only part of a stretch.
    const float glow_stretch = stretch > 1 ? 1 + 0.3f * (stretch - 1) : stretch;
    const struct {
        const char* texture;
        float size;
    } glows[] = {{"ball_02", 0.4f}, {"ball_02", 0.9f}, {"hit1", 1.2f}};
    for (const auto& g : glows) {
        auto* b = add_burst(new CBillboard(0.2, burst_desc(position, 0, 0, glow), burst_layer), g.texture);
        if (!b) continue;
        set_growth(b, EaseSqrt, g.size * size * glow_stretch, g.size * size);
        set_fade(b, 0.0f, 0.7f);
    }
    if (!streaks) return;
    const struct {
        float anchor;
        double wait;
    } shots[] = {{2.5f, delay}, {3.0f, delay + 0.05}};
    for (const auto& s : shots) {
        BillboardDesc d = burst_desc(position, 0.3f * size * stretch, 0, burst_half_alpha(glow), rotation);
        // The position lies past the quad's end: the streak sits out along the rotation and
        // reaches further out as it grows.
        d.anchorY = s.anchor;
        auto* b = add_burst(new CBillboard(0.2, d, burst_layer), "hit2");
        if (!b) continue;
        set_growth(b, EaseLinear, 0.1f * size * stretch, 1.5f * size);
        set_fade(b, 0.0f, 0.7f);
        b->age = -s.wait;
    }
}

D3DCOLOR SpawnEffectId295(int variant)
{
    return by_variant(hit_glow, variant);
}

D3DCOLOR SpawnEffectId295Part2(int variant)
{
    return by_variant(hit_flash_start, variant);
}

D3DCOLOR SpawnEffectId295Part3(int variant)
{
    return by_variant(hit_flash_end, variant);
}

void SpawnEffectId295Part4(const D3DXVECTOR3& position, D3DCOLOR glow, float scale, D3DCOLOR flash_start,
                           D3DCOLOR flash_end)
{
    spawn_fountain(glow_fountain(0.25f, 0.25f), position, glow, scale, 0.0);
    SpawnShineFlash(position, flash_start, scale, 0.2, flash_end, 0.0);
    PlayEffectSound(scale <= 3 ? "sb002" : "sb000", 100, 0.0);
}

void SpawnEffectId290(const halvex::core::EffectRequest& request)
{
    const int variant = int(request.param);
    const D3DXVECTOR3 position(request.position[0], request.position[1], request.position[2]);
    SpawnEffectId295Part4(position, SpawnEffectId295(variant), request.scale, SpawnEffectId295Part2(variant),
                          SpawnEffectId295Part3(variant));
}

void SpawnEffectId589(const D3DXVECTOR3& position, float size)
{
    for (int i = 0; i < 3; ++i) {
        auto* b = add_burst(new CBillboard(1.2, burst_desc(position, 6 * size, 6 * size, 0x78C85032), burst_layer),
                            "cross_01");
        if (!b) continue;
        set_growth(b, EaseRoot4Hold, size, size);
        set_fade(b, 0.01f, 1.0f);
        b->age = -0.1 * i;
    }
    PlayEffectSound("ef014", 90, 0.0);
    for (int i = 0; i < 3; ++i)
        PlayEffectSound("ef044", 100, 0.1 * i);
    PlayEffectSound("ef109b", 100, 0.0);
}

void SpawnEffectId12(const D3DXVECTOR3& position, float size)
{
    SpawnBallBurst(position, 0xC8C86432, size);
    SpawnShockRings(position, 0xF0C83232, size, 2, 1.4f, 0.0);
    SpawnHitSparkCircle(position, 0xF0C83232, 1.0f, 12, 1.2f * size, 0.8, 0.0);
}

void SpawnEffectId18(const D3DXVECTOR3& position, float size)
{
    // The sparks take the red of the other hit bursts and the speed of the blue sparks of
    // the same size and life.
    SpawnHitSparks(position, 0xC8C83232, 0.1f, 0.7f * size, 1.0, 0.0);
    SpawnShineFlash(position, orange_flash, 1.5f * size, 0.2, red_fade, 0.0);
    SpawnShineFlash(position, orange_flash, 2.0f * size, 0.2, red_fade, 0.0);
    SpawnHitSparkCircle(position, 0xF0C83232, 1.0f, 12, 1.2f * size, 0.8, 0.0);
}

void SpawnEffectId160(const D3DXVECTOR3& position, float size)
{
    SpawnBallBurst(position, 0xC8C86432, 1.5f * size);
    SpawnShockRings(position, 0xF0C85032, size, 1, 1.4f, 0.0);
}

void SpawnEffectId162(const D3DXVECTOR3& position, float size)
{
    SpawnHitSparks(position, 0xC8C83232, 0.15f, 1.4f * size, 0.6, 0.0);
    SpawnShineFlash(position, orange_flash, 1.5f * size, 0.2, red_fade, 0.0);
    SpawnShineFlash(position, orange_flash, 2.0f * size, 0.2, red_fade, 0.0);
}
