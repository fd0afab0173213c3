#pragma once
// A text drawn once into a picture and then drawn as one quad: for a text that costs several
// passes (an edge of many offsets), kept while what it shows stays the same. The picture sits
// on a page shared with other pictures, or, too large for one, in a texture of its own. The
// owner says what changed; the picture itself goes with a device reset or release.
#include "graphics/font/text_atlas.h"
#include "platform/d3d9/d3d9.h"

struct D3DTexture;

namespace halvex::graphic {

class text_picture_t {
public:
    text_picture_t();
    ~text_picture_t();
    text_picture_t(const text_picture_t&) = delete;
    text_picture_t& operator=(const text_picture_t&) = delete;

    // True while the picture drawn last is still there (no reset or release since).
    bool ready() const;
    // Makes the picture's place the render target's viewport, cleared, for the draws that
    // make the picture: they draw with D3DFont::draw_params_t::into_picture, their origin
    // moved by origin(). False (nothing changed) when no picture can be made.
    bool begin(const RECT& bounds);
    // Where the draws between begin and end put what the text draws at (0, 0).
    POINT origin() const;
    // Puts back the render target, viewport and scissor rectangle begin found.
    void end();
    // Draws the picture with the origin its draws had at (x, y), in the current states apart
    // from those of a text quad.
    HRESULT draw(float x, float y) const;
    // Forgets the picture: the next draw needs a new one.
    void drop();

private:
    static void on_reset(int flag, void* user);

    // The texture the picture is on, and its rectangle there.
    D3DTexture* surface() const;
    RECT area() const;

    D3DTexture* texture_ = nullptr; // of its own, for a picture larger than a page's place
    text_atlas_t::place_t place_;
    RECT bounds_{0, 0, 0, 0};
    bool ready_ = false;
    IDirect3DSurface9* previous_target_ = nullptr;
    D3DVIEWPORT9 previous_viewport_{};
    RECT previous_scissor_{};
};

} // namespace halvex::graphic
