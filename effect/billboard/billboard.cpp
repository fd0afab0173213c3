#include "effect/billboard/billboard.h"

#include "base/log.h"
#include "core/effect_port.h"
#include "effect/billboard/vertex_mgr.h"
#include "effect/core/camera.h"
#include "effect/core/kept_memory.h"
#include "effect/core/state_guard.h"
#include "effect/core/texture.h"
#include "graphics/texture/texture.h"

#include <cmath>

namespace {

// 1 / 255 as the unpacking has always rounded it.
constexpr float byte_to_unit = 0.003921569f;

// x truncated toward zero, as the low bits of an integer. Values no integer holds (an
// animator gone astray) give 0 instead of undefined behaviour.
std::uint32_t truncated_bits(float x)
{
    if (!(std::fabs(x) < 9.0e18f)) return 0;
    return std::uint32_t(std::int64_t(x));
}

D3DXVECTOR4 unpack_color(std::uint32_t argb)
{
    return D3DXVECTOR4(float((argb >> 16) & 0xFF) * byte_to_unit, float((argb >> 8) & 0xFF) * byte_to_unit,
                       float(argb & 0xFF) * byte_to_unit, float(argb >> 24) * byte_to_unit);
}

// Runs a channel of two floats over a pair of fields.
bool run_pair(const AnimChannel<D3DXVECTOR2>& channel, float& x, float& y, float start_x, float start_y, double age,
              double duration)
{
    const D3DXVECTOR2 start(start_x, start_y);
    D3DXVECTOR2 value(x, y);
    const bool going_on = channel.Run(&value, &start, age, duration);
    x = value.x, y = value.y;
    return going_on;
}

} // namespace

BillboardDesc& MakeBillboardDesc(BillboardDesc& out, const D3DXVECTOR3& position, const D3DXVECTOR2& half_extents,
                                 std::uint32_t color, const D3DXVECTOR4& uv, float rotation)
{
    out.position = position;
    out.halfWidth = half_extents.x;
    out.halfHeight = half_extents.y;
    out.anchorX = 0;
    out.anchorY = 0;
    out.rotation = rotation;
    out.color = color;
    out.uv = uv;
    return out;
}

std::uint32_t PackColor(float r, float g, float b, float a)
{
    return (truncated_bits(r * 255.0f) & 0xFF) << 16 | (truncated_bits(g * 255.0f) & 0xFF) << 8 |
           (truncated_bits(b * 255.0f) & 0xFF) | truncated_bits(a * 255.0f) << 24;
}

std::uint32_t PremultiplyAlpha(std::uint32_t argb)
{
    const std::uint32_t a = argb >> 24;
    const std::uint32_t r = ((argb >> 16) & 0xFF) * a / 255, g = ((argb >> 8) & 0xFF) * a / 255,
                        b = (argb & 0xFF) * a / 255;
    return a << 24 | r << 16 | g << 8 | b;
}

D3DXVECTOR2 UsedTextureScale(const D3DTexture* texture)
{
    if (!texture || texture->surface_width == 0 || texture->surface_height == 0) return D3DXVECTOR2(1, 1);
    return D3DXVECTOR2(float(texture->usable_width) / float(texture->surface_width),
                       float(texture->usable_height) / float(texture->surface_height));
}

bool ClipToScreen(const D3DXVECTOR4& clip, ProjectedPoint* out)
{
    if (clip.z < 0) return false;
    const EffectCamera& camera = GetEffectCamera();
    const float rhw = 1.0f / clip.w;
    out->x = (rhw * clip.x + camera.offsetX) * camera.halfWidth;
    out->y = (camera.offsetY - rhw * clip.y) * camera.halfHeight;
    out->z = clip.z * rhw;
    out->rhw = rhw;
    out->w = clip.w;
    return true;
}

void WriteScreenQuad(ScreenVertex out[4], float x, float y, float z, float rhw, const float offsets[4], float rotation,
                     std::uint32_t diffuse, std::uint32_t specular, const D3DXVECTOR4& uv)
{
    const float left = offsets[0], top = offsets[1], right = offsets[2], bottom = offsets[3];
    const float corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    const float uvs[4][2] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}};
    const float c = std::cos(rotation), s = std::sin(rotation);
    for (int i = 0; i < 4; ++i) {
        float dx = corners[i][0], dy = corners[i][1];
        if (rotation != 0.0f) {
            const float turned_x = c * dx - s * dy;
            dy = s * dx + c * dy;
            dx = turned_x;
        }
        out[i] = ScreenVertex{x + dx, y + dy, z, rhw, diffuse, specular, uvs[i][0], uvs[i][1]};
    }
}

CBillboard::CBillboard(double duration_, const BillboardDesc& desc, int layer_)
    : layer(layer_), initial(desc), duration(duration_), startAlpha(float(desc.color >> 24) / 255.0f),
      updateGroups(EffectCreationGroupFlag ? 2u : 1u), current(desc)
{
}

static_assert(alignof(CBillboard) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "pooled blocks have the heap's alignment");

void* CBillboard::operator new(std::size_t size)
{
    return TakeKeptEffectMemory(size);
}

void CBillboard::operator delete(void* memory, std::size_t size) noexcept
{
    KeepEffectMemory(memory, size);
}

CBillboard::~CBillboard()
{
    if (texture) texture->Release();
}

std::uint32_t CBillboard::RunChannels(std::uint32_t mask)
{
    std::uint32_t going_on = 0;
    auto run = [&](std::uint32_t bit, auto&& channel_run) {
        if (mask & bit)
            if (channel_run()) going_on |= bit;
    };
    run(continue_position, [&] { return positionChannel.Run(&current.position, &initial.position, age, duration); });
    run(continue_size, [&] {
        return run_pair(sizeChannel, current.halfWidth, current.halfHeight, initial.halfWidth, initial.halfHeight, age,
                        duration);
    });
    run(continue_anchor, [&] {
        return run_pair(anchorChannel, current.anchorX, current.anchorY, initial.anchorX, initial.anchorY, age,
                        duration);
    });
    run(continue_rotation, [&] { return rotationChannel.Run(&current.rotation, &initial.rotation, age, duration); });
    // Colour and alpha rewrite the packed colour, so a channel that never moves leaves it alone.
    if (colorChannel.animated())
        run(continue_color, [&] {
            const D3DXVECTOR4 start = unpack_color(initial.color);
            D3DXVECTOR4 value = unpack_color(current.color);
            const bool r = colorChannel.Run(&value, &start, age, duration);
            current.color = PackColor(value.x, value.y, value.z, value.w);
            return r;
        });
    else
        going_on |= mask & continue_color;
    if (alphaChannel.animated())
        run(continue_alpha, [&] {
            float value = float(current.color >> 24) / 255.0f;
            const bool r = alphaChannel.Run(&value, &startAlpha, age, duration);
            current.color = (current.color & 0x00FFFFFF) | (truncated_bits(value * 255.0f) & 0xFF) << 24;
            return r;
        });
    else
        going_on |= mask & continue_alpha;
    run(continue_uv, [&] { return uvChannel.Run(&current.uv, &initial.uv, age, duration); });
    return going_on;
}

bool CBillboard::Animate(double)
{
    constexpr std::uint32_t every_channel = 0xFE;
    if (age < duration) {
        RunChannels(every_channel);
        return true;
    }
    if (continueBits == 0) return false;
    continueBits = RunChannels(continueBits & every_channel);
    return continueBits != 0;
}

std::uint32_t CBillboard::DrawnColor() const
{
    return layer == billboard_premultiplied_layer ? PremultiplyAlpha(current.color) : current.color;
}

D3DXVECTOR4 CBillboard::DrawnUv() const
{
    const D3DXVECTOR2 scale = UsedTextureScale(texture);
    return D3DXVECTOR4(current.uv.x * scale.x, current.uv.y * scale.y, current.uv.z * scale.x, current.uv.w * scale.y);
}

int CBillboard::BuildVertices(void* out)
{
    const EffectCamera& camera = GetEffectCamera();
    D3DXVECTOR4 clip;
    D3DXVec3Transform(&clip, &current.position, &camera.viewProjection);
    ProjectedPoint p;
    if (!ClipToScreen(clip, &p)) return 0;
    const std::uint32_t specular = camera.fog.enabled ? FogFactor(camera.fog, p.w, 0) : 0;
    const float hw = camera.sizeScale * current.halfWidth * p.rhw;
    const float hh = camera.sizeScale * current.halfHeight * p.rhw;
    const float offsets[4] = {-(1 + current.anchorX) * hw, -(1 + current.anchorY) * hh, (1 - current.anchorX) * hw,
                              (1 - current.anchorY) * hh};
    WriteScreenQuad(static_cast<ScreenVertex*>(out), p.x, p.y, p.z, p.rhw, offsets, current.rotation, DrawnColor(),
                    specular, DrawnUv());
    return billboard_quad_vertices;
}

bool CBillboard::DrawVertices(D3DPRIMITIVETYPE type, UINT count, const void* vertices)
{
    IDirect3DDevice9* device = EffectDevice();
    if (!device) return false;
    device->SetFVF(GetFVF());
    const HRESULT hr = device->SetTexture(0, texture ? texture->texture : nullptr);
    if (FAILED(hr)) log_printf("%s: %s", "D3D_SetTexture", hresult_text(hr));
    device->DrawPrimitiveUP(type, count, vertices, GetStride());
    return true;
}

bool CBillboard::Draw()
{
    alignas(16) std::uint8_t vertices[billboard_quad_vertices * sizeof(ScreenVertex)];
    if (BuildVertices(vertices) == 0) return false;
    return DrawVertices(D3DPT_TRIANGLESTRIP, 2, vertices);
}

void CBillboard::GetScreenRect(float out[4]) const
{
    const float x = current.position.x, y = current.position.y, w = current.halfWidth, h = current.halfHeight;
    out[0] = x - (1 + current.anchorX) * w;
    out[1] = y + (1 + current.anchorY) * h;
    out[2] = x + (1 - current.anchorX) * w;
    out[3] = y - (1 - current.anchorY) * h;
}

CBillboard* AddBillboardWithTexture(const char* texture_name, CBillboard* billboard)
{
    if (!AddBillboard(billboard)) return nullptr;
    // A texture set before would otherwise lose its reference.
    if (billboard->texture) billboard->texture->Release();
    billboard->texture = nullptr;
    LoadEffectTexture(&billboard->texture, texture_name);
    return billboard;
}
