#include "menu/widget/line.h"

#include "graphics/device/application.h"
#include "menu/widget/draw.h"
#include "platform/d3dx/line.h"

namespace halvex::widget {

aa_line_drawer_t::aa_line_drawer_t()
{
    D3DApplication* app = d3d_application();
    if (app && app->device && SUCCEEDED(D3DXCreateLine(app->device, &line_)) && line_) line_->SetAntialias(TRUE);
    D3D_AddResetCallback(&aa_line_drawer_t::on_reset, this);
}

aa_line_drawer_t::~aa_line_drawer_t()
{
    D3D_RemoveResetCallback(&aa_line_drawer_t::on_reset, this);
    if (line_) line_->Release();
}

void aa_line_drawer_t::on_reset(int flag, void* user)
{
    auto* self = static_cast<aa_line_drawer_t*>(user);
    if (!self->line_) return;
    if (flag == 0)
        self->line_->OnLostDevice();
    else
        self->line_->OnResetDevice();
}

line_segment_t::line_segment_t(D3DXVECTOR2 from, D3DXVECTOR2 to, std::uint32_t color, double alpha, float width)
    : from_(from), to_(to)
{
    color_ = color;
    alpha_ = alpha;
    width_ = width;
}

void line_segment_t::draw(draw::state_t& state)
{
    if (!(state.alpha > 0.0) || !(alpha_ > 0.0) || !line_) return;
    const std::uint32_t c = detail::effective_color(color_, alpha_, state.alpha);
    if (detail::invisible(c)) return;
    const D3DXVECTOR2 ends[2] = {from_, to_};
    points_.assign(ends, ends + 2);
    if (!detail::is_identity(state))
        D3DXVec2TransformCoordArray(points_.data(), sizeof(D3DXVECTOR2), ends, sizeof(D3DXVECTOR2),
                                    state.transform.get(), 2);
    line_->SetWidth(width_);
    if (state.snap)
        for (auto& p : points_)
            p.x = detail::round_even(p.x), p.y = detail::round_even(p.y);
    line_->Draw(points_.data(), 2, c);
}

} // namespace halvex::widget
