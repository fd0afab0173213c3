#include "effect/catalogue/thunder.h"

#include "base/random.h"
#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/lightning/bolt.h"
#include "effect/lightning/thunder_ball.h"

#include <cmath>

namespace efEffect {
namespace {

constexpr float storm_turn = 6.2831855f;
constexpr float storm_pi = 3.1415927f;
// Draws of a cell before the storm gives up on the grid for this strike.
constexpr int storm_cell_tries = 10000;

// Three bolts from the sky onto the ground point, the first twice as wide; pointed at both ends.
void storm_bolts(const D3DXVECTOR3& top, const D3DXVECTOR3& ground, float width, double delay, bool own_texture)
{
    const D3DXVECTOR3 middle = (top + ground) * 0.5f;
    for (int k = 0; k < 3; ++k) {
        auto* bolt = new ::CLightningVolt(&top, &middle, &ground, k == 0 ? width : width / 2, 0, 0, 1.0);
        bolt->taperEnds = 1;
        bolt->time = -delay;
        if (own_texture && !LoadEffectTexture(&bolt->texture, "thunder_04")) WarnOnce("picture", "thunder_04");
    }
}

int storm_cell_draw()
{
    static constexpr int_range_t any{0, 2147483647};
    return random_between(any) % 6;
}

} // namespace

float EaseRamp50Fall15(double t)
{
    if (t < 0.5) return float(2 * t);
    if (t <= 0.85) return 1.0f;
    return float((1 - t) / 0.15);
}

bool SpawnThunderCircle(const D3DXVECTOR3& q, float lifetime, float size, D3DCOLOR colour)
{
    auto* circle = SpawnParticle<CBillboard>("circle_11", lifetime, Desc(q, 0, 0, 0, colour), 5);
    if (!circle) return false;
    circle->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(size, size));
    FadeInOut(*circle, 0, 0.7f);
    circle->zEnable = 0;
    return true;
}

void SpawnBallLightning(const D3DXVECTOR3& q, float s)
{
    PlaySounds({"ef153"});
    CThunderBall::Create(&q, 1.5f * s + 5.5f, 0.7f, true, 0.5);
}

bool AdvanceAreaEffect(const CEffect& effect, CBillboard* area, double dt)
{
    if (!area) return false;
    if (!(effect.updateGroups & EffectUpdateMask)) dt = 0;
    area->age += dt;
    return area->Animate(dt);
}

void AppendAreaRectTall(const CBillboard* area, std::vector<RECT>& rects)
{
    if (!area) return;
    float r[4];
    area->GetScreenRect(r);
    const float grow = (r[1] - r[3]) / 2;
    rects.push_back(RECT{LONG(r[0]), LONG(r[1] + grow), LONG(r[2]), LONG(r[3] - grow)});
}

// The storm.

CThunder::CThunder(const D3DXVECTOR3& position_, float bolt_height, float width_unit, float circle_unit)
    : position(position_), widthUnit(width_unit), circleUnit(circle_unit), boltHeight(bolt_height)
{
    grid[3 * 6 + 3] = 1;
}

D3DXVECTOR3 CThunder::NextGround()
{
    for (int n = 0; n < storm_cell_tries; ++n) {
        const int row = storm_cell_draw();
        const int column = storm_cell_draw();
        std::int32_t& cell = grid[std::size_t(row * 6 + column)];
        if (cell) continue;
        cell = 1;
        ++strikes;
        return position + D3DXVECTOR3(6 * (float(row) - 2.5f), 0, 6 * (float(column) - 2.5f));
    }
    const float a = storm_turn * Uniform();
    const float d = 18 * std::sqrt(Uniform());
    return position + D3DXVECTOR3(d * std::cos(a), 0, d * std::sin(a));
}

void CThunder::Strike(const D3DXVECTOR3& g)
{
    storm_bolts(g + D3DXVECTOR3(0, boltHeight, 0), g, 1.2f * widthUnit, 0, false);
    if (strikes % 2 == 1) SpawnThunderCircle(g, 0.7f, 13 * circleUnit, 0x646464C8);
    CThunderBall::Create(&g, 6 * widthUnit, 1.2f, ballFlag != 0, 1.1);
}

bool CThunder::Update(double dt)
{
    for (std::uint32_t i = 0, n = EmissionCount(time, dt, 0.01); i < n; ++i) {
        Strike(NextGround());
        if (strikes >= 36) return false;
    }
    return true;
}

// The single volt.

CThunderVolt::CThunderVolt(const D3DXVECTOR3& position_, bool blue_, double delay_, double start_time, float size_)
    : CCatalogueEffect(5, start_time), position(position_), size(size_), blue(blue_), delay(delay_)
{
    const float s = size;
    BillboardDesc d = Desc(position, 0.5f * s, 40, 0, 0xFFFFFFFF);
    d.anchorY = 1.0f;
    area = new CBillboard(1.0, d, 5);
    area->age = -delay;
    storm_bolts(position + D3DXVECTOR3(0, 40, 0), position, 0.5f * s, delay, !blue);
    if (CBillboard* circle =
            SpawnGrowingBillboardSqrt("circle_11", position, 0.7, 6.5f * s, blue ? 0x806464C8 : 0x50C8C88C, 5))
        circle->age = -delay;
    if (CThunderBall* ball = CThunderBall::Create(&position, 4 * s, 0.35f * s, blue, 1.0)) ball->time = -delay;
    if (delay > 0) {
        const D3DXVECTOR3 up(0, 1, 0);
        const double life = delay + 1.0;
        auto* glow = SpawnParticle<CPrimitive>(
            "ball_02", life, Desc(position, 2 * s, 2 * s, 0, blue ? 0xFF6464C8 : 0xFFC86432), 5, std::uint8_t(0), &up);
        if (glow) FadeInOut(*glow, float(delay / life), float((delay + 0.5) / life));
    }
    PlaySounds({"ef153", "ef931"}, delay);
}

CThunderVolt::~CThunderVolt()
{
    delete area;
}

bool CThunderVolt::Update(double dt)
{
    if (!area) return false;
    if (!(updateGroups & EffectUpdateMask)) dt = 0;
    area->age += dt;
    if (area->age < 0) return true;
    return area->Animate(dt);
}

void CThunderVolt::CollectScreenRects(std::vector<RECT>& rects)
{
    if (!area || area->age < 0) return;
    float r[4];
    area->GetScreenRect(r);
    const float grow = (r[2] - r[0]) / 2;
    rects.push_back(RECT{LONG(r[0] - grow), LONG(r[1]), LONG(r[2] + grow), LONG(r[3])});
}

// The horizontal volt.

CLightningVolt::CLightningVolt(const D3DXVECTOR3& start, float w, bool registered_, double start_time, float phi,
                               float length)
    : CCatalogueEffect(5, start_time, registered_ ? 5 : 0), registered(registered_)
{
    const double lifetime = 0.02 * length;
    const D3DXVECTOR3 end = start + length * D3DXVECTOR3(std::sin(phi), 0, std::cos(phi));
    const D3DXVECTOR3 middle = (start + end) * 0.5f;
    BillboardDesc d = Desc(start, 0, 0.5f * w, 0, 0xFFFFFFFF);
    d.anchorX = -phi;
    area = new CBillboard(lifetime, d, 5);
    area->positionChannel.Set(AnimLerp3D, EaseLinear, end);
    area->sizeChannel.Set(AnimLerp2D, EaseRamp50Fall15, D3DXVECTOR2(0.5f * length, 0.5f * w));
    area->anchorChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(phi, 0));
    const int segments = int(length) / 2;
    for (int k = 0; k < 3; ++k)
        if (CLightningRun* run =
                CLightningRun::Create("thunder_04", &start, &middle, &end, (k == 0 ? 0.35f : 0.15f) * w, 0.9f * w,
                                      segments, length / 10, lifetime))
            run->taperEnds = 1;
    PlaySounds({"ef153", "ef931"});
}

CLightningVolt::~CLightningVolt()
{
    delete area;
}

CLightningVolt* CLightningVolt::Create(const halvex::core::EffectRequest& r, bool registered)
{
    const D3DXVECTOR3 p(r.position[0], r.position[1], r.position[2]);
    const float s = r.scale;
    const float f = r.orientation[0];
    SpawnShineFlash(p, 0xC86432, 3 * s, 0.5, 0xC83232, 0);
    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, f + storm_pi);
    for (int i = 0; i < 4; ++i) {
        const float theta = float(i + 1) * storm_pi / 8;
        for (float sigma : {-1.0f, 1.0f}) {
            const D3DXVECTOR3 v0(sigma * std::sin(theta), 0, 1.7f * std::cos(theta));
            D3DXVECTOR3 v;
            D3DXVec3TransformNormal(&v, &v0, &turn);
            const float d = -(4 + 2 * Uniform());
            const D3DXVECTOR3 end = p + d * v, middle = p + (0.5f * d) * v;
            CLightningRun* bolt =
                CLightningRun::Create("thunder_04", &p, &middle, &end, 0.2f * s, 0.8f * s, int(3 * s), 0.7f * s, 0.3);
            if (!bolt) continue;
            bolt->taperEnds = 1;
            bolt->zEnable = 0;
            bolt->time = -0.02 * i;
        }
    }
    return new CLightningVolt(p, s, registered, r.start_time, f, r.param);
}

bool CLightningVolt::Update(double dt)
{
    return AdvanceAreaEffect(*this, area, dt);
}

void CLightningVolt::CollectScreenRects(std::vector<RECT>& rects)
{
    AppendAreaRectTall(area, rects);
}

} // namespace efEffect
