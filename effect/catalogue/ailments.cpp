#include "effect/catalogue/ailments.h"

#include "effect/burst/animators.h"
#include "effect/burst/random.h"
#include "effect/catalogue/adapters.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/camera.h"
#include "effect/core/sound.h"
#include "effect/core/texture.h"
#include "effect/dispatch/in_place.h"
#include "effect/mesh/effect_model.h"
#include "graphics/texture/texture.h"

#include <cmath>

namespace efEffect {
namespace {

constexpr float ailment_turn = 6.2831855f;
constexpr float ailment_half_turn = 3.1415927f;

// The two poison clouds of the spiral and of 711: a black one under a coloured one.
void PoisonPair(const D3DXVECTOR3& p, float scale, D3DCOLOR smoke, D3DCOLOR bubble, double delay)
{
    using S = catalogue::slot_t;
    const struct {
        D3DCOLOR smoke, bubble;
        int layer;
    } clouds[] = {{0xA0000000, 0x78000000, 2}, {smoke, bubble, 5}};
    for (const auto& c : clouds) {
        CEffect* e =
            SlotCall(S::CBatPoison, p, scale / 3).colour(c.smoke, c.bubble).in_layer(c.layer).with({0.6f}).run();
        if (e && delay > 0) e->time = -delay;
    }
}

} // namespace

// The puff, handed to the layer by `add` (which also gives it its picture).
template <class Add>
CBillboard* SpawnRisingPuff(Add&& add, const D3DXVECTOR3& q, D3DCOLOR colour, float size, float speed, int layer,
                            double duration, double start_age);

CBatFailItem::CBatFailItem(const D3DXVECTOR3& position_, float size_, float height_, D3DCOLOR colour_,
                           D3DCOLOR second_colour)
    : CCatalogueEffect(16), position(position_), size(size_), height(height_), colour(colour_),
      secondColour(second_colour)
{
}

bool CBatFailItem::Update(double dt)
{
    if (time >= 0.01 && time - dt < 0.01) PlaySounds({"ef072", "ef103", "ef098"});
    const std::uint32_t n = EmissionCount(time, dt, 0.02);
    for (std::uint32_t i = 0; i < n; ++i) {
        const D3DXVECTOR3 d = RandomDirection();
        const float reach = 3 - 2 * Uniform();
        const float x = reach * d.x * size, z = reach * d.z * size;
        const D3DXVECTOR3 q(position.x + x, position.y + (reach * d.y + 5) * size * height, position.z + z);
        const float sink = (-3 - 2 * Uniform()) * height;
        const D3DXVECTOR3 v(-x / 2, sink, -z / 2);
        const float puff = (1 + Uniform()) * size;
        SpawnSmokeTrio(q, colour, puff, &v, 0, 1.0);
    }
    return time < 1.2;
}

// One burst of the bubble column without bubbles per 0.1 s boundary, and never more than one a
// frame; the first on the zero-step first update, the tenth (the last) at 0.9 s.
bool CBatBlind::Update(double dt)
{
    if (phase > 0 && std::floor(time / 0.1) == std::floor((time - dt) / 0.1)) return true;
    SlotCall(catalogue::slot_t::SpawnEffectId363, position, size).colour(colour).with({0}).run();
    ++phase;
    return phase < 10;
}

CDowner::CDowner(const D3DXVECTOR3& position_, float height_, float spread_, D3DCOLOR colour_)
    : CCatalogueEffect(16), position(position_), height(height_), spread(spread_), colour(colour_)
{
    PlaySounds({"ef064", "ef098"});
}

void CDowner::SetPosition(const D3DXVECTOR3& p)
{
    position = p;
}

bool CDowner::Update(double dt)
{
    const std::uint32_t n = EmissionCount(time, dt, 0.015);
    for (std::uint32_t i = 0; i < n; ++i) {
        const float length = (0.4f + 0.4f * Uniform()) * spread;
        const float q = 0.3f + 0.7f * Uniform();
        const float theta = ailment_turn * Uniform();
        const float rise = (3 + 0.5f * Uniform()) * height;
        const D3DXVECTOR3 from =
            position + D3DXVECTOR3(q * spread * std::cos(theta), rise, q * spread * std::sin(theta));
        const float fall = -(1 + 0.5f * Uniform()) * height;
        const D3DXVECTOR3 to =
            position + D3DXVECTOR3(0.75f * q * spread * std::cos(theta), fall, 0.75f * q * spread * std::sin(theta));
        D3DXVECTOR3 axis = to - from;
        D3DXVec3Normalize(&axis, &axis);
        if (auto* s = SpawnParticle<CPrimitive>("ball_02", 0.8, Desc(from, 0.4f * length, 2 * length, 0, colour), 2,
                                                std::uint8_t(1), &axis)) {
            s->faceCamera = 1;
            s->positionChannel.Set(AnimLerp3D, EaseLinear, to);
            FadeInOut(*s, 0.2f, 0.8f);
        }
        // A streak the layer refused still counts, so that the effect ends.
        if (++emitted >= streak_count) return false;
    }
    return true;
}

void SpawnEffectId39(const D3DXVECTOR3& p, float k)
{
    new CDowner(p, 3.0f, k + 1, 0xC8C83232);
}

void SpawnEffectId40(const D3DXVECTOR3& p, float k)
{
    new CDowner(p, 3.0f, k + 1, 0xC8C86432);
}

void SpawnEffectId391(const D3DXVECTOR3& p, float k)
{
    for (int i = 0; i < 40; ++i) {
        const float u = float(i) / 40;
        const float theta = ailment_turn * Uniform();
        const float rho = 1.3f * k * std::sqrt(Uniform());
        const float lift = 0.4f * Uniform() - 0.2f + 1 - 0.7f * u;
        const float reach = (3.2f + 0.8f * Uniform()) * k;
        const D3DXVECTOR3 q(p.x + rho * std::cos(theta), p.y + lift * reach, p.z + rho * std::sin(theta));
        const float w = (0.15f + 0.15f * Uniform()) * k;
        auto* b = SpawnParticle<CBillboard>("cross_01", 0.3, Desc(q, w, w, ailment_half_turn / 4, 0xB46464C8), 5);
        if (!b) continue;
        FadeInOut(*b, 0.4f, 0.6f);
        b->zEnable = 0;
        b->age = -0.02 * i;
    }
    new CDowner(p, 3.0f, k + 1, 0xC86464C8);
}

void SpawnEffectId93(const D3DXVECTOR3& p, float k)
{
    const float s = 1.5f * k;
    for (int i = 0; i < 5; ++i) {
        const float f = (0.8f + 0.4f * Uniform()) * s;
        const float rotation = ailment_turn * Uniform() - ailment_half_turn;
        if (auto* b = SpawnParticle<CBillboard>("s_spiderweb", 0.7, Desc(p, 0, 0, rotation, 0x64FFFFFF), 5)) {
            b->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(f, f));
            FadeInOut(*b, 0, 0.8f);
            b->zEnable = 0;
            b->age = -0.07 * i;
        }
        if (i % 2 == 0) PlayEffectSound("ef044", 100, 0.07 * i);
    }
    PlayEffectSound("ef048", 100, 0);
}

void SpawnEffectId94(const D3DXVECTOR3& p, float k, float radius, float turn, double duration)
{
    // The spiral lies in the plane square to the view; a camera record without a direction
    // leaves it flat.
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    D3DXVECTOR3 view = GetEffectCamera().forward;
    if (D3DXVec3LengthSq(&view) > 0) {
        D3DXVec3Normalize(&view, &view);
        D3DXQUATERNION q;
        RotationBetween(&q, D3DXVECTOR3(0, 1, 0), view);
        D3DXMatrixRotationQuaternion(&m, &q);
    }
    // 800 puffs of one picture: it is looked up once and each puff takes a reference.
    D3DTexture* smoke = nullptr;
    if (!LoadEffectTexture(&smoke, "smoke_00")) WarnOnce("picture", "smoke_00");
    const auto add = [smoke](CBillboard* b) {
        CBillboard* added = AddBillboard(b);
        if (added && smoke) {
            smoke->AddRef();
            added->texture = smoke;
        }
        return added;
    };
    const float s = k / 3;
    for (int i = 0; i < 200; ++i) {
        const float u = float(i) / 200;
        const float phi = u * turn;
        const D3DXVECTOR3 local(std::sin(phi) * radius * (1 - u), 0, std::cos(phi) * radius * (1 - u));
        D3DXVECTOR3 v;
        D3DXVec3TransformCoord(&v, &local, &m);
        const float g = s * (0.8f + 0.4f * Uniform());
        const double age = -double(u) * duration;
        SpawnRisingPuff(add, p + v, 0xC8000000, g, 5, 2, 0.6, age);
        SpawnRisingPuff(add, p - v, 0xC8000000, g, 5, 2, 0.6, age);
        SpawnRisingPuff(add, p + v, 0x78643296, 1.2f * g, 5, 5, 0.6, age);
        SpawnRisingPuff(add, p - v, 0x78643296, 1.2f * g, 5, 5, 0.6, age);
    }
    if (smoke) smoke->Release();
    PoisonPair(p, k, 0xA0643296, 0x78643296, duration);
}

void SpawnEffectId711(const D3DXVECTOR3& p, float k)
{
    PoisonPair(p, k, 0xA0C83232, 0x78C83232, 0);
    PlaySounds({"ef807z", "ef063", "ef064", "ef098", "ef103", "sb022", "sb023"});
}

CBillboard* SpawnRisingSmokePuff(const D3DXVECTOR3& q, D3DCOLOR colour, float size, float speed, int layer,
                                 double duration, double start_age)
{
    return SpawnRisingPuff("smoke_00", q, colour, size, speed, layer, duration, start_age);
}

CBillboard* SpawnRisingPuff(const char* texture, const D3DXVECTOR3& q, D3DCOLOR colour, float size, float speed,
                            int layer, double duration, double start_age)
{
    return SpawnRisingPuff([texture](CBillboard* b) { return AddParticle(texture, b); }, q, colour, size, speed, layer,
                           duration, start_age);
}

template <class Add>
CBillboard* SpawnRisingPuff(Add&& add, const D3DXVECTOR3& q, D3DCOLOR colour, float size, float speed, int layer,
                            double duration, double start_age)
{
    const float g0 = (0.4f + 0.2f * Uniform()) * size;
    const float rotation = ailment_turn * Uniform();
    CBillboard* b = add(new CBillboard(duration, Desc(q, g0, g0, rotation, colour), layer));
    if (!b) return nullptr;
    const float theta = ailment_turn * Uniform();
    const float push = Uniform() * speed * size;
    const D3DXVECTOR3 h(push * std::cos(theta), 0, push * std::sin(theta));
    const float brake = -1.3f - 0.3f * Uniform();
    const float lift = (5 + 3 * Uniform()) * size;
    const float d = float(duration), d2 = float(duration * duration);
    b->positionChannel.Set(AnimBallistic3D, EaseLinear, D3DXVECTOR3(h.x / d, size / d, h.z / d),
                           D3DXVECTOR3(brake * h.x / d2, lift / d2, brake * h.z / d2));
    b->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(2.4f * g0, 2.4f * g0));
    FadeInOut(*b, 0.2f, 0.6f);
    b->zEnable = 0;
    b->age = start_age;
    return b;
}

} // namespace efEffect
