#pragma once
// Image boxes draw one picture of the image table as a textured quad at a position, scaled,
// tinted and optionally snapped to whole pixels; image gauges cut the picture from one side to
// show a value, moving the texture coordinates with the edge so that it is cropped, not squeezed.
#include "base/object.h"
#include "core/draw/node.h"
#include "menu/widget/base.h"
#include "menu/widget/draw.h"

#include <cstdint>
#include <memory>

namespace halvex {
struct imageinf_t;
namespace graphic {
class texture_t;
}
} // namespace halvex

namespace halvex::widget {

class image_box_t;
class image_gauge_t;

namespace detail {

template <class W> class image_box_t;

template <>
class image_box_t<void> : public draw::node_t, public noncopyable, public virtual base_t, public readable_rect_t {
public:
    // The picture's rectangle in picture pixels relative to the position.
    const rect_t& local_rect() const { return local_; }
    const graphic::screen_vertex_t* vertices() const { return vertices_; }
    const std::shared_ptr<graphic::texture_t>& texture() const { return texture_; }

protected:
    image_box_t();
    // Takes the picture (null: none) and computes its local rectangle and texture coordinates.
    void set_image(const imageinf_t* record);
    // The on-screen rectangle: the local one scaled, then moved by the position.
    void place(const D3DXVECTOR2& position, const D3DXVECTOR2& scale);
    void corners_from_rect();
    void draw_quad(draw::state_t& state, std::uint32_t color, double alpha, bool round, bool scaled);

    std::uint32_t layout_seen_;
    rect_t local_;
    D3DXVECTOR3 corners_[4] = {};
    graphic::screen_vertex_t vertices_[4];
    std::shared_ptr<graphic::texture_t> texture_;
};

template <class W>
class image_box_t : public image_box_t<void>,
                    public writable_position_t<W>,
                    public writable_scale_t<W, D3DXVECTOR2>,
                    public writable_color_t<W>,
                    public writable_round_t<W> {
public:
    void draw(draw::state_t& state) override
    {
        const D3DXVECTOR2& s = this->scale();
        draw_quad(state, this->color(), this->alpha(), this->round(), s.x != 1.0f || s.y != 1.0f);
    }
};

} // namespace detail

class image_box_t : public detail::image_box_t<image_box_t> {
public:
    // An unknown id gives an empty box.
    image_box_t(std::int32_t image_id, D3DXVECTOR2 position = {0, 0}, double alpha = 1.0, float scale = 1.0f);
    // A box of this record (null: empty) at (0, 0), alpha 1, scale 1.
    explicit image_box_t(const imageinf_t* record);
    void prepare(draw::state_t& state) override;
};

class image_gauge_t : public detail::image_box_t<image_gauge_t>,
                      public writable_value_t<image_gauge_t>,
                      public writable_range_t<image_gauge_t>,
                      public writable_dir_t<image_gauge_t> {
public:
    image_gauge_t(std::int32_t image_id, directional_t direction, D3DXVECTOR2 position = {0, 0}, float scale = 1.0f,
                  double alpha = 1.0);
    void prepare(draw::state_t& state) override;

private:
    std::uint32_t content_seen_;
    float u_left_ = 0, v_top_ = 0, u_right_ = 0, v_bottom_ = 0; // the whole picture
};

} // namespace halvex::widget
