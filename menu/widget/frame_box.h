#pragma once
// Ready-made menu decorations in a widget rectangle: a standard menu frame, and a text balloon
// optionally over a blurred backdrop. Both are placed in whole screen pixels from the rectangle
// and the scale and translation of the transform they are drawn under.
#include "base/object.h"
#include "core/draw/node.h"
#include "menu/widget/base.h"

#include <cstdint>
#include <memory>

class CBalloon;

namespace menu2 {
class CStandardFrameAppearance;
class bokeh_t;
} // namespace menu2

namespace halvex::widget {

// Set once the camp or the dungeon's interface exists: frames made from then on draw the
// blurred backdrop behind them.
void set_frame_backdrop(bool on);
bool frame_backdrop();

namespace detail {

// The rectangle in whole screen pixels under a transform's scale and translation.
struct placed_t {
    float width = 0, height = 0, x = 0, y = 0;
};
placed_t place_rect(const rect_t& rect, const D3DXVECTOR3& scale, const D3DXVECTOR3& translation);

// The scale and translation a box was last placed under.
struct placement_t {
    D3DXVECTOR3 translation{0, 0, 0};
    D3DXVECTOR3 scale{1, 1, 1};
    // Takes the state's transform apart; true when it changed what is stored.
    bool follow(const draw::state_t& state);
};

template <class W> class frame_box_t;

template <> class frame_box_t<void> : public draw::node_t, public noncopyable, public virtual base_t {
public:
    const placed_t& placed() const { return placed_; }
    const std::shared_ptr<menu2::CStandardFrameAppearance>& appearance() const { return appearance_; }

protected:
    frame_box_t();
    ~frame_box_t() override;
    std::uint32_t layout_seen_;
    placed_t placed_;
    std::shared_ptr<menu2::CStandardFrameAppearance> appearance_;
};

template <class W> class frame_box_t : public frame_box_t<void>, public writable_rect_t<W>, public writable_alpha_t<W> {
};

template <class W> class balloon_box_t;

template <> class balloon_box_t<void> : public draw::node_t, public noncopyable, public virtual base_t {
public:
    const placed_t& placed() const { return placed_; }
    // The balloon record; its owner sets the text and style through it (null when the
    // balloon picture is missing).
    CBalloon* balloon() const { return balloon_; }
    const RECT& backdrop_rect() const { return backdrop_rect_; }
    bool backdrop() const { return backdrop_on_; }
    bool has_backdrop_object() const { return bool(backdrop_); }

protected:
    balloon_box_t();
    ~balloon_box_t() override;
    std::uint32_t layout_seen_;
    placed_t placed_;
    CBalloon* balloon_ = nullptr; // owned
    RECT backdrop_rect_{};
    std::shared_ptr<menu2::bokeh_t> backdrop_;
    bool backdrop_on_ = false;
};

template <class W>
class balloon_box_t : public balloon_box_t<void>, public writable_rect_t<W>, public writable_alpha_t<W> {
public:
    W& set_backdrop(bool on)
    {
        if (on != backdrop_on_) {
            backdrop_on_ = on;
            if (!on) backdrop_.reset();
            this->bump_layout();
        }
        return static_cast<W&>(*this);
    }
};

} // namespace detail

class frame_box_t : public detail::frame_box_t<frame_box_t> {
public:
    explicit frame_box_t(const rect_t& rect);
    void prepare(draw::state_t& state) override;
    void draw(draw::state_t& state) override;

private:
    detail::placement_t placement_;
};

class balloon_box_t : public detail::balloon_box_t<balloon_box_t> {
public:
    explicit balloon_box_t(const rect_t& rect);
    void prepare(draw::state_t& state) override;
    void draw(draw::state_t& state) override;

private:
    detail::placement_t placement_;
};

} // namespace halvex::widget
