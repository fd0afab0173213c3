#include "sprite/sprite/sprite_atlas.h"

#include "graphics/texture/texture.h"
#include "sprite/sprite/sprite_data.h"

#include <algorithm>
#include <numeric>

namespace halvex::sprite {

namespace {

// Kept within what every device takes.
constexpr UINT largest_side = 2048;

// One texture as the atlas holds it: the texels its cells read, lo to hi (exclusive) on
// each axis, wrapped round the texture as its own sampler would, with one more on each side.
struct region_t {
    const D3DTexture* owner = nullptr;
    IDirect3DTexture9* texture = nullptr;
    LONG width = 0, height = 0;
    LONG lo_x = 0, lo_y = 0, hi_x = 0, hi_y = 0;
    UINT x = 0, y = 0; // the region's corner in the atlas
    bool used = false;

    LONG columns() const { return hi_x - lo_x + 2; }
    LONG rows() const { return hi_y - lo_y + 2; }
};

LONG wrap(LONG value, LONG size)
{
    const LONG r = value % size;
    return r < 0 ? r + size : r;
}

// The level-0 surface of a loaded one-level A8R8G8B8 texture, else nothing.
bool describe(const D3DTexture* texture, region_t& out)
{
    if (!texture || !texture->texture || texture->texture->GetLevelCount() != 1) return false;
    D3DSURFACE_DESC desc{};
    if (FAILED(texture->texture->GetLevelDesc(0, &desc)) || desc.Format != D3DFMT_A8R8G8B8) return false;
    if (desc.Width == 0 || desc.Height == 0) return false;
    out.owner = texture;
    out.texture = texture->texture;
    out.width = LONG(desc.Width), out.height = LONG(desc.Height);
    return true;
}

void cover(region_t& region, const RECT& r)
{
    const LONG left = std::min(r.left, r.right), right = std::max(r.left, r.right);
    const LONG top = std::min(r.top, r.bottom), bottom = std::max(r.top, r.bottom);
    if (!region.used) {
        region.lo_x = left, region.hi_x = right, region.lo_y = top, region.hi_y = bottom;
        region.used = true;
        return;
    }
    region.lo_x = std::min(region.lo_x, left), region.hi_x = std::max(region.hi_x, right);
    region.lo_y = std::min(region.lo_y, top), region.hi_y = std::max(region.hi_y, bottom);
}

bool copy_region(const region_t& region, std::uint8_t* to, INT to_pitch)
{
    D3DLOCKED_RECT from{};
    if (FAILED(region.texture->LockRect(0, &from, nullptr, D3DLOCK_READONLY))) return false;
    const auto* bits = static_cast<const std::uint8_t*>(from.pBits);
    for (LONG row = 0; row < region.rows(); ++row) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(
            bits + std::size_t(wrap(region.lo_y - 1 + row, region.height)) * std::size_t(from.Pitch));
        auto* out =
            reinterpret_cast<std::uint32_t*>(to + std::size_t(region.y + UINT(row)) * std::size_t(to_pitch)) + region.x;
        for (LONG column = 0; column < region.columns(); ++column)
            out[column] = line[wrap(region.lo_x - 1 + column, region.width)];
    }
    region.texture->UnlockRect(0);
    return true;
}

} // namespace

sprite_atlas_t::~sprite_atlas_t()
{
    release();
}

void sprite_atlas_t::release()
{
    if (texture_) texture_->Release();
    texture_ = nullptr;
    places_.clear();
    impossible_ = false;
}

bool sprite_atlas_t::matches_sampler(IDirect3DDevice9* device)
{
    DWORD u = D3DTADDRESS_WRAP, v = D3DTADDRESS_WRAP;
    device->GetSamplerState(0, D3DSAMP_ADDRESSU, &u);
    device->GetSamplerState(0, D3DSAMP_ADDRESSV, &v);
    return u == D3DTADDRESS_WRAP && v == D3DTADDRESS_WRAP;
}

D3DTexture* sprite_atlas_t::prepare(const SpriteData& data)
{
    // A released device takes the atlas's surface with it; the textures come back with a new one.
    if (texture_ && !texture_->texture) release();
    if (texture_ || impossible_) return texture_;
    // Textures without a device now may have one later: no atlas yet, but no verdict either.
    for (int i = 0; i < std::min(data.texture_count, SpriteData::max_textures); ++i)
        if (!data.textures[i] || !data.textures[i]->texture) return nullptr;
    if (!make(data)) {
        if (texture_) texture_->Release();
        texture_ = nullptr;
        places_.clear();
        impossible_ = true;
    }
    return texture_;
}

bool sprite_atlas_t::make(const SpriteData& data)
{
    const auto count = std::size_t(std::max(0, std::min(data.texture_count, SpriteData::max_textures)));
    if (count < 2) return false; // one texture changes nothing
    // One region per texture object, however many indices name it.
    std::vector<region_t> regions;
    std::vector<std::size_t> region_of(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto same = std::find_if(regions.begin(), regions.end(),
                                       [&](const region_t& r) { return r.owner == data.textures[i]; });
        region_of[i] = std::size_t(same - regions.begin());
        if (same != regions.end()) continue;
        regions.emplace_back();
        if (!describe(data.textures[i], regions.back())) return false;
    }
    if (regions.size() < 2) return false;
    for (const SpriteCell& cell : data.cells) {
        if (cell.texture >= count) return false;
        cover(regions[region_of[cell.texture]], cell.source);
    }
    // Shelves of the tallest first.
    std::vector<std::size_t> order(regions.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return regions[a].rows() > regions[b].rows(); });
    UINT x = 0, y = 0, shelf = 0, width = 0;
    for (const std::size_t i : order) {
        region_t& r = regions[i];
        if (!r.used) continue;
        if (r.columns() > LONG(largest_side) || r.rows() > LONG(largest_side)) return false;
        const UINT w = UINT(r.columns()), h = UINT(r.rows());
        if (x + w > largest_side) x = 0, y += shelf, shelf = 0;
        r.x = x, r.y = y;
        x += w;
        shelf = std::max(shelf, h);
        width = std::max(width, x);
    }
    const UINT height = y + shelf;
    if (width == 0 || height > largest_side) return false;
    places_.assign(count, place_t{});
    for (std::size_t i = 0; i < count; ++i) {
        const region_t& r = regions[region_of[i]];
        places_[i] = {LONG(r.x) + 1 - r.lo_x, LONG(r.y) + 1 - r.lo_y};
    }
    if (FAILED(D3D_CreateTexture(width, height, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture_))) {
        texture_ = nullptr;
        return false;
    }
    texture_->SetName("sprite atlas");
    D3DLOCKED_RECT to{};
    if (FAILED(texture_->texture->LockRect(0, &to, nullptr, 0))) return false;
    bool copied = true;
    for (const region_t& r : regions)
        if (r.used && copied) copied = copy_region(r, static_cast<std::uint8_t*>(to.pBits), to.Pitch);
    texture_->texture->UnlockRect(0);
    return copied;
}

} // namespace halvex::sprite
