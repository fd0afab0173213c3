// Drawing of the classic menus: the frame, the scroll parts, the rows, and the order of
// the menus in depth.
#include "app/cursor.h"
#include "app/main_window.h"
#include "graphics/device/application.h"
#include "graphics/state/state_saver.h"
#include "graphics/texture/texture.h"
#include "menu/classic/menu.h"
#include "menu/classic/menu_state.h"
#include "menu/layer/bokeh.h"
#include "menu/layer/input_services.h"
#include "menu/widget/image_table.h"
#include "platform/window/window.h"

#include <algorithm>
#include <cmath>

using classic_menu::state;

namespace {

void draw_part(D3DTexture* t, float l, float tp, float r, float b, float sl, float st, float sr, float sb,
               D3DCOLOR tint)
{
    if (!t || r <= l || b <= tp) return;
    const float dest[4] = {l, tp, r, b};
    const float src[4] = {sl, st, sr, sb};
    D3DTexture::DrawRect(t, dest, src, tint);
}

IDirect3DDevice9* device()
{
    D3DApplication* app = d3d_application();
    return app ? app->device : nullptr;
}

} // namespace

void CMenu::draw_frame(float s)
{
    const int* m = classic_frame_metrics();
    const float ol = float(outer.left), ot = float(outer.top), orr = float(outer.right), ob = float(outer.bottom);
    const float il = float(inner.left), it = float(inner.top), ir = float(inner.right), ib = float(inner.bottom);
    if (!(flags & flag_no_background) && frames[0] && s > 0) {
        state_saver_t wrap;
        wrap.sampler(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        wrap.sampler(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
        // The background fills the frame inside its insets, where the edges are drawn; the
        // picture repeats at s times its size, from the insets so that it lines up with them.
        const float l = ol + float(m[2]), t = ot + float(m[3]), r = orr - float(m[4]), b = ob - float(m[5]);
        const float sl = float(m[2]), st = float(m[3]);
        draw_part(frames[0], l, t, r, b, sl, st, sl + (r - l) / s, st + (b - t) / s, tint);
    }
    if (flags & flag_no_edges) return;
    if (D3DTexture* p = frames[3]) {
        const float hw = float(p->image_width) / 2, hh = float(p->image_height) / 2, pw = hw * 2, ph = hh * 2;
        draw_part(p, ol, ot, il, it, 0, 0, hw, hh, tint);
        draw_part(p, ir, ot, orr, it, hw, 0, pw, hh, tint);
        draw_part(p, ol, ib, il, ob, 0, hh, hw, ph, tint);
        draw_part(p, ir, ib, orr, ob, hw, hh, pw, ph, tint);
    }
    if (D3DTexture* p = frames[1]) {
        const float hw = float(p->image_width) / 2, ph = float(p->image_height);
        draw_part(p, ol, it, il, ib, 0, 0, hw, ph, tint);
        draw_part(p, ir, it, orr, ib, hw, 0, hw * 2, ph, tint);
    }
    if (D3DTexture* p = frames[2]) {
        const float hh = float(p->image_height) / 2, pw = float(p->image_width);
        draw_part(p, il, ot, ir, it, 0, 0, pw, hh, tint);
        draw_part(p, il, ib, ir, ob, 0, hh, pw, hh * 2, tint);
    }
}

void CMenu::draw_scroll_parts(float s)
{
    up_rect = down_rect = thumb_rect = RECT{};
    D3DTexture* p = frames[4];
    if (rows.size() < 2 || !p) return;
    const int* m = classic_frame_metrics();
    const float cw = float(p->image_width) / 2, ch = float(p->image_height) / 2;
    const int visible = inner.bottom - inner.top;
    const int last = int(rows.size()) - 1;
    if (!(flags & (flag_inactive | flag_no_thumb | flag_closing)) && !scroll_fits() && auto_height > 0) {
        const float track_top = float(inner.top) + float(m[7]) * s, track = float(visible) - 2 * float(m[7]) * s;
        const float length = std::max(track * float(visible) / float(auto_height), ch * s);
        const float top = track_top + (track - length) * float(scroll) / float(std::max(1, auto_height - visible));
        const float left = float(inner.right) + float(m[6]) * s;
        thumb_rect = RECT{LONG(left), LONG(top), LONG(left + cw * s), LONG(top + length)};
        draw_part(p, left, top, left + cw * s, top + length, 0, 0, cw, ch, tint);
    }
    if (flags & (flag_inactive | flag_no_arrows | flag_closing)) return;
    const float centre = float(inner.left + inner.right) / 2 - cw * s / 2;
    if (scroll + visible < auto_height && current != last) {
        const float l = centre + float(m[10]) * s + float(down_dx),
                    t = float(inner.bottom) + float(m[11]) * s + float(down_dy);
        down_rect = RECT{LONG(l), LONG(t), LONG(l + cw * s), LONG(t + ch * s)};
        draw_part(p, l, t, l + cw * s, t + ch * s, cw, ch, cw * 2, ch * 2, tint);
    }
    if (scroll > 0 && current != 0) {
        const float l = centre + float(m[8]) * s + float(up_dx),
                    t = float(inner.top) - ch * s + float(m[9]) * s + float(up_dy);
        up_rect = RECT{LONG(l), LONG(t), LONG(l + cw * s), LONG(t + ch * s)};
        draw_part(p, l, t, l + cw * s, t + ch * s, 0, ch, cw, ch * 2, tint);
    }
}

void CMenu::draw_row(int i, int draw_scroll)
{
    auto& st = state();
    row_t& row = *rows[std::size_t(i)];
    const int top = inner.top + i * row_height - draw_scroll;
    if (top >= inner.bottom || top + row_height <= inner.top) return;
    const RECT clipped{inner.left, std::max(top, int(inner.top)), inner.right,
                       std::min(top + row_height, int(inner.bottom))};
    if (i == current && has_focus() && !(flags & flag_inactive) && !(row.flags & CMenuItem::flag_no_highlight)) {
        state_saver_t add;
        add.render(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        add.render(D3DRS_DESTBLEND, D3DBLEND_ONE);
        add.render(D3DRS_ZENABLE, 0);
        const DWORD alpha = DWORD(255 * std::fabs(std::cos(2 * st.highlight_time)));
        const float dest[4] = {float(clipped.left), float(clipped.top), float(clipped.right), float(clipped.bottom)};
        D3DTexture::DrawRect(nullptr, dest, nullptr, alpha << 24 | 0xA0);
    }
    if (i == current && (flags & flag_warp_pointer)) {
        const int mid = top + row_height / 2;
        if ((flags & (flag_follow | flag_follow_keys)) && st.part == 0) {
            POINT p{clipped.right - 1, mid};
            if (halvex::app::main_window && ClientToScreen(halvex::app::main_window, &p)) SetCursorPos(p.x, p.y);
            flags &= ~flag_follow_keys;
        } else {
            POINT now{0, 0};
            if (!menu2::input_services().pointer(now)) now.x = clipped.left;
            const int px =
                std::clamp(int(now.x), int(clipped.left) + 8, std::max(int(clipped.left) + 8, int(clipped.right) - 8));
            halvex::app::software_pointer_target.set(px, mid);
        }
    }
    CMenuRowDraw record;
    record.index = i;
    record.rect = RECT{inner.left, top, inner.left + row.rect.right, top + row_height};
    record.item = &row;
    record.copy = row;
    record.copy.rect.right = std::min(row.rect.right, inner.right - inner.left);
    record.copy.rect.bottom = std::min(row.rect.bottom, int(clipped.bottom - clipped.top));
    if (CallCallback(16, std::intptr_t(&record)) || !listed(this) || !row.text) return;
    D3DFont* use = font;
    D3DFont*& own = row_fonts[std::size_t(i)];
    if (shrink_to_fit) {
        const int room = inner.right - inner.left;
        if (!own && (row.rect.right > room || row.rect.bottom > row_height) && row.rect.right > 0) {
            const double ratio = std::min(double(room) / double(row.rect.right),
                                          double(row_height) / double(std::max(LONG(1), row.rect.bottom)));
            FontDesc smaller = font_desc;
            smaller.logfont.lfHeight = std::max(1, int(std::abs(font_desc.logfont.lfHeight) * std::min(1.0, ratio)));
            if (FAILED(D3D_CreateFont(smaller, 0, &own))) own = nullptr;
        }
        if (own) use = own;
    }
    const int line = use->size;
    const float ty = float(top + (row_height - line * lines_per_row) / 2);
    const int text_width = use == font ? int(row.rect.right) : int(use->Measure(row.text, nullptr, 0).cx);
    const int room = inner.right - inner.left;
    float tx = float(inner.left);
    if (row.flags & CMenuItem::flag_centred)
        tx += float((room - text_width) / 2);
    else if (row.flags & CMenuItem::flag_right)
        tx += float(room - text_width);
    D3DFont::draw_params_t params;
    params.text = row.text;
    params.x = tx;
    params.y = ty;
    params.colour = row.colour;
    params.flags = cursor_flags;
    params.clip = &inner;
    halvex::draw_with_glyph_pictures(*use, params);
}

int CMenu::Draw()
{
    if (flags & flag_hidden) return 0;
    flags |= flag_drawn;
    if (flags & flag_closing) {
        flags &= ~flag_warp_pointer;
        return 0;
    }
    // A callback may close the menu: nothing of it is touched after that.
    if (CallCallback(15, 0) || !listed(this)) return 0;
    state_saver_t states;
    states.save_fvf();
    states.save_texture(0);
    states.render(D3DRS_ALPHABLENDENABLE, 1);
    states.render(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    states.render(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    states.sampler(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    states.sampler(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    if (!rows.empty() && !make_font()) return 0;
    const float s = float(row_height) / 30.0f;
    const DWORD filter = display_scale == 1.0 && s == 1.0f ? D3DTEXF_POINT : D3DTEXF_LINEAR;
    states.sampler(0, D3DSAMP_MINFILTER, filter);
    states.sampler(0, D3DSAMP_MAGFILTER, filter);
    if (flags & flag_backdrop) {
        menu2::bokeh_t::draw(backdrop, &outer, 1.0f);
        flags |= flag_backdrop_made;
    } else if (flags & flag_backdrop_made) {
        backdrop.reset();
        flags &= ~flag_backdrop_made;
    }
    draw_frame(s);
    draw_scroll_parts(s);
    const int draw_scroll = (flags & flag_free_scroll) || row_height <= 0 ? scroll : scroll / row_height * row_height;
    for (int i = 0; i < int(rows.size()); ++i) {
        draw_row(i, draw_scroll);
        if (!listed(this)) return 0;
    }
    flags &= ~flag_warp_pointer;
    CallCallback(18, 0);
    return 1;
}

void DrawMenus()
{
    auto& st = state();
    if (st.menus.empty()) return;
    IDirect3DDevice9* d = device();
    if (!d) return;
    d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    state_saver_t states;
    states.render(D3DRS_ZENABLE, 1);
    states.render(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    states.render(D3DRS_ZWRITEENABLE, 1);
    states.render(D3DRS_ALPHATESTENABLE, 1);
    states.render(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    states.render(D3DRS_ALPHAREF, 96);
    const float saved_depth = quad_depth;
    float depth = 0.01f;
    auto visible = [](CMenu* m) { return !(m->flags & (CMenu::flag_hidden | CMenu::flag_drawn)); };
    // The focused menu goes first (nearest); a menu drawing may move the focus.
    for (CMenu* f = st.focused; f && f->draw_layer == 0 && visible(f); f = st.focused) {
        quad_depth = depth;
        f->Draw();
        if (st.focused == f) break;
    }
    int layer = -1;
    // Newest first; copies, since a callback may close menus.
    const std::vector<CMenu*> order(st.menus.rbegin(), st.menus.rend());
    for (CMenu* m : order) {
        if (!CMenu::listed(m) || !visible(m) || (m == st.focused && m->draw_layer > 0)) continue;
        if (m->draw_layer == 0 || m->draw_layer != layer) depth += 0.01f;
        layer = m->draw_layer;
        quad_depth = depth;
        m->Draw();
    }
    if (CMenu* f = st.focused; f && f->draw_layer > 0 && visible(f)) {
        quad_depth = 0.01f;
        f->Draw();
    }
    quad_depth = saved_depth;
    states.render(D3DRS_ZWRITEENABLE, 0);
    states.render(D3DRS_ALPHATESTENABLE, 0);
    const std::vector<CMenu*> after(st.menus.rbegin(), st.menus.rend());
    for (CMenu* m : after)
        if (CMenu::listed(m) && !(m->flags & CMenu::flag_hidden) && m->callback) m->CallCallback(19, 0);
}
