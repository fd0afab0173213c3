// Drawing of the widget layer (back to front, widgets behind masked by those in front through
// the stencil buffer when more than one group is on screen) and the delayed item balloon.
#include "app/settings.h"
#include "graphics/device/application.h"
#include "menu/balloon/balloon.h"
#include "menu/layer/advancable.h"
#include "menu/layer/scopes.h"
#include "menu/layer/widgets.h"

#include <algorithm>

namespace menu2 {
namespace {

std::uint32_t balloon_key_counter = 0;

bool balloons_enabled()
{
    return halvex::app::shell_settings().BalloonEnable != 0;
}

// The stencil's largest value for the depth buffer's format; 0 without a stencil.
int stencil_top_of(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_D15S1: return 1;
    case D3DFMT_D24S8: return 255;
    case D3DFMT_D24X4S4: return 15;
    default: return 0;
    }
}

} // namespace

bool CWidgets::Drawable(CWidget* w)
{
    return w->drawn_frame != current_draw_frame && w->IsVisible() && w->GetGroup() >= minimum_drawn_group;
}

void CWidgets::DrawWidgets()
{
    if (Empty()) {
        DrawShownBalloon();
        return;
    }
    bool occluded = false;
    {
        menu2_guard_t guard(menu2_lock());
        draw_scope_t scope(false);
        IDirect3DDevice9* device = scope.device();
        if (stencil_state == 0) {
            stencil_state = -1;
            IDirect3DSurface9* surface = nullptr;
            if (device && SUCCEEDED(device->GetDepthStencilSurface(&surface)) && surface) {
                D3DSURFACE_DESC desc;
                if (SUCCEEDED(surface->GetDesc(&desc)) && stencil_top_of(desc.Format)) {
                    stencil_top = stencil_top_of(desc.Format);
                    stencil_state = 1;
                }
                surface->Release();
            }
        }
        int groups = 0;
        std::uint32_t last_group = 0;
        PassWidgets(true, [&](CWidget* w) {
            if (!Drawable(w)) return true;
            if (groups == 0 || w->GetGroup() != last_group) ++groups;
            last_group = w->GetGroup();
            return true;
        });
        if (stencil_state == 1 && groups >= 2 && device) {
            occluded = true;
            DrawWithOcclusion(groups);
        } else {
            PassWidgets(true, [&](CWidget* w) {
                if (!Drawable(w)) return true;
                w->drawn_frame = current_draw_frame;
                w->Draw(false);
                return true;
            });
        }
    }
    if (!occluded) DrawShownBalloon();
}

void CWidgets::DrawWithOcclusion(int group_count)
{
    IDirect3DDevice9* device = scope_device();
    device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0);
    {
        state_saver_t states;
        states.render(D3DRS_ALPHATESTENABLE, 1);
        states.render(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
        states.render(D3DRS_ALPHAREF, 0);
        states.render(D3DRS_ZENABLE, 1);
        states.render(D3DRS_ZWRITEENABLE, 0);
        states.render(D3DRS_ZFUNC, D3DCMP_NEVER);
        states.render(D3DRS_STENCILENABLE, 1);
        states.save_render(D3DRS_STENCILREF);
        states.render(D3DRS_STENCILMASK, 0xFFFFFFFF);
        states.render(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF);
        states.render(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
        states.render(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
        states.render(D3DRS_STENCILZFAIL, D3DSTENCILOP_REPLACE);
        states.render(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);

        const int top = stencil_top;
        const int start = std::max(top - group_count, 1);
        const int ceiling = std::max(top - 1, 0);
        int ref = start;
        std::uint32_t last_group = 0xFFFFFFFF;
        auto step = [&](CWidget* w) {
            if (w->GetGroup() != last_group) {
                last_group = w->GetGroup();
                ref = std::min(ref + 1, ceiling);
            }
        };
        // Mask pass: every pixel a widget covers (alpha above 0) takes its reference; the
        // depth test always fails, and a failing depth test replaces the stencil value.
        PassWidgets(true, [&](CWidget* w) {
            if (!Drawable(w)) return true;
            step(w);
            device->SetRenderState(D3DRS_STENCILREF, DWORD(w->IsInFrontGroup() ? top : ref));
            w->drawn_frame = current_draw_frame;
            w->Draw(true);
            --w->drawn_frame; // still drawable in the colour pass
            return true;
        });
        device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
        device->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
        device->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
        device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
        // Colour pass: a widget behind is drawn only where nothing further in front covered.
        ref = start;
        last_group = 0xFFFFFFFF;
        PassWidgets(true, [&](CWidget* w) {
            if (!Drawable(w)) return true;
            step(w);
            if (w->IsInFrontGroup()) {
                device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
            } else {
                device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_GREATEREQUAL);
                device->SetRenderState(D3DRS_STENCILREF, DWORD(ref));
            }
            w->drawn_frame = current_draw_frame;
            w->Draw(false);
            return true;
        });
        device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0);
        DrawShownBalloon();
    }
}

void CWidgets::DrawShownBalloon()
{
    if (!shown_balloon_) return;
    state_saver_t states;
    states.render(D3DRS_ZENABLE, 0);
    states.render(D3DRS_ZWRITEENABLE, 0);
    states.render(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    states.render(D3DRS_ALPHATESTENABLE, 1);
    states.render(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    states.render(D3DRS_ALPHAREF, 0);
    states.sampler(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    states.sampler(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    const float saved_depth = quad_depth;
    quad_depth = 0.0f;
    shown_balloon_->Draw();
    quad_depth = saved_depth;
}

std::uint32_t CWidgets::ShowBalloon(const char* text, float anchor_x, float anchor_y)
{
    CloseBalloon();
    if (!balloons_enabled() || !text || !*text) return 0;
    const std::string copy = text;
    return ShowBalloon([copy](long x, long y) { return balloon_ptr_t(NewBalloon(int(x), int(y), 0, copy.c_str())); },
                       anchor_x, anchor_y);
}

std::uint32_t CWidgets::ShowBalloon(balloon_factory_t factory, float anchor_x, float anchor_y)
{
    menu2_guard_t guard(menu2_lock());
    CloseBalloon();
    if (!balloons_enabled() || !factory) return 0;
    balloon_key_counter = NextNonZero(balloon_key_counter);
    const long ms = long(halvex::app::shell_settings().BalloonTime);
    const double delay = ms < 0 ? 0.0 : double(ms) / 1000.0;
    pending_balloon_ = std::make_unique<balloon_request_t>(
        balloon_request_t{balloon_key_counter, std::move(factory), anchor_x, anchor_y, delay});
    SortIfDirty();
    balloon_change_mark_ = change_;
    return balloon_key_counter;
}

void CWidgets::CloseBalloon()
{
    menu2_guard_t guard(menu2_lock());
    pending_balloon_.reset();
    shown_balloon_.reset();
    shown_key_ = 0;
}

void CWidgets::CloseBalloon(std::uint32_t key)
{
    menu2_guard_t guard(menu2_lock());
    // A request still waiting for its delay is closed too: its item may be gone.
    if (key != 0 && (shown_key_ == key || (pending_balloon_ && pending_balloon_->key == key))) CloseBalloon();
}

void CWidgets::UpdateBalloon(double seconds)
{
    if (pending_balloon_) {
        pending_balloon_->delay -= seconds;
        if (pending_balloon_->delay <= 0) {
            // The request leaves first: a factory that asks for balloons must not find it.
            const std::unique_ptr<balloon_request_t> request = std::move(pending_balloon_);
            if (balloons_enabled()) {
                shown_balloon_ = request->factory(long(request->x + 0.5f), long(request->y + 0.5f));
                // The layer draws it itself, not the global balloon list.
                if (shown_balloon_) shown_balloon_->flags |= CBalloon::flag_hidden;
            } else {
                shown_balloon_.reset();
            }
            shown_key_ = shown_balloon_ ? request->key : 0;
            SortIfDirty();
            balloon_change_mark_ = change_;
        }
    }
    if (shown_balloon_ || pending_balloon_) {
        SortIfDirty();
        if (change_ != balloon_change_mark_ || !balloons_enabled()) {
            balloon_change_mark_ = change_;
            pending_balloon_.reset();
            shown_balloon_.reset();
            shown_key_ = 0;
        }
    }
}

} // namespace menu2
