#include "effect/catalogue/thunder_beam.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/headed_beam.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/spark_rings.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"
#include "effect/lightning/beam.h"
#include "effect/lightning/bolt.h"

#include <algorithm>
#include <cmath>

namespace efEffect {
namespace {

constexpr float thunder_turn = 6.2831855f;
constexpr float thunder_pi = 3.1415927f;
constexpr D3DCOLOR thunder_yellow = 0xFF969632;
constexpr D3DCOLOR thunder_blue = 0xFF6464C8;

float thunder_sign()
{
    return (IntegerDraw() & 1u) ? 1.0f : -1.0f;
}

} // namespace

CThunderBeam::CThunderBeam(const D3DXVECTOR3& centre_, float start_angle, bool blue_, bool keep_bolt_texture,
                           double spiral_time, float width_, float radius_)
    : CCatalogueEffect(5), spiralTime(spiral_time), centre(centre_), width(width_), radius(radius_),
      startAngle(start_angle), blue(blue_), keepBoltTexture(keep_bolt_texture)
{
    const D3DCOLOR colour = blue ? thunder_blue : thunder_yellow;
    for (CEffectBeam*& beam : beams)
        beam = MakeHeadedBeam({width, 0.7, true, blue ? "beam_00" : "beam_02", blue ? 0.5f : 0.75f, blue ? 0.75f : 1.0f,
                               centre, 8 * width, 1.5 * spiralTime, colour});
}

CThunderBeam::~CThunderBeam()
{
    for (CEffectBeam* beam : beams)
        delete beam;
}

double CThunderBeam::Share(double t) const
{
    return spiralTime > 0 ? std::min(t / spiralTime, 1.0) : 1.0;
}

D3DXVECTOR3 CThunderBeam::Arm(int arm, double p) const
{
    const double theta = thunder_pi / 2 - 3 * thunder_pi * p + startAngle;
    const float r = float(radius * p);
    const D3DXVECTOR3 offset(r * float(std::cos(theta)), 0, r * float(std::sin(theta)));
    return arm == 0 ? centre + offset : centre - offset;
}

bool CThunderBeam::Update(double dt)
{
    bool all_finished = true;
    for (CEffectBeam* beam : beams) {
        if (!beam) return false;
        if (!beam->finished) {
            beam->time += dt;
            if (!beam->Update(dt)) beam->finished = 1;
        }
        all_finished = all_finished && beam->finished;
    }
    if (all_finished) return false;
    if (stopped) return true;
    const double t0 = time - dt;
    for (std::uint32_t i = 0, n = EmissionCount(time, dt, 0.03); i < n; ++i) {
        const double p = Share(t0 + 0.03 * i);
        for (int arm = 0; arm < 2; ++arm) {
            const D3DXVECTOR3 point = Arm(arm, p);
            beams[arm]->AddPoint(&point);
        }
        if (p >= 1) break;
    }
    for (int arm = 0; arm < 2; ++arm) {
        const D3DXVECTOR3 head = Arm(arm, Share(time));
        beams[arm]->SetHead(&head);
    }
    const D3DCOLOR colour = blue ? thunder_blue : thunder_yellow;
    for (std::uint32_t i = 0, n = EmissionCount(time, dt, 0.06); i < n; ++i) {
        const double tau = t0 + 0.06 * i;
        const double p0 = Share(tau), p1 = Share(tau - 0.06), p2 = Share(tau - 0.12);
        const D3DXVECTOR3 m = RandomDirection() * (6 * width);
        (void)Uniform();
        const float w = (width / 0.4f) * (0.3f + 0.9f * Uniform());
        const float j = 2 + 2 * Uniform();
        const int k = int(4 + 4 * Uniform());
        for (int arm = 0; arm < 2; ++arm)
            for (int b = 0; b < 2; ++b) {
                const D3DXVECTOR3 a0 = Arm(arm, p0), a1 = Arm(arm, p1) + m, a2 = Arm(arm, p2);
                auto* bolt = new ::CLightningVolt(&a0, &a1, &a2, w, j, k, 0.7);
                if (!keepBoltTexture) LoadEffectTexture(&bolt->texture, "thunder_04");
                bolt->zEnable = 0;
                bolt->taperEnds = 1;
            }
        double v = 0;
        for (int g = 0; g < 5; ++g) {
            v = std::min((tau - 0.6 * Uniform()) / spiralTime, 1.0);
            const float rho = (0.9f + 0.2f * Uniform()) * radius * float(v);
            const double theta = thunder_pi / 2 - 3 * thunder_pi * v + startAngle;
            const D3DXVECTOR3 offset(rho * float(std::cos(theta)), 0, rho * float(std::sin(theta)));
            for (const D3DXVECTOR3& at : {centre + offset, centre - offset}) {
                const double lifetime = 0.2 + 0.1 * RandomFraction();
                const float size = (1.2f + 2.4f * Uniform()) * width;
                if (auto* glow = SpawnParticle<CBillboard>("ball_02", lifetime, Desc(at, size, size, 0, colour), 5)) {
                    glow->alphaChannel.Set(AnimFadeInOut, EaseFlicker, 0.0f, 1.0f);
                    glow->zEnable = 0;
                }
            }
        }
        if (v >= 1) {
            stopped = true;
            return true;
        }
    }
    return true;
}

bool CThunderBeam::Draw()
{
    for (CEffectBeam* beam : beams) {
        if (!beam) return false;
        if (!beam->finished) beam->Draw();
    }
    return true;
}

CThunderBomb::CThunderBomb(const D3DXVECTOR3& centre_, float size_) : centre(centre_), size(size_)
{
    cylinder = SpawnEffectCylinder(centre, 0x00969632, 20 * size, 0xFFC85032, 1.0f, 0.8);
    if (cylinder) PlaySounds({"ef153", "ef931", "ef933", "ef060", "ef073"});
}

bool CThunderBomb::Update(double dt)
{
    const double t0 = time - dt;
    const float s = size;
    for (std::uint32_t i = 0, n = EmissionCount(time, dt, 0.02); i < n; ++i) {
        const double tau = t0 + 0.02 * i;
        const float g = float(std::min(0.4 + 0.6 * tau / duration, 1.0));
        const double lifetime = 0.2 + 0.15 * Uniform();
        const float visible = 0.4f + 0.4f * Uniform();
        const float w = 2 * s * (0.1f + 0.1f * Uniform()) * g;
        const float rho = 5 * s * (0.9f + 0.2f * Uniform()) * g;
        const float a = thunder_turn * Uniform();
        const float b = thunder_turn * Uniform();
        const float s1 = thunder_sign();
        const float da = s1 * (thunder_pi / 2 + thunder_pi / 2 * Uniform());
        const float s2 = thunder_sign();
        const float db = s2 * (thunder_pi / 2 + thunder_pi / 2 * Uniform());
        const auto q = [&](float x, float y) {
            return centre + rho * D3DXVECTOR3(std::cos(x) * std::cos(y), std::sin(y), std::sin(x) * std::cos(y));
        };
        const D3DXVECTOR3 from = q(a, b), control = q(a + da / 2, b + db / 2), to = q(a + da, b + db);
        if (auto* run = CLightningRun::Create("thunder_04", &from, &control, &to, w, s, 15, visible, lifetime))
            run->zEnable = 0;
    }
    for (std::uint32_t i = 0, n = EmissionCount(time, dt, 0.01); i < n; ++i) {
        if (!(IntegerDraw() & 1u)) continue;
        const float g2 = 0.8f + 0.4f * Uniform();
        const double lifetime = 0.2 + 0.15 * Uniform();
        const float w = 1.5f * 2 * s * (0.1f + 0.1f * Uniform()) * g2;
        const float rho2 = 5 * s * (0.9f + 0.2f * Uniform()) * g2;
        const D3DXVECTOR3 d1 = RandomDirection();
        const D3DXVECTOR3 d2 = RandomDirection();
        const D3DXVECTOR3 end = centre + 5 * rho2 * d1;
        const D3DXVECTOR3 control = (centre + end) / 2 + rho2 * d2;
        if (auto* run = CLightningRun::Create("thunder_04", &centre, &control, &end, w, s, 20, 0.4f, lifetime)) {
            run->zEnable = 0;
            run->taperEnds = 1;
        }
    }
    for (std::uint32_t i = 0, n = EmissionCount(time, dt, 0.005); i < n; ++i) {
        const double lifetime = 0.5 + 0.3 * Uniform();
        float glow_size = (1 + Uniform()) * s;
        if (i % 2 == 0) glow_size /= 2;
        const float distance = (4 + 3 * Uniform()) * s;
        const D3DXVECTOR3 e = RandomDirection();
        if (CBillboard* glow =
                SpawnBallGlow(centre, centre + distance * e, glow_size, i < 2 ? 0xFFC85032 : thunder_yellow, lifetime))
            glow->zEnable = 0;
    }
    return time < 0.7;
}

CPlanetThunderSpark::CPlanetThunderSpark(const D3DXVECTOR3& centre_, double start_time) : centre(centre_)
{
    time = start_time;
    layer = 5;
    area = new CBillboard(1.0, Desc(centre, 100, 100, 0, 0xFFFFFFFF), 5);
}

CPlanetThunderSpark::~CPlanetThunderSpark()
{
    delete area;
}

bool CPlanetThunderSpark::Update(double dt)
{
    if (!area) return false;
    area->age += dt;
    area->Animate(dt);
    if (beamsLaunched < 4 && EmissionCount(time, dt, 0.2) != 0) {
        new CThunderBeam(centre, float(beamsLaunched) * thunder_pi / 18, false, false, 1.2, 0.4f, 20);
        ++beamsLaunched;
    }
    if (time >= 1.4 && time - dt < 1.4) {
        new CThunderBomb(centre, 2);
        new CThunderBomb(centre, 2);
        new CExplode(centre, 24, true, 0x00C85032, 1, false, 0.8, 6, 3);
        new CExplode(centre, 24, true, 0x00C85032, 1, false, 0.8, 4, 2);
        PlaySounds({"ef146b", "ef153", "ef931", "ef803"});
    }
    return !(time >= 3.2);
}

void CPlanetThunderSpark::CollectScreenRects(std::vector<RECT>& rects)
{
    if (!area) return;
    float r[4];
    area->GetScreenRect(r);
    rects.push_back(RECT{LONG(r[0]), LONG(r[1]), LONG(r[2]), LONG(r[3])});
}

} // namespace efEffect
