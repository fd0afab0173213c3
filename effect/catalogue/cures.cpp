#include "effect/catalogue/cures.h"

#include "effect/burst/animators.h"
#include "effect/burst/random.h"
#include "effect/catalogue/heal.h"
#include "effect/catalogue/ice.h"
#include "effect/catalogue/spark_rings.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"
#include "effect/mesh/model.h"

#include <algorithm>
#include <cmath>

namespace efEffect {
namespace {

constexpr float cure_turn = 6.2831855f;
constexpr float cure_pi = 3.1415927f;
const D3DXVECTOR3 cure_up(0, 1, 0);

// A light column hanging from `top`: upright, facing the camera, its width growing from w0 to
// w1 and its height to `depth` below the top, the texture scrolling by `scroll` a second. It
// hangs by its upper edge with a positive height rather than by its lower edge with a negative
// one: the same quad, but wound so that the layer pass's culling keeps it.
CPrimitive* HangingColumn(const D3DXVECTOR3& top, float w0, float w1, float depth, double life, D3DCOLOR colour,
                          float scroll)
{
    BillboardDesc d = Desc(top, w0, 0, 0, colour, D3DXVECTOR4(0, 0.01f, 1, 1));
    d.anchorY = -1;
    auto* c = SpawnParticle<CPrimitive>("effect01", life, d, 5, std::uint8_t(1), &cure_up);
    if (!c) return nullptr;
    c->faceCamera = 1;
    c->sizeChannel.Set(AnimLerp2D, EaseRoot4, D3DXVECTOR2(w1, depth));
    c->uvChannel.Set(AnimOffset4D, EaseLinear, D3DXVECTOR4(scroll, 0, scroll, 0));
    FadeInOut(*c, 0.2f, 0.8f);
    c->zEnable = 0;
    return c;
}

// A cross falling by `drop` from `from`, spinning and flickering from its start alpha 200
// toward a random one ten times over its life.
void FallingCross(CBillboard& b, float drop, float theta0)
{
    b.positionChannel.Set(AnimLerp3D, EaseSquare, b.initial.position - D3DXVECTOR3(0, drop, 0));
    SpinHealCross(b, theta0);
    const std::uint32_t x = IntegerDraw();
    b.alphaChannel.Set(AnimLerp1D, EaseAbsSin10Pi, float(100 + x % 100) / 255);
}

// A blend channel of the fortune's crosses: 255 from 1 up, 0 from 0 down, else rounded.
std::uint32_t BlendByte(float v)
{
    if (v >= 1) return 255;
    if (v <= 0) return 0;
    return std::uint32_t(std::floor(double(v) * 255 + 0.5));
}

D3DXVECTOR4 Lifted(D3DCOLOR c)
{
    const D3DXVECTOR4 u = UnpackColor(c);
    return D3DXVECTOR4(u.x + 0.3f, u.y + 0.3f, u.z + 0.3f, u.w);
}

} // namespace

CCureBadStatus::CCureBadStatus(const D3DXVECTOR3& position_, float size, D3DCOLOR colour_, float spread_)
    : CCatalogueEffect(16), position(position_), sparkSize(size / 4), spread(spread_), colour(colour_),
      coloured((colour_ & 0xFFFFFFu) != 0 ? 1 : 0)
{
    Preload({"ball_03", "cross_00"});
    PlayEffectSound("ef109", 100, 0);
}

bool CCureBadStatus::Update(double dt)
{
    const float s = sparkSize;
    const std::uint32_t n = EmissionCount(time, dt, 0.4 / 17) * (spread > 1 ? 3 : 1);
    const int layer = coloured ? 5 : 2;
    for (std::uint32_t g = 0; g < n; ++g) {
        const double life = (0.4 + 0.2 * RandomFraction()) / 1.7;
        const float base = (0.5f + 0.2f * Uniform()) * s;
        for (int j = 0; j < 2; ++j) {
            D3DXVECTOR3 ground;
            if (spread > 1) {
                const float theta = cure_turn * Uniform();
                const float rho = spread * std::sqrt(Uniform());
                const float a = Uniform();
                const float b = Uniform();
                ground = D3DXVECTOR3(position.x + rho * std::cos(theta), position.y + 4 * s * a * std::sqrt(b),
                                     position.z + rho * std::sin(theta));
            } else {
                const D3DXVECTOR3 d = RandomDirection();
                ground = position + 4 * s * std::sqrt(Uniform()) * d;
            }
            const D3DXVECTOR3 q = ground + D3DXVECTOR3(0, 2.8f * s, 0);
            const float w = j == 0 ? 2 * base : 0.5f * base;
            auto* spark = new CBBAfter(life, Desc(q, w, w, 0, colour), layer);
            spark->afterImageInterval = 1.0 / 17;
            spark->afterImageDuration = life;
            auto* b = static_cast<CBBAfter*>(AddParticle(j == 0 ? "cross_00" : "ball_03", spark));
            if (!b) continue;
            b->positionChannel.Set(AnimLerp3D, EaseSquare, q + D3DXVECTOR3(0, (4 + 2 * Uniform()) * s, 0));
            b->rotationChannel.Set(AnimLerp1D, EaseSquare, 6 * cure_pi);
            FadeInOut(*b, 0.2f, 0.7f);
            b->zEnable = 0;
        }
    }
    return time < 7.0 / 17;
}

void SpawnEffectId27(const D3DXVECTOR3& p, float k)
{
    new CCureBadStatus(p, k, 0x78FFFFFF, 1.0f);
}

void SpawnEffectId28(const D3DXVECTOR3& p, float k)
{
    for (int i = 0; i < 60; ++i) {
        const float theta = cure_turn * Uniform();
        const float rho = k * std::sqrt(Uniform());
        const D3DXVECTOR3 g(p.x + rho * std::cos(theta), p.y, p.z + rho * std::sin(theta));
        const float h = (1.2f + 0.3f * Uniform()) * k;
        const float w = (0.02f + 0.02f * Uniform()) * k;
        auto* s = SpawnParticle<CPrimitive>("ball_02", 0.7, Desc(g + D3DXVECTOR3(0, h, 0), w, 2 * w, 0, 0x786464C8), 5,
                                            std::uint8_t(1), &cure_up);
        if (!s) continue;
        s->faceCamera = 1;
        s->positionChannel.Set(AnimLerp3D, EaseSquare, g);
        s->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(3 * w, 12 * w));
        FadeInOut(*s, 0.1f, 0.7f);
        s->age = -0.01 * i;
    }
    auto* cure = new CCureBadStatus(p, std::max(1.0f, k / 4), 0x78FFFFFF, k);
    cure->time = -0.6;
}

CRevival::CRevival(const D3DXVECTOR3& position_, float size_, int glints_, float big_glint, bool bright_)
    : CCatalogueEffect(16), position(position_), size(size_), glints(std::min(glints_, max_glints)),
      bigGlint(big_glint), bright(bright_ ? 1 : 0)
{
    const D3DXVECTOR3 top(position.x, position.y + 9.6f * size, position.z);
    const D3DCOLOR colour = bright ? 0x50FFFFFF : 0x505A5AE6;
    for (float scroll : {0.5f, -0.5f})
        HangingColumn(top, 0.5f * size, 1.2f * size, 6 * size, 1.8, colour, scroll);
    PlayEffectSound("ef107", 100, 0);
}

bool CRevival::Update(double dt)
{
    const float s = size;
    if (time <= 1.0) {
        const std::uint32_t n = EmissionCount(time, dt, 0.02);
        for (std::uint32_t i = 0; i < n; ++i) {
            const double life = 1.2 + 0.6 * RandomFraction();
            const float theta = cure_turn * Uniform();
            const float rho = 0.6f * s - 0.5f * s * Uniform();
            const float rise = (5 + Uniform()) * s;
            const D3DXVECTOR3 from(position.x + rho * std::cos(theta), position.y + rise,
                                   position.z + rho * std::sin(theta));
            const float drop = (5 + Uniform()) * s;
            const float w = (0.15f + 0.15f * Uniform()) * s;
            const float theta0 = cure_turn * Uniform();
            auto* b = SpawnParticle<CBillboard>("cross_00", life,
                                                Desc(from, w, w, theta0, bright ? 0xC86464C8 : 0xC83232C8), 5);
            if (b) FallingCross(*b, drop, theta0);
        }
    }
    if (time >= 1.2 && time - dt < 1.2) {
        if (bigGlint > 0)
            SpawnCrossGlint(D3DXVECTOR3(position.x, position.y + 0.5f * s, position.z), 0xC8FFFFFF, 1.5, 4 * bigGlint,
                            0, 0);
        const D3DXVECTOR3 centre(position.x, position.y + 2.5f, position.z);
        for (int q = 0; q < glints; ++q) {
            for (int j = 0; j < 2; ++j) {
                const double life = 1 + 0.5 * Uniform();
                const D3DXVECTOR3 d = RandomDirection();
                const float m = 3 * (1 + Uniform());
                const float w = (0.8f + 0.4f * Uniform()) * (j == 0 ? 2.0f : 4.0f) * 0.3f * s;
                SpawnCrossGlint(centre + m * d, 0xFF6464C8, life, w, cure_pi / 4, 0.05 * q);
            }
        }
        if (glints > 0) PlaySounds({"ef108", "ef112"});
    }
    if (time >= 1.2) {
        const std::uint32_t n = EmissionCount(time, dt, 0.1);
        const D3DCOLOR colour = bright ? 0x506464C8 : 0x503232C8;
        const D3DXVECTOR3 at(position.x, position.y + 0.1f, position.z);
        for (std::uint32_t i = 0; i < n; ++i) {
            const double life = 0.7 + 0.2 * RandomFraction();
            const float w = 2.5f * s * (0.8f + 0.4f * Uniform());
            SpawnWindPuff(at, colour, life, 0.4f * w, w, 5);
            SpawnWindPuff(at, colour, life, 0.2f * w, 0.7f * w, 5);
            if (++windGroups >= 10) return false;
        }
    }
    return true;
}

CFortune::CFortune(const D3DXVECTOR3& position_, float size_, D3DCOLOR a, D3DCOLOR b, double column_life)
    : CCatalogueEffect(16), columnLife(column_life), position(position_), size(size_), colourA(a), colourB(b),
      liftedA(Lifted(a)), liftedB(Lifted(b))
{
}

bool CFortune::Update(double dt)
{
    const float s = size;
    if (!columnsMade) {
        columnsMade = 1;
        const D3DXVECTOR3 top(position.x, position.y + 2.4f * s, position.z);
        for (float scroll : {0.5f, -0.5f})
            if (CPrimitive* c = HangingColumn(top, 0.5f * s, 1.2f * s, 1.5f * s, columnLife, colourA, scroll))
                c->colorChannel.Set(AnimLerpColor, EaseLinear, UnpackColor(colourB));
        PlayEffectSound("ef107", 100, 0);
    }
    if (time > 0.4) return false; // its columns and crosses live on by themselves
    const std::uint32_t n = EmissionCount(time, dt, 0.02);
    for (std::uint32_t i = 0; i < n; ++i) {
        const double life = 1.2 + 0.6 * RandomFraction();
        const float lambda = Uniform();
        const auto mix = [&](float a, float b) { return BlendByte(a + (b - a) * lambda); };
        const D3DCOLOR colour =
            0xC8000000u | mix(liftedA.x, liftedB.x) << 16 | mix(liftedA.y, liftedB.y) << 8 | mix(liftedA.z, liftedB.z);
        const float theta = cure_turn * Uniform();
        const float rho = 1.2f * s - s * Uniform();
        const float rise = (5 + Uniform()) * s / 4;
        const D3DXVECTOR3 from(position.x + rho * std::cos(theta), position.y + rise,
                               position.z + rho * std::sin(theta));
        const float drop = (5 + Uniform()) * s / 4;
        const float w = (0.15f + 0.15f * Uniform()) * s / 4;
        const float theta0 = cure_turn * Uniform();
        if (auto* b = SpawnParticle<CBillboard>("cross_00", life, Desc(from, w, w, theta0, colour), 5))
            FallingCross(*b, drop, theta0);
    }
    return true;
}

void SpawnEffectId713(const D3DXVECTOR3& p, float k)
{
    const struct {
        D3DCOLOR a, b;
        double delay;
    } fortunes[] = {{0x50C83232, 0x50969632, 0}, {0x503232C8, 0x50C83232, 0.3}, {0x50969632, 0x503232C8, 0.6}};
    for (const auto& f : fortunes) {
        auto* e = new CFortune(p, k, f.a, f.b, 0.8);
        e->time = -f.delay;
    }
}

} // namespace efEffect
