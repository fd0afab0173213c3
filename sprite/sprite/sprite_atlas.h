#pragma once
// Every texture of a sprite file in one texture, so that the cells of a frame, and sprites of
// one file drawn one after another, draw in the 3-D scene without changing texture: the
// driver copies its state on every change. Each texture keeps the texels its cells read,
// wrapped round it as its own sampler would, and one texel more on each side, so that
// filtering at the cells' edges reads what it read in the texture of its own.
#include "platform/d3d9/d3d9.h"
#include "platform/win32/types.h"

#include <cstdint>
#include <vector>

struct D3DTexture;
struct SpriteData;

namespace halvex::sprite {

class sprite_atlas_t {
public:
    sprite_atlas_t() = default;
    ~sprite_atlas_t();
    sprite_atlas_t(const sprite_atlas_t&) = delete;
    sprite_atlas_t& operator=(const sprite_atlas_t&) = delete;

    // The atlas of `data`'s textures, made on first use and again after the device it lived
    // on went; null when the textures cannot share one (more than one level, another format,
    // too large) or there is only one texture.
    D3DTexture* prepare(const SpriteData& data);
    // Where texel (0, 0) of texture `index` lies in the atlas (perhaps outside it: only the
    // texels its cells read are there, wrapped round the texture as its sampler would).
    LONG x(std::uint32_t index) const { return places_[index].x; }
    LONG y(std::uint32_t index) const { return places_[index].y; }
    // Whether drawing from the atlas samples what the textures of their own would under the
    // device's stage 0 sampler: when it wraps, as the atlas's copies do.
    static bool matches_sampler(IDirect3DDevice9* device);
    // Lets the atlas go; the next prepare may make it again.
    void release();

private:
    struct place_t {
        LONG x = 0, y = 0;
    };
    bool make(const SpriteData& data);

    D3DTexture* texture_ = nullptr;
    std::vector<place_t> places_;
    bool impossible_ = false;
};

} // namespace halvex::sprite
