#pragma once
// Flat, untextured widgets: a filled rectangle, a gauge that shows a value by moving one side
// of its rectangle, and a gradation box whose band along one side blends into a second colour.
#include "base/object.h"
#include "core/draw/node.h"
#include "menu/widget/base.h"
#include "menu/widget/draw.h"

#include <cstdint>

namespace halvex::widget {

class solid_box_t;
class gradation_box_t;

namespace detail {

template <class W> class solid_box_t;

template <> class solid_box_t<void> : public draw::node_t, public noncopyable, public virtual base_t {
public:
    const D3DXVECTOR3* corners() const { return corners_; }

protected:
    solid_box_t();
    void corners_from(const rect_t& r);
    void draw_quad(draw::state_t& state, std::uint32_t color, double alpha);

    std::uint32_t layout_seen_;
    D3DXVECTOR3 corners_[4] = {}; // top-left, top-right, bottom-right, bottom-left
    vertex_t vertices_[4];
};

template <class W> class solid_box_t : public solid_box_t<void>, public writable_rect_t<W>, public writable_color_t<W> {
public:
    void draw(draw::state_t& state) override { draw_quad(state, this->color(), this->alpha()); }
};

template <class W> class gradation_box_t;

template <> class gradation_box_t<void> : public draw::node_t, public noncopyable, public virtual base_t {
public:
    const D3DXVECTOR3* corners() const { return corners_; }

protected:
    gradation_box_t();
    // c0..c3 carry the body colour, c4 and c5 (on the band's side) the edge colour.
    void corners_from(const rect_t& r, directional_t direction, float band);
    void draw_fan(draw::state_t& state, std::uint32_t body, std::uint32_t edge, double alpha);

    std::uint32_t layout_seen_;
    D3DXVECTOR3 corners_[6] = {};
    vertex_t vertices_[6];
};

template <class W>
class gradation_box_t : public gradation_box_t<void>, public writable_rect_t<W>, public writable_dir_t<W> {
public:
    std::uint32_t body_color() const { return body_; }
    std::uint32_t edge_color() const { return edge_; }
    double alpha() const { return alpha_; }
    float band_width() const { return band_; }
    void draw(draw::state_t& state) override { draw_fan(state, body_, edge_, alpha_); }

protected:
    std::uint32_t body_ = 0, edge_ = 0;
    double alpha_ = 1.0;
    float band_ = 0; // pixels; NaN: the band covers the whole rectangle
};

} // namespace detail

class solid_box_t : public detail::solid_box_t<solid_box_t> {
public:
    solid_box_t(const rect_t& rect, std::uint32_t color, double alpha = 1.0);
    void prepare(draw::state_t& state) override;
};

class solid_gauge_t : public detail::solid_box_t<solid_gauge_t>,
                      public writable_value_t<solid_gauge_t>,
                      public writable_range_t<solid_gauge_t>,
                      public writable_dir_t<solid_gauge_t> {
public:
    solid_gauge_t(const rect_t& rect, directional_t direction, std::uint32_t color, double alpha = 1.0);
    void prepare(draw::state_t& state) override;

private:
    std::uint32_t content_seen_;
};

class gradation_box_t : public detail::gradation_box_t<gradation_box_t> {
public:
    gradation_box_t(const rect_t& rect, float band_width, directional_t direction, std::uint32_t body_color,
                    std::uint32_t edge_color, double alpha = 1.0);
    void prepare(draw::state_t& state) override;
};

} // namespace halvex::widget
