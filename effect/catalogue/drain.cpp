#include "effect/catalogue/drain.h"

#include "effect/burst/random.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/sound.h"
#include "effect/core/texture.h"
#include "effect/lightning/beam.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace efEffect {

const drain_colours_t drain_blue{0xC82828B4, 0x78283CFF, 0xA05050B4, 1};
const drain_colours_t drain_purple{0xC8B428B4, 0x78FF3CFF, 0xA0B450B4, 0};
const drain_colours_t drain_green{0xC828B428, 0x7828FF3C, 0xA050B450, 0};

namespace {

constexpr float drain_turn = 6.2831855f;
constexpr double drain_speed = 60;

// The steps of a rate (per unit of k) that the frame's k crossed; at most one counts.
bool Crossed(double k, double dt, double rate)
{
    return std::trunc(rate * k) - std::trunc(rate * (k - dt)) != 0;
}

// `count` drains 0.1 s apart after the delay, each with its launch sound.
void LaunchDrains(const D3DXVECTOR3& source, const D3DXVECTOR3& target, float w, const drain_colours_t& colours,
                  int count, double rate, double delay)
{
    for (int i = 0; i < count; ++i) {
        const double start = delay + 0.1 * i;
        new CDrain(source, target, w, colours, rate, start);
        PlayEffectSound("ef048", 100, start);
    }
}

void DelayedTrio(const D3DXVECTOR3& source, const D3DXVECTOR3& target, float size, double delay,
                 const drain_colours_t& colours)
{
    LaunchDrains(source, target, 0.3f * size, colours, 3, 1.0, delay);
    PlaySounds({"ef098", "ef103"}, delay);
}

} // namespace

CDrain::CDrain(const D3DXVECTOR3& source, const D3DXVECTOR3& target_, float w, const drain_colours_t& colours,
               double rate_, double delay)
    : CCatalogueEffect(16), point(source), target(target_), size(w), blue(colours.blue), rate(rate_),
      beamColour(colours.beam), headColour(colours.head), dropColour(colours.drop)
{
    launch = RandomDirection();
    launch.y = std::fabs(launch.y) + 2 + 2 * w;
    D3DXVec3Normalize(&launch, &launch);
    time = -delay;
}

void CDrain::MakeBeam()
{
    beam = new CEffectBeam(beamColour, true, 0.3, 1.6f * (0.7f * size), 1.0f);
    if (!LoadEffectTexture(&beam->texture, "beam_00")) WarnOnce("picture", "beam_00");
    beam->uLeft = 0;
    beam->uRight = 0.25f;
    beam->AddPoint(&point);
    beam->fadeAlongTrail = 0;
    const float s = 6 * (0.7f * size);
    auto* head = new CBillboard(double(std::numeric_limits<float>::max()),
                                Desc(point, s, s, 0, headColour, D3DXVECTOR4(0, 0.5f, 0.5f, 1)), 5);
    if (!LoadEffectTexture(&head->texture, "par01")) WarnOnce("picture", "par01");
    beam->AddChild(head);
}

bool CDrain::Update(double dt)
{
    if (!beam) MakeBeam();
    const double k = rate * time;
    D3DXVECTOR3 d = target - point;
    const float dist = D3DXVec3Length(&d);
    if (dist > 0) d *= 1 / dist;
    const float m = float(std::min(1.0, k));
    const D3DXVECTOR3 g = m * d + 0.6f * (1 - m) * launch;
    if (!arrived) {
        const double step = drain_speed * dt;
        if (double(dist) > step) {
            point += float(step) * g;
        } else {
            arrived = 1;
            CBillboard* head = beam->children.empty() ? nullptr : beam->children.front();
            if (head) {
                head->duration = k + trailTime;
                head->alphaChannel.Set(AnimFadeInOut, EaseLinear, 0.0f, float(k / (k + trailTime)));
            }
        }
    }
    if (arrived) point = target;
    if (Crossed(k, dt, 60)) beam->AddPoint(&point);
    if (Crossed(k, dt, 45)) Drop();
    return !arrived;
}

void CDrain::Drop()
{
    const double life = 0.4 + 0.2 * RandomFraction();
    const float s = (1 + 2 * Uniform()) * size;
    const float theta = drain_turn * Uniform();
    const float r = 3 * Uniform() * size;
    const D3DXVECTOR3 q = point + D3DXVECTOR3(r * std::cos(theta), 0, r * std::sin(theta));
    CBillboard* b = SpawnParticle<CBillboard>("ball_02", life, Desc(q, s, s, 0, dropColour), 5);
    if (!b) return;
    const float fall = (8 + 4 * Uniform()) * size;
    b->positionChannel.Set(AnimLerp3D, EaseSquare, q - D3DXVECTOR3(0, fall, 0));
    b->zEnable = 1;
}

void CDrain::Create(const D3DXVECTOR3& source, const D3DXVECTOR3& target, float size)
{
    LaunchDrains(source, target, 0.3f * size, drain_blue, 3, 1.0, 0);
    PlayEffectSound("ef104", 100, 0);
}

void SpawnEffectId72(const D3DXVECTOR3& source, const D3DXVECTOR3& target, float size)
{
    LaunchDrains(source, target, 0.3f * size, drain_purple, 3, 1.0, 0);
    PlayEffectSound("ef104", 100, 0);
}

void SpawnEffectId81(const D3DXVECTOR3& source, const D3DXVECTOR3& target, float size, double delay)
{
    DelayedTrio(source, target, size, delay, drain_blue);
}

void SpawnEffectId82(const D3DXVECTOR3& source, const D3DXVECTOR3& target, float size, double delay)
{
    DelayedTrio(source, target, size, delay, drain_purple);
}

void SpawnEffectId565(const D3DXVECTOR3& source, const D3DXVECTOR3& target, float size, double delay)
{
    DelayedTrio(source, target, size, delay, drain_green);
}

void SpawnDrainTrio(const D3DXVECTOR3& start, const D3DXVECTOR3& end, float size_factor, double delay)
{
    SpawnEffectId82(start, end, size_factor, delay);
}

void SpawnEffectId155(const halvex::core::EffectRequest& request)
{
    const D3DXVECTOR3 p(request.position[0], request.position[1], request.position[2]);
    const D3DXVECTOR3 source(p.x + request.param * request.orientation[0], p.y + request.param2, p.z);
    LaunchDrains(source, p, 0.15f * request.scale, drain_purple, 6, 2.0, 0);
    PlaySounds({"ef098", "ef103"});
}

void SpawnEffectId83(const D3DXVECTOR3& position, D3DCOLOR colour, float radius, int layer)
{
    const std::uint32_t a = AlphaOf(colour);
    const D3DCOLOR mote = WithAlpha(colour, std::uint32_t(0.6 * double(a * a / 255)));
    for (int i = 0; i < 120; ++i) {
        const float theta = drain_turn * Uniform();
        const float r = radius * std::sqrt(Uniform());
        const float z = (0.2f + 0.2f * Uniform()) * radius;
        const D3DXVECTOR3 q(position.x + r * std::cos(theta), position.y, position.z + r * std::sin(theta));
        CBillboard* b = SpawnParticle<CBillboard>("ball_02", 1.0, Desc(q, z, 2 * z, 0, mote), layer);
        if (!b) continue;
        b->positionChannel.Set(AnimLerp3D, EaseLinear, q + D3DXVECTOR3(0, (1 + 0.25f * Uniform()) * radius, 0));
        FadeInOut(*b, 0.1f, 0.7f);
        b->zEnable = 1;
        b->age = -0.01 * i;
    }
    PlayEffectSound("ef077b", 100, 0);
}

void SpawnEffectId314(const D3DXVECTOR3& position, float size)
{
    SpawnEffectId83(position, 0xC8643296, size, 5);
}

} // namespace efEffect
