#include "menu/widget/frame_box.h"

#include "menu/balloon/balloon.h"
#include "menu/layer/appearance.h"
#include "menu/layer/bokeh.h"
#include "menu/layer/scopes.h"
#include "menu/widget/draw.h"

#include <algorithm>

namespace halvex::widget {

namespace {
bool backdrop_for_frames = false;

// Style of the balloon box's balloon: centred on its anchor, kept where it is placed, and left
// out of the global balloon drawing (the box draws it itself).
constexpr int balloon_box_flags = CBalloon::flag_centred | CBalloon::flag_not_pushed_inside | CBalloon::flag_hidden;
} // namespace

void set_frame_backdrop(bool on)
{
    backdrop_for_frames = on;
}

bool frame_backdrop()
{
    return backdrop_for_frames;
}

namespace detail {

placed_t place_rect(const rect_t& r, const D3DXVECTOR3& s, const D3DXVECTOR3& t)
{
    return {round_even((r.right - r.left) * s.x), round_even((r.bottom - r.top) * s.y), round_even(s.x * r.left + t.x),
            round_even(s.y * r.top + t.y)};
}

bool placement_t::follow(const draw::state_t& state)
{
    D3DXVECTOR3 s, t;
    D3DXQUATERNION q;
    if (!graphic::matrix_ptr::decompose(state.transform, &s, &q, &t)) return false;
    if (s == scale && t == translation) return false;
    scale = s;
    translation = t;
    return true;
}

frame_box_t<void>::frame_box_t() : layout_seen_(stale(layout_revision())) {}
frame_box_t<void>::~frame_box_t() = default;

balloon_box_t<void>::balloon_box_t() : layout_seen_(stale(layout_revision())) {}

balloon_box_t<void>::~balloon_box_t()
{
    backdrop_.reset();
    delete balloon_;
}

} // namespace detail

frame_box_t::frame_box_t(const rect_t& rect)
{
    rect_ = rect;
    appearance_ = std::make_shared<menu2::CStandardFrameAppearance>();
    if (frame_backdrop()) appearance_->SetBackdrop(true);
}

void frame_box_t::prepare(draw::state_t& state)
{
    if (placement_.follow(state)) layout_seen_ = stale(layout_revision());
    if (layout_seen_ == layout_revision()) return;
    layout_seen_ = layout_revision();
    placed_ = detail::place_rect(rect_, placement_.scale, placement_.translation);
    if (appearance_) appearance_->SetSize(placed_.width, placed_.height);
}

void frame_box_t::draw(draw::state_t& state)
{
    const double a = std::min(alpha_ * state.alpha, 1.0);
    if (!(a > 0.0) || !appearance_) return;
    appearance_->SetAlpha(float(a));
    const menu2::SPlacement placement(placed_.x, placed_.y, 1.0f);
    menu2::draw_scope_t scope(false);
    menu2::UpdateAndDraw(*appearance_, placement);
}

balloon_box_t::balloon_box_t(const rect_t& rect)
{
    rect_ = rect;
    balloon_ = CreateBalloon(0, 0, 0, 0, nullptr, nullptr, balloon_box_flags);
}

void balloon_box_t::prepare(draw::state_t& state)
{
    if (placement_.follow(state)) layout_seen_ = stale(layout_revision());
    if (layout_seen_ == layout_revision()) return;
    layout_seen_ = layout_revision();
    placed_ = detail::place_rect(rect_, placement_.scale, placement_.translation);
    const int w = int(placed_.width), h = int(placed_.height);
    const int cx = int(detail::round_even(placed_.width * 0.5f + placed_.x));
    const int cy = int(detail::round_even(placed_.height * 0.5f + placed_.y));
    if (balloon_) {
        CBalloon& b = *balloon_;
        const int c = b.picture ? b.cell_width() : 0, d = b.picture ? b.cell_height() : 0;
        const int k = (b.flags & CBalloon::flag_centred) ? 2 : 3;
        b.widest = w;
        b.line_count = h;
        b.rect = {0, 0, w + 2 * c, h + k * d};
        b.anchor_x = cx;
        b.anchor_y = cy;
        MoveBalloon(&b);
    }
    if (backdrop_on_) {
        const int e = int(placed_.width * 0.5f + 12.0f), f = int(placed_.height * 0.5f + 12.0f);
        backdrop_rect_ = {cx - e, cy - f, cx + e, cy + f};
    }
}

void balloon_box_t::draw(draw::state_t& state)
{
    const double a = std::min(alpha_ * state.alpha, 1.0);
    if (!(a > 0.0) || !balloon_) return;
    if (backdrop_on_) {
        if (!backdrop_) backdrop_ = std::make_shared<menu2::bokeh_t>();
        backdrop_->Draw(&backdrop_rect_, float(2.0 * a));
    }
    CBalloon& b = *balloon_;
    b.flags &= ~CBalloon::flag_hidden;
    b.tint = DWORD(int(a * 255.0)) << 24 | 0x00FFFFFFu;
    DrawBalloon(&b);
    b.flags |= CBalloon::flag_hidden;
}

} // namespace halvex::widget
