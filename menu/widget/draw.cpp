#include "menu/widget/draw.h"

#include "graphics/state/scopes.h"
#include "graphics/texture/texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace halvex::widget::detail {

std::uint32_t effective_color(std::uint32_t color, double alpha, double state_alpha)
{
    const double f = alpha * state_alpha;
    if (f == 1.0) return color;
    const double a = double(color >> 24) * f;
    // NaN and negatives count as transparent; the cast truncates toward zero.
    const std::uint32_t byte = a > 0.0 ? std::uint32_t(std::min(a, 255.0)) : 0u;
    return (color & 0x00FFFFFFu) | byte << 24;
}

float round_even(float v)
{
    return std::nearbyint(v);
}

bool is_identity(const draw::state_t& state)
{
    return !state.transform || state.transform.get() == identity_matrix_handle().get();
}

void place_vertices(const D3DXVECTOR3* points, std::size_t count, const draw::state_t& state, bool snap,
                    void* first_vertex, std::size_t stride)
{
    auto* out = static_cast<unsigned char*>(first_vertex);
    if (is_identity(state)) {
        for (std::size_t i = 0; i < count; ++i)
            std::memcpy(out + i * stride, &points[i], sizeof(D3DXVECTOR3));
    } else {
        D3DXVec3TransformCoordArray(reinterpret_cast<D3DXVECTOR3*>(out), UINT(stride), points, sizeof(D3DXVECTOR3),
                                    state.transform.get(), UINT(count));
    }
    for (std::size_t i = 0; i < count; ++i) {
        float xy[2];
        std::memcpy(xy, out + i * stride, sizeof xy);
        if (snap) xy[0] = round_even(xy[0]), xy[1] = round_even(xy[1]);
        xy[0] -= 0.5f, xy[1] -= 0.5f;
        std::memcpy(out + i * stride, xy, sizeof xy);
    }
}

void draw_fan(DWORD fvf, const void* vertices, std::size_t stride, UINT triangles, D3DTexture* texture)
{
    state_saver_t saver;
    IDirect3DDevice9* device = saver.device();
    if (!device) return;
    saver.fvf(fvf);
    saver.texture(0, texture ? texture->texture : nullptr);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, triangles, vertices, UINT(stride));
}

} // namespace halvex::widget::detail
