#pragma once
// A copy of the last presented frame, taken from the back buffer before a modal loop draws
// over it, and drawn back as the background of each of its frames.
#include "platform/d3d9/d3d9.h"

struct D3DTexture;

namespace halvex::system {

// A render-target texture holding the back buffer stretched to width × height (0: the back
// buffer's own size) with `filter`; null without a device, when the last frame was left
// undrawn or when the copy fails. `width` and `height` give the size made.
D3DTexture* copy_back_buffer(UINT& width, UINT& height, D3DTEXTUREFILTERTYPE filter, const char* name);

class screen_copy_t {
public:
    // Copies the back buffer; without a device, when the last frame was left undrawn or when
    // the copy fails, the frames stay black.
    screen_copy_t();
    ~screen_copy_t();
    screen_copy_t(const screen_copy_t&) = delete;
    screen_copy_t& operator=(const screen_copy_t&) = delete;

    bool taken() const { return texture_ != nullptr; }
    // Covers the whole back buffer with the copy (inside a scene).
    void draw() const;

private:
    D3DTexture* texture_ = nullptr;
    UINT width_ = 0, height_ = 0;
};

} // namespace halvex::system
