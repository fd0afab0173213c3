#include "system/title/title_items.h"

#include "app/settings.h"
#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "effect/core/camera.h"
#include "effect/core/effect.h"
#include "graphics/device/application.h"
#include "graphics/texture/screen_vertex.h"
#include "graphics/texture/texture.h"
#include "menu/balloon/balloon.h"
#include "script/functions/title_data.h"
#include "script/functions/title_pages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

namespace halvex::system {
namespace {

constexpr std::size_t motion_size = 48;
constexpr int draw_layers = 16;
constexpr int effect_draw_layer = 8; // the effects go between the back and the front items
constexpr int effect_layer = 5;
constexpr float pi_f = 3.1415927410125732f;
constexpr float full_turn = 6.2831855f;

std::int32_t le32(const std::uint8_t* p)
{
    return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                        std::uint32_t(p[3]) << 24);
}

float lef32(const std::uint8_t* p)
{
    const std::uint32_t bits = std::uint32_t(le32(p));
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A text field of 32 bytes: up to its NUL; "*" first means none.
std::string text32(const std::uint8_t* p)
{
    std::size_t n = 0;
    while (n < 32 && p[n])
        ++n;
    if (n > 0 && p[0] == '*') return {};
    return std::string(reinterpret_cast<const char*>(p), n);
}

file_buffer_t read_data_file(const std::string& name)
{
    const char* path = ResourcePath(resource_path_table, resource_kind::data, name.c_str());
    return path && FileExists(path) ? load_file(path) : file_buffer_t();
}

bool data_file_exists(const std::string& name)
{
    const char* path = ResourcePath(resource_path_table, resource_kind::data, name.c_str());
    return path && FileExists(path);
}

IDirect3DDevice9* title_device()
{
    D3DApplication* app = d3d_application();
    return app ? app->device : nullptr;
}

// The drawing's canvas scale and letterbox offset.
struct canvas_t {
    double s = 1;
    int ox = 0, oy = 0;
};
canvas_t canvas()
{
    const canvas_metrics_t& m = canvas_metrics();
    return {m.scale, int(m.rect.left), int(m.rect.top)};
}

double root(double v, int times)
{
    for (int i = 0; i < times; ++i)
        v = std::sqrt(v);
    return v;
}

// A multiplier as a colour byte.
DWORD colour_byte(double v)
{
    if (v >= 1) return 255;
    if (v <= 0) return 0;
    return DWORD(v * 255 + 0.5);
}

D3DCOLOR argb(double a, double r, double g, double b)
{
    return colour_byte(a) << 24 | colour_byte(r) << 16 | colour_byte(g) << 8 | colour_byte(b);
}

bool shadow_colour_taken = false;
D3DCOLOR shadow_colour = 0;

void set_blend(IDirect3DDevice9* device, DWORD source, DWORD destination)
{
    device->SetRenderState(D3DRS_SRCBLEND, source);
    device->SetRenderState(D3DRS_DESTBLEND, destination);
}

void draw_effects(IDirect3DDevice9* device)
{
    SetupEffectCamera();
    BindEffectLights();
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    DrawEffectLayer(effect_layer, 0xFFFFFFFFu);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    InvalidateEffectCamera();
}

void set_flat_states(IDirect3DDevice9* device, double s)
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_WORLD, &identity);
    const DWORD filter = s == 1.0 ? D3DTEXF_POINT : D3DTEXF_LINEAR;
    device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    // Colour and alpha: texture × vertex colour.
    const struct {
        D3DTEXTURESTAGESTATETYPE type;
        DWORD value;
    } stage[] = {{D3DTSS_COLOROP, D3DTOP_MODULATE}, {D3DTSS_COLORARG1, D3DTA_TEXTURE},
                 {D3DTSS_COLORARG2, D3DTA_DIFFUSE}, {D3DTSS_ALPHAOP, D3DTOP_MODULATE},
                 {D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE}};
    for (const auto& state : stage)
        device->SetTextureStageState(0, state.type, state.value);
    for (D3DRENDERSTATETYPE off : {D3DRS_LIGHTING, D3DRS_FOGENABLE, D3DRS_SPECULARENABLE, D3DRS_ZENABLE,
                                   D3DRS_ZWRITEENABLE, D3DRS_ALPHATESTENABLE})
        device->SetRenderState(off, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    set_blend(device, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    D3D_SetRenderTarget(nullptr);
}

// Whether a conditional cell's catalogue entry is seen (2), unseen (1) or neither (0).
int catalogue_state(std::int32_t f)
{
    const auto& t = script::title_lists();
    if (f < 0 || std::size_t(f) >= t.names.size()) return 0;
    const std::string& name = t.names[std::size_t(f)];
    if (!name.empty() && name[0] == '*') return 0;
    const bool seen = std::size_t(f) < t.flags.size() && t.flags[std::size_t(f)] != 0;
    return seen ? 2 : 1;
}

bool on_page(std::int32_t field, std::int32_t page)
{
    if (field == 0) return true;
    if (field > 0) return field == page;
    return -field != page;
}

RECT moved(RECT r, int dx, int dy)
{
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

RECT to_client(const RECT& r, const canvas_t& c)
{
    RECT out;
    out.left = LONG(std::trunc(r.left * c.s)) + c.ox;
    out.top = LONG(std::trunc(r.top * c.s)) + c.oy;
    out.right = out.left + LONG(std::trunc((r.right - r.left) * c.s));
    out.bottom = out.top + LONG(std::trunc((r.bottom - r.top) * c.s));
    return out;
}

// Loads "title\<name>" from the pictures; false (logged) when it is missing.
bool load_item_picture(STitleItem& item, int k)
{
    const std::string name = "title\\" + item.picture_names[k];
    const char* path = ResourcePath(resource_path_table, resource_kind::picture, name.c_str());
    D3DTexture* texture = nullptr;
    if (!path || FAILED(D3D_LoadTexture(path, &texture)) || !texture) {
        log_printf("title: the picture \"%s\" of item %d is missing; the layout's later items are left out",
                   item.picture_names[k].c_str(), item.id);
        return false;
    }
    item.pictures[k] = texture;
    RECT& src = item.sources[k];
    const LONG w = LONG(texture->image_width ? texture->image_width : texture->surface_width);
    const LONG h = LONG(texture->image_height ? texture->image_height : texture->surface_height);
    if (w > 0 && h > 0) src = moved(src, src.left % w - src.left, src.top % h - src.top);
    return true;
}

} // namespace

std::vector<STitleLayout> title_parse_layouts(std::span<const std::uint8_t> bytes)
{
    std::vector<STitleLayout> out;
    for (std::size_t at = 0; at + STitleLayout::size <= bytes.size(); at += STitleLayout::size) {
        const std::uint8_t* p = bytes.data() + at;
        STitleLayout r;
        r.id = le32(p);
        for (int k = 0; k < 3; ++k)
            r.pictures[k] = text32(p + 4 + 32 * k);
        r.layer = le32(p + 100);
        r.flags = le32(p + 104);
        r.columns = le32(p + 108);
        r.rows = le32(p + 112);
        r.cell_limit = le32(p + 116);
        r.order = le32(p + 120);
        r.cell_width = le32(p + 124);
        r.cell_height = le32(p + 128);
        r.step_x = le32(p + 132);
        r.step_y = le32(p + 136);
        r.x0 = le32(p + 140);
        r.y0 = le32(p + 144);
        for (int k = 0; k < 3; ++k) {
            r.source_x[k] = le32(p + 148 + 8 * k);
            r.source_y[k] = le32(p + 152 + 8 * k);
        }
        r.script = text32(p + 172);
        r.label = text32(p + 204);
        r.left_result = le32(p + 236);
        r.right_result = le32(p + 240);
        r.condition = le32(p + 244);
        r.page = le32(p + 248);
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<STitleMotion> title_parse_motions(std::span<const std::uint8_t> bytes)
{
    std::vector<STitleMotion> out;
    for (std::size_t at = 0; at + motion_size <= bytes.size(); at += motion_size) {
        const std::uint8_t* p = bytes.data() + at;
        STitleMotion m;
        m.id = le32(p);
        m.pictures = le32(p + 4);
        m.delay = lef32(p + 8);
        m.duration = lef32(p + 12);
        m.elapsed = lef32(p + 16);
        m.kind = le32(p + 20);
        m.curve = le32(p + 24);
        m.reverse = le32(p + 28);
        m.a = lef32(p + 32);
        m.b = lef32(p + 36);
        m.c = lef32(p + 40);
        m.d = lef32(p + 44);
        out.push_back(m);
    }
    return out;
}

float title_curve(int curve, double t)
{
    const double tri = 2 * std::min(t, 1 - t);
    switch (curve) {
    case 0: return 1.0f;
    case 1: return float(t);
    case 2: return float(std::sin(pi_f * t / 2));
    case 3: return float((std::cos((1 - t) * pi_f) + 1) / 2);
    case 4: return float(root(t, 1));
    case 5: return float(root(t, 2));
    case 6: return float(root(t, 3));
    case 7: return float(root(t, 4));
    case 8: return float(t); // between the sixteenth root and the square
    case 9: return float(t * t);
    case 10: return float(t * t * t);
    case 11: return float(t * t * t * t);
    case 12: return float(tri);
    case 13: return float(std::sin(pi_f * t));
    case 14: return float((std::cos((2 * t - 1) * pi_f) + 1) / 2);
    case 15: return float(root(tri, 1));
    case 16: return float(root(tri, 2));
    case 17: return float(root(tri, 3));
    case 18: return float(root(tri, 4));
    case 19: return float(tri);
    case 20: return float(tri * tri);
    case 21: return float(tri * tri * tri);
    case 22: return float(tri * tri * tri * tri);
    default: return 1.0f; // an unknown curve holds the motion at its end
    }
}

void title_item_destroy(STitleItem* item)
{
    delete item;
}

bool title_add_item(const std::string& layout, const std::string& motion)
{
    STitleState* state = title_state();
    if (!state) return false;
    const file_buffer_t layout_file = read_data_file(layout);
    const bool has_motion = !motion.empty() && data_file_exists(motion);
    const file_buffer_t motion_file = has_motion ? read_data_file(motion) : file_buffer_t();
    const auto layouts = title_parse_layouts({layout_file.data(), layout_file.size()});
    const auto motions = title_parse_motions({motion_file.data(), motion_file.size()});
    if (layouts.empty()) {
        log_printf("title: the layout \"%s\" is missing or holds no whole %d-byte record", layout.c_str(),
                   int(STitleLayout::size));
        return false;
    }
    for (const auto& [name, bytes, size] : {std::tuple(layout, layout_file.size(), STitleLayout::size),
                                            std::tuple(motion, motion_file.size(), motion_size)})
        if (bytes % size != 0)
            log_printf("title: \"%s\" ends in %d bytes that make no whole %d-byte record; they are left out",
                       name.c_str(), int(bytes % size), int(size));
    if (has_motion && motions.empty()) {
        log_printf("title: the motion file \"%s\" holds no whole %d-byte record", motion.c_str(), int(motion_size));
        return false;
    }
    const canvas_t c = canvas();
    const std::int32_t page = script::title_pages().page();
    for (const STitleLayout& r : layouts) {
        if (!on_page(r.page, page)) continue;
        const int outer_count = r.order == 1 ? r.rows : r.columns;
        const int inner_count = r.order == 1 ? r.columns : r.rows;
        int n = 0;
        std::int32_t left = r.left_result, right = r.right_result;
        std::int32_t f = page == 0 ? -1 : r.left_result;
        for (int outer = 0; outer < outer_count && n < r.cell_limit; ++outer) {
            for (int inner = 0; inner < inner_count && n < r.cell_limit; ++inner) {
                ++n;
                int column = 0, row = 0;
                if (r.order == 1)
                    column = inner, row = outer;
                else if (r.order == 2)
                    column = outer, row = inner;
                else if (r.order == 3)
                    column = row = std::max(outer, inner);
                bool build = true;
                std::int32_t tooltip = -1;
                if (r.condition != -1) {
                    build = catalogue_state(f) == (r.condition & 0xFF);
                    tooltip = f;
                    if (f != -1) ++f;
                }
                if (build) {
                    auto item = std::make_unique<STitleItem>();
                    item->id = r.id;
                    item->layer = r.layer;
                    item->flags = r.flags;
                    item->tooltip = tooltip;
                    const RECT cell{0, 0, r.cell_width, r.cell_height};
                    item->rect = to_client(moved(cell, r.step_x * column + r.x0, r.step_y * row + r.y0), c);
                    for (int k = 0; k < 3; ++k) {
                        item->picture_names[k] = r.pictures[k];
                        item->sources[k] =
                            moved(cell, r.cell_width * column + r.source_x[k], r.cell_height * row + r.source_y[k]);
                    }
                    item->left_result = r.condition == 1 ? -1 : left;
                    item->right_result = right;
                    item->script = r.script.empty() ? "title" : r.script;
                    item->label = r.label;
                    for (int k = 0; k < 3; ++k)
                        if (!item->picture_names[k].empty() && !load_item_picture(*item, k)) return false;
                    for (const STitleMotion& m : motions)
                        if (m.id == item->id) item->motions.push_back(m);
                    state->items.push_back(std::move(item));
                }
                if (left != -1) ++left;
                if (right != -1) ++right;
            }
        }
    }
    return true;
}

void title_reset_shadow_colour()
{
    shadow_colour_taken = false;
    shadow_colour = 0;
}

void title_draw_quad(D3DTexture* texture, const float dest[4], const RECT* source, D3DCOLOR colour, float scale_x,
                     float scale_y, float angle)
{
    IDirect3DDevice9* device = title_device();
    if (!device) return;
    const HRESULT set = device->SetTexture(0, texture ? texture->texture : nullptr);
    if (FAILED(set)) log_printf("%s: %s", "D3D_SetTexture", hresult_text(set));
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (texture && source) {
        const float w = float(texture->image_width ? texture->image_width : texture->surface_width);
        const float h = float(texture->image_height ? texture->image_height : texture->surface_height);
        // The picture may fill only part of its surface.
        const float fill_u = texture->surface_width && texture->usable_width
                                 ? float(texture->usable_width) / float(texture->surface_width)
                                 : 1.0f;
        const float fill_v = texture->surface_height && texture->usable_height
                                 ? float(texture->usable_height) / float(texture->surface_height)
                                 : 1.0f;
        if (w > 0 && h > 0) {
            u0 = float(source->left) / w * fill_u;
            u1 = float(source->right) / w * fill_u;
            v0 = float(source->top) / h * fill_v;
            v1 = float(source->bottom) / h * fill_v;
        }
    }
    graphic::screen_vertex_t v[4];
    const float corners_u[4] = {u0, u1, u0, u1}, corners_v[4] = {v0, v0, v1, v1};
    if (scale_x == 1 && scale_y == 1 && angle == 0) {
        const float xs[4] = {dest[0], dest[2], dest[0], dest[2]}, ys[4] = {dest[1], dest[1], dest[3], dest[3]};
        for (int i = 0; i < 4; ++i) {
            v[i].x = xs[i] - 0.5f;
            v[i].y = ys[i] - 0.5f;
        }
    } else {
        const float cx = (dest[0] + dest[2]) / 2 - 0.5f, cy = (dest[1] + dest[3]) / 2 - 0.5f;
        const float hx = (dest[2] - dest[0]) / 2 * scale_x, hy = (dest[3] - dest[1]) / 2 * scale_y;
        const float xs[4] = {-hx, hx, -hx, hx}, ys[4] = {-hy, -hy, hy, hy};
        const float cs = std::cos(angle), sn = std::sin(angle);
        for (int i = 0; i < 4; ++i) {
            v[i].x = cx + xs[i] * cs - ys[i] * sn;
            v[i].y = cy + xs[i] * sn + ys[i] * cs;
        }
    }
    for (int i = 0; i < 4; ++i) {
        v[i].z = 0;
        v[i].rhw = 1;
        v[i].colour = colour;
        v[i].u = corners_u[i];
        v[i].v = corners_v[i];
    }
    device->SetFVF(graphic::screen_vertex_t::fvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(graphic::screen_vertex_t));
}

title_motion_values_t title_motion_values(const STitleItem& item, int requested)
{
    title_motion_values_t v;
    const int bit = requested == 2 ? 2 : 1;
    for (std::size_t i = 0; i < item.motions.size(); ++i) {
        const STitleMotion& m = item.motions[i];
        if (m.duration == 0 || !(m.pictures & bit)) continue;
        const double t = std::clamp((double(m.elapsed) - m.delay) / m.duration, 0.0, 1.0);
        const bool plain = m.kind == 3 || m.kind == 5;
        const float e = title_curve(m.curve, m.reverse ? (plain ? -t : 1 - t) : t);
        switch (m.kind) {
        case 1: v.dx = m.a * e, v.dy = m.b * e; break;
        case 2: v.sx = 1 + (m.a - 1) * e, v.sy = 1 + (m.b - 1) * e; break;
        case 3: v.turns = m.a * e + 1; break;
        case 4:
            v.r = 1 + (m.a - 1) * e, v.g = 1 + (m.b - 1) * e, v.b = 1 + (m.c - 1) * e, v.a = 1 + (m.d - 1) * e;
            break;
        default: break;
        }
        // A run of motions of one kind is a chain: only its first running member acts.
        while (i + 1 < item.motions.size() && item.motions[i + 1].kind == m.kind)
            ++i;
    }
    return v;
}

void title_draw_item(STitleItem& item, int k, int pulse, double hover_time)
{
    IDirect3DDevice9* device = title_device();
    if (!device) return;
    const int requested = k;
    while (k >= 0 && !item.pictures[k])
        --k;
    if (k < 0) return;

    const title_motion_values_t values = title_motion_values(item, requested);
    const float dx = values.dx, dy = values.dy, sx = values.sx, sy = values.sy, turns = values.turns;
    const float mr = values.r, mg = values.g, mb = values.b, ma = values.a;
    const float angle = turns != 0 ? turns * full_turn : 0.0f;
    const canvas_t c = canvas();
    const float l = float(item.rect.left + dx * c.s), t = float(item.rect.top + dy * c.s);
    const float r = float(item.rect.right + dx * c.s), b = float(item.rect.bottom + dy * c.s);

    const int o = int(std::trunc(c.s * 6));
    if ((item.flags & STitleItem::flag_shadow) && o > 0) {
        if (!shadow_colour_taken) {
            shadow_colour = argb(ma, mr * 0.625, mg * 0.625, mb * 0.625);
            shadow_colour_taken = true;
        }
        set_blend(device, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR);
        const float right_edge[4] = {r, t + o, r + o, b}, bottom_edge[4] = {l + o, b, r + o, b + o};
        title_draw_quad(nullptr, right_edge, nullptr, shadow_colour, sx, sy, angle);
        title_draw_quad(nullptr, bottom_edge, nullptr, shadow_colour, sx, sy, angle);
        set_blend(device, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    }

    const double dim = k == 0 && (item.flags & STitleItem::flag_dim) ? 0.5 : 1.0;
    const float dest[4] = {l, t, c.s == 1.0 ? r : r + 0.5f, c.s == 1.0 ? b : b + 0.5f};
    title_draw_quad(item.pictures[k], dest, &item.sources[k], argb(ma, mr * dim, mg * dim, mb * dim), sx, sy, angle);

    if (item.flags & STitleItem::flag_pulse) {
        if (k == 0) return;
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        const D3DCOLOR glow = colour_byte(pulse / 255.0 * ma) << 24 | colour_byte(mb * 0.625);
        title_draw_quad(nullptr, dest, nullptr, glow, sx, sy, angle);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }

    if (k != 1) return;
    const auto& texts = script::title_lists().balloons;
    if (item.tooltip == -1 || texts.empty() || title_tooltip()) return;
    if (std::int64_t(std::trunc(hover_time * 1000)) < std::int64_t(app::shell_settings().BalloonTime)) return;
    const std::string text = std::size_t(item.tooltip) < texts.size() ? texts[std::size_t(item.tooltip)] : "*";
    if (!text.empty() && text[0] == '*') return;
    title_tooltip() = NewBalloon(int(std::trunc((l + r) / 2)), int(std::trunc(t)), 0, text.c_str());
}

void title_draw_items(STitleState& state)
{
    IDirect3DDevice9* device = title_device();
    if (!device) return;
    const canvas_t c = canvas();
    set_flat_states(device, c.s);
    const canvas_metrics_t& m = canvas_metrics();
    const D3DVIEWPORT9 whole{0, 0, DWORD(m.back_buffer_width), DWORD(m.back_buffer_height), 0, 1};
    device->SetViewport(&whole);
    if (c.ox != 0 || c.oy != 0) device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetViewport(&whole);
    const D3DVIEWPORT9 area = graphic::screen_viewport();
    device->SetViewport(&area);

    auto valid = [&](std::int32_t i) { return i >= 0 && std::size_t(i) < state.items.size(); };
    const bool hover_drawn = valid(state.hover) && state.items[state.hover]->pictures[1];
    const bool clicked_drawn = valid(state.clicked) && state.items[state.clicked]->pictures[2];
    for (int layer = 0; layer < draw_layers; ++layer) {
        if (layer == effect_draw_layer) draw_effects(device);
        for (std::size_t i = 0; i < state.items.size(); ++i) {
            STitleItem& item = *state.items[i];
            if (item.layer != layer) continue;
            if (hover_drawn && std::int32_t(i) == state.hover) continue;
            if (clicked_drawn && std::int32_t(i) == state.clicked) continue;
            title_draw_item(item, 0, 0, 0);
        }
    }
    if (hover_drawn && !(clicked_drawn && state.hover == state.clicked)) {
        const int pulse = int(std::trunc(std::fabs(std::cos(3 * state.hover_time)) * 255));
        title_draw_item(*state.items[state.hover], 1, pulse, state.hover_time);
    }
    if (clicked_drawn) title_draw_item(*state.items[state.clicked], 2, 255, 0);
}

} // namespace halvex::system
