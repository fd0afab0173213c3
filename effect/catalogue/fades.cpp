#include "effect/catalogue/fades.h"

#include "effect/burst/animators.h"
#include "effect/core/camera.h"
#include "effect/core/curves.h"
#include "effect/core/state_guard.h"
#include "graphics/texture/texture.h"

#include <algorithm>
#include <cfloat>

namespace efEffect {

CScreenFade* CScreenFade::Create(D3DCOLOR colour, double duration, double fade_in, double fade_out)
{
    auto* e = new CScreenFade;
    e->duration = duration;
    e->colour = colour;
    e->peakAlpha = AlphaOf(colour);
    e->fadeIn = float(fade_in);
    e->fadeOut = float(fade_out);
    return e;
}

bool CScreenFade::Update(double)
{
    return duration > time;
}

D3DCOLOR CScreenFade::CurrentColour() const
{
    const float one = 1.0f;
    float a = 0;
    AnimFadeInOut(&a, &one, time, duration, reinterpret_cast<const void*>(&EaseLinear), &fadeIn, &fadeOut);
    std::uint32_t alpha = std::uint32_t(float(peakAlpha) * a);
    D3DCOLOR c = WithAlpha(colour, alpha);
    if (blend == blend_darken) {
        const auto scaled = [&](int shift) { return (((c >> shift) & 0xFFu) * alpha / 255) << shift; };
        c = (c & 0xFF000000u) | scaled(16) | scaled(8) | scaled(0);
    }
    return c;
}

bool CScreenFade::Draw()
{
    IDirect3DDevice9* device = EffectDevice();
    if (!device) return true;
    TextureStageStateGuard colour_op(device, D3DTSS_COLOROP, D3DTOP_MODULATE);
    RenderStateGuard source(device, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    RenderStateGuard destination(device, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    RenderStateGuard z_enable(device, D3DRS_ZENABLE, FALSE);
    RenderStateGuard z_write(device, D3DRS_ZWRITEENABLE, FALSE);
    if (blend == blend_add) {
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    } else if (blend == blend_darken) {
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
    }
    D3D_ColorFill(nullptr, CurrentColour());
    return true;
}

CFieldFade* CFieldFade::Create(double duration, float target, double delay)
{
    if (duration == 0 && delay == 0) return nullptr;
    auto* e = new CFieldFade;
    e->duration = duration;
    e->targetLevel = target;
    e->delay = delay;
    return e;
}

bool CFieldFade::Update(double)
{
    if (delay > time) return true;
    if (duration == 0) return false;
    const float p = std::min(1.0f, float((time - delay) / duration));
    return p < 1;
}

CAutoLight* CAutoLight::Create(const D3DXVECTOR3& position, const D3DXVECTOR4& colour, float range_scale,
                               double fade_in, double hold, double fade_out)
{
    auto* driver = new CAutoLight;
    driver->endTime = fade_in + hold;
    driver->fadeOutTime = fade_out;
    auto* light = new CLight;
    const D3DCOLORVALUE c{colour.x, colour.y, colour.z, colour.w};
    light->light.Type = D3DLIGHT_POINT;
    light->light.Diffuse = light->light.Specular = light->light.Ambient = c;
    light->light.Position = position;
    light->light.Direction = D3DXVECTOR3(0, 0, 0);
    light->light.Range = 0;
    light->light.Falloff = 1.0f;
    light->light.Attenuation0 = light->light.Attenuation1 = light->light.Attenuation2 = FLT_MAX;
    light->baseRange = range_scale;
    light->attenuationFactor = 1.0f;
    light->intensity = 0;
    light->fadeIn = fade_in;
    light->fadeOut = 0;
    light->endWhenFaded = 0;
    light->curve = EaseLinear;
    EffectLights().push_back(light);
    driver->light = light;
    return driver;
}

bool CAutoLight::Update(double)
{
    if (endTime > time) return true;
    if (light) {
        light->fadeOut = fadeOutTime;
        light->endWhenFaded = 1;
        light->time = (1 - light->intensity) * fadeOutTime;
    }
    return false;
}

} // namespace efEffect
