// The classic menus' per-frame input: keys, pad, mouse, wheel and key repeat go to the
// focused menu; the hover test picks the menu under the pointer.
#include "app/cursor.h"
#include "app/settings.h"
#include "graphics/input/di_application.h"
#include "menu/balloon/balloon.h"
#include "menu/classic/menu.h"
#include "menu/classic/menu_state.h"
#include "menu/layer/input_services.h"
#include "platform/window/window.h"

#include <algorithm>
#include <cstdlib>

using classic_menu::state;

namespace {

bool inside(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

int visible_height(const CMenu& m)
{
    return m.inner.bottom - m.inner.top;
}

// Keys in scan order, and what each acts as.
struct key_entry_t {
    int code, acts_as;
};
constexpr key_entry_t key_table[] = {
    {DIK_UP, DIK_UP},         {DIK_NUMPAD8, DIK_UP},   {DIK_DOWN, DIK_DOWN},     {DIK_NUMPAD2, DIK_DOWN},
    {DIK_LEFT, DIK_LEFT},     {DIK_NUMPAD4, DIK_LEFT}, {DIK_RIGHT, DIK_RIGHT},   {DIK_NUMPAD6, DIK_RIGHT},
    {DIK_PRIOR, DIK_PRIOR},   {DIK_NEXT, DIK_NEXT},    {DIK_RETURN, DIK_RETURN}, {DIK_NUMPADENTER, DIK_NUMPADENTER},
    {DIK_ESCAPE, DIK_ESCAPE}, {DIK_BACK, DIK_BACK},    {DIK_SPACE, DIK_SPACE},
};

bool counts_only_when_pressed(int code)
{
    return code == DIK_ESCAPE || code == DIK_BACK || code == DIK_RETURN || code == DIK_SPACE || code == DIK_NUMPADENTER;
}

void move_or_scroll(CMenu* m, int step)
{
    if (!CMenu::listed(m) || step == 0) return;
    const int before = m->current;
    m->MoveCursor(step);
    if (m->current == before) {
        m->scroll += step * m->row_height;
        m->clamp_scroll();
    }
}

// The thumb follows the pointer along its track; the current row stays visible.
void drag_thumb(CMenu* m, POINT p)
{
    const int visible = visible_height(*m);
    const int track = visible - (m->thumb_rect.bottom - m->thumb_rect.top);
    const int range = m->auto_height - visible;
    if (track <= 0 || range <= 0 || m->row_height <= 0) return;
    const int top = std::clamp(int(p.y) - state().grab - int(m->inner.top), 0, track);
    int offset = int(double(top) * range / track);
    if (!(m->flags & CMenu::flag_free_scroll)) offset = (offset + m->row_height / 2) / m->row_height * m->row_height;
    m->scroll = std::clamp(offset, 0, range);
    const int first = (m->scroll + m->row_height - 1) / m->row_height;
    const int last = (m->scroll + visible) / m->row_height - 1;
    if (m->current < first)
        m->MoveCursor(first - m->current);
    else if (m->current > last && last >= first)
        m->MoveCursor(last - m->current);
}

} // namespace

int CMenu::MoveCursor(int step)
{
    if (flags & (flag_inactive | flag_hidden)) return 0;
    const int n = int(rows.size());
    if (n == 0) {
        current = 0;
        return 1;
    }
    const int start = current;
    const bool wrap = flags & flag_wrap;
    auto place = [&](int r) { return wrap ? ((r % n) + n) % n : std::clamp(r, 0, n - 1); };
    int row = place(current + step);
    if (!row_enabled(row)) {
        int dir = step < 0 ? -1 : 1;
        bool wrapped_once = false, turned = false;
        int r = row;
        for (int guard = 0; guard < 2 * n + 2; ++guard) {
            int next = r + dir;
            if (next < 0 || next >= n) {
                if (wrap && std::abs(step) == 1 && !wrapped_once) {
                    wrapped_once = true;
                    next = (next + n) % n;
                } else if (!turned) {
                    turned = true;
                    dir = -dir;
                    next = start + dir;
                    if (next < 0 || next >= n) {
                        r = start;
                        break;
                    }
                } else {
                    r = start;
                    break;
                }
            }
            r = next;
            if (r == start || row_enabled(r)) break;
        }
        row = r;
    }
    current = row;
    auto& st = state();
    st.highlight_time = 0.0;
    classic_menu::reset_balloon_countdown();
    classic_menu::remove_balloon();
    const int visible = inner.bottom - inner.top;
    scroll = std::min(scroll, current * row_height);
    if ((current + 1) * row_height > scroll + visible) scroll = (current + 1) * row_height - visible;
    if (auto_height <= visible && scroll >= row_height) scroll = 0;
    if ((flags & (flag_follow | flag_follow_keys)) && st.part == 0) flags |= flag_warp_pointer;
    // Last: the callback may close the menu.
    if (current != start) CallCallback(14, current);
    return 1;
}

void UpdateMenus(double elapsed)
{
    auto& st = state();
    if (st.menus.empty()) return;
    const auto& settings = halvex::app::shell_settings();
    st.highlight_time += elapsed;
    st.balloon_countdown = std::max(0.0, st.balloon_countdown - elapsed * 1000.0);
    for (CMenu* m : st.menus)
        m->flags &= ~CMenu::flag_drawn;
    CMenu* m = st.focused;
    if (!m) return;
    DIApplication* di = classic_menu::input_layer();

    // Keys.
    int key = 0;
    bool by_keys = false;
    if (di) {
        for (const key_entry_t& k : key_table) {
            const bool down = di->keyboard_state[k.code] & 0x80;
            const bool pressed = down && !(di->keyboard_prev[k.code] & 0x80);
            if (counts_only_when_pressed(k.code) ? pressed : down) {
                key = k.acts_as;
                break;
            }
        }
        if (key == DIK_UP || key == DIK_DOWN) m->flags |= CMenu::flag_follow_keys;
        if (di->has_di_pad || di->has_xinput_pad) {
            const int t = int(di->pad_state.range * 9 / 10);
            int sx = int(di->pad_state.stick_x), sy = int(di->pad_state.stick_y);
            if (std::abs(sx) < t / 2) sx = 0;
            if (std::abs(sy) < t / 2) sy = 0;
            if (sx && sy) (std::abs(sx) >= std::abs(sy) ? sy : sx) = 0;
            if (!key && sx < -t) key = DIK_LEFT;
            if (!key && sx > t) key = DIK_RIGHT;
            if (sy < -t || sy > t) {
                key = sy < -t ? DIK_UP : DIK_DOWN;
                m->flags |= CMenu::flag_follow_keys;
            }
            const int pad_keys[8] = {DIK_RETURN, DIK_ESCAPE, DIK_ESCAPE, DIK_RETURN,
                                     DIK_PRIOR,  DIK_NEXT,   DIK_PRIOR,  DIK_NEXT};
            for (int b = 0; b < 8; ++b)
                if (pad_button_pressed(b)) {
                    key = pad_keys[b];
                    if (b >= 4) m->flags |= CMenu::flag_follow_keys;
                }
        }
    }
    by_keys = key != 0;
    if (!key)
        st.key_lock = false;
    else if (st.key_lock)
        return; // held since a menu opened: wait for the release

    // Mouse.
    POINT p{-100000, -100000};
    const bool active = menu2::input_services().pointer(p);
    int step_rows = 0;
    bool by_arrow = false;
    const int wheel_step = di ? di->mouse_state.wheel_step : 0;
    const bool wheel_on = settings.WheelEnable && di && wheel_step > 0;
    int cursor_kind = by_keys ? 0 : 1;
    if (active && di) {
        if (wheel_on) {
            if (m->flags & (CMenu::flag_inactive | CMenu::flag_hidden | CMenu::flag_closing))
                m->wheel = classic_menu::wheel_rest();
            else
                m->wheel += int(di->mouse_state.wheel);
        }
        int part = inside(m->up_rect, p) ? 1 : inside(m->down_rect, p) ? 2 : inside(m->thumb_rect, p) ? 3 : 0;
        RECT row_rect{};
        const bool on_row = m->GetItemRect(&row_rect, -1) && inside(row_rect, p);
        if (part || on_row) cursor_kind = 2;
        const bool left = di->mouse_state.buttons[0] & 0x80, left_before = di->mouse_state.buttons_prev[0] & 0x80;
        if (left && !left_before && !m->rows.empty()) {
            st.part = part;
            st.grab = int(p.y - m->thumb_rect.top);
            if (on_row && !part && m->row_confirmable(m->current)) {
                key = DIK_RETURN;
            } else if (!part && (m->flags & (CMenu::flag_click_outside | CMenu::flag_inactive)) &&
                       !(m->flags & CMenu::flag_closing)) {
                // The callback may close the menu (a message box does).
                if (m->CallCallback(1, -1) || !CMenu::listed(m)) return;
            }
            if (part == 1) key = DIK_UP, by_arrow = true;
            if (part == 2) key = DIK_DOWN, by_arrow = true;
        } else if (left && st.part && (st.part == 1 || st.part == 2)) {
            if (part == st.part) key = part == 1 ? DIK_UP : DIK_DOWN, by_arrow = true;
        } else if (!left) {
            st.part = 0;
        }
        const bool right = di->mouse_state.buttons[1] & 0x80, right_before = di->mouse_state.buttons_prev[1] & 0x80;
        if (right && !right_before) key = DIK_ESCAPE;
    }

    // Wheel.
    if (wheel_on) {
        if (m->wheel > wheel_step || m->wheel < -wheel_step) {
            const bool up = m->wheel > wheel_step;
            int rows = (std::abs(m->wheel) + wheel_step) / std::max(1, di->mouse_state.wheel_divisor);
            rows = std::max(rows, 1);
            if (up) rows = -rows;
            const int handled = m->CallCallback(13, rows);
            if (!CMenu::listed(m)) return;
            if (!handled) {
                m->scroll += rows * m->row_height;
                m->flags |= CMenu::flag_follow_keys;
                step_rows = rows;
            }
            m->wheel = up ? -classic_menu::wheel_rest() : classic_menu::wheel_rest();
        }
        m->clamp_scroll();
    }

    // Thumb drag.
    if (st.part == 3 && active) {
        drag_thumb(m, p);
        key = 0;
    }

    // Key repeat.
    bool acts = false;
    if (key && key == st.last_key) {
        st.repeat_timer -= elapsed;
        if (key != DIK_RETURN && key != DIK_NUMPADENTER && st.repeat_timer <= 0) {
            acts = true;
            st.repeat_timer += di ? di->repeat.interval : 0.04;
        }
    } else if (key) {
        acts = true;
        st.repeat_timer = di ? di->repeat.first : 0.5;
    }
    st.last_key = key;
    menu2::input_services().set_cursor_kind(cursor_kind);

    if (acts) {
        if (!(m->flags & (CMenu::flag_follow | CMenu::flag_follow_keys)) || st.part)
            halvex::app::software_pointer_target.clear();
        else if (key == DIK_UP || key == DIK_DOWN || key == DIK_LEFT || key == DIK_RIGHT)
            m->flags |= CMenu::flag_warp_pointer;
        const bool closing = m->flags & CMenu::flag_closing;
        const int first_visible = m->row_height > 0 ? (m->scroll + m->row_height - 1) / m->row_height : 0;
        const int last_visible = m->row_height > 0 ? (m->scroll + visible_height(*m)) / m->row_height - 1 : 0;
        const int page = m->row_height > 0 ? visible_height(*m) / m->row_height : 0;
        switch (key) {
        case DIK_ESCAPE:
        case DIK_BACK:
        case DIK_SPACE:
            if (!closing) m->CallCallback(2, m->current);
            break;
        case DIK_RETURN:
        case DIK_NUMPADENTER:
            if (m->current < m->row_count() && m->row_confirmable(m->current) && !closing)
                m->CallCallback(1, m->current);
            break;
        case DIK_UP:
        case DIK_DOWN: {
            const bool up = key == DIK_UP;
            bool skip = by_arrow && m->CallCallback(up ? 11 : 12, m->current);
            if (!CMenu::listed(m)) return;
            skip = skip || m->CallCallback(up ? 9 : 10, m->current);
            if (!CMenu::listed(m) || skip) break;
            if (!(m->flags & CMenu::flag_jump_outside))
                step_rows = up ? -1 : 1;
            else
                step_rows =
                    up ? std::min(-1, first_visible - 1 - m->current) : std::max(1, last_visible + 1 - m->current);
            break;
        }
        case DIK_PRIOR:
            if (!closing && !m->CallCallback(5, m->current)) step_rows = -page;
            break;
        case DIK_NEXT:
            if (!closing && !m->CallCallback(6, m->current)) step_rows = page;
            break;
        case DIK_LEFT: m->CallCallback(7, m->current); break;
        case DIK_RIGHT: m->CallCallback(8, m->current); break;
        default: break;
        }
    }
    move_or_scroll(m, step_rows);
    if (!CMenu::listed(m)) return;

    // Help balloon.
    const bool can_show = settings.BalloonEnable && !(m->flags & (CMenu::flag_hidden | CMenu::flag_closing));
    if (!st.balloon && can_show && !m->rows.empty() && st.balloon_countdown <= 0 && m->current < m->row_count() &&
        m->rows[std::size_t(m->current)]->help && m->inner.right > m->inner.left && m->inner.bottom > m->inner.top) {
        RECT r{};
        m->GetItemRect(&r, -1);
        st.balloon = NewBalloon((r.left + r.right) / 2, r.top, 0, m->rows[std::size_t(m->current)]->help);
    } else if (st.balloon && !can_show) {
        classic_menu::remove_balloon();
    }
    m->frame_time = elapsed;
    if (!m->CallCallback(17, m->current) && CMenu::listed(m)) m->frame_time = 0.0;
}

namespace {

bool over(const CMenu* m, POINT p)
{
    return inside(m->outer, p) || inside(m->up_rect, p) || inside(m->down_rect, p) || inside(m->thumb_rect, p);
}

void hover(POINT p)
{
    auto& st = state();
    CMenu* focused = st.focused;
    CMenu* target = focused && over(focused, p) ? focused : nullptr;
    if (!target) {
        for (CMenu* m : st.menus)
            if (!(m->flags & (CMenu::flag_inactive | CMenu::flag_hidden | CMenu::flag_closing)) &&
                (!focused || m->hit_layer >= focused->hit_layer) && over(m, p)) {
                target = m;
                break;
            }
    }
    if (!target) return;
    const std::intptr_t where = std::intptr_t(p.y) << 16 | (p.x & 0xFFFF);
    target->CallCallback(inside(target->outer, p) ? 3 : 4, where);
    if (!CMenu::listed(target) || !focused || (target->flags & (CMenu::flag_inactive | CMenu::flag_closing)) ||
        target->rows.empty() || (target != focused && (focused->flags & ~0x7Fu)))
        return;
    const int before = target->current;
    if (inside(target->inner, p) && target->row_height > 0) {
        const int row = (int(p.y) - int(target->inner.top) + target->scroll) / target->row_height;
        if (row >= 0 && row < target->row_count()) {
            if (!target->row_enabled(row)) return;
            target->current = row;
        }
    }
    target->SetFocus();
    if (CMenu::listed(target) && target->current != before) {
        target->CallCallback(14, target->current);
        classic_menu::remove_balloon();
    }
}

} // namespace

void MenuWindowHook(HWND, UINT message, WPARAM, LPARAM lparam)
{
    if (message == WM_DESTROY) {
        ReleaseMenuFrames();
        return;
    }
    if (message != WM_MOUSEMOVE || state().menus.empty()) return;
    menu2::input_services().set_cursor_kind(1);
    hover(POINT{LONG(short(lparam & 0xFFFF)), LONG(short((lparam >> 16) & 0xFFFF))});
}
