// The radar textures of a map and the floor's exploration marks.
#include "base/log.h"
#include "battle/floor/floor.h"
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"
#include "platform/d3dx/line.h"

#include <algorithm>
#include <vector>

namespace ROGUE {

namespace {
constexpr std::uint32_t flag_walked = 1, flag_seen = 2, flag_revealed = 4;

std::uint16_t to_4444(std::uint32_t argb)
{
    return static_cast<std::uint16_t>(((argb >> 28) & 0xf) << 12 | ((argb >> 20) & 0xf) << 8 |
                                      ((argb >> 12) & 0xf) << 4 | ((argb >> 4) & 0xf));
}

// Pixels of a region of a texture, written back in one lock.
struct canvas_t {
    int x0, y0, w, h;
    std::vector<std::uint32_t> pixels;
    canvas_t(int x0_, int y0_, int w_, int h_) : x0(x0_), y0(y0_), w(w_), h(h_), pixels(std::size_t(w_) * h_, 0) {}
    void fill(int ax, int ay, int bx, int by, std::uint32_t argb)
    {
        ax = std::max(ax, x0), ay = std::max(ay, y0), bx = std::min(bx, x0 + w), by = std::min(by, y0 + h);
        for (int y = ay; y < by; ++y)
            std::fill_n(pixels.begin() + (y - y0) * w + (ax - x0), std::max(0, bx - ax), argb);
    }
    void upload(D3DTexture* texture) const
    {
        if (!texture || !texture->texture || w <= 0 || h <= 0) return;
        const RECT r{x0, y0, x0 + w, y0 + h};
        D3DLOCKED_RECT lr;
        if (FAILED(texture->texture->LockRect(0, &lr, &r, 0))) return;
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<std::uint16_t*>(static_cast<std::uint8_t*>(lr.pBits) + y * lr.Pitch);
            for (int x = 0; x < w; ++x)
                row[x] = to_4444(pixels[std::size_t(y) * w + x]);
        }
        texture->texture->UnlockRect(0);
    }
};
} // namespace

CRogueMap::~CRogueMap()
{
    ReleaseRadar();
    if (line) line->Release();
}

void CRogueMap::ReleaseRadar()
{
    if (radar_texture) radar_texture->Release();
    if (open_texture) open_texture->Release();
    radar_texture = open_texture = nullptr;
}

bool CRogueMap::GetAreaBounds(int room, int& min_x, int& min_z, int& max_x, int& max_z) const
{
    min_x = min_z = INT_MAX;
    max_x = max_z = -1;
    for (int z = 0; z < tile_height; ++z)
        for (int x = 0; x < tile_width; ++x)
            if (tile(x, z).room == room) {
                min_x = std::min(min_x, x), min_z = std::min(min_z, z);
                max_x = std::max(max_x, x), max_z = std::max(max_z, z);
            }
    return max_x >= 0;
}

long CRogueMap::CreateRadarMap(int scale, bool with_open_map)
{
    ReleaseRadar();
    if (scale <= 0) scale = 8;
    radar_scale = scale;
    open_map = with_open_map;
    const int s = scale;
    const UINT pw = UINT(tile_width * s), ph = UINT(tile_height * s);
    HRESULT hr = D3D_CreateTexture(pw, ph, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &radar_texture);
    if (FAILED(hr)) return hr;
    if (with_open_map) {
        hr = D3D_CreateTexture(pw, ph, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &open_texture);
        if (FAILED(hr)) return hr;
    }
    canvas_t plan(0, 0, int(pw), int(ph));
    const auto rock = [&](int x, int z) { return !tile_inside(x, z) || tile(x, z).kind == tile_rock; };
    // Strips along the sides and corner squares where a rock tile meets floor.
    const auto edges = [&](int x, int z, int thick, std::uint32_t argb) {
        const int X = x * s, Y = z * s;
        if (!rock(x, z - 1)) plan.fill(X, Y, X + s, Y + thick, argb);
        if (!rock(x, z + 1)) plan.fill(X, Y + s - thick, X + s, Y + s, argb);
        if (!rock(x - 1, z)) plan.fill(X, Y, X + thick, Y + s, argb);
        if (!rock(x + 1, z)) plan.fill(X + s - thick, Y, X + s, Y + s, argb);
        if (!rock(x - 1, z - 1)) plan.fill(X, Y, X + thick, Y + thick, argb);
        if (!rock(x + 1, z - 1)) plan.fill(X + s - thick, Y, X + s, Y + thick, argb);
        if (!rock(x - 1, z + 1)) plan.fill(X, Y + s - thick, X + thick, Y + s, argb);
        if (!rock(x + 1, z + 1)) plan.fill(X + s - thick, Y + s - thick, X + s, Y + s, argb);
    };
    for (int z = 0; z < tile_height; ++z)
        for (int x = 0; x < tile_width; ++x)
            if (rock(x, z)) edges(x, z, 3, radar_wall_shade);
    for (int z = 0; z < tile_height; ++z)
        for (int x = 0; x < tile_width; ++x) {
            if (rock(x, z))
                edges(x, z, 2, radar_white);
            else
                plan.fill(x * s, z * s, x * s + s, z * s + s, radar_floor);
        }
    plan.upload(radar_texture);
    radar_texture->SetName("RadarMap");
    if (open_texture) {
        canvas_t(0, 0, int(pw), int(ph)).upload(open_texture);
        open_texture->SetName("OpenMap");
    }
    return S_OK;
}

namespace {
std::uint32_t mask_colour(const CRogueMap& map, int x, int z)
{
    const TileInfo& t = map.tile(x, z);
    if (t.explored & flag_walked) return radar_white;
    if (t.kind == tile_rock) {
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx)
                if ((dx || dz) && map.tile_inside(x + dx, z + dz) && map.tile(x + dx, z + dz).explored)
                    return radar_white;
    }
    return (t.explored & (flag_seen | flag_revealed)) ? radar_known : 0u;
}

void paint_mask(CRogueMap& map, int x0, int z0, int x1, int z1)
{
    x0 = std::max(x0, 0), z0 = std::max(z0, 0);
    x1 = std::min(x1, map.tile_width - 1), z1 = std::min(z1, map.tile_height - 1);
    if (!map.open_texture || x0 > x1 || z0 > z1) return;
    const int s = map.radar_scale;
    canvas_t mask(x0 * s, z0 * s, (x1 - x0 + 1) * s, (z1 - z0 + 1) * s);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
            mask.fill(x * s, z * s, x * s + s, z * s + s, mask_colour(map, x, z));
    mask.upload(map.open_texture);
}
} // namespace

void CRogueMap::UpdateRadarMap()
{
    paint_mask(*this, 0, 0, tile_width - 1, tile_height - 1);
}

void CRogueMap::PaintCell(int x0, int z0, int x1, int z1)
{
    const int ax = std::max(x0, 0), az = std::max(z0, 0);
    const int bx = std::min(x1, tile_width - 1), bz = std::min(z1, tile_height - 1);
    for (int z = az; z <= bz; ++z)
        for (int x = ax; x <= bx; ++x)
            tile(x, z).explored |= flag_seen;
    paint_mask(*this, ax - 1, az - 1, bx + 1, bz + 1);
}

void CRogueMap::DrawRadar(float zoom, std::uint8_t mode)
{
    D3DApplication* app = d3d_application();
    if (!radar_texture || !app || !app->device || radar_scale <= 0) return;
    align_mode = mode;
    draw_scale = float(zoom * display_scale / radar_scale);
    drawn_width = float(radar_texture->surface_width) * draw_scale;
    drawn_height = float(radar_texture->surface_height) * draw_scale;
    const RECT& area = visible_screen_rect;
    const float left = (float(area.right - area.left) - drawn_width) / float(mode + 1) + float(area.left);
    const float top = (float(area.bottom - area.top) - drawn_height) / float(mode + 1) + float(area.top);
    IDirect3DDevice9* d = app->device;
    if (open_texture) {
        d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
        d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
        d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        d->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
        const HRESULT hr = d->SetTexture(1, open_texture->texture);
        if (FAILED(hr)) log_printf("%s: %s", "D3D_SetTexture", hresult_text(hr));
    }
    const float dest[4] = {left, top, left + drawn_width, top + drawn_height};
    D3DTexture::DrawQuad(radar_texture, dest, nullptr, 0x9cffffff);
    if (open_texture) {
        d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
        d->SetTexture(1, nullptr);
    }
}

void CRogueMap::OnDeviceReset(int reset, void* user)
{
    auto* map = static_cast<CRogueMap*>(user);
    if (!reset) {
        if (map->line) map->line->OnLostDevice();
        map->ReleaseRadar();
        return;
    }
    if (map->line) map->line->OnResetDevice();
    if (map->radar_scale > 0) {
        map->CreateRadarMap(map->radar_scale, map->open_map != 0);
        map->UpdateRadarMap();
    }
}

} // namespace ROGUE

namespace halvex::stratum {

namespace {
bool set_flags(ROGUE::TileInfo& t, std::uint32_t bits)
{
    const std::uint32_t before = t.explored;
    t.explored |= bits;
    return t.explored != before;
}
} // namespace

void floor_t::mark_cell(grid_point_t p, int radius)
{
    if (!map || !map->tile_inside(p.x, p.z)) return;
    const ROGUE::TileInfo before = map->tile(p.x, p.z);
    map->tile(p.x, p.z).explored |= ROGUE::flag_walked;
    map->PaintCell(p.x - radius, p.z - radius, p.x + radius, p.z + radius);
    if (!dirty && map->tile(p.x, p.z).explored != before.explored) dirty = 1;
}

void floor_t::mark_cells(const std::vector<grid_no>& cells)
{
    if (!map || cells.empty()) return;
    if (cells.size() == 1) {
        mark_cell(cell_point(static_cast<std::uint32_t>(cells[0])), 0);
        return;
    }
    for (grid_no cell : cells) {
        // Only indexes of this floor: anything else would reach past the tiles.
        if (cell < 0 || static_cast<std::size_t>(cell) >= map->tiles.size()) continue;
        const int x = cell % map->tile_width, z = cell / map->tile_width;
        const bool changed = set_flags(map->tile(x, z), ROGUE::flag_walked | ROGUE::flag_seen);
        if (!dirty && changed) dirty = 1;
    }
    map->UpdateRadarMap();
}

void floor_t::enter_area(std::int32_t area)
{
    if (area == current_area) return;
    current_area = area;
    if (area == -1 || !map) return;
    int x0, z0, x1, z1;
    if (!map->GetAreaBounds(area + 1, x0, z0, x1, z1)) return;
    std::vector<std::uint32_t> before;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
            before.push_back(+map->tile(x, z).explored);
    map->PaintCell(x0, z0, x1, z1);
    std::size_t i = 0;
    for (int z = z0; z <= z1 && !dirty; ++z)
        for (int x = x0; x <= x1 && !dirty; ++x)
            if (map->tile(x, z).explored != before[i++]) dirty = 1;
}

void floor_t::forget_map()
{
    if (map) {
        for (ROGUE::TileInfo& t : map->tiles)
            t.explored = 0;
        if (map->open_texture) map->open_texture->ColorFill(nullptr, 0);
    }
    saved_form.clear();
    dirty = 1;
    current_area = -1;
}

void floor_t::clear_revealed_cells()
{
    if (!map) return;
    for (ROGUE::TileInfo& t : map->tiles)
        t.explored &= ~ROGUE::flag_revealed;
    map->UpdateRadarMap();
}

void floor_t::mark_all_cells()
{
    if (!map) return;
    for (ROGUE::TileInfo& t : map->tiles)
        t.explored |= ROGUE::flag_revealed;
    map->UpdateRadarMap();
}

} // namespace halvex::stratum
