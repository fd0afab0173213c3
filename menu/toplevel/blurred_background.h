#pragma once
// The camp's backdrop: what is already on the back buffer (the scene beneath the camp),
// blurred by the bokeh layer inside a rectangle of the canvas.
#include <memory>

class CVirtual;

namespace halvex::menu {

// A rectangle of canvas units (1280 × 720), turned into back-buffer pixels at draw time so that
// the letterbox and the window's scale follow.
struct blurred_background_t {
    float left = 0.0f, top = 0.0f, right = 1280.0f, bottom = 720.0f;
};
static_assert(sizeof(blurred_background_t) == 16);

// The whole canvas: the camp's background.
inline constexpr blurred_background_t camp_background{};

// Draws the blurred background, keeping its bokeh in `slot` (made on the first draw). False
// without a device or when the rectangle holds nothing to blur.
bool draw_blurred_background(std::shared_ptr<CVirtual>& slot, const blurred_background_t& params = camp_background);

} // namespace halvex::menu
