// Drawing the current frame of a sprite inside the 3-D scene: screen-aligned quads sized by
// the perspective of the sprite's world point, with depths taken from points of the scene so
// that the sprite sorts against the geometry, optionally lit by the device's lights.
#include "sprite/sprite/sprite.h"
#include "sprite/sprite/sprite_draw_common.h"
#include "sprite/sprite/sprite_services.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace halvex::sprite {

namespace {

// Untransformed, lit, textured vertex (D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1).
struct lit_vertex_t {
    static constexpr DWORD fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(lit_vertex_t) == 32);

struct projected_t {
    float x = 0, y = 0, depth = 0, w = 1;
};

projected_t project(const D3DXMATRIX& m, const D3DXVECTOR3& p)
{
    D3DXVECTOR4 out;
    D3DXVec3Transform(&out, &p, &m);
    return {out.x / out.w, out.y / out.w, out.z / out.w, out.w};
}

bool in_range(const scene_projection_t& scene, float depth)
{
    return !(depth < scene.near_bound) && !(depth > scene.far_bound);
}

D3DXVECTOR3 unit(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

// The state one Draw3D call needs for lighting: the saved transforms and the normal.
struct lighting_t {
    D3DVIEWPORT9 viewport;
    D3DXMATRIX projection, view, world;
    D3DXVECTOR3 normal;
};

} // namespace

// A normal facing the eye, tilted toward the lights that reach the point so that the flat
// sprite catches their highlight.
D3DXVECTOR3 sprite_light_normal(IDirect3DDevice9* device, const D3DXVECTOR3& point, const D3DXVECTOR3& eye)
{
    const D3DXVECTOR3 view = unit(eye - point);
    struct kept_t {
        float weight;
        D3DXVECTOR3 half;
    };
    std::vector<kept_t> kept;
    for (DWORD index = 0; index < 8; ++index) {
        BOOL enabled = FALSE;
        D3DLIGHT9 light;
        if (FAILED(device->GetLightEnable(index, &enabled)) || !enabled) continue;
        if (FAILED(device->GetLight(index, &light))) continue;
        float attenuation = 1.0f;
        D3DXVECTOR3 direction;
        if (light.Type == D3DLIGHT_DIRECTIONAL) {
            direction = unit(D3DXVECTOR3(light.Direction));
        } else {
            const D3DXVECTOR3 from = D3DXVECTOR3(light.Position);
            const D3DXVECTOR3 offset = point - from;
            const float dist = D3DXVec3Length(&offset);
            if (dist > light.Range) continue;
            attenuation = 1.0f / (light.Attenuation0 + light.Attenuation1 * dist + light.Attenuation2 * dist * dist);
            if (!(attenuation > 0.0f)) continue;
            direction = unit(offset);
        }
        const float largest = std::max({light.Diffuse.r, light.Diffuse.g, light.Diffuse.b});
        const float smallest = std::min({light.Diffuse.r, light.Diffuse.g, light.Diffuse.b});
        const float lightness = (largest + smallest) / 2.0f;
        if (!(lightness > 0.0f)) continue;
        kept.push_back({lightness * attenuation, unit(direction - view)});
    }
    if (kept.empty()) return view;
    std::stable_sort(kept.begin(), kept.end(), [](const kept_t& a, const kept_t& b) { return a.weight > b.weight; });
    float weight = kept[0].weight;
    D3DXVECTOR3 half = kept[0].half;
    for (std::size_t i = 1; i < kept.size(); ++i) {
        if (!(weight > 0.0f)) break;
        const float t = kept[i].weight / weight * 0.5f;
        if (!(t > 0.0f)) break;
        weight += (kept[i].weight - weight) * t;
        half = unit(half + (kept[i].half - half) * t);
    }
    return -half;
}

} // namespace halvex::sprite

using namespace halvex::sprite;

void ISprite::Draw3D(int pass)
{
    if (!data) return;
    auto& svc = services();
    IDirect3DDevice9* device = sprite_device();
    const scene_projection_t* scene = svc.scene ? svc.scene() : nullptr;
    if (!device || !scene) {
        drawn = 1;
        return;
    }
    const bool lit = (flags & flag_lighting) != 0;
    const bool mirror_x = (flags & flag_mirror_x) != 0;
    const bool mirror_y = (flags & flag_mirror_y) != 0;
    const bool check_depth = !(flags & flag_ignore_depth_range);
    const bool tilted = (flags & (flag_tilted | flag_fractional)) != 0;
    const D3DXVECTOR3 P(position[0] + offset[0], position[1] + offset[1], position[2] + offset[2]);
    const D3DXMATRIX& vps = scene->view_projection_screen;

    lighting_t lighting;
    D3DMATERIAL9 saved_material;
    bool material_saved = false;
    if (lit) {
        material_saved = SUCCEEDED(device->GetMaterial(&saved_material));
        device->GetViewport(&lighting.viewport);
        device->GetTransform(D3DTS_PROJECTION, &lighting.projection);
        device->GetTransform(D3DTS_VIEW, &lighting.view);
        device->GetTransform(D3DTS_WORLD, &lighting.world);
        D3DMATERIAL9 material;
        const float a = float((colour >> 24) & 0xFF) / 255.0f;
        const float r = float((colour >> 16) & 0xFF) * brightness / 255.0f;
        const float g = float((colour >> 8) & 0xFF) * brightness / 255.0f;
        const float b = float(colour & 0xFF) * brightness / 255.0f;
        material.Diffuse = material.Ambient = D3DCOLORVALUE{r, g, b, a};
        material.Specular = material.Emissive = D3DCOLORVALUE{0, 0, 0, 0};
        material.Power = 0.0f;
        device->SetMaterial(&material);
        lighting.normal = sprite_light_normal(device, P, scene->eye);
    }

    DWORD saved_mip = D3DTEXF_NONE, min_filter = D3DTEXF_NONE, saved_cull = D3DCULL_CCW;
    const bool mip_read = SUCCEEDED(device->GetSamplerState(0, D3DSAMP_MIPFILTER, &saved_mip));
    device->GetSamplerState(0, D3DSAMP_MINFILTER, &min_filter);
    const bool mipmap = svc.mipmap_enabled && svc.mipmap_enabled();
    device->SetSamplerState(0, D3DSAMP_MIPFILTER,
                            (mipmap && min_filter > 1) ? ((flags & flag_mip_point) ? D3DTEXF_POINT : D3DTEXF_LINEAR)
                                                       : D3DTEXF_NONE);
    const bool cull_read = SUCCEEDED(device->GetRenderState(D3DRS_CULLMODE, &saved_cull));
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

    const projected_t anchor = project(vps, P);
    const bool anchor_visible = !check_depth || in_range(*scene, anchor.depth);
    const float zb = 0.15f * depth_spacing;
    bool pivot_known = false;
    float pivot_y = 0.0f;
    int k = -1;

    for (const SpriteCell& cell : data->cells) {
        if (cell.id != frame) continue;
        ++k; // every cell of the frame shifts the next one's depth, whatever its pass
        const int mode = pass == 5 ? data->texture_blend[cell.texture] : CellBlendMode(cell);
        if (pass == 5 ? !(mode < 5) : mode != pass) continue;
        if (!anchor_visible) continue;
        const float w = float(cell.width()), h = float(cell.height());
        if (w == 0.0f || h == 0.0f) continue; // nothing to show, and no anchor to place

        float ax = -float(cell.offset_x) / w - 0.5f, ay = -float(cell.offset_y) / h - 0.5f;
        float ua = float(cell.source.left), ub = float(cell.source.right);
        float va = float(cell.source.top), vb = float(cell.source.bottom);
        if (mirror_x) {
            std::swap(ua, ub);
            ax = -ax;
        }
        if (mirror_y) {
            std::swap(va, vb);
            ay = -ay;
        }
        const float xl = -ax - 0.5f, xr = 0.5f - ax, yt = -ay - 0.5f, yb = 0.5f - ay;

        const float zoff = float(k) * -1.75f * depth_spacing;
        const D3DXVECTOR3 Q = P - scene->depth_offset * scale[2];
        const float hsz = h / pixels_per_unit * scale[1];
        const float T = Q.y - yt * hsz, B = Q.y - yb * hsz;

        projected_t top, bottom, ground;
        if (!tilted) {
            top = project(vps, D3DXVECTOR3(Q.x, Q.y + T, T * zb + zoff + Q.z));
            bottom = project(vps, D3DXVECTOR3(Q.x, Q.y + B, B * zb + zoff + Q.z));
            if (check_depth && (!in_range(*scene, top.depth) || !in_range(*scene, bottom.depth))) continue;
        } else {
            D3DXVECTOR3 points[3] = {
                D3DXVECTOR3(Q.x, T, Q.z), D3DXVECTOR3(Q.x, Q.y, Q.z),
                D3DXVECTOR3(Q.x, Q.y, Q.z - (1.0f - std::fabs(scene->depth_offset.y)) * 3.1415927f * (Q.y - B))};
            if (cell.scale_x != 1.0f || cell.scale_y != 1.0f) {
                D3DXVECTOR3 low = points[0], high = points[0];
                for (const auto& p : points) {
                    low = D3DXVECTOR3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
                    high = D3DXVECTOR3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
                }
                const D3DXVECTOR3 middle = (low + high) * 0.5f;
                D3DXMATRIX to_middle, scaling, back, m;
                D3DXMatrixTranslation(&to_middle, -middle.x, -middle.y, -middle.z);
                D3DXMatrixScaling(&scaling, cell.scale_x, cell.scale_y, 1.0f);
                D3DXMatrixTranslation(&back, middle.x, middle.y, middle.z);
                D3DXMatrixMultiply(&m, &to_middle, &scaling);
                D3DXMatrixMultiply(&m, &m, &back);
                D3DXVec3TransformCoordArray(points, sizeof(D3DXVECTOR3), points, sizeof(D3DXVECTOR3), &m, 3);
            }
            projected_t projected[3];
            bool outside = false;
            for (int i = 0; i < 3; ++i) {
                points[i].z += points[i].y * zb + zoff;
                projected[i] = project(vps, points[i]);
                outside = outside || (check_depth && !in_range(*scene, projected[i].depth));
            }
            if (outside) continue;
            top = projected[0];
            bottom = projected[1];
            ground = projected[2];
        }

        // Screen size from the anchor's perspective.
        const float r = 1.0f / anchor.w;
        const float S = r * scene->pixel_scale / pixels_per_unit;
        const float Wx = S * w * scale[0], Hy = S * h * scale[1];
        const float sx = anchor.x, sy = anchor.y;
        float X0 = sx + xl * Wx, X1 = sx + xr * Wx, Y0 = sy + yt * Hy, Y1 = sy + yb * Hy;
        if (rotation != 0.0f && !pivot_known) {
            pivot_known = true;
            if (std::isnan(pivot_height))
                pivot_y = (Y0 + Y1) / 2.0f;
            else
                pivot_y = mirror_y ? sy + pivot_height * S * scale[1] : sy - pivot_height * S * scale[1];
        }
        D3DXVECTOR2 corners[4] = {{X0, Y0}, {X1, Y0}, {X0, Y1}, {X1, Y1}};
        const bool cell_scaled = cell.scale_x != 1.0f || cell.scale_y != 1.0f;
        const bool transformed = cell.rotated() || cell_scaled || rotation != 0.0f;
        if (transformed) {
            D3DXMATRIX m;
            D3DXMatrixIdentity(&m);
            if (cell.rotated() || cell_scaled) m = cell_matrix(cell, flags, (X0 + X1) / 2.0f, (Y0 + Y1) / 2.0f, true);
            if (rotation != 0.0f) m = turn_about(m, rotation, sx, pivot_y);
            D3DXVec2TransformCoordArray(corners, sizeof(D3DXVECTOR2), corners, sizeof(D3DXVECTOR2), &m, 4);
        }

        if ((colour >> 24) == 0) continue;
        float tw = 1.0f, th = 1.0f;
        bind_cell_texture(device, *data, cell, &tw, &th);

        std::vector<screen_vertex_t> strip;
        const float f = tilted ? (Q.y - T) / (B - T) : 1.0f;
        if (tilted && f < 1.0f && !transformed) {
            // Above the anchor the cell stands up; below it the cell lies on the ground.
            float low_depth = ground.depth;
            if ((flags & flag_fractional) && scene->screen_to_world && scene->eye.y > P.y) {
                D3DXPLANE plane;
                const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
                D3DXPlaneFromPointNormal(&plane, &P, &up);
                D3DXVECTOR3 bottoms[2] = {{X0, Y1, ground.depth}, {X1, Y1, ground.depth}};
                D3DXVec3TransformCoordArray(bottoms, sizeof(D3DXVECTOR3), bottoms, sizeof(D3DXVECTOR3),
                                            scene->screen_to_world, 2);
                for (const auto& world : bottoms) {
                    D3DXVECTOR3 hit, projected;
                    if (!D3DXPlaneIntersectLine(&hit, &plane, &scene->eye, &world)) continue;
                    D3DXVec3TransformCoord(&projected, &hit, &vps);
                    low_depth = std::min(low_depth, projected.z);
                }
            }
            const float rhw = 1.0f / bottom.w;
            const float vm = va + f * (vb - va);
            strip = {{X0, Y0, top.depth, rhw, colour, ua / tw, va / th},
                     {X1, Y0, top.depth, rhw, colour, ub / tw, va / th},
                     {X0, sy, bottom.depth, rhw, colour, ua / tw, vm / th},
                     {X1, sy, bottom.depth, rhw, colour, ub / tw, vm / th},
                     {X0, Y1, low_depth, rhw, colour, ua / tw, vb / th},
                     {X1, Y1, low_depth, rhw, colour, ub / tw, vb / th}};
        } else {
            const float rhw = 1.0f / top.w;
            strip = {{corners[0].x, corners[0].y, top.depth, rhw, colour, ua / tw, va / th},
                     {corners[1].x, corners[1].y, top.depth, rhw, colour, ub / tw, va / th},
                     {corners[2].x, corners[2].y, bottom.depth, rhw, colour, ua / tw, vb / th},
                     {corners[3].x, corners[3].y, bottom.depth, rhw, colour, ub / tw, vb / th}};
        }

        const UINT triangles = UINT(strip.size() - 2);
        if (!lit) {
            device->SetFVF(screen_vertex_t::fvf);
            device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, triangles, strip.data(), sizeof(screen_vertex_t));
            continue;
        }
        std::vector<D3DXVECTOR3> screen(strip.size()), world(strip.size());
        for (std::size_t i = 0; i < strip.size(); ++i)
            screen[i] = D3DXVECTOR3(strip[i].x, strip[i].y, strip[i].z);
        D3DXVec3UnprojectArray(world.data(), sizeof(D3DXVECTOR3), screen.data(), sizeof(D3DXVECTOR3),
                               &lighting.viewport, &lighting.projection, &lighting.view, &lighting.world,
                               UINT(strip.size()));
        std::vector<lit_vertex_t> vertices(strip.size());
        for (std::size_t i = 0; i < strip.size(); ++i)
            vertices[i] = {world[i].x,        world[i].y,        world[i].z, lighting.normal.x,
                           lighting.normal.y, lighting.normal.z, strip[i].u, strip[i].v};
        device->SetFVF(lit_vertex_t::fvf);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, triangles, vertices.data(), sizeof(lit_vertex_t));
    }

    if (cull_read) device->SetRenderState(D3DRS_CULLMODE, saved_cull);
    if (mip_read) device->SetSamplerState(0, D3DSAMP_MIPFILTER, saved_mip);
    if (material_saved) device->SetMaterial(&saved_material);
    drawn = 1;
}
