#include "effect/catalogue/tubes.h"

#include "effect/burst/animators.h"
#include "effect/catalogue/catalogue_effect.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"
#include "effect/core/texture.h"
#include "effect/mesh/model.h"

namespace efEffect {

bool BuildTube(CEffectModel& model, int segments, float top_radius, float bottom_radius, const char* texture)
{
    if (!model.mesh.CreateCylinder(std::uint32_t(segments), top_radius, bottom_radius)) return false;
    if (!LoadEffectTexture(&model.texture, texture)) WarnOnce("picture", texture);
    return true;
}

void SetRingAlphas(CEffectModel& model, std::uint32_t top, std::uint32_t bottom)
{
    model.initial.topColor = WithAlpha(model.initial.topColor, top);
    model.initial.bottomColor = WithAlpha(model.initial.bottomColor, bottom);
    model.topColor = WithAlpha(model.topColor, top);
    model.bottomColor = WithAlpha(model.bottomColor, bottom);
}

void GradeTube(CEffectModel& model, D3DCOLOR top_rgb, D3DCOLOR bottom_rgb)
{
    model.mesh.SetColorGradient(UnpackColor(top_rgb | 0xFF000000u), UnpackColor(bottom_rgb | 0xFF000000u), EaseLinear);
}

void AlignTube(CEffectModel& model, const D3DXVECTOR3& axis)
{
    model.axis = axis;
    model.alignToAxis = 1;
}

ModelDesc TubeDesc(const D3DXVECTOR3& position, const D3DXVECTOR3& scale, float angle, D3DCOLOR colour,
                   const D3DXVECTOR4& uv)
{
    ModelDesc d;
    d.position = position;
    d.scale = scale;
    d.angle = angle;
    d.topColor = d.bottomColor = colour;
    d.uvRect = uv;
    return d;
}

CEffectModel* SpawnAlignedTube(const aligned_tube_t& tube, const D3DXVECTOR3& at, const D3DXVECTOR3& scale,
                               const D3DXVECTOR3& n, const D3DXVECTOR3& to, const D3DXVECTOR3& to_scale)
{
    auto* m = new CEffectModel(tube.lifetime, TubeDesc(at, scale, 0, tube.colour, D3DXVECTOR4(0, 0, 3, 1)), 5);
    if (!BuildTube(*m, 32, 1.2f, tube.bottomRadius, "effect06")) {
        delete m;
        return nullptr;
    }
    SetRingAlphas(*m, 0, 150);
    AlignTube(*m, n);
    m->channels.alpha.Set(AnimFadeInOut, EaseLinear, 0.1f, 0.7f);
    m->channels.position.Set(AnimLerp3D, tube.curve, to);
    m->channels.scale.Set(AnimLerp3D, tube.curve, to_scale);
    return m;
}

CEffectModel* SpawnThrustCone(double lifetime, float bottom_radius, const D3DXVECTOR3& at, const D3DXVECTOR3& scale,
                              const D3DXVECTOR3& n, const D3DXVECTOR3& to, const D3DXVECTOR3& to_scale)
{
    CEffectModel* m = SpawnAlignedTube({lifetime, bottom_radius, 0xffff6446, EaseSqrt}, at, scale, n, to, to_scale);
    if (m) GradeTube(*m, 0xffe6b4, 0xc83232);
    return m;
}

void PlaySounds(std::initializer_list<const char*> names, double delay)
{
    for (const char* name : names)
        PlayEffectSound(name, 100, delay);
}

} // namespace efEffect
