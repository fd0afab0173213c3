#include "effect/lightning/strip.h"

#include "base/log.h"
#include "base/seams.h"
#include "effect/core/camera.h"
#include "graphics/texture/texture.h"

#include <algorithm>
#include <cmath>

namespace {

StripPoint bolt_points[bolt_max_points];
ScreenVertex bolt_vertices[2 * bolt_max_points];
StripPoint beam_points[beam_max_points];
ScreenVertex beam_vertices[2 * beam_max_points];

class device_strip_drawer_t final : public strip_drawer_t {
public:
    HRESULT draw(IDirect3DDevice9* device, UINT triangle_count, const ScreenVertex* vertices) override
    {
        return device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, triangle_count, vertices, sizeof(ScreenVertex));
    }
};
device_strip_drawer_t device_strip_drawer;
halvex::seams::slot_t<strip_drawer_t> strip_drawer(device_strip_drawer);

void draw_strip(IDirect3DDevice9* device, const ScreenVertex* vertices, int points)
{
    if (points >= 2) strip_drawer->draw(device, UINT(2 * points - 2), vertices);
}

} // namespace

D3DXVECTOR3 PointOrOrigin(const D3DXVECTOR3* p, const char* caller)
{
    if (p) return *p;
    log_printf("%s: error: no point given; the origin stands in", caller);
    return D3DXVECTOR3(0, 0, 0);
}

StripWork BoltStripWork()
{
    return StripWork{bolt_points, bolt_vertices, bolt_max_points};
}

StripWork BeamStripWork()
{
    return StripWork{beam_points, beam_vertices, beam_max_points};
}

void set_strip_drawer(strip_drawer_t* drawer)
{
    strip_drawer.install("set_strip_drawer", drawer);
}

void ProjectStripPoints(const StripWork& work, const D3DXVECTOR3* points, int count)
{
    const EffectCamera& camera = GetEffectCamera();
    for (int i = 0; i < count && i < work.capacity; ++i) {
        StripPoint& p = work.points[i];
        D3DXVECTOR4 clip;
        D3DXVec3Transform(&clip, &points[i], &camera.viewProjection);
        ProjectedPoint screen;
        p.behind = !ClipToScreen(clip, &screen);
        if (p.behind) continue;
        p.x = screen.x, p.y = screen.y, p.z = screen.z, p.rhw = screen.rhw;
    }
}

D3DXVECTOR2 StripDirection(const StripWork& work, int i, int count)
{
    int before = std::max(0, i - 1), after = std::min(count - 1, i + 1);
    if (work.points[before].behind) before = i;
    if (work.points[after].behind) after = i;
    const D3DXVECTOR2 d(work.points[after].x - work.points[before].x, work.points[after].y - work.points[before].y);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    return length > 0.0f ? D3DXVECTOR2(d.x / length, d.y / length) : D3DXVECTOR2(0, 0);
}

bool BeginStrips(IDirect3DDevice9* device, D3DTexture* texture)
{
    if (!device) return false;
    const HRESULT hr = device->SetTexture(0, texture ? texture->texture : nullptr);
    if (FAILED(hr)) log_printf("%s: %s", "D3D_SetTexture", hresult_text(hr));
    device->SetFVF(screen_vertex_fvf);
    return true;
}

int DrawStripRange(IDirect3DDevice9* device, const StripWork& work, int first, int last, int count, float u_left,
                   float u_right)
{
    count = std::min(count, work.capacity);
    const EffectFogState& fog = GetEffectCamera().fog;
    const float u_middle = (u_left + u_right) / 2;
    ScreenVertex* strip = work.vertices;
    int held = 0, drawn = 0;
    for (int i = std::max(0, first); i <= last && i < count; ++i) {
        const StripPoint& p = work.points[i];
        if (p.behind) {
            if (held >= 2) ++drawn;
            draw_strip(device, strip, held);
            strip += 2 * held;
            held = 0;
            continue;
        }
        const std::uint32_t specular = fog.enabled ? FogFactor(fog, 1.0f / p.rhw, 0) : 0;
        ScreenVertex* out = strip + 2 * held;
        if (p.pinched) {
            out[0] = ScreenVertex{p.x, p.y, p.z, p.rhw, p.color, specular, u_middle, p.v};
            out[1] = out[0];
        } else {
            const D3DXVECTOR2 d = StripDirection(work, i, count);
            const float hw = p.halfWidth;
            out[0] = ScreenVertex{p.x - hw * d.y, p.y + hw * d.x, p.z, p.rhw, p.color, specular, u_left, p.v};
            out[1] = ScreenVertex{p.x + hw * d.y, p.y - hw * d.x, p.z, p.rhw, p.color, specular, u_right, p.v};
        }
        ++held;
    }
    if (held >= 2) ++drawn;
    draw_strip(device, strip, held);
    return drawn;
}
