// Drawing the current frame of a sprite inside the 3-D scene: screen-aligned quads sized by
// the perspective of the sprite's world point, with depths taken from points of the scene so
// that the sprite sorts against the geometry, optionally lit by the device's lights.
#include "graphics/state/state_saver.h"
#include "graphics/texture/texture.h"
#include "sprite/sprite/sprite.h"
#include "sprite/sprite/sprite_draw_common.h"
#include "sprite/sprite/sprite_services.h"

#include <algorithm>
#include <array>
#include <cmath>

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

// What one Draw3D call shares between its cells.
struct scene_draw_t {
    scene_draw_t(IDirect3DDevice9* d, const scene_projection_t& s, const ISprite& sp, const D3DXVECTOR3& p)
        : device(d), scene(s), sprite(sp), point(p), anchor(project(s.view_projection_screen, p)),
          lit((sp.flags & ISprite::flag_lighting) != 0), mirror_x((sp.flags & ISprite::flag_mirror_x) != 0),
          mirror_y((sp.flags & ISprite::flag_mirror_y) != 0),
          check_depth(!(sp.flags & ISprite::flag_ignore_depth_range)),
          tilted((sp.flags & (ISprite::flag_tilted | ISprite::flag_fractional)) != 0)
    {
    }

    IDirect3DDevice9* device;
    const scene_projection_t& scene;
    const ISprite& sprite;
    D3DXVECTOR3 point; // the sprite's world point, offset included
    projected_t anchor;
    bool lit, mirror_x, mirror_y, check_depth, tilted;
    // For lit sprites: the transforms the screen corners go back into the world through, and
    // the normal they are lit with.
    D3DVIEWPORT9 viewport{};
    D3DXMATRIX projection, view, world;
    D3DXVECTOR3 normal{0, 0, 0};
    // The sprite file's atlas when the sampler reads it as it would the textures; bound at
    // the first drawn cell.
    D3DTexture* atlas = nullptr;
    bool atlas_bound = false;
    // The turn's pivot height on the screen, taken from the first drawn cell.
    bool pivot_known = false;
    float pivot_y = 0.0f;
};

// A cell's quad as a triangle strip: four corners, or six when a tilted cell folds onto the
// ground below its anchor.
struct strip_t {
    halvex::graphic::screen_vertex_t vertices[6];
    UINT count = 0;
};

// The cell's rectangle around the anchor as fractions of its size, and its texture edges,
// both mirrored as the sprite's flags say.
struct cell_frame_t {
    float left, right, top, bottom;
    float ua, ub, va, vb;
};

// Screen depths of the cell's top and bottom edges (and, tilted, of the ground under it).
struct cell_depths_t {
    projected_t top, bottom, ground;
    // Tilted: the share of the cell, from the top, that stands above the anchor (1 upright).
    float fold = 1.0f;
};

bool in_pass(const ISprite& sprite, const SpriteCell& cell, int pass)
{
    if (pass == ISprite::pass_all_blends) return sprite.data->texture_blend[cell.texture] < 5;
    return sprite.CellBlendMode(cell) == pass;
}

// Sets the material (lit sprites), the mip filter and the culling the cells are drawn with,
// all saved in `states`, and reads what lighting needs.
void set_scene_states(scene_draw_t& draw, state_saver_t& states)
{
    IDirect3DDevice9* device = draw.device;
    const ISprite& sprite = draw.sprite;
    if (draw.lit) {
        device->GetViewport(&draw.viewport);
        device->GetTransform(D3DTS_PROJECTION, &draw.projection);
        device->GetTransform(D3DTS_VIEW, &draw.view);
        device->GetTransform(D3DTS_WORLD, &draw.world);
        D3DMATERIAL9 material;
        const float a = float((sprite.colour >> 24) & 0xFF) / 255.0f;
        const float r = float((sprite.colour >> 16) & 0xFF) * sprite.brightness / 255.0f;
        const float g = float((sprite.colour >> 8) & 0xFF) * sprite.brightness / 255.0f;
        const float b = float(sprite.colour & 0xFF) * sprite.brightness / 255.0f;
        material.Diffuse = material.Ambient = D3DCOLORVALUE{r, g, b, a};
        material.Specular = material.Emissive = D3DCOLORVALUE{0, 0, 0, 0};
        material.Power = 0.0f;
        states.material(material);
        draw.normal = sprite_light_normal(device, draw.point, draw.scene.eye);
    }
    DWORD min_filter = D3DTEXF_NONE;
    device->GetSamplerState(0, D3DSAMP_MINFILTER, &min_filter);
    auto& svc = services();
    const bool mipmap = svc.mipmap_enabled();
    const DWORD mip = (mipmap && min_filter > 1)
                          ? ((sprite.flags & ISprite::flag_mip_point) ? D3DTEXF_POINT : D3DTEXF_LINEAR)
                          : D3DTEXF_NONE;
    states.sampler(0, D3DSAMP_MIPFILTER, mip);
    states.render(D3DRS_CULLMODE, D3DCULL_NONE);
}

cell_frame_t frame_of(const scene_draw_t& draw, const SpriteCell& cell)
{
    const float w = float(cell.width()), h = float(cell.height());
    float ax = -float(cell.offset_x) / w - 0.5f, ay = -float(cell.offset_y) / h - 0.5f;
    cell_frame_t f;
    f.ua = float(cell.source.left), f.ub = float(cell.source.right);
    f.va = float(cell.source.top), f.vb = float(cell.source.bottom);
    if (draw.mirror_x) {
        std::swap(f.ua, f.ub);
        ax = -ax;
    }
    if (draw.mirror_y) {
        std::swap(f.va, f.vb);
        ay = -ay;
    }
    f.left = -ax - 0.5f, f.right = 0.5f - ax, f.top = -ay - 0.5f, f.bottom = 0.5f - ay;
    return f;
}

// The depths of the cell's edges; false when one falls outside the scene's depth range.
// `order` is the cell's place in its frame: each cell sits a little nearer than the last.
bool depths_of(const scene_draw_t& draw, const SpriteCell& cell, const cell_frame_t& f, int order, cell_depths_t& out)
{
    const ISprite& sprite = draw.sprite;
    const scene_projection_t& scene = draw.scene;
    const D3DXMATRIX& vps = scene.view_projection_screen;
    const float zb = 0.15f * sprite.depth_spacing;
    const float zoff = float(order) * -1.75f * sprite.depth_spacing;
    const D3DXVECTOR3 Q = draw.point - scene.depth_offset * sprite.scale[2];
    const float hsz = float(cell.height()) / sprite.pixels_per_unit * sprite.scale[1];
    const float T = Q.y - f.top * hsz, B = Q.y - f.bottom * hsz;
    out.fold = draw.tilted ? (Q.y - T) / (B - T) : 1.0f;
    if (!draw.tilted) {
        out.top = project(vps, D3DXVECTOR3(Q.x, Q.y + T, T * zb + zoff + Q.z));
        out.bottom = project(vps, D3DXVECTOR3(Q.x, Q.y + B, B * zb + zoff + Q.z));
        return !draw.check_depth || (in_range(scene, out.top.depth) && in_range(scene, out.bottom.depth));
    }
    // Tilted: the top stands above the anchor and the bottom lies toward the eye on the ground.
    D3DXVECTOR3 points[3] = {
        D3DXVECTOR3(Q.x, T, Q.z), D3DXVECTOR3(Q.x, Q.y, Q.z),
        D3DXVECTOR3(Q.x, Q.y, Q.z - (1.0f - std::fabs(scene.depth_offset.y)) * 3.1415927f * (Q.y - B))};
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
    for (int i = 0; i < 3; ++i) {
        points[i].z += points[i].y * zb + zoff;
        projected[i] = project(vps, points[i]);
        if (draw.check_depth && !in_range(scene, projected[i].depth)) return false;
    }
    out.top = projected[0];
    out.bottom = projected[1];
    out.ground = projected[2];
    return true;
}

// The lowest depth of the ground under a fractional tilted cell's bottom corners, seen from
// an eye above the sprite: where the rays through them meet the sprite's ground plane.
float ground_depth(const scene_draw_t& draw, float X0, float X1, float Y1, float depth)
{
    const scene_projection_t& scene = draw.scene;
    if (!(draw.sprite.flags & ISprite::flag_fractional) || !scene.screen_to_world || !(scene.eye.y > draw.point.y))
        return depth;
    D3DXPLANE plane;
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXPlaneFromPointNormal(&plane, &draw.point, &up);
    D3DXVECTOR3 bottoms[2] = {{X0, Y1, depth}, {X1, Y1, depth}};
    D3DXVec3TransformCoordArray(bottoms, sizeof(D3DXVECTOR3), bottoms, sizeof(D3DXVECTOR3), scene.screen_to_world, 2);
    float low = depth;
    for (const auto& world : bottoms) {
        D3DXVECTOR3 hit, projected;
        if (!D3DXPlaneIntersectLine(&hit, &plane, &scene.eye, &world)) continue;
        D3DXVec3TransformCoord(&projected, &hit, &scene.view_projection_screen);
        low = std::min(low, projected.z);
    }
    return low;
}

// The drawn cells of one Draw3D call that share a texture, drawn as one triangle list whose
// triangles are the strips' own, corners in the order a strip draw gives them, so that the
// pixels are those of one strip draw per cell. Lit, each strip's corners are taken back into
// the world so that the device's lights reach them.
class cell_batch_t {
public:
    explicit cell_batch_t(const scene_draw_t& draw) : draw_(draw) {}
    ~cell_batch_t() { flush(); }
    cell_batch_t(const cell_batch_t&) = delete;
    cell_batch_t& operator=(const cell_batch_t&) = delete;

    // Binds `texture` for the cells added next; what was added before is drawn first.
    void use_texture(const D3DTexture* texture)
    {
        if (bound_ && texture == texture_) return;
        flush();
        set_sprite_texture(draw_.device, texture);
        texture_ = texture;
        bound_ = true;
    }

    void add(const strip_t& strip)
    {
        if (count_ + (strip.count - 2) * 3 > capacity) flush();
        if (!draw_.lit) {
            for (UINT t = 0; t + 2 < strip.count; ++t)
                for (const UINT i : corners(t))
                    screen_[count_++] = strip.vertices[i];
            return;
        }
        D3DXVECTOR3 screen[6], world[6];
        for (UINT i = 0; i < strip.count; ++i)
            screen[i] = D3DXVECTOR3(strip.vertices[i].x, strip.vertices[i].y, strip.vertices[i].z);
        D3DXVec3UnprojectArray(world, sizeof(D3DXVECTOR3), screen, sizeof(D3DXVECTOR3), &draw_.viewport,
                               &draw_.projection, &draw_.view, &draw_.world, strip.count);
        const D3DXVECTOR3& n = draw_.normal;
        for (UINT t = 0; t + 2 < strip.count; ++t)
            for (const UINT i : corners(t))
                lit_[count_++] = {world[i].x, world[i].y, world[i].z,          n.x,
                                  n.y,        n.z,        strip.vertices[i].u, strip.vertices[i].v};
    }

    void flush()
    {
        if (count_ == 0) return;
        IDirect3DDevice9* device = draw_.device;
        if (!draw_.lit) {
            device->SetFVF(halvex::graphic::screen_vertex_t::fvf);
            device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, count_ / 3, screen_, sizeof(halvex::graphic::screen_vertex_t));
        } else {
            device->SetFVF(lit_vertex_t::fvf);
            device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, count_ / 3, lit_, sizeof(lit_vertex_t));
        }
        count_ = 0;
    }

private:
    // A strip's triangle t: every second one turned, as a strip draw turns it.
    static std::array<UINT, 3> corners(UINT t)
    {
        return (t % 2 == 0) ? std::array<UINT, 3>{t, t + 1, t + 2} : std::array<UINT, 3>{t + 1, t, t + 2};
    }

    // Triangles' corners kept before a draw: 48 cells of two triangles.
    static constexpr UINT capacity = 288;
    const scene_draw_t& draw_;
    const D3DTexture* texture_ = nullptr;
    bool bound_ = false;
    UINT count_ = 0;
    halvex::graphic::screen_vertex_t screen_[capacity];
    lit_vertex_t lit_[capacity];
};

// The cell's screen strip; false when it has nothing to show. Binds the cell's texture
// through `batch`.
bool build_strip(scene_draw_t& draw, const SpriteCell& cell, int order, cell_batch_t& batch, strip_t& strip)
{
    const ISprite& sprite = draw.sprite;
    const float w = float(cell.width()), h = float(cell.height());
    if (w == 0.0f || h == 0.0f) return false; // nothing to show, and no anchor to place
    cell_frame_t f = frame_of(draw, cell);
    cell_depths_t depths;
    if (!depths_of(draw, cell, f, order, depths)) return false;

    // Screen size from the anchor's perspective.
    const float S = 1.0f / draw.anchor.w * draw.scene.pixel_scale / sprite.pixels_per_unit;
    const float Wx = S * w * sprite.scale[0], Hy = S * h * sprite.scale[1];
    const float sx = draw.anchor.x, sy = draw.anchor.y;
    const float X0 = sx + f.left * Wx, X1 = sx + f.right * Wx, Y0 = sy + f.top * Hy, Y1 = sy + f.bottom * Hy;
    if (sprite.rotation != 0.0f && !draw.pivot_known) {
        draw.pivot_known = true;
        if (std::isnan(sprite.pivot_height))
            draw.pivot_y = (Y0 + Y1) / 2.0f;
        else
            draw.pivot_y = draw.mirror_y ? sy + sprite.pivot_height * S * sprite.scale[1]
                                         : sy - sprite.pivot_height * S * sprite.scale[1];
    }
    D3DXVECTOR2 corners[4] = {{X0, Y0}, {X1, Y0}, {X0, Y1}, {X1, Y1}};
    const bool cell_scaled = cell.scale_x != 1.0f || cell.scale_y != 1.0f;
    const bool transformed = cell.rotated() || cell_scaled || sprite.rotation != 0.0f;
    if (transformed) {
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        if (cell.rotated() || cell_scaled)
            m = cell_matrix(cell, sprite.flags, (X0 + X1) / 2.0f, (Y0 + Y1) / 2.0f, true);
        if (sprite.rotation != 0.0f) m = turn_about(m, sprite.rotation, sx, draw.pivot_y);
        D3DXVec2TransformCoordArray(corners, sizeof(D3DXVECTOR2), corners, sizeof(D3DXVECTOR2), &m, 4);
    }

    if ((sprite.colour >> 24) == 0) return false;
    float tw = 1.0f, th = 1.0f;
    if (draw.atlas) {
        // The cell's texels where its texture sits in the atlas.
        tw = float(draw.atlas->surface_width), th = float(draw.atlas->surface_height);
        const float x = float(sprite.data->atlas.x(cell.texture)), y = float(sprite.data->atlas.y(cell.texture));
        f.ua += x, f.ub += x, f.va += y, f.vb += y;
        if (!draw.atlas_bound) batch.use_texture(draw.atlas);
        draw.atlas_bound = true;
    } else {
        const D3DTexture* texture = sprite.data->textures[cell.texture];
        tw = float(std::max(texture ? texture->surface_width : 1u, 1u));
        th = float(std::max(texture ? texture->surface_height : 1u, 1u));
        batch.use_texture(texture);
    }
    const D3DCOLOR c = sprite.colour;
    const float ua = f.ua / tw, ub = f.ub / tw, va = f.va / th, vb = f.vb / th;
    const float fold = depths.fold;
    halvex::graphic::screen_vertex_t* v = strip.vertices;
    if (draw.tilted && fold < 1.0f && !transformed) {
        // Above the anchor the cell stands up; below it the cell lies on the ground.
        const float low = ground_depth(draw, X0, X1, Y1, depths.ground.depth);
        const float rhw = 1.0f / depths.bottom.w;
        const float vm = (f.va + fold * (f.vb - f.va)) / th;
        v[0] = {X0, Y0, depths.top.depth, rhw, c, ua, va};
        v[1] = {X1, Y0, depths.top.depth, rhw, c, ub, va};
        v[2] = {X0, sy, depths.bottom.depth, rhw, c, ua, vm};
        v[3] = {X1, sy, depths.bottom.depth, rhw, c, ub, vm};
        v[4] = {X0, Y1, low, rhw, c, ua, vb};
        v[5] = {X1, Y1, low, rhw, c, ub, vb};
        strip.count = 6;
    } else {
        const float rhw = 1.0f / depths.top.w;
        v[0] = {corners[0].x, corners[0].y, depths.top.depth, rhw, c, ua, va};
        v[1] = {corners[1].x, corners[1].y, depths.top.depth, rhw, c, ub, va};
        v[2] = {corners[2].x, corners[2].y, depths.bottom.depth, rhw, c, ua, vb};
        v[3] = {corners[3].x, corners[3].y, depths.bottom.depth, rhw, c, ub, vb};
        strip.count = 4;
    }
    return true;
}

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
    // At most one entry per light of the device.
    kept_t kept[8];
    std::size_t count = 0;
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
        kept[count++] = {lightness * attenuation, unit(direction - view)};
    }
    if (count == 0) return view;
    std::stable_sort(kept, kept + count, [](const kept_t& a, const kept_t& b) { return a.weight > b.weight; });
    float weight = kept[0].weight;
    D3DXVECTOR3 half = kept[0].half;
    for (std::size_t i = 1; i < count; ++i) {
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
    IDirect3DDevice9* device = sprite_device();
    const scene_projection_t* scene = services().scene();
    if (!device || !scene) {
        drawn = 1;
        return;
    }
    const D3DXVECTOR3 point(position[0] + offset[0], position[1] + offset[1], position[2] + offset[2]);
    scene_draw_t draw(device, *scene, *this, point);
    state_saver_t states(device);
    set_scene_states(draw, states);
    if (sprite_atlas_t::matches_sampler(device)) draw.atlas = data->atlas.prepare(*data);

    const bool anchor_visible = !draw.check_depth || in_range(*scene, draw.anchor.depth);
    // Drawn before the saver puts the states back.
    cell_batch_t batch(draw);
    int order = -1;
    for (const SpriteCell& cell : data->cells) {
        if (cell.id != frame) continue;
        ++order; // every cell of the frame shifts the next one's depth, whatever its pass
        if (!in_pass(*this, cell, pass) || !anchor_visible) continue;
        strip_t strip;
        if (build_strip(draw, cell, order, batch, strip)) batch.add(strip);
    }
    drawn = 1;
}
