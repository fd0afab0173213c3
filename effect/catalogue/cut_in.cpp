#include "effect/catalogue/cut_in.h"

#include "base/path.h"
#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"
#include "effect/core/state_guard.h"
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"

#include <cmath>
#include <cstdio>

namespace efEffect {
namespace {

constexpr float cut_pi = 3.1415927f;

struct cut_viewport_t {
    float x = 0, y = 0, width = 1280, height = 720;
};

cut_viewport_t cut_viewport()
{
    cut_viewport_t v;
    D3DVIEWPORT9 port{};
    if (IDirect3DDevice9* device = EffectDevice(); device && SUCCEEDED(device->GetViewport(&port)) && port.Width) {
        v.x = float(port.X), v.y = float(port.Y);
        v.width = float(port.Width), v.height = float(port.Height);
    }
    return v;
}

bool cut_absolute(const char* path)
{
    return path && (path[0] == '\\' || path[0] == '/' || (path[0] && path[1] == ':'));
}

// Loads a picture by its name under the picture folder, else the effect folder; null (logged
// once) when neither holds it.
D3DTexture* cut_load(const std::string& name)
{
    const char* path = ResourcePath(resource_path_table, resource_kind::picture, name.c_str());
    if (path && !cut_absolute(path)) path = ResourcePath(resource_path_table, resource_kind::effect_picture, path);
    D3DTexture* texture = nullptr;
    if (!path || FAILED(D3D_LoadTexture(path, &texture))) {
        WarnOnce("cut-in picture", name.c_str());
        return nullptr;
    }
    return texture;
}

C2DPlane* cut_plane(const D3DXVECTOR3& at, float size, float rotation, D3DCOLOR colour, const D3DXVECTOR4& uv,
                    double lifetime)
{
    auto* plane = new C2DPlane(lifetime, Desc(at, size, size, rotation, colour, uv), 5);
    return plane;
}

} // namespace

std::string CCutIn::PictureName(int number, int variant)
{
    char name[64];
    if (variant < 0)
        std::snprintf(name, sizeof name, number < 1000 ? "effect\\cut%03d" : "effect\\cut%04d", number);
    else
        std::snprintf(name, sizeof name,
                      number < 100    ? "effect\\cutin%02d%c"
                      : number < 1000 ? "effect\\cutin%03d%c"
                                      : "effect\\cutin%04d%c",
                      number, char('a' + variant));
    return name;
}

CCutIn::CCutIn(int number, int variant, int second_number, float intensity_, const D3DXVECTOR3& start_position,
               const D3DXVECTOR2& start_scale, bool mirror_, bool sound_mode)
    : CCatalogueEffect(8, 0.0, 3), canvasScale(float(display_scale)), intensity(intensity_), mirror(mirror_ ? 1 : 0)
{
    pictures[0] = cut_load(PictureName(number, variant));
    if (second_number != 0) pictures[1] = cut_load(PictureName(second_number, variant < 0 ? 0 : variant));
    for (D3DTexture* picture : pictures)
        if (picture) {
            picture->AddRef();
            resources.textures.push_back(picture);
        }
    const bool pair = pictures[1] != nullptr;
    if (number == 10 || number == 20) {
        if (number == 10) {
            pictureOffset[0] = pair ? D3DXVECTOR2(-170, 150) : D3DXVECTOR2(30, 150);
            pictureOffset[1] = D3DXVECTOR2(310, 140);
        } else {
            pictureOffset[0] = pair ? D3DXVECTOR2(-130, 140) : D3DXVECTOR2(90, 140);
            pictureOffset[1] = D3DXVECTOR2(270, 150);
        }
        Animate(number);
    } else {
        for (int p = 0; p < 2; ++p) {
            trail[std::size_t(p)].fill(start_position);
            trailScale[std::size_t(p)].fill(start_scale);
        }
    }
    if (sound_mode) {
        PlayEffectSound("ef70z2", 100, 0);
        PlayEffectSound("ef906", 100, 0.9);
        PlayEffectSound("ef907", 100, 0.9);
    } else {
        PlayEffectSound("ef720", 100, 0);
    }
}

CCutIn::~CCutIn()
{
    for (C2DPlane* plane : speedLines)
        delete plane;
    for (D3DTexture* picture : pictures)
        if (picture) picture->Release();
}

void CCutIn::Animate(int number)
{
    const bool pair = pictures[1] != nullptr;
    D3DXVECTOR3 d1(-1, -1, 0), d2(0, -1, 0);
    if (number == 20) {
        d1 = pair ? D3DXVECTOR3(-2, -3, 0) : D3DXVECTOR3(2, -3, 0);
        d2 = pair ? D3DXVECTOR3(-1, 0, 0) : D3DXVECTOR3(-2, -3, 0);
    }
    const cut_viewport_t v = cut_viewport();
    const float l = std::sqrt(v.width * v.width + v.height * v.height);
    D3DXVECTOR3 e1, e2;
    D3DXVec3Normalize(&e1, &d1);
    D3DXVec3Normalize(&e2, &d2);
    segments = {4.0 / 15, 0.6, 4.0 / 15, trailLength * trailStep};
    curves = {EaseSqrt, EaseLinear, EaseSquare, nullptr};
    keys[0] = {e1 * (-2 * l), e1 * -40.0f, e1 * 40.0f, e2 * (2 * l)};
    keys[1] = {e2 * (2 * l), e1 * 40.0f, e1 * -40.0f, e1 * (-2 * l)};
    flashKeys = {0, 0, 0, 1};
    for (int p = 0; p < 2; ++p) {
        trail[std::size_t(p)].fill(keys[std::size_t(p)][0]);
        trailScale[std::size_t(p)].fill(D3DXVECTOR2(1, 1));
    }
    const double life = 4.0 / 15 + 0.6 + 4.0 / 15;
    const D3DXVECTOR3 centre(v.width / 2 + v.x, v.height / 2 + v.y, depth);
    const float size = 0.6f * l;
    const float turn = std::atan2(e2.y, e2.x);
    const struct {
        std::uint32_t alpha;
        float wraps, in;
        double age;
    } lines[2] = {{200, 2, 0.25f, 0}, {100, 1.5f, 0.5f, -0.1}};
    for (int i = 0; i < 2; ++i) {
        C2DPlane* plane = cut_plane(centre, size, turn + cut_pi / 2, WithAlpha(0xFFFFFF, lines[i].alpha),
                                    D3DXVECTOR4(0, 0, lines[i].wraps, 1), life);
        if (!LoadEffectTexture(&plane->texture, "cutin")) WarnOnce("picture", "cutin");
        plane->age = lines[i].age;
        FadeInOut(*plane, lines[i].in, 0.75f);
        plane->uvChannel.Set(AnimOffset4D, EaseSquare, D3DXVECTOR4(0, lines[i].wraps, 0, lines[i].wraps));
        speedLines[std::size_t(i)] = plane;
    }
    if (!glow) return;
    const D3DCOLOR white = WithAlpha(0xFFFFFF, 128);
    auto* plane = static_cast<C2DPlane*>(
        AddParticle("effect06", cut_plane(D3DXVECTOR3(centre.x, centre.y, 0), size, turn + cut_pi, white,
                                          D3DXVECTOR4(0.1f, 0.6f, 0.4f, 1.4f), life)));
    if (plane) FadeInOut(*plane, 0.25f, 0.75f);
}

bool CCutIn::Update(double dt)
{
    if (!pictures[0]) return false;
    double start = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const double length = segments[i];
        if (curves[i]) {
            if (time < start + length) {
                const float p = float((time - start) / length);
                const float c = curves[i](p);
                for (std::size_t k = 0; k < 2; ++k)
                    trail[k][0] = keys[k][i] + (keys[k][i + 1] - keys[k][i]) * c;
                flash = flashKeys[i] + (flashKeys[i + 1] - flashKeys[i]) * p;
                break;
            }
        } else {
            if (time >= start + length) return false;
            for (std::size_t k = 0; k < 2; ++k)
                trail[k][0] = keys[k][i];
            flash = flashKeys[i];
            break;
        }
        start += length;
    }
    for (C2DPlane*& plane : speedLines) {
        if (!plane) continue;
        plane->age += dt;
        if (plane->age >= 0 && !plane->Animate(dt)) {
            delete plane;
            plane = nullptr;
        }
    }
    const std::uint32_t steps = EmissionCount(time, dt, trailStep);
    for (std::uint32_t n = 0; n < steps; ++n)
        for (std::size_t k = 0; k < 2; ++k)
            for (std::size_t j = std::size_t(trailLength) - 1; j >= 1; --j) {
                trail[k][j] = trail[k][j - 1];
                trailScale[k][j] = trailScale[k][j - 1];
            }
    return true;
}

void CCutIn::DrawPicture(int which) const
{
    D3DTexture* picture = pictures[std::size_t(which)];
    IDirect3DDevice9* device = EffectDevice();
    const cut_viewport_t v = cut_viewport();
    const float w = float(picture->image_width), h = float(picture->image_height);
    const float aspect = h > 0 ? w / h : 1;
    const D3DXVECTOR2 offset = pictureOffset[std::size_t(which)];
    const D3DXVECTOR2 scale = pictureScale[std::size_t(which)];
    // Mirrored, the picture's columns run from right to left over the same rectangle.
    const float source[4] = {mirror ? w : 0, 0, mirror ? 0 : w, h};
    for (int i = trailLength - 1; i >= 0; --i) {
        const D3DXVECTOR3 at = trail[std::size_t(which)][std::size_t(i)];
        const D3DXVECTOR2 ts = trailScale[std::size_t(which)][std::size_t(i)];
        const float sx = ts.x * scale.x * canvasScale, sy = ts.y * scale.y * canvasScale;
        const float dx = sx * offset.x + v.width / 2 + v.x, dy = sy * offset.y + v.height / 2 + v.y;
        const float rect[4] = {float(int(at.x - 512 * sx * aspect)) + dx, float(int(at.y - 512 * sy)) + dy,
                               float(int(at.x + 512 * sx * aspect)) + dx, float(int(at.y + 512 * sy)) + dy};
        const float b = float(trailLength - i) / float(trailLength);
        const float f = flash < 0.5f ? 1.0f : 2 - 2 * flash;
        float a = b * intensity * f * 255;
        if (i > 0) a *= 0.4f;
        const std::uint32_t alpha = a > 0 ? std::uint32_t(a) & 0xFFu : 0;
        const D3DCOLOR colour = PackColor(baseColour.x + (1 - baseColour.x) * b, baseColour.y + (1 - baseColour.y) * b,
                                          baseColour.z + (1 - baseColour.z) * b, 0);
        D3DTexture::DrawRect(picture, rect, source, WithAlpha(colour, alpha));
        if (flash > 0) {
            RenderStateGuard add(device, D3DRS_DESTBLEND, D3DBLEND_ONE);
            TextureStageStateGuard bright(device, D3DTSS_COLOROP, D3DTOP_MODULATE4X);
            D3DTexture::DrawRect(picture, rect, source, WithAlpha(0xFFFFFF, alpha));
        }
    }
}

bool CCutIn::Draw()
{
    IDirect3DDevice9* device = EffectDevice();
    if (intensity == 0 || !pictures[0] || !device) return true;
    const float saved_depth = quad_depth;
    D3DMATRIX projection{};
    if (SUCCEEDED(device->GetTransform(D3DTS_PROJECTION, &projection))) {
        const float w = depth * projection.m[2][3] + projection.m[3][3];
        if (w != 0) quad_depth = (depth * projection.m[2][2] + projection.m[3][2]) / w;
    }
    {
        TextureStageStateGuard modulate(device, D3DTSS_COLOROP, D3DTOP_MODULATE);
        RenderStateGuard blending(device, D3DRS_ALPHABLENDENABLE, TRUE);
        RenderStateGuard source(device, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        RenderStateGuard destination(device, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        RenderStateGuard depth_test(device, D3DRS_ZENABLE, FALSE);
        RenderStateGuard depth_write(device, D3DRS_ZWRITEENABLE, FALSE);
        for (C2DPlane* plane : speedLines) {
            if (!plane || plane->age < 0) continue;
            SamplerStateGuard wrap_u(device, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
            SamplerStateGuard wrap_v(device, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
            RenderStateGuard add(device, D3DRS_DESTBLEND, D3DBLEND_ONE);
            plane->Draw();
        }
        if (pictures[1]) DrawPicture(1);
        DrawPicture(0);
    }
    quad_depth = saved_depth;
    return true;
}

void CreateCutIn(int number, int variant, float scale, int mirror_word, bool sound_mode)
{
    halvex::core::creation_group_scope_t group(true);
    new CCutIn(number, variant, 0, 1.0f, D3DXVECTOR3(0, 0, 0), D3DXVECTOR2(scale, scale), mirror_word < 0, sound_mode);
}

} // namespace efEffect
