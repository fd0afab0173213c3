// The backlog screen's frame: keys, pad, wheel, scroll bar and mouse, and its drawing.
#include "app/cursor.h"
#include "app/settings.h"
#include "base/file.h"
#include "base/path.h"
#include "base/registry.h"
#include "graphics/device/application.h"
#include "graphics/font/d3dfont.h"
#include "graphics/input/di_application.h"
#include "graphics/state/state_saver.h"
#include "graphics/texture/texture.h"
#include "menu/widget/image_table.h"
#include "platform/input/dinput.h"
#include "script/backlog/backlog_view.h"
#include "script/message/message_log.h"
#include "script/message/message_text.h"
#include "script/message/speaker_names.h"
#include "script/scenario/scenario_state.h"
#include "script/scenario/text_timeline.h"
#include "script/select/select_menu.h"
#include "script/stage/stage_sound.h"
#include "sound/sound_settings.h"
#include "sprite/sprite/sprite.h"

#include <algorithm>
#include <cstdlib>

namespace halvex::script {

namespace {

constexpr const char* voice_glyph = "\x81\xF4"; // "♪"
// The right strip of the canvas that belongs to the scroll bar, not to the text.
constexpr int bar_strip = 166;
// How far sideways the pointer may leave the thumb before a drag lets go of it.
constexpr int drag_reach = 426;

POINT last_mouse{-1, -1};

void fill(const RECT& r, D3DCOLOR colour)
{
    const float dest[4] = {float(r.left), float(r.top), float(r.right), float(r.bottom)};
    D3DTexture::DrawRect(nullptr, dest, nullptr, colour);
}

// The backlog's line-draw routine: text with its colour spans and glyph codes, at the alpha
// of the screen that the colour carries.
D3DCOLOR draw_log_text(int x, int y, D3DFont* font, D3DCOLOR colour, const std::string& text, bool colour_tags)
{
    if (!font) return colour;
    D3DFont::draw_params_t p;
    p.text = text.c_str();
    p.x = float(x), p.y = float(y);
    p.colour = colour;
    p.flags = colour_tags ? font_colour_tags : 0;
    draw_with_glyph_pictures(*font, p);
    return p.colour_after;
}

// Where a slot's text goes, in canvas pixels: the column's left edge and the slot's top.
POINT slot_origin(int slot)
{
    const RECT canvas = canvas_rect();
    const int lh = message_line_height(), pitch = message_line_pitch();
    const int h = int(canvas.bottom - canvas.top);
    return POINT{LONG(int(canvas.left) + (int(canvas.right - canvas.left) - 28 * lh) / 2),
                 LONG(int(canvas.top) + (h / 4 - 4 * pitch) / 2 + slot * h / 4)};
}

// The slots' names, lines and glyph voice marks; (dx, dy) moves them into a render target.
// The lines are laid out as the message window lays out its own, from one line height left
// of the column so that indented text starts at the column and opening marks hang before it.
void draw_slots(const CBacklogView& v, int dx, int dy, DWORD text_alpha)
{
    const int lh = message_line_height(), pitch = message_line_pitch();
    const float scale = float(canvas_scale());
    for (int i = 0; i < CBacklogView::slot_count; ++i) {
        const MessageLogEntry* e = v.slots[i];
        if (!e) continue;
        D3DFont* font = backlog_entry_font(*e);
        if (!font) continue;
        const POINT at = slot_origin(i);
        const int x = int(at.x) + dx, top = int(at.y) + dy;
        if (!e->name.empty()) {
            const speaker_style_t& style = SpeakerNameStyle(e->name.c_str());
            const D3DCOLOR colour = style.colour == 0xFFFFFFFF ? 0xFFFFFF : style.colour & 0xFFFFFF;
            draw_log_text(x, top + style.line_shift, font, text_alpha | colour, FormatSpeakerName(style, e->name),
                          true);
        }
        const int row_pitch = font->size + pitch - lh;
        int y = top + int(4 * scale) + pitch;
        for (const std::string& line : e->msg) {
            std::size_t consumed = 0;
            bool first = true;
            do {
                LayOutLogRow(line, consumed, first, x - lh, y, font, text_alpha | 0xFFFFFF, draw_log_text);
                first = false;
                y += row_pitch;
            } while (consumed < line.size());
        }
        if (v.voice_mark_known != 1 && GetMessageLog().CanReplayVoice(i))
            draw_log_text(x - 3 * lh, top + int(4 * scale) + pitch, font, text_alpha | 0xFFFF00, voice_glyph, false);
    }
}

// Whether the voice mark is the sprite "voice": tested once per view, before the slots are
// composed, which leave out the glyph when it is.
void test_voice_sprite(CBacklogView& v)
{
    if (v.voice_mark_known >= 0) return;
    const char* path = ResourcePath(resource_path_table, resource_kind::sprite, "voice");
    v.voice_mark_known = path && FileExists(path) ? 1 : 0;
}

// The sprite voice marks, drawn every frame over the composed still so that they play.
void draw_voice_sprites(CBacklogView& v, DWORD alpha)
{
    if (v.voice_mark_known != 1) return;
    const int lh = message_line_height(), pitch = message_line_pitch();
    const float scale = float(canvas_scale());
    for (int i = 0; i < CBacklogView::slot_count; ++i) {
        ISprite*& mark = v.voice_marks[i];
        if (!GetMessageLog().CanReplayVoice(i)) continue;
        if (!mark) {
            mark = ISprite::Create("voice", 1);
            if (!mark) {
                // The file is there but does not load: the glyph stands in from now on.
                v.voice_mark_known = 0;
                v.composed_current = false;
                return;
            }
            mark->flags &= ~ISprite::flag_auto_draw;
            mark->scale[0] = mark->scale[1] = mark->scale[2] = scale;
            mark->filter = scale == 1.0f ? 1 : 2;
            mark->SetAnimationByName("VOICE", 0x19, 0.0);
        }
        const POINT at = slot_origin(i);
        mark->position[0] = float(at.x - lh);
        mark->position[1] = float(at.y + pitch);
        mark->position[2] = 1.0f;
        mark->colour = alpha | 0xFFFFFF;
        mark->Draw(true);
    }
}

// The highlight lies over the text: a faint tint with a light edge keeps the text readable.
void draw_highlight(const RECT& r, DWORD plane_alpha)
{
    constexpr LONG edge = 2;
    const DWORD a = plane_alpha >> 24;
    fill(r, (a * 64 / 255) << 24 | 0x5078B4);
    const DWORD line = plane_alpha | 0x90C0FF;
    fill(RECT{r.left, r.top, r.right, r.top + edge}, line);
    fill(RECT{r.left, r.bottom - edge, r.right, r.bottom}, line);
    fill(RECT{r.left, r.top + edge, r.left + edge, r.bottom - edge}, line);
    fill(RECT{r.right - edge, r.top + edge, r.right, r.bottom - edge}, line);
}

// Brings the composed plane up to date: the frame drawn so far (black when it cannot be
// copied), the dim and the slots' text. False when there is no plane.
bool compose(CBacklogView& v, const RECT& canvas)
{
    IDirect3DDevice9* d = d3d_application() ? d3d_application()->device : nullptr;
    const LONG w = canvas.right - canvas.left, h = canvas.bottom - canvas.top;
    if (!v.composed && !v.composed_tried && d && w > 0 && h > 0) {
        v.composed_tried = true;
        if (FAILED(D3D_CreateTexture(UINT(w), UINT(h), back_buffer_format(), D3DPOOL_DEFAULT, &v.composed,
                                     D3DUSAGE_RENDERTARGET)))
            v.composed = nullptr;
        if (v.composed && !v.composed->texture) {
            v.composed->Release();
            v.composed = nullptr;
        }
        if (v.composed) v.composed->SetName("BACK MSG MESSAGE");
    }
    if (!v.composed || !d) return false;
    if (v.composed_current) return true;
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* surface = nullptr;
    HRESULT hr = d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    if (SUCCEEDED(hr)) hr = v.composed->texture->GetSurfaceLevel(0, &surface);
    if (SUCCEEDED(hr)) {
        D3DSURFACE_DESC desc{};
        back->GetDesc(&desc);
        const RECT source{std::max<LONG>(canvas.left, 0), std::max<LONG>(canvas.top, 0),
                          std::min<LONG>(canvas.right, LONG(desc.Width)),
                          std::min<LONG>(canvas.bottom, LONG(desc.Height))};
        hr = source.right > source.left && source.bottom > source.top
                 ? d->StretchRect(back, &source, surface, nullptr, D3DTEXF_POINT)
                 : E_FAIL;
    }
    if (back) back->Release();
    if (surface) surface->Release();
    if (FAILED(hr)) v.composed->ColorFill(nullptr, 0xFF000000);
    D3DVIEWPORT9 viewport{};
    d->GetViewport(&viewport);
    if (FAILED(D3D_SetRenderTarget(v.composed))) return false;
    fill(RECT{0, 0, w, h}, 0x80000000);
    draw_slots(v, -int(canvas.left), -int(canvas.top), 0xFF000000);
    D3D_SetRenderTarget(nullptr);
    d->SetViewport(&viewport);
    v.composed_current = true;
    return true;
}

enum action_t { none, step_up, step_down, page_up, page_down, to_oldest, to_newest, close };

bool inside(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool held(int code)
{
    return (di_application().keyboard_state[code] & 0x80) != 0;
}

bool pressed(int code)
{
    return code > 0 && code < 256 && is_key_triggered(code);
}

bool custom_pressed(int index)
{
    return pressed(key_custom_entry(index));
}

bool pad_held(int button)
{
    return pad_button_down(button);
}

bool pad_released(int button)
{
    const auto& pad = di_application().pad_state;
    return !(pad.state.rgbButtons[button] & 0x80) && (pad.prev.rgbButtons[button] & 0x80);
}

bool left_down()
{
    return (di_application().mouse_state.buttons[0] & 0x80) != 0;
}

// Keys and pad, the last present in this order winning.
int key_action(bool open)
{
    int action = none;
    const auto& pad = di_application().pad_state;
    const LONG t = std::max<LONG>(1, pad.range * 9 / 10);
    if (held(DIK_UP) || held(DIK_NUMPAD8)) action = step_up;
    if (held(DIK_DOWN) || held(DIK_NUMPAD2)) action = step_down;
    if (held(DIK_PRIOR)) action = page_up;
    if (held(DIK_NEXT)) action = page_down;
    if (held(DIK_HOME)) action = to_oldest;
    if (held(DIK_END)) action = to_newest;
    if (open && !system_menu_open() && (pressed(DIK_ESCAPE) || pressed(DIK_BACK) || custom_pressed(5))) action = close;
    if (pad.stick_y <= -t) action = step_up;
    if (pad.stick_y >= t) action = step_down;
    if (pad_held(4) || pad_held(6)) action = page_up;
    if (pad_held(5) || pad_held(7)) action = page_down;
    if (open && !system_menu_open() && pad_released(1)) action = close;
    return action;
}

// The scroll-bar part under the pointer: 1 up, 2 down, 3 track above the thumb, 4 below, 5 thumb.
int bar_part(const CBacklogView& v, POINT p)
{
    const auto& bar = v.bar;
    if (!bar.built) return 0;
    if (bar.position > 0 && inside(bar.up, p)) return 1;
    if (bar.position < bar.range && inside(bar.down, p)) return 2;
    if (inside(bar.thumb, p)) return 5;
    if (inside(bar.track, p)) return p.y < bar.thumb.top ? 3 : 4;
    return 0;
}

void drag_thumb(CBacklogView& v, POINT p)
{
    auto& bar = v.bar;
    const bool near = p.x > bar.thumb.left - drag_reach && p.x < bar.thumb.right + drag_reach;
    bar.drag = near ? int(p.y) - bar.grab_y : 0;
    const int target =
        int((bar.drag + bar.grab_position - bar.track_start) * double(bar.range) / std::max(1, bar.track_length) + 0.5);
    if (target != bar.position) ScrollBacklogTo(target);
    v.LayoutScrollBar();
}

int slot_at(POINT p)
{
    const RECT canvas = canvas_rect();
    const RECT text{canvas.left, canvas.top, canvas.right - LONG(bar_strip * canvas_scale()), canvas.bottom};
    if (!inside(text, p)) return -1;
    for (int i = 0; i < CBacklogView::slot_count; ++i)
        if (inside(backlog_slot_rect(i), p)) return i;
    return -1;
}

void replay_voices(const CBacklogView& v)
{
    if (!GetMessageLog().IsViewOpen() || system_menu_open() || sound::voice_level() <= 0) return;
    if (v.highlight < 0 || !v.slots[v.highlight]) return;
    ReplayVoices(v.slots[v.highlight]->voice);
}

} // namespace

void UpdateBacklogView(POINT mouse, double dt, bool& handled)
{
    CBacklogView* v = backlog_view();
    if (v) v->fade = std::max(0.0, v->fade - dt);
    if (handled || system_menu_open()) return;
    auto& log = GetMessageLog();
    auto& s = scenario();
    const bool open = log.IsViewOpen();
    // A page still being typed does not count as waiting.
    if (!open && !(s.page_click_wait && AllTextEntriesFired() && current_bank().state == 2 && !log.entries.empty() &&
                   !select_state().choice_open))
        return;
    int action = none, kind = 0;
    bool from_wheel = false;
    // Scroll-bar parts, pressed and held over the same part.
    if (open && v) {
        const int part = bar_part(*v, mouse);
        if (is_button_triggered(0)) {
            v->held_part = part;
            if (part == 5) {
                v->bar.grab_position = v->bar.track_start + v->bar.track_length * v->bar.position / v->bar.range;
                v->bar.grab_y = int(mouse.y);
                v->bar.drag = 0;
            }
        } else if (!left_down()) {
            v->held_part = 0;
            if (v->bar.drag != CBacklogView::not_dragging) {
                v->bar.drag = CBacklogView::not_dragging;
                v->LayoutScrollBar();
            }
        }
        if (v->held_part == 5 && left_down()) {
            drag_thumb(*v, mouse);
        } else if (v->held_part && v->held_part == part && left_down()) {
            const action_t parts[] = {none, step_up, step_down, page_up, page_down};
            action = parts[part];
            kind = 1;
        }
    }
    // The wheel. Turned down under a closed screen it is the page's (the advance test reads
    // it), but not just after the screen closed: that turn went past the newest entry.
    const int threshold = di_application().mouse_state.wheel_step;
    const bool wheel_up = threshold > 0 && s.wheel_accumulator > threshold;
    const bool wheel_down = threshold > 0 && s.wheel_accumulator < -threshold;
    if (wheel_down && !open && s.backlog_gesture_delay > 0.0) s.wheel_accumulator = 0;
    if (wheel_up || (wheel_down && open)) {
        action = s.wheel_accumulator < 0 ? step_down : step_up;
        kind = 1;
        from_wheel = true;
        s.wheel_accumulator = 0;
    }
    if (!s.flags[DisableInput]) {
        if (const int keys = key_action(open); keys != none) {
            action = keys;
            from_wheel = false;
            kind = v && bar_part(*v, mouse) && (keys == step_up || keys == step_down) ? 1 : 0;
        }
    }
    // Held keys and bar parts repeat; each wheel step acts once.
    const int fired = from_wheel || !v ? action : v->repeat.Update(dt, action);
    if (fired != none) {
        switch (fired) {
        case step_up:
        case page_up:
        case to_oldest:
            ScrollBacklogUp(fired == step_up ? kind : fired == page_up ? 2 : 3);
            if (!open && log.IsViewOpen()) {
                play_interface_sound("se001");
                handled = true;
                last_mouse = mouse;
                return;
            }
            break;
        case step_down:
        case page_down:
        case to_newest: ScrollBacklogDown(fired == step_down ? kind : fired == page_down ? 2 : 3); break;
        case close: CloseBacklogView(); break;
        default: break;
        }
        if (open && !log.IsViewOpen()) {
            play_interface_sound("se002");
            s.backlog_gesture_delay = 0.5;
            handled = true;
            return;
        }
    }
    if (!open || !(v = backlog_view())) return;
    // Hover and activation.
    const int slot = slot_at(mouse);
    if ((mouse.x != last_mouse.x || mouse.y != last_mouse.y) && slot >= 0 && v->slots[slot] && slot != v->highlight) {
        v->highlight = slot;
        play_interface_sound("se004");
    }
    last_mouse = mouse;
    const bool activate = (is_button_triggered(0) && slot >= 0 && slot == v->highlight && !v->held_part) ||
                          pressed(DIK_RETURN) || pressed(DIK_NUMPADENTER) || custom_pressed(4) ||
                          pad_button_pressed(0) || pad_button_pressed(3);
    if (activate) {
        replay_voices(*v);
    } else if (slot >= 0 && log.CanReplayVoice(slot)) {
        app::set_cursor_kind(2);
    }
    // The frame stays unhandled: the scenario's cancel test closes the screen on the right
    // button, Space and the pad's B.
}

void DrawBacklogView()
{
    CBacklogView* v = backlog_view();
    if (!v) return;
    const bool open = GetMessageLog().IsViewOpen();
    if (!open && v->fade <= 0.0) {
        DestroyBacklogView();
        return;
    }
    const double t = v->fade / 0.2;
    const double f = open ? 1.0 - t : t;
    const auto alpha = [f](double full) { return DWORD(std::clamp(int(f * full), 0, 255)) << 24; };
    state_saver_t states;
    set_overlay_states(states);
    test_voice_sprite(*v);
    const RECT canvas = canvas_rect();
    if (compose(*v, canvas)) {
        state_saver_t pixels; // the still goes back pixel for pixel
        pixels.sampler(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        pixels.sampler(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        const float dest[4] = {float(canvas.left), float(canvas.top), float(canvas.right), float(canvas.bottom)};
        D3DTexture::DrawRect(v->composed, dest, nullptr, alpha(255) | 0xFFFFFF);
    } else {
        fill(canvas, alpha(128));
        draw_slots(*v, 0, 0, alpha(255));
    }
    draw_voice_sprites(*v, alpha(255));
    if (v->highlight >= 0 && v->slots[v->highlight]) draw_highlight(backlog_slot_rect(v->highlight), alpha(192));
    const DWORD text_alpha = alpha(255);
    // The scroll bar: buttons, thumb and its caps from the quarters of "frame4".
    const auto& bar = v->bar;
    if (!bar.built || !bar.picture) return;
    const float w = float(bar.w), hh = float(bar.h / 2), q = float(bar.h / 4);
    const auto piece = [&](float l, float tp, float r, float b, float sl, float st, float sr, float sb) {
        const float dest[4] = {l, tp, r, b};
        const float src[4] = {sl, st, sr, sb};
        D3DTexture::DrawRect(bar.picture, dest, src, text_alpha | 0xFFFFFF);
    };
    const float left = float(bar.up.left), right = float(bar.up.right);
    if (bar.position > 0)
        piece(left + 1, float(bar.up.top) + 1, right - 1, float(bar.up.bottom) - 1, w / 2 + 1, hh + 1, w - 1,
              2 * hh - 1);
    if (bar.position < bar.range)
        piece(left + 1, float(bar.down.top) + 1, right - 1, float(bar.down.bottom) - 1, 1, hh + 1, w / 2 - 1,
              2 * hh - 1);
    const float thumb_top = float(bar.thumb.top) + q, tl = left + 2, tr = right + 2;
    piece(tl, thumb_top, tr, thumb_top + hh, w / 2, 0, w, hh);
    piece(tl, thumb_top - (q - 1), tr, thumb_top, 0, 0, w / 2, q - 1);
    piece(tl, thumb_top + hh, tr, thumb_top + hh + q - 1, 0, q + 1, w / 2, hh);
}

} // namespace halvex::script
