#include "effect/lightning/bolt.h"

#include "base/random.h"
#include "effect/billboard/billboard.h"
#include "effect/burst/random.h"
#include "effect/core/camera.h"
#include "effect/core/state_guard.h"
#include "effect/core/texture.h"
#include "graphics/texture/texture.h"

#include <algorithm>
#include <cmath>

namespace {

// Registered at once, in the most recently freed entry or else at the end.
constexpr int bolt_register_mode = 1;
constexpr int bolt_layer = 5;
constexpr int bolt_max_segments = bolt_max_points - 1;
// Volts and runs re-shape this often (a float, as their creators have always passed it).
constexpr float volt_rebuild_interval = 0.03f;

// One segment per five widths of the path; a path shorter than that, a width of 0 or below
// and anything not a number give one segment, a long path no more than the most.
int segments_along(float length, float width)
{
    if (!(width > 0.0f)) return 1;
    const float q = length / width / 5.0f;
    if (!(q >= 1.0f)) return 1;
    return q < float(bolt_max_segments) ? int(q) : bolt_max_segments;
}

// trunc(v) held to 0..segments.
int visible_index(float v, int segments)
{
    if (!(v > 0.0f)) return 0;
    return v < float(segments) ? int(v) : segments;
}

std::uint32_t bolt_with_alpha(std::uint32_t color, std::uint32_t alpha)
{
    return (color & 0x00FFFFFFu) | alpha << 24;
}

} // namespace

float LightningUniform()
{
    return random_float_in_range(float_range_t{0.0f, 1.0f});
}

CEffectThunder::CEffectThunder(const D3DXVECTOR3* start_, const D3DXVECTOR3* control_, const D3DXVECTOR3* end_,
                               float width_, float jitter_, float rebuildInterval_)
    : CEffect(bolt_layer, 1, 1, 0.0, bolt_register_mode),
      start(PointOrOrigin(start_, "CEffectThunder::CEffectThunder")),
      control(PointOrOrigin(control_, "CEffectThunder::CEffectThunder")),
      end(PointOrOrigin(end_, "CEffectThunder::CEffectThunder")), width(width_), jitter(jitter_),
      rebuildInterval(rebuildInterval_)
{
}

CEffectThunder::~CEffectThunder()
{
    if (texture) texture->Release();
}

bool CEffectThunder::Rebuild()
{
    segments = std::clamp(segments, 1, bolt_max_segments);
    if (segments != builtSegments) {
        // Two quadratic halves that meet at the control point, where both run along the
        // line from the start to the end, so the bolt bends smoothly through it.
        const D3DXVECTOR3 along = (end - start) * 0.25f;
        for (int i = 0; i <= segments; ++i) {
            const float t = float(i) / float(segments);
            const bool first_half = t < 0.5f;
            const float u = first_half ? 2 * t : 2 * t - 1;
            const D3DXVECTOR3& a = first_half ? start : control;
            const D3DXVECTOR3 m = first_half ? control - along : control + along;
            const D3DXVECTOR3& b = first_half ? control : end;
            basePoints[i] = a + (m - a) * (2 * u) + ((b - m) - (m - a)) * (u * u);
        }
        builtSegments = segments;
    }
    for (int i = 1; i < segments; ++i) {
        D3DXVECTOR3 direction;
        RandomUnitVector(&direction);
        points[i] = basePoints[i] + direction * (jitter * LightningUniform());
    }
    points[0] = start;
    points[segments] = end;
    // The texture slides along the bolt with every new shape.
    const float r = LightningUniform();
    vStart += r;
    vNext += r;
    return true;
}

void CEffectThunder::RebuildAtInterval(double dt)
{
    if (rebuildInterval == 0.0) return;
    if (std::trunc(time / rebuildInterval) != std::trunc((time - dt) / rebuildInterval)) Rebuild();
}

bool CEffectThunder::Update(double dt)
{
    RebuildAtInterval(dt);
    return true;
}

void CEffectThunder::FitToPath(float jitterOrZero, int segmentsOrZero)
{
    const D3DXVECTOR3 first = start - control, second = end - control;
    const float length = D3DXVec3Length(&first) + D3DXVec3Length(&second);
    jitter = jitterOrZero != 0.0f ? jitterOrZero : length * width / 10.0f;
    segments = segmentsOrZero != 0 ? segmentsOrZero : segments_along(length, width);
    Rebuild();
    // After the build, which has clamped the count: a count taken before it would leave a
    // bolt of fewer than one segment with nothing to show.
    lastVisible = segments;
}

bool CEffectThunder::Draw()
{
    if (segments != builtSegments || segments < 1) return false;
    firstVisible = std::max(0, std::min(lastVisible, firstVisible));
    const int last = std::min(segments, lastVisible);
    if (last < firstVisible) {
        lastVisible = firstVisible;
        return true;
    }
    lastVisible = last;
    if (firstVisible >= lastVisible) return true;

    IDirect3DDevice9* device = EffectDevice();
    if (!BeginStrips(device, texture)) return true;
    RenderStateGuard depth(device, D3DRS_ZENABLE, zEnable);

    const StripWork work = BoltStripWork();
    const int count = segments + 1;
    ProjectStripPoints(work, points, count);
    const float width_scale = GetEffectCamera().sizeScale * width;
    const float v_step = vNext - vStart;
    float v = vStart;
    for (int i = firstVisible; i <= lastVisible; ++i) {
        StripPoint& p = work.points[i];
        if (p.behind) continue;
        const bool tapered = taperEnds && (i == firstVisible || i == lastVisible);
        p.color = tapered ? endColor : color;
        p.halfWidth = p.rhw * width_scale;
        p.v = v;
        p.pinched = tapered;
        v += v_step;
    }
    DrawStripRange(device, work, firstVisible, lastVisible, count, uLeft, uRight);
    return true;
}

CLightningVolt::CLightningVolt(const D3DXVECTOR3* start_, const D3DXVECTOR3* control_, const D3DXVECTOR3* end_,
                               float width_, float jitterOrZero, int segmentsOrZero, double life_)
    : CEffectThunder(start_, control_, end_, width_, 0.0f, volt_rebuild_interval), life(life_)
{
    FitToPath(jitterOrZero, segmentsOrZero);
}

bool CLightningVolt::Update(double dt)
{
    RebuildAtInterval(dt);
    if (time > life) return false;
    // Tried once: a missing picture is logged by the loader, not every frame.
    if (!texture && !textureTried_) {
        textureTried_ = true;
        LoadEffectTexture(&texture, layer == 6 ? "thunder_10" : "thunder_00");
    }
    const double k = life > 0.0 ? time / life : 1.0;
    const auto alpha = std::uint32_t(std::trunc((1.0 - k) * 255.0));
    color = bolt_with_alpha(color, alpha);
    endColor = bolt_with_alpha(endColor, alpha);
    // The last fifth holds still while it fades.
    if (k > 0.8) rebuildInterval = 0.0;
    return true;
}

CLightningRun::CLightningRun(const char* textureName, const D3DXVECTOR3* start_, const D3DXVECTOR3* control_,
                             const D3DXVECTOR3* end_, float width_, float jitterOrZero, int segmentsOrZero,
                             float trail_, double life_)
    : CEffectThunder(start_, control_, end_, width_, 0.0f, volt_rebuild_interval), life(life_), trail(trail_)
{
    FitToPath(jitterOrZero, segmentsOrZero);
    LoadEffectTexture(&texture, textureName);
    taperEnds = 1;
}

CLightningRun* CLightningRun::Create(const char* textureName, const D3DXVECTOR3* start, const D3DXVECTOR3* control,
                                     const D3DXVECTOR3* end, float width, float jitterOrZero, int segmentsOrZero,
                                     float trail, double life)
{
    return new CLightningRun(textureName, start, control, end, width, jitterOrZero, segmentsOrZero, trail, life);
}

bool CLightningRun::Update(double dt)
{
    if (time > life) return false;
    const float k = life > 0.0 ? float(time / life) : 1.0f;
    // The head leads by the trail's length, so the whole stretch has left the end when k
    // reaches 1.
    const float head = float(segments) * k * (1.0f + trail);
    const float tail = float(segments) * (k * (1.0f + trail) - trail);
    firstVisible = visible_index(tail, segments);
    lastVisible = visible_index(head, segments);
    RebuildAtInterval(dt);
    return true;
}
