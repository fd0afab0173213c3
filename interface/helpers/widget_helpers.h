#pragma once
// What every heads-up display part builds its widgets with: box makers with the HUD's
// defaults, setters the toolkit lacks, and small value helpers (colour alpha, float step,
// translation bones, engine strings, a 3 × 3 solver).
#include "base/string.h"
#include "core/draw/node.h"
#include "core/graphic/matrix.h"
#include "menu/widget/base.h"

#include <cstdint>
#include <memory>

namespace halvex {
struct imageinf_t;
}

namespace halvex::widget {

class image_box_t;
class image_gauge_t;
class image_text_t;
class solid_box_t;
class solid_gauge_t;

// Alpha 1, scale 1; an unknown id gives an empty box.
std::shared_ptr<image_box_t> make_image_box(std::int32_t image_id, D3DXVECTOR2 position = {0, 0});
// A box of a picture record (null: empty) at (0, 0), alpha 1, scale 1.
std::shared_ptr<image_box_t> make_image_box(const imageinf_t* record);
std::shared_ptr<solid_box_t> make_solid_box(const rect_t& rect, std::uint32_t color, double alpha = 1.0);
// A number in a glyph set, scale 1, drawn on whole pixels.
std::shared_ptr<image_text_t> make_image_text(std::int32_t glyph_set, D3DXVECTOR2 position);
std::shared_ptr<solid_gauge_t> make_solid_gauge(const rect_t& rect, directional_t direction, std::uint32_t color);

// Horizontal alignment as given (-1 left edge, 0 centre, 1 right edge on the anchor); the
// glyphs' own origin sits on the anchor's y.
void set_horizontal_align(image_text_t& text, std::int32_t horizontal);

} // namespace halvex::widget

namespace halvex::Interface {

// A bone moving a widget group by the offset. (0, 0) shares the global camera matrix itself, so
// an unmoved group combines as cheaply as the camera.
graphic::shared_matrix make_translation_bone(float x, float y);
// Sets `matrix` as the node's bone, written into `own` while only the node and `own` hold
// that matrix (else into a new one `own` then holds): a decoration following a moving unit
// makes no matrix a frame.
void set_own_bone(draw::has_children_t& node, std::shared_ptr<graphic::matrix_t>& own, const graphic::matrix_t& matrix);
// The bone of `make_translation_bone`, a translation written into `own` as `set_own_bone` does.
void set_translation_bone(draw::has_children_t& node, std::shared_ptr<graphic::matrix_t>& own, float x, float y);

// The colour with its alpha byte scaled by factor × the state's alpha (clamped to 0..255); a
// product of exactly 1 returns the colour bit for bit.
std::uint32_t multiply_color_alpha(const draw::state_t& state, std::uint32_t color, double factor);

// The next float above the value; NaN and +inf stay, both zeros give the smallest denormal.
float next_float_up(float value);

// An engine string of `length` characters (-1: up to the NUL); null or an empty or other
// negative length give the null string.
basic_string_t<char> shared_string_from_chars(const char* text, std::int32_t length);

// Gauss–Jordan without pivoting on three rows of four floats stored column by column
// (m[3c + r]); afterwards the fourth column holds the solution. The pivots must not be 0.
void solve_3x3_in_place(float (&m)[12]);

} // namespace halvex::Interface
