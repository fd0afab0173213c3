#pragma once
// The 2-D drawing of the menu2 layer changes device state only through these scopes: each
// reads the old value, sets the new one and puts the old one back when it goes (a value whose
// read failed is left as set). They nest in the reverse order of their making.
#include "graphics/state/scopes.h"

namespace menu2 {

// One render state.
template <D3DRENDERSTATETYPE State> class render_state_scope_t : public render_state_restorer_t {
public:
    explicit render_state_scope_t(DWORD value) : render_state_restorer_t(State, value) {}
};
using zenable_scope_t = render_state_scope_t<D3DRS_ZENABLE>;
using zwriteenable_scope_t = render_state_scope_t<D3DRS_ZWRITEENABLE>;
using alphatestenable_scope_t = render_state_scope_t<D3DRS_ALPHATESTENABLE>;
using srcblend_scope_t = render_state_scope_t<D3DRS_SRCBLEND>;
using destblend_scope_t = render_state_scope_t<D3DRS_DESTBLEND>;
using cullmode_scope_t = render_state_scope_t<D3DRS_CULLMODE>;
using zfunc_scope_t = render_state_scope_t<D3DRS_ZFUNC>;
using alpharef_scope_t = render_state_scope_t<D3DRS_ALPHAREF>;
using alphafunc_scope_t = render_state_scope_t<D3DRS_ALPHAFUNC>;
using alphablendenable_scope_t = render_state_scope_t<D3DRS_ALPHABLENDENABLE>;
using stencilenable_scope_t = render_state_scope_t<D3DRS_STENCILENABLE>;
using stencilfail_scope_t = render_state_scope_t<D3DRS_STENCILFAIL>;
using stencilzfail_scope_t = render_state_scope_t<D3DRS_STENCILZFAIL>;
using stencilpass_scope_t = render_state_scope_t<D3DRS_STENCILPASS>;
using stencilfunc_scope_t = render_state_scope_t<D3DRS_STENCILFUNC>;
using stencilref_scope_t = render_state_scope_t<D3DRS_STENCILREF>;
using stencilmask_scope_t = render_state_scope_t<D3DRS_STENCILMASK>;
using stencilwritemask_scope_t = render_state_scope_t<D3DRS_STENCILWRITEMASK>;
using lighting_scope_t = render_state_scope_t<D3DRS_LIGHTING>;
using blendop_scope_t = render_state_scope_t<D3DRS_BLENDOP>;
using scissortestenable_scope_t = render_state_scope_t<D3DRS_SCISSORTESTENABLE>;

// One state of sampler 0.
template <D3DSAMPLERSTATETYPE State> class sampler_state_scope_t : public state_saver_t {
public:
    explicit sampler_state_scope_t(DWORD value) { sampler(0, State, value); }
};
using addressu_scope_t = sampler_state_scope_t<D3DSAMP_ADDRESSU>;
using addressv_scope_t = sampler_state_scope_t<D3DSAMP_ADDRESSV>;

// The texture-filter scope: sampler 0's minification and magnification filters together.
using texture_filter_scope_t = sampler_filter_guard_t;
// Restore-only scopes of stage 0's texture and stream 0.
using texture_scope_t = texture_stage_guard_t;
using stream_scope_t = stream_source_guard_t;

// What every menu2 and widget drawing sets up: 2-D states, no depth writes or stencil, alpha
// blending, point (or linear) filtering, no stream or index buffer, full-size texture loads.
class draw_scope_t : public state_saver_t {
public:
    explicit draw_scope_t(bool linear_filter = false);
    ~draw_scope_t();

private:
    int saved_downscale_;
};

// Confines drawing to a rectangle of canvas pixels: the scissor test where the device has
// one, else a viewport (MaxZ 1000), else nothing. The rectangle must outlive its use here.
class clip_scope_t {
public:
    explicit clip_scope_t(const RECT* rect);
    ~clip_scope_t();
    clip_scope_t(const clip_scope_t&) = delete;
    clip_scope_t& operator=(const clip_scope_t&) = delete;
    void SetRect(const RECT* rect);

    bool scissor_applied() const { return scissor_applied_; }
    bool viewport_applied() const { return viewport_applied_; }

private:
    void Apply();
    void RestoreScissor();
    void RestoreViewport();

    IDirect3DDevice9* device_;
    DWORD saved_scissor_enable_ = 0;
    bool scissor_enable_read_ = false;
    RECT saved_scissor_{};
    bool scissor_rect_read_ = false;
    bool scissor_applied_ = false;
    D3DVIEWPORT9 saved_viewport_{};
    bool viewport_read_ = false;
    bool viewport_applied_ = false;
    const RECT* rect_ = nullptr;
    bool pending_ = false;
};

// Whether the device has the scissor test (its raster capabilities).
bool DeviceHasScissorTest();

} // namespace menu2
