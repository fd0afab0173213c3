#include "menu/layer/scopes.h"

#include "graphics/device/application.h"

#include <algorithm>

namespace menu2 {

draw_scope_t::draw_scope_t(bool linear_filter)
{
    static constexpr std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {
        {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_LIGHTING, 0},
        {D3DRS_ZENABLE, 1},
        {D3DRS_ZWRITEENABLE, 0},
        {D3DRS_ZFUNC, D3DCMP_ALWAYS},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
        {D3DRS_ALPHABLENDENABLE, 1},
        {D3DRS_ALPHATESTENABLE, 0},
        {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL},
        {D3DRS_ALPHAREF, 0},
        {D3DRS_SCISSORTESTENABLE, 0},
        {D3DRS_STENCILENABLE, 0},
        {D3DRS_STENCILREF, 0},
        {D3DRS_STENCILMASK, 0xFFFFFFFF},
        {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF},
        {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
        {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
    };
    for (const auto& [state, value] : states)
        render(state, value);
    sampler(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    sampler(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    const DWORD filter = linear_filter ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    sampler(0, D3DSAMP_MINFILTER, filter);
    sampler(0, D3DSAMP_MAGFILTER, filter);
    clear_stream_source();
    clear_indices();
    save_texture(0);
    save_fvf();
    saved_downscale_ = texture_downscale;
    texture_downscale = 1;
}

draw_scope_t::~draw_scope_t()
{
    texture_downscale = std::max(saved_downscale_, 1);
    restore();
}

bool DeviceHasScissorTest()
{
    const D3DApplication* app = d3d_application();
    return app && (app->caps.RasterCaps & D3DPRASTERCAPS_SCISSORTEST);
}

clip_scope_t::clip_scope_t(const RECT* rect) : device_(scope_device()), rect_(rect), pending_(true)
{
    if (!device_) return;
    if (DeviceHasScissorTest()) {
        scissor_enable_read_ = SUCCEEDED(device_->GetRenderState(D3DRS_SCISSORTESTENABLE, &saved_scissor_enable_));
        if (scissor_enable_read_) scissor_rect_read_ = SUCCEEDED(device_->GetScissorRect(&saved_scissor_));
    }
    viewport_read_ = SUCCEEDED(device_->GetViewport(&saved_viewport_));
    Apply();
    pending_ = false;
}

clip_scope_t::~clip_scope_t()
{
    RestoreScissor();
    RestoreViewport();
}

void clip_scope_t::SetRect(const RECT* rect)
{
    RestoreScissor();
    RestoreViewport();
    rect_ = rect;
    Apply();
}

void clip_scope_t::Apply()
{
    if (!device_ || !rect_) return;
    const RECT& r = *rect_;
    if (scissor_rect_read_ && SUCCEEDED(device_->SetScissorRect(&r)) &&
        SUCCEEDED(device_->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE))) {
        scissor_applied_ = true;
        if (viewport_applied_) RestoreViewport();
        return;
    }
    if (!viewport_read_) return;
    // MaxZ 1000 as the menus always had it; depth is not tested while they draw.
    const D3DVIEWPORT9 v{DWORD(std::max<LONG>(0, r.left)),
                         DWORD(std::max<LONG>(0, r.top)),
                         DWORD(std::max<LONG>(0, r.right - r.left)),
                         DWORD(std::max<LONG>(0, r.bottom - r.top)),
                         0.0f,
                         1000.0f};
    if (SUCCEEDED(device_->SetViewport(&v))) {
        viewport_applied_ = true;
        if (scissor_applied_) RestoreScissor();
    }
}

void clip_scope_t::RestoreScissor()
{
    if (!device_) return;
    if (scissor_rect_read_) device_->SetScissorRect(&saved_scissor_);
    if (scissor_enable_read_) device_->SetRenderState(D3DRS_SCISSORTESTENABLE, saved_scissor_enable_);
    scissor_applied_ = false;
}

void clip_scope_t::RestoreViewport()
{
    if (!device_) return;
    if (viewport_read_) device_->SetViewport(&saved_viewport_);
    viewport_applied_ = false;
}

} // namespace menu2
