#include "menu/widget/image_box.h"

#include "graphics/state/scopes.h"
#include "graphics/texture/texture.h"
#include "menu/widget/image_table.h"

#include <cmath>

namespace halvex::widget {

namespace detail {

image_box_t<void>::image_box_t() : layout_seen_(stale(layout_revision())) {}

void image_box_t<void>::set_image(const imageinf_t* record)
{
    texture_ = record ? make_image_texture(*record) : nullptr;
    bump_layout();
    for (auto& c : corners_)
        c = {0, 0, 0};
    local_ = {};
    for (auto& v : vertices_)
        v.u = v.v = 0;
    if (!record) return;
    D3DTexture* texture = texture_ ? texture_->prepare() : nullptr;
    const float left = record->source_left, top = record->source_top;
    float right = record->source_right, bottom = record->source_bottom;
    // Open edges take the loaded picture's size; without one the picture has no extent.
    if (std::isnan(right)) right = texture ? float(texture->usable_width) : left;
    if (std::isnan(bottom)) bottom = texture ? float(texture->usable_height) : top;
    // Centring uses the resolved edges, so a record with open edges and origins still centres.
    const float ox = std::isnan(record->origin_x) ? (right - left) * -0.5f : record->origin_x;
    const float oy = std::isnan(record->origin_y) ? (bottom - top) * -0.5f : record->origin_y;
    local_ = {ox, oy, ox + (right - left), oy + (bottom - top)};
    if (!texture || !texture->texture || texture->surface_width == 0 || texture->surface_height == 0) return;
    const float w = float(texture->surface_width), h = float(texture->surface_height);
    const float ul = left / w, ur = right / w, vt = top / h, vb = bottom / h;
    vertices_[0].u = ul, vertices_[0].v = vt;
    vertices_[1].u = ur, vertices_[1].v = vt;
    vertices_[2].u = ur, vertices_[2].v = vb;
    vertices_[3].u = ul, vertices_[3].v = vb;
}

void image_box_t<void>::place(const D3DXVECTOR2& position, const D3DXVECTOR2& scale)
{
    rect_ = {local_.left * scale.x + position.x, local_.top * scale.y + position.y, local_.right * scale.x + position.x,
             local_.bottom * scale.y + position.y};
}

void image_box_t<void>::corners_from_rect()
{
    corners_[0] = {rect_.left, rect_.top, 0};
    corners_[1] = {rect_.right, rect_.top, 0};
    corners_[2] = {rect_.right, rect_.bottom, 0};
    corners_[3] = {rect_.left, rect_.bottom, 0};
}

void image_box_t<void>::draw_quad(draw::state_t& state, std::uint32_t color, double alpha, bool round, bool scaled)
{
    const std::uint32_t c = effective_color(color, alpha, state.alpha);
    if (invisible(c)) return;
    place_vertices(corners_, 4, state, round && state.snap, vertices_, sizeof(graphic::screen_vertex_t));
    for (auto& v : vertices_)
        v.colour = c;
    D3DTexture* texture = texture_ ? texture_->prepare() : nullptr;
    if (scaled) {
        sampler_filter_guard_t linear(D3DTEXF_LINEAR);
        draw_fan(graphic::screen_vertex_t::fvf, vertices_, sizeof(graphic::screen_vertex_t), 2, texture);
    } else {
        draw_fan(graphic::screen_vertex_t::fvf, vertices_, sizeof(graphic::screen_vertex_t), 2, texture);
    }
}

} // namespace detail

image_box_t::image_box_t(std::int32_t image_id, D3DXVECTOR2 position, double alpha, float scale)
{
    position_ = position;
    scale_ = {scale, scale};
    alpha_ = alpha;
    set_image(find_imageinf(image_id));
}

image_box_t::image_box_t(const imageinf_t* record)
{
    set_image(record);
}

void image_box_t::prepare(draw::state_t&)
{
    if (layout_seen_ == layout_revision()) return;
    layout_seen_ = layout_revision();
    place(position_, scale_);
    corners_from_rect();
}

image_gauge_t::image_gauge_t(std::int32_t image_id, directional_t direction, D3DXVECTOR2 position, float scale,
                             double alpha)
    : content_seen_(stale(content_revision()))
{
    position_ = position;
    scale_ = {scale, scale};
    alpha_ = alpha;
    direction_ = direction;
    set_image(find_imageinf(image_id));
    u_left_ = vertices_[0].u, v_top_ = vertices_[0].v;
    u_right_ = vertices_[2].u, v_bottom_ = vertices_[2].v;
}

void image_gauge_t::prepare(draw::state_t&)
{
    if (layout_seen_ != layout_revision()) {
        layout_seen_ = layout_revision();
        place(position_, scale_);
        content_seen_ = stale(content_revision());
    }
    if (content_seen_ == content_revision()) return;
    content_seen_ = content_revision();
    const double f = detail::gauge_fraction(value_, minimum_, maximum_);
    if (f <= 0.0) {
        for (auto& c : corners_)
            c = {rect_.left, rect_.top, 0};
        for (auto& v : vertices_)
            v.u = u_left_, v.v = v_top_;
        return;
    }
    corners_from_rect();
    vertices_[0].u = u_left_, vertices_[0].v = v_top_;
    vertices_[1].u = u_right_, vertices_[1].v = v_top_;
    vertices_[2].u = u_right_, vertices_[2].v = v_bottom_;
    vertices_[3].u = u_left_, vertices_[3].v = v_bottom_;
    if (!(f < 1.0)) return; // full, or NaN
    const float t = float(f);
    switch (direction_) {
    case directional_t::up: {
        const float y = rect_.bottom + (rect_.top - rect_.bottom) * t, v = v_bottom_ + (v_top_ - v_bottom_) * t;
        corners_[0].y = corners_[1].y = y;
        vertices_[0].v = vertices_[1].v = v;
        break;
    }
    case directional_t::right: {
        const float x = rect_.left + (rect_.right - rect_.left) * t, u = u_left_ + (u_right_ - u_left_) * t;
        corners_[1].x = corners_[2].x = x;
        vertices_[1].u = vertices_[2].u = u;
        break;
    }
    case directional_t::down: {
        const float y = rect_.top + (rect_.bottom - rect_.top) * t, v = v_top_ + (v_bottom_ - v_top_) * t;
        corners_[2].y = corners_[3].y = y;
        vertices_[2].v = vertices_[3].v = v;
        break;
    }
    case directional_t::left: {
        const float x = rect_.right + (rect_.left - rect_.right) * t, u = u_right_ + (u_left_ - u_right_) * t;
        corners_[0].x = corners_[3].x = x;
        vertices_[0].u = vertices_[3].u = u;
        break;
    }
    }
}

} // namespace halvex::widget
