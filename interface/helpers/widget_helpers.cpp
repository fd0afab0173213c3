#include "interface/helpers/widget_helpers.h"

#include "menu/widget/image_box.h"
#include "menu/widget/image_text.h"
#include "menu/widget/shapes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace halvex::widget {

std::shared_ptr<image_box_t> make_image_box(std::int32_t image_id, D3DXVECTOR2 position)
{
    return std::make_shared<image_box_t>(image_id, position, 1.0, 1.0f);
}

std::shared_ptr<image_box_t> make_image_box(const imageinf_t* record)
{
    return std::make_shared<image_box_t>(record);
}

std::shared_ptr<solid_box_t> make_solid_box(const rect_t& rect, std::uint32_t color, double alpha)
{
    return std::make_shared<solid_box_t>(rect, color, alpha);
}

std::shared_ptr<image_text_t> make_image_text(std::int32_t glyph_set, D3DXVECTOR2 position)
{
    auto text = std::make_shared<image_text_t>(glyph_set, position, 1.0, 1.0f);
    text->set_round(true);
    return text;
}

std::shared_ptr<solid_gauge_t> make_solid_gauge(const rect_t& rect, directional_t direction, std::uint32_t color)
{
    return std::make_shared<solid_gauge_t>(rect, direction, color, 1.0);
}

void set_horizontal_align(image_text_t& text, std::int32_t horizontal)
{
    text.set_align(horizontal, 1);
}

} // namespace halvex::widget

namespace halvex::Interface {

graphic::shared_matrix make_translation_bone(float x, float y)
{
    if (x == 0.0f && y == 0.0f) return global_camera_matrix();
    auto m = std::make_shared<graphic::matrix_t>(graphic::identity_matrix());
    D3DXMatrixTranslation(m.get(), x, y, 0.0f);
    return m;
}

void set_own_bone(draw::has_children_t& node, std::shared_ptr<graphic::matrix_t>& own, const graphic::matrix_t& matrix)
{
    // Two holders: `own` and the node's bone. A third (a drawing that kept it) keeps its value.
    if (own && own == node.bone() && own.use_count() == 2)
        *own = matrix;
    else
        own = std::make_shared<graphic::matrix_t>(matrix);
    node.set_bone(own);
}

void set_translation_bone(draw::has_children_t& node, std::shared_ptr<graphic::matrix_t>& own, float x, float y)
{
    if (x == 0.0f && y == 0.0f) {
        node.set_bone(make_translation_bone(x, y));
        return;
    }
    graphic::matrix_t m = graphic::identity_matrix();
    D3DXMatrixTranslation(&m, x, y, 0.0f);
    set_own_bone(node, own, m);
}

std::uint32_t multiply_color_alpha(const draw::state_t& state, std::uint32_t color, double factor)
{
    const double product = factor * state.alpha;
    if (product == 1.0) return color;
    const double scaled = std::trunc(double(color >> 24) * product);
    // NaN clamps to 0 like any other value out of range.
    const std::uint32_t alpha = scaled > 0.0 ? std::uint32_t(std::min(scaled, 255.0)) : 0u;
    return (alpha << 24) | (color & 0x00FFFFFFu);
}

float next_float_up(float value)
{
    if (std::isnan(value) || value == std::numeric_limits<float>::infinity()) return value;
    if (value == 0.0f) return std::bit_cast<float>(std::uint32_t(1));
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    return std::bit_cast<float>(value > 0.0f ? bits + 1 : bits - 1);
}

basic_string_t<char> shared_string_from_chars(const char* text, std::int32_t length)
{
    if (!text || length == 0 || length < -1) return {};
    if (length == -1) return basic_string_t<char>(text, std::strlen(text));
    return basic_string_t<char>(text, std::size_t(length));
}

void solve_3x3_in_place(float (&m)[12])
{
    auto at = [&m](int r, int c) -> float& { return m[3 * c + r]; };
    for (int i = 0; i < 3; ++i) {
        const float pivot = at(i, i);
        for (int c = 0; c < 4; ++c)
            at(i, c) /= pivot;
        for (int j = 0; j < 3; ++j) {
            if (j == i) continue;
            const float k = at(j, i);
            for (int c = 0; c < 4; ++c)
                at(j, c) -= k * at(i, c);
        }
    }
}

} // namespace halvex::Interface
