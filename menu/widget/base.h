#pragma once
// The widget toolkit's common base: three revision counters shared by every property of a
// widget, and the property mixins. A readable mixin holds a property; its writable partner adds
// setters that store only a different value, bump the one counter the property belongs to and
// return the concrete widget, so that calls chain. Widgets keep copies of the counters they
// depend on and recompute their geometry only when one moved.
#include "platform/d3d9/d3dx9math.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace halvex::widget {

// One side of a rectangle: the side a gauge moves, or the side a gradation's band lies on.
enum class directional_t : std::int32_t { up = 0, right = 1, down = 2, left = 3 };

struct rect_t {
    float left = 0, top = 0, right = 0, bottom = 0;
};

namespace detail {
// Equal for the setters: NaN equals NaN, so storing an unset value twice changes nothing.
template <class T> bool same(T a, T b)
{
    if constexpr (std::is_floating_point_v<T>)
        return a == b || (std::isnan(a) && std::isnan(b));
    else
        return a == b;
}
} // namespace detail

class base_t {
public:
    virtual ~base_t() = default;
    // Only equality with a cached copy is ever tested, so wrapping is harmless.
    std::uint32_t layout_revision() const { return layout_revision_; }
    std::uint32_t content_revision() const { return content_revision_; }
    std::uint32_t color_revision() const { return color_revision_; }

protected:
    void bump_layout() { ++layout_revision_; }
    void bump_content() { ++content_revision_; }
    void bump_color() { ++color_revision_; }

private:
    std::uint32_t layout_revision_ = 0;  // position, scale, rectangle, font
    std::uint32_t content_revision_ = 0; // value, range, direction, alignment, round, text, number
    std::uint32_t color_revision_ = 0;   // colour and alpha
};

// A copy of a counter that differs from it until the first look, so the first prepare
// recomputes everything.
inline std::uint32_t stale(std::uint32_t revision)
{
    return revision - 1;
}

class readable_alpha_t {
public:
    double alpha() const { return alpha_; }

protected:
    double alpha_ = 1.0; // factor on the colour's alpha
};

template <class W> class writable_alpha_t : public readable_alpha_t, public virtual base_t {
public:
    W& set_alpha(double alpha)
    {
        if (!detail::same(alpha, alpha_)) alpha_ = alpha, bump_color();
        return static_cast<W&>(*this);
    }
};

class readable_color_t : public readable_alpha_t {
public:
    std::uint32_t color() const { return color_; }

protected:
    std::uint32_t color_ = 0xFFFFFFFF; // ARGB
};

template <class W> class writable_color_t : public readable_color_t, public virtual base_t {
public:
    W& set_color(std::uint32_t color)
    {
        if (color != color_) color_ = color, bump_color();
        return static_cast<W&>(*this);
    }
    W& set_alpha(double alpha)
    {
        if (!detail::same(alpha, alpha_)) alpha_ = alpha, bump_color();
        return static_cast<W&>(*this);
    }
};

class readable_width_t {
public:
    float width() const { return width_; }

protected:
    float width_ = 1.0f; // line width in pixels
};

// Read at every draw: nothing cached depends on it, so no counter moves.
template <class W> class writable_width_t : public readable_width_t, public virtual base_t {
public:
    W& set_width(float width)
    {
        width_ = width;
        return static_cast<W&>(*this);
    }
};

class readable_rect_t {
public:
    const rect_t& rect() const { return rect_; }

protected:
    rect_t rect_;
};

template <class W> class writable_rect_t : public readable_rect_t, public virtual base_t {
public:
    W& set_rect(const rect_t& r)
    {
        if (!detail::same(r.left, rect_.left) || !detail::same(r.top, rect_.top) ||
            !detail::same(r.right, rect_.right) || !detail::same(r.bottom, rect_.bottom))
            rect_ = r, bump_layout();
        return static_cast<W&>(*this);
    }
    W& set_rect(float left, float top, float right, float bottom) { return set_rect(rect_t{left, top, right, bottom}); }
};

class readable_value_t {
public:
    double value() const { return value_; }

protected:
    double value_ = 0.0;
};

template <class W> class writable_value_t : public readable_value_t, public virtual base_t {
public:
    W& set_value(double value)
    {
        if (!detail::same(value, value_)) value_ = value, bump_content();
        return static_cast<W&>(*this);
    }
    W& set_value(int value) { return set_value(double(value)); }
};

class readable_range_t {
public:
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }

protected:
    double minimum_ = 0.0, maximum_ = 1.0;
};

template <class W> class writable_range_t : public readable_range_t, public virtual base_t {
public:
    // One bump however many of the two changed.
    W& set_range(double minimum, double maximum)
    {
        if (!detail::same(minimum, minimum_) || !detail::same(maximum, maximum_))
            minimum_ = minimum, maximum_ = maximum, bump_content();
        return static_cast<W&>(*this);
    }
};

class readable_dir_t {
public:
    directional_t direction() const { return direction_; }

protected:
    directional_t direction_ = directional_t::up;
};

// No caller turns a widget after construction. A change moves the layout revision, which every
// kind with a direction watches (the gauges recompute their content with it).
template <class W> class writable_dir_t : public readable_dir_t, public virtual base_t {
public:
    W& set_direction(directional_t direction)
    {
        if (direction != direction_) direction_ = direction, bump_layout();
        return static_cast<W&>(*this);
    }
};

class readable_position_t {
public:
    const D3DXVECTOR2& position() const { return position_; }

protected:
    D3DXVECTOR2 position_{0, 0};
};

template <class W> class writable_position_t : public readable_position_t, public virtual base_t {
public:
    W& set_position(float x, float y)
    {
        if (!detail::same(x, position_.x) || !detail::same(y, position_.y)) position_ = {x, y}, bump_layout();
        return static_cast<W&>(*this);
    }
    W& set_position(const D3DXVECTOR2& p) { return set_position(p.x, p.y); }
};

// Scale as two factors (D3DXVECTOR2) or one (float, for image text).
template <class T> class readable_scale_t {
public:
    const T& scale() const { return scale_; }

protected:
    T scale_ = one();
    static T one()
    {
        if constexpr (std::is_same_v<T, float>)
            return 1.0f;
        else
            return T{1, 1};
    }
};

template <class W, class T> class writable_scale_t : public readable_scale_t<T>, public virtual base_t {
public:
    W& set_scale(float s)
    {
        if constexpr (std::is_same_v<T, float>) {
            if (!detail::same(s, this->scale_)) this->scale_ = s, bump_layout();
            return static_cast<W&>(*this);
        } else {
            return set_scale(s, s);
        }
    }
    W& set_scale(float x, float y) requires(!std::is_same_v<T, float>)
    {
        if (!detail::same(x, this->scale_.x) || !detail::same(y, this->scale_.y)) this->scale_ = {x, y}, bump_layout();
        return static_cast<W&>(*this);
    }
};

class readable_round_t {
public:
    bool round() const { return round_; }

protected:
    bool round_ = true; // snap vertices to whole pixels
};

template <class W> class writable_round_t : public readable_round_t, public virtual base_t {
public:
    W& set_round(bool round)
    {
        if (round != round_) round_ = round, bump_content();
        return static_cast<W&>(*this);
    }
};

class readable_align_t {
public:
    std::int32_t horizontal_align() const { return horizontal_; }
    std::int32_t vertical_align() const { return vertical_; }

protected:
    std::int32_t horizontal_ = 0, vertical_ = 0; // each widget states the codes' meaning
};

template <class W> class writable_align_t : public readable_align_t, public virtual base_t {
public:
    W& set_align(std::int32_t horizontal, std::int32_t vertical)
    {
        if (horizontal != horizontal_ || vertical != vertical_)
            horizontal_ = horizontal, vertical_ = vertical, bump_content();
        return static_cast<W&>(*this);
    }
};

} // namespace halvex::widget
