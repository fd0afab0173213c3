#include "graphics/font/text_atlas.h"

#include "graphics/device/application.h"
#include "graphics/texture/texture.h"

namespace halvex::graphic {

namespace {

// Sides grow in steps, so that a text that changes a little keeps its place, and places
// given back fit the next picture of about the same size.
constexpr UINT place_step = 16;
// Past this many pages, pictures keep textures of their own.
constexpr std::size_t most_pages = 8;

UINT stepped_place(UINT side)
{
    return (side + place_step - 1) / place_step * place_step;
}

} // namespace

text_atlas_t& text_atlas_t::shared()
{
    // Never destroyed: pictures may give their places back while the program ends.
    static text_atlas_t* atlas = new text_atlas_t;
    return *atlas;
}

void text_atlas_t::on_reset(int flag, void* user)
{
    // The pages live in the device's own memory: they go before the reset, and each picture
    // is drawn again on a new page afterwards.
    if (flag == 0) static_cast<text_atlas_t*>(user)->drop_pages();
}

void text_atlas_t::drop_pages()
{
    for (page_t& p : pages_)
        if (p.texture) p.texture->Release();
    pages_.clear();
    ++generation_;
}

D3DTexture* text_atlas_t::page(const place_t& place) const
{
    if (place.generation != generation_ || place.page < 0 || std::size_t(place.page) >= pages_.size()) return nullptr;
    D3DTexture* t = pages_[std::size_t(place.page)].texture;
    // A released device takes the page's surface with it.
    return t && t->texture ? t : nullptr;
}

bool text_atlas_t::place_on(page_t& page, UINT w, UINT h, RECT& area)
{
    for (auto it = page.free.begin(); it != page.free.end(); ++it)
        if (UINT(it->right - it->left) == w && UINT(it->bottom - it->top) == h) {
            area = *it;
            page.free.erase(it);
            return true;
        }
    for (shelf_t& s : page.shelves)
        if (s.height == h && s.used_width + w <= page_side) {
            area = {LONG(s.used_width), LONG(s.top), LONG(s.used_width + w), LONG(s.top + h)};
            s.used_width += w;
            return true;
        }
    if (page.bottom + h > page_side) return false;
    page.shelves.push_back({page.bottom, h, w});
    area = {0, LONG(page.bottom), LONG(w), LONG(page.bottom + h)};
    page.bottom += h;
    return true;
}

bool text_atlas_t::take(UINT w, UINT h, place_t& out)
{
    out = place_t{};
    if (w == 0 || h == 0 || w > page_side || h > page_side) return false;
    if (!registered_) {
        D3D_AddResetCallback(&text_atlas_t::on_reset, this);
        registered_ = true;
    }
    // Pages of a device released since are of no use.
    for (const page_t& p : pages_)
        if (!p.texture || !p.texture->texture) {
            drop_pages();
            break;
        }
    w = stepped_place(w), h = stepped_place(h);
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (place_on(pages_[i], w, h, out.area)) {
            ++pages_[i].live;
            out.page = int(i);
            out.generation = generation_;
            return true;
        }
    if (pages_.size() >= most_pages) return false;
    page_t fresh;
    if (FAILED(D3D_CreateTexture(page_side, page_side, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &fresh.texture,
                                 D3DUSAGE_RENDERTARGET)))
        return false;
    fresh.texture->SetName("text pictures");
    pages_.push_back(std::move(fresh));
    place_on(pages_.back(), w, h, out.area);
    ++pages_.back().live;
    out.page = int(pages_.size() - 1);
    out.generation = generation_;
    return true;
}

void text_atlas_t::give_back(place_t& place)
{
    if (place.generation == generation_ && place.page >= 0 && std::size_t(place.page) < pages_.size()) {
        page_t& p = pages_[std::size_t(place.page)];
        if (--p.live == 0) {
            // An empty page starts over, whatever sizes it was cut into.
            p.shelves.clear();
            p.free.clear();
            p.bottom = 0;
        } else {
            p.free.push_back(place.area);
        }
    }
    place = place_t{};
}

} // namespace halvex::graphic
