#include "effect/lightning/beam.h"

#include "base/log.h"
#include "effect/billboard/billboard.h"
#include "effect/core/camera.h"
#include "effect/core/state_guard.h"
#include "graphics/texture/texture.h"

#include <algorithm>
#include <cmath>

namespace {

// Registered at once, in the most recently freed entry or else at the end.
constexpr int beam_register_mode = 1;
constexpr int beam_layer = 5;
constexpr int beam_newest = beam_max_points - 1;
// The head billboards' bright core: drawn again at this share of their size.
constexpr float core_size = 0.75f;

std::uint32_t beam_scaled_alpha(std::uint32_t color, double factor)
{
    const auto alpha = std::uint32_t(std::trunc(double(color >> 24) * std::clamp(factor, 0.0, 1.0)));
    return (color & 0x00FFFFFFu) | alpha << 24;
}

} // namespace

CEffectBeam::CEffectBeam(std::uint32_t color_, bool fadeAlongTrail_, double pointLife_, float width_, float vSpeed_)
    : CEffect(beam_layer, 1, 1, 0.0, beam_register_mode), color(color_), width(width_), pointLife(pointLife_),
      vSpeed(vSpeed_), fadeAlongTrail(fadeAlongTrail_ ? 1 : 0)
{
}

CEffectBeam::~CEffectBeam()
{
    for (CBillboard* child : children)
        delete child;
    if (texture) texture->Release();
}

void CEffectBeam::ContinueV(int i)
{
    const D3DXVECTOR3 step = point[i] - point[i - 1];
    // A ribbon of no width has no aspect to keep: its texture stays where it is.
    const float per_length = width > 0.0f ? (uRight - uLeft) / (2.0f * width) : 0.0f;
    v[i] = v[i - 1] + D3DXVec3Length(&step) * per_length;
}

void CEffectBeam::AddPoint(const D3DXVECTOR3* p)
{
    if (!p) {
        log_printf("CEffectBeam::AddPoint: error: no point given");
        return;
    }
    int i;
    if (lastPoint == beam_newest) {
        std::copy(pointAge + 1, pointAge + beam_max_points, pointAge);
        std::copy(point + 1, point + beam_max_points, point);
        std::copy(v + 1, v + beam_max_points, v);
        i = beam_newest;
    } else {
        i = ++lastPoint;
        if (i == 0) {
            finished = 0;
            pointAge[0] = 0;
            point[0] = *p;
            v[0] = 0;
            return;
        }
    }
    pointAge[i] = 0;
    point[i] = *p;
    ContinueV(i);
}

void CEffectBeam::SetHead(const D3DXVECTOR3* p)
{
    if (!p) {
        log_printf("CEffectBeam::SetHead: error: no point given");
        return;
    }
    if (lastPoint < 0) return;
    point[lastPoint] = *p;
    if (lastPoint >= 1) ContinueV(lastPoint);
}

void CEffectBeam::AddChild(CBillboard* child)
{
    if (child) children.push_back(child);
}

double CEffectBeam::AgeFraction(int i) const
{
    return pointLife > 0.0 ? pointAge[i] / pointLife : 1.0;
}

bool CEffectBeam::Update(double dt)
{
    if (lastPoint >= 0) {
        bool all_expired = true;
        for (int i = 0; i <= lastPoint; ++i) {
            if (pointAge[i] >= pointLife) continue;
            all_expired = false;
            pointAge[i] += dt;
            v[i] += float(vSpeed * dt);
        }
        finished = all_expired ? 1 : 0;
    }
    bool any_child = false;
    for (CBillboard*& child : children) {
        if (!child) continue;
        child->age = time;
        if (child->Animate(dt)) {
            any_child = true;
        } else {
            delete child;
            child = nullptr;
        }
    }
    if (!any_child) children.clear();
    return !(finished && children.empty());
}

bool CEffectBeam::Draw()
{
    IDirect3DDevice9* device = EffectDevice();
    if (lastPoint >= 1 && BeginStrips(device, texture)) {
        RenderStateGuard depth(device, D3DRS_ZENABLE, zEnable);
        const StripWork work = BeamStripWork();
        const int count = lastPoint + 1;
        ProjectStripPoints(work, point, count);
        const float width_scale = GetEffectCamera().sizeScale * width;
        for (int i = 0; i < count; ++i) {
            StripPoint& p = work.points[i];
            if (p.behind) continue;
            float hw = p.rhw * width_scale;
            if (fadeAlongTrail) {
                // Young points fade in while the beam is new; afterwards the trail fades out
                // toward its old end.
                double b = 0.0;
                if (time < pointLife)
                    b = (time - pointAge[i]) / pointLife;
                else if (pointAge[i] < pointLife)
                    b = 1.0 - pointAge[i] / pointLife;
                p.color = beam_scaled_alpha(color, std::min(1.0, 2.0 * b));
            } else {
                p.color = color;
                hw *= float(std::max(0.0, 1.0 - AgeFraction(i)));
            }
            p.halfWidth = hw;
            p.v = v[i];
            p.pinched = false;
        }
        DrawStripRange(device, work, 0, lastPoint, count, uLeft, uRight);
    }
    if (lastPoint < 0) return true;
    for (CBillboard* child : children) {
        if (!child) continue;
        child->current.position = point[lastPoint];
        child->Draw();
        const float half_width = child->current.halfWidth, half_height = child->current.halfHeight;
        child->current.halfWidth = half_width * core_size;
        child->current.halfHeight = half_height * core_size;
        {
            TextureStageStateGuard bright(device, D3DTSS_COLOROP, D3DTOP_MODULATE4X);
            child->Draw();
        }
        child->current.halfWidth = half_width;
        child->current.halfHeight = half_height;
    }
    return true;
}
