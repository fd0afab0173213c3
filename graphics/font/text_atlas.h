#pragma once
// The shared pages that text pictures are drawn into: many pictures on one texture, so that
// drawing them one after another changes no texture (the driver copies its state on every
// change). Pages are render targets in the device's own memory: they go with a device reset
// or release, and every place on them with it.
#include "platform/d3d9/d3d9.h"

#include <cstdint>
#include <vector>

struct D3DTexture;

namespace halvex::graphic {

class text_atlas_t {
public:
    // A rectangle of a page held by one picture.
    struct place_t {
        int page = -1;
        RECT area{0, 0, 0, 0};
        std::uint32_t generation = 0; // the pages' generation it was given in
    };
    // The largest side a place may have; larger pictures keep a texture of their own.
    static constexpr UINT page_side = 1024;

    // The atlas of the process (main thread only).
    static text_atlas_t& shared();

    // A place of at least w × h texels (sides stepped up), or false when none can be had.
    bool take(UINT w, UINT h, place_t& out);
    // Gives the place back; a place of pages gone since is forgotten.
    void give_back(place_t& place);
    // The place's page while it is still there, else null.
    D3DTexture* page(const place_t& place) const;

private:
    struct shelf_t {
        UINT top, height, used_width;
    };
    struct page_t {
        D3DTexture* texture = nullptr;
        std::vector<shelf_t> shelves;
        std::vector<RECT> free; // given back, kept for a picture of the same stepped size
        UINT bottom = 0;        // below the last shelf
        int live = 0;           // places held
    };
    text_atlas_t() = default;
    static void on_reset(int flag, void* user);
    // Forgets every page: their places are no longer there.
    void drop_pages();
    bool place_on(page_t& page, UINT w, UINT h, RECT& area);

    std::vector<page_t> pages_;
    std::uint32_t generation_ = 1;
    bool registered_ = false;
};

} // namespace halvex::graphic
