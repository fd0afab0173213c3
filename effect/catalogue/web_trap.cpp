#include "effect/catalogue/web_trap.h"

#include "core/effect_port.h"
#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/random.h"
#include "effect/catalogue/spark_rings.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"
#include "effect/core/state_guard.h"
#include "effect/core/texture.h"

#include <cmath>

namespace efEffect {
namespace {

const D3DXVECTOR3 trap_up(0, 1, 0);
constexpr int trap_shadow_layer = 6;

// A flat quad on the ground in layer 5, handed to its manager.
CPrimitive* trap_quad(const char* texture, double lifetime, const D3DXVECTOR3& p, float size, float rotation,
                      D3DCOLOR colour)
{
    return SpawnParticle<CPrimitive>(texture, lifetime, Desc(p, size, size, rotation, colour), 5, std::uint8_t(0),
                                     &trap_up);
}

} // namespace

float EaseSqrtRiseHold(double t)
{
    return t < 0.15 ? float(std::sqrt(t / 0.15)) : 1.0f;
}

CSetTrap::CSetTrap(const D3DXVECTOR3& p, float s) : CCatalogueEffect(5)
{
    struct piece_t {
        const char* texture;
        int layer;
        D3DCOLOR colour;
        float grows_to;
    };
    for (const piece_t& k :
         {piece_t{"circle_02", trap_shadow_layer, shadowColour, s}, piece_t{"s_spiderweb", 5, webColour, 0.8f * s},
          piece_t{"circle_17", 5, webColour, 1.2f * s}}) {
        auto quad = std::make_unique<CPrimitive>(2.0, Desc(p, 0, 0, 0, k.colour), k.layer, 0, &trap_up);
        if (!LoadEffectTexture(&quad->texture, k.texture)) WarnOnce("picture", k.texture);
        quad->sizeChannel.Set(AnimLerp2D, EaseSqrtRiseHold, D3DXVECTOR2(k.grows_to, k.grows_to));
        held.push_back(std::move(quad));
    }
    for (const auto& [texture, size] : {std::pair{"s_spiderweb", 0.8f * s}, std::pair{"circle_17", 1.2f * s}})
        if (CPrimitive* quad = trap_quad(texture, 1.0, p, size, 0, 0xc86464c8)) {
            FadeInOut(*quad, 0.4f, 0.6f);
            quad->age = -1.0;
        }
    PlaySounds({"ef109b", "ef075"});
    PlaySounds({"ef107"}, 1.0);
}

CSetTrap::~CSetTrap() = default;

void CSetTrap::SetAlpha(int alpha)
{
    if (alpha == 0 && fadeDuration <= 0) fadeDuration = 0.5;
}

bool CSetTrap::Update(double dt)
{
    const double step = (updateGroups & EffectUpdateMask) ? dt : 0;
    const bool fading = fadeDuration > 0;
    if (fading) fadeTime = std::min(fadeDuration, fadeTime + step);
    for (const auto& quad : held) {
        if (fading) {
            const D3DCOLOR base = quad->layer == trap_shadow_layer ? shadowColour : webColour;
            const auto alpha = std::uint32_t(double(AlphaOf(base)) * (1 - fadeTime / fadeDuration));
            quad->initial.color = quad->current.color = WithAlpha(base, alpha);
            quad->startAlpha = float(alpha) / 255;
        }
        quad->age += step;
        quad->Animate(step);
    }
    return !(fading && fadeTime >= fadeDuration);
}

bool CSetTrap::Draw()
{
    IDirect3DDevice9* device = EffectDevice();
    if (!device) return true;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_WORLD, &identity);
    for (const auto& quad : held) {
        if (quad->layer != trap_shadow_layer) {
            quad->Draw();
            continue;
        }
        RenderStateGuard source(device, D3DRS_SRCBLEND, D3DBLEND_ZERO);
        RenderStateGuard destination(device, D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
        quad->Draw();
    }
    return true;
}

void SpawnEffectId279(const D3DXVECTOR3& p, float s)
{
    for (const auto& [texture, size] : {std::pair{"s_spiderweb", 0.8f * s}, std::pair{"circle_17", 1.2f * s}})
        if (CPrimitive* quad = trap_quad(texture, 1.2, p, size, 0, 0xc86464c8)) FadeInOut(*quad, 0.4f, 0.6f);
    for (int i = 0; i < 6; ++i)
        if (CPrimitive* web = trap_quad("s_spiderweb", 0.6, p, 0, effect_turn * Uniform(), 0x646464c8)) {
            web->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(1.5f * s, 1.5f * s));
            FadeInOut(*web, 0, 0.6f);
            web->age = -0.1 * i;
        }
    PlaySounds({"ef107", "ef075b", "ef098", "ef103"});
}

void SpawnEffectId280(const D3DXVECTOR3& p, float s, float duration)
{
    const int rings = int(duration / 0.1f);
    for (int i = 0; i < rings; ++i)
        if (CPrimitive* ring = SpawnWindPuff(p, 0xa06464c8, 0.8, 0.1f * s, 1.2f * s, 5)) ring->age = -0.1 * i;
    for (int n = 0; n < 20; ++n) {
        const float size = 0.1f + 0.4f * Uniform();
        const std::uint32_t alpha = 140 + IntegerDraw() % 115;
        const double lifetime = 0.6 + 0.3 * RandomFraction();
        auto* spark =
            SpawnParticle<CBillboard>("ball_03", lifetime, Desc(p, size, size, 0, WithAlpha(0x6464c8, alpha)), 5);
        D3DXVECTOR3 d = RandomDirection();
        const float m = 5 - 4 * Uniform();
        const float k = (1 + Uniform()) * s / 8;
        const float up = (15 + 15 * Uniform()) * s / 8;
        if (!spark) continue;
        spark->positionChannel.Set(AnimBallistic3D, EaseLinear, D3DXVECTOR3(m * d.x * k, up + m * d.y, m * d.z * k),
                                   D3DXVECTOR3(0, -30, 0));
        FadeInOut(*spark, 0, 0.7f);
    }
    PlaySounds({"ef600"});
}

CGroundFire::CGroundFire(const D3DXVECTOR3& position_, D3DCOLOR colour_, bool front_, float spread_, float rise_)
    : CCatalogueEffect(5, 0, 0), position(position_), spread(spread_), rise(rise_), colour(colour_), front(front_)
{
}

void CGroundFire::SetParam(int c)
{
    if (std::uint32_t(c) < 0x1000000u) stopped = true;
}

void CGroundFire::SetAlpha(int alpha)
{
    if (alpha == 0) stopped = true;
}

bool CGroundFire::Update(double dt)
{
    const float a = spread;
    const double lifetime = front ? 0.6 : 3.0;
    const auto l = float(lifetime);
    for (std::uint32_t k = 0, n = EmissionCount(time, dt, 0.06); k < n; ++k) {
        const float w = (0.6f + 0.3f * Uniform()) * a;
        const float rotation = effect_turn * Uniform();
        const float theta = effect_turn * Uniform();
        const float d = Uniform() * a;
        const D3DXVECTOR3 at = position + D3DXVECTOR3(std::cos(theta) * d, 0, std::sin(theta) * d);
        auto* puff = SpawnParticle<CBillboard>("smoke_00", lifetime, Desc(at, w, w, rotation, colour), front ? 5 : 2);
        const float lift = (0.75f + 0.5f * Uniform()) * rise / (l * l);
        if (!puff) continue;
        puff->positionChannel.Set(AnimBallistic3D, EaseLinear, D3DXVECTOR3(0, a / l, 0), D3DXVECTOR3(0, lift, 0));
        puff->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(2.4f * w, 2.4f * w));
        FadeInOut(*puff, 0.2f, 0.6f);
        puff->age = preRunAge;
    }
    return !stopped;
}

} // namespace efEffect
