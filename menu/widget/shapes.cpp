#include "menu/widget/shapes.h"

#include <algorithm>
#include <cmath>

namespace halvex::widget {

namespace detail {

solid_box_t<void>::solid_box_t() : layout_seen_(stale(layout_revision())) {}

void solid_box_t<void>::corners_from(const rect_t& r)
{
    corners_[0] = {r.left, r.top, 0};
    corners_[1] = {r.right, r.top, 0};
    corners_[2] = {r.right, r.bottom, 0};
    corners_[3] = {r.left, r.bottom, 0};
}

void solid_box_t<void>::draw_quad(draw::state_t& state, std::uint32_t color, double alpha)
{
    const std::uint32_t c = effective_color(color, alpha, state.alpha);
    if (invisible(c)) return;
    place_vertices(corners_, 4, state, state.snap, vertices_, sizeof(vertex_t));
    for (auto& v : vertices_)
        v.diffuse = c;
    draw_fan(vertex_fvf, vertices_, sizeof(vertex_t), 2, nullptr);
}

gradation_box_t<void>::gradation_box_t() : layout_seen_(stale(layout_revision())) {}

void gradation_box_t<void>::corners_from(const rect_t& r, directional_t direction, float w)
{
    const float L = r.left, T = r.top, R = r.right, B = r.bottom;
    const bool whole = std::isnan(w);
    switch (direction) {
    case directional_t::up: {
        const float y = whole ? B : std::max(std::min(T + w, B), T);
        corners_[0] = {R, y, 0}, corners_[1] = {R, B, 0}, corners_[2] = {L, B, 0};
        corners_[3] = {L, y, 0}, corners_[4] = {L, T, 0}, corners_[5] = {R, T, 0};
        break;
    }
    case directional_t::right: {
        const float x = whole ? L : std::max(std::min(R - w, R), L);
        corners_[0] = {x, B, 0}, corners_[1] = {L, B, 0}, corners_[2] = {L, T, 0};
        corners_[3] = {x, T, 0}, corners_[4] = {R, T, 0}, corners_[5] = {R, B, 0};
        break;
    }
    case directional_t::down: {
        const float y = whole ? T : std::max(std::min(B - w, B), T);
        corners_[0] = {L, y, 0}, corners_[1] = {L, T, 0}, corners_[2] = {R, T, 0};
        corners_[3] = {R, y, 0}, corners_[4] = {R, B, 0}, corners_[5] = {L, B, 0};
        break;
    }
    case directional_t::left: {
        const float x = whole ? R : std::max(std::min(L + w, R), L);
        corners_[0] = {x, T, 0}, corners_[1] = {R, T, 0}, corners_[2] = {R, B, 0};
        corners_[3] = {x, B, 0}, corners_[4] = {L, B, 0}, corners_[5] = {L, T, 0};
        break;
    }
    }
}

void gradation_box_t<void>::draw_fan(draw::state_t& state, std::uint32_t body, std::uint32_t edge, double alpha)
{
    const std::uint32_t b = effective_color(body, alpha, state.alpha);
    const std::uint32_t e = effective_color(edge, alpha, state.alpha);
    if (invisible(b) && invisible(e)) return;
    place_vertices(corners_, 6, state, state.snap, vertices_, sizeof(vertex_t));
    for (int i = 0; i < 6; ++i)
        vertices_[i].diffuse = i < 4 ? b : e;
    detail::draw_fan(vertex_fvf, vertices_, sizeof(vertex_t), 4, nullptr);
}

} // namespace detail

solid_box_t::solid_box_t(const rect_t& rect, std::uint32_t color, double alpha)
{
    rect_ = rect;
    color_ = color;
    alpha_ = alpha;
}

void solid_box_t::prepare(draw::state_t&)
{
    if (layout_seen_ == layout_revision()) return;
    layout_seen_ = layout_revision();
    corners_from(rect_);
}

solid_gauge_t::solid_gauge_t(const rect_t& rect, directional_t direction, std::uint32_t color, double alpha)
    : content_seen_(stale(content_revision()))
{
    rect_ = rect;
    direction_ = direction;
    color_ = color;
    alpha_ = alpha;
}

void solid_gauge_t::prepare(draw::state_t&)
{
    if (layout_seen_ == layout_revision() && content_seen_ == content_revision()) return;
    layout_seen_ = layout_revision();
    content_seen_ = content_revision();
    const rect_t& r = rect_;
    const double f = detail::gauge_fraction(value_, minimum_, maximum_);
    if (f <= 0.0) {
        for (auto& c : corners_)
            c = {r.left, r.top, 0};
        return;
    }
    corners_from(r);
    if (!(f < 1.0)) return; // full, or NaN
    const float t = float(f);
    switch (direction_) {
    case directional_t::up: corners_[0].y = corners_[1].y = r.bottom + (r.top - r.bottom) * t; break;
    case directional_t::right: corners_[1].x = corners_[2].x = r.left + (r.right - r.left) * t; break;
    case directional_t::down: corners_[2].y = corners_[3].y = r.top + (r.bottom - r.top) * t; break;
    case directional_t::left: corners_[0].x = corners_[3].x = r.right + (r.left - r.right) * t; break;
    }
}

gradation_box_t::gradation_box_t(const rect_t& rect, float band_width, directional_t direction,
                                 std::uint32_t body_color, std::uint32_t edge_color, double alpha)
{
    rect_ = rect;
    band_ = band_width;
    direction_ = direction;
    body_ = body_color;
    edge_ = edge_color;
    alpha_ = alpha;
}

void gradation_box_t::prepare(draw::state_t&)
{
    if (layout_seen_ == layout_revision()) return;
    layout_seen_ = layout_revision();
    corners_from(rect_, direction_, band_);
}

} // namespace halvex::widget
