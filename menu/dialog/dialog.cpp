#include "menu/dialog/dialog.h"

#include "base/name.h"
#include "platform/window/window.h"

#include <algorithm>
#include <utility>

namespace dialog {

namespace {

// Win32's key codes that platform/window/window.h does not name.
constexpr unsigned vk_prior = 0x21;
constexpr unsigned vk_next = 0x22;
constexpr unsigned vk_end = 0x23;
constexpr unsigned vk_home = 0x24;

// Tab headers are as wide as their captions (CP932 bytes at half a full-width character).
constexpr int tab_header_height = 20;
constexpr int tab_byte_width = 6;
constexpr int tab_padding = 16;
// A trackbar's thumb travels inside this margin of its box.
constexpr int trackbar_margin = 8;

using halvex::names::is_lead_byte;

// Drops the last character of CP932 text, whole.
void erase_last_character(std::string& text)
{
    std::size_t i = 0, last = 0;
    while (i < text.size()) {
        last = i;
        i += is_lead_byte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    }
    text.erase(last);
}

int clamp_between(int value, int a, int b)
{
    return std::clamp(value, std::min(a, b), std::max(a, b));
}

} // namespace

bool control_t::tab_stop() const
{
    switch (kind) {
    case kind_t::group_box:
    case kind_t::text:
    case kind_t::line:
    case kind_t::progress:
    case kind_t::bitmap:
    case kind_t::owner_draw: return false;
    default: return true;
    }
}

rect_t tab_header(const control_t& tab, int index)
{
    int x = tab.rect.x;
    for (int i = 0; i < static_cast<int>(tab.items.size()); ++i) {
        const int w =
            static_cast<int>(tab.items[static_cast<std::size_t>(i)].text.size()) * tab_byte_width + tab_padding;
        if (i == index) return {x, tab.rect.y, w, tab_header_height};
        x += w;
    }
    return {x, tab.rect.y, 0, 0};
}

rect_t trackbar_channel(const control_t& trackbar)
{
    const rect_t& r = trackbar.rect;
    return {r.x + trackbar_margin, r.y + r.h / 2, std::max(0, r.w - 2 * trackbar_margin), 1};
}

dialog_t::dialog_t(template_t layout, procedure_t procedure)
    : layout_(std::move(layout)), procedure_(std::move(procedure))
{
}

dialog_t::~dialog_t()
{
    close_page();
    if (opened_) send({msg::destroy, 0, 0, 0});
}

long dialog_t::open(long param)
{
    opened_ = true;
    focus_ = 0;
    for (const control_t& c : layout_.controls)
        if (focusable(c)) {
            focus_ = c.id;
            break;
        }
    return send({msg::init_dialog, 0, 0, param});
}

long dialog_t::send(const message_t& message)
{
    return procedure_ ? procedure_(*this, message) : 0;
}

void dialog_t::end(int result)
{
    if (ended_) return;
    ended_ = true;
    result_ = result;
}

control_t* dialog_t::item(int id)
{
    for (control_t& c : layout_.controls)
        if (c.id == id) return &c;
    return nullptr;
}

const control_t* dialog_t::item(int id) const
{
    return const_cast<dialog_t*>(this)->item(id);
}

void dialog_t::set_check(int id, bool on)
{
    if (control_t* c = item(id)) c->value = on ? 1 : 0;
}

bool dialog_t::checked(int id) const
{
    const control_t* c = item(id);
    return c && c->value != 0;
}

void dialog_t::set_text(int id, const std::string& text)
{
    control_t* c = item(id);
    if (!c) return;
    if (c->kind == kind_t::edit)
        c->text = text;
    else
        c->caption = text;
}

std::string dialog_t::text(int id) const
{
    const control_t* c = item(id);
    if (!c) return {};
    return c->kind == kind_t::edit ? c->text : c->caption;
}

void dialog_t::set_int(int id, int number)
{
    set_text(id, std::to_string(number));
}

bool dialog_t::get_uint(int id, unsigned& number) const
{
    const std::string t = text(id);
    if (t.empty() || t.size() > 9 || !std::all_of(t.begin(), t.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return false;
    number = static_cast<unsigned>(std::stoul(t));
    return true;
}

void dialog_t::set_range(int id, int low, int high)
{
    control_t* c = item(id);
    if (!c) return;
    c->low = low;
    c->high = high;
    c->value = clamp_between(c->value, low, high);
}

void dialog_t::set_pos(int id, int value)
{
    control_t* c = item(id);
    if (!c) return;
    c->value = c->kind == kind_t::trackbar || c->kind == kind_t::up_down || c->kind == kind_t::progress
                   ? clamp_between(value, c->low, c->high)
                   : value;
    if (c->kind == kind_t::up_down && c->buddy) set_int(c->buddy, c->value);
}

int dialog_t::pos(int id) const
{
    const control_t* c = item(id);
    return c ? c->value : 0;
}

void dialog_t::enable(int id, bool on)
{
    if (control_t* c = item(id)) c->enabled = on;
}

void dialog_t::show(int id, bool on)
{
    if (control_t* c = item(id)) c->visible = on;
}

void dialog_t::move_item(int id, int dx, int dy)
{
    if (control_t* c = item(id)) {
        c->rect.x += dx;
        c->rect.y += dy;
    }
}

dialog_t* dialog_t::open_page(template_t layout, procedure_t procedure, int x, int y, long param)
{
    close_page();
    page_x_ = x;
    page_y_ = y;
    page_ = std::make_unique<dialog_t>(std::move(layout), std::move(procedure));
    page_->open(param);
    // The focus stays where it was; a page takes it by Tab or the mouse.
    if (focus_) page_->focus_ = 0;
    return page_.get();
}

void dialog_t::close_page()
{
    // The page's destroy message (where it stores its values) runs before the next page reads.
    page_.reset();
    page_captured_ = false;
    if (hover_in_page_) {
        hovered_ = 0;
        hover_in_page_ = false;
    }
}

void dialog_t::set_timer(int id, int period_ms)
{
    kill_timer(id);
    timers_.push_back({id, std::max(1, period_ms), std::max(1, period_ms), 0});
}

void dialog_t::kill_timer(int id)
{
    std::erase_if(timers_, [id](const timer_t& t) { return t.id == id; });
}

void dialog_t::advance(int elapsed_ms)
{
    // A copy, since a timer message may set or kill timers; kept between calls so that a frame
    // with timers running allocates nothing.
    due_timers_.assign(timers_.begin(), timers_.end());
    for (const timer_t& t : due_timers_) {
        auto it = std::find_if(timers_.begin(), timers_.end(), [&](const timer_t& x) { return x.id == t.id; });
        if (it == timers_.end()) continue;
        it->left -= elapsed_ms;
        it->since += elapsed_ms;
        if (it->left > 0) continue;
        // A long frame delivers one message, not a burst of them.
        it->left = it->period;
        const long since = std::exchange(it->since, 0);
        send({msg::timer, t.id, 0, since});
    }
    if (page_) page_->advance(elapsed_ms);
    if (hovered_) hover_ms_ += elapsed_ms;
}

void dialog_t::track_hover(int x, int y)
{
    int px = x, py = y;
    const bool in_page = to_page(px, py);
    const dialog_t& holder = in_page ? *page_ : *this;
    int id = 0;
    for (const control_t& c : holder.layout_.controls)
        if (c.visible && c.id != 0 && c.rect.contains(in_page ? px : x, in_page ? py : y)) id = c.id;
    if (id == hovered_ && in_page == hover_in_page_) return;
    hovered_ = id;
    hover_in_page_ = in_page;
    hover_ms_ = 0;
}

dialog_t::hover_t dialog_t::hovered() const
{
    if (!hovered_) return {};
    if (hover_in_page_) return page_ ? hover_t{page_->item(hovered_), page_x_, page_y_} : hover_t{};
    return {item(hovered_), 0, 0};
}

bool dialog_t::focusable(const control_t& c) const
{
    return c.tab_stop() && c.enabled && c.visible;
}

int dialog_t::focus() const
{
    if (page_ && page_->focus_ && !focus_) return page_->focus();
    return focus_;
}

void dialog_t::set_focus(int id)
{
    const control_t* c = item(id);
    if (c && focusable(*c)) {
        focus_ = id;
        if (page_) page_->focus_ = 0;
        return;
    }
    if (page_ && page_->item(id)) {
        focus_ = 0;
        page_->set_focus(id);
    }
}

void dialog_t::step_focus(bool back)
{
    // The ring: this dialog's controls, with the page's after the tab control that hosts it.
    struct stop_t {
        dialog_t* owner;
        int id;
    };
    std::vector<stop_t> ring;
    for (const control_t& c : layout_.controls) {
        if (focusable(c)) ring.push_back({this, c.id});
        if (c.kind == kind_t::tab && page_)
            for (const control_t& pc : page_->layout_.controls)
                if (page_->focusable(pc)) ring.push_back({page_.get(), pc.id});
    }
    if (ring.empty()) return;
    dialog_t* owner = focus_ || !page_ ? this : page_.get();
    const int current = owner->focus_;
    int at = -1;
    for (int i = 0; i < static_cast<int>(ring.size()); ++i)
        if (ring[static_cast<std::size_t>(i)].owner == owner && ring[static_cast<std::size_t>(i)].id == current) at = i;
    const int n = static_cast<int>(ring.size());
    const int next = at < 0 ? (back ? n - 1 : 0) : (at + (back ? n - 1 : 1)) % n;
    const stop_t& s = ring[static_cast<std::size_t>(next)];
    set_focus(s.id);
    if (s.owner != this) {
        focus_ = 0;
        page_->focus_ = s.id;
    }
}

void dialog_t::click(control_t& c)
{
    if (!c.enabled || !c.visible) return;
    switch (c.kind) {
    case kind_t::check_box: c.value = c.value ? 0 : 1; break;
    case kind_t::radio: c.value = 1; break;
    case kind_t::button: break;
    default: return;
    }
    command(c.id, code::bn_clicked);
}

void dialog_t::scroll(control_t& c, int code, int value)
{
    const int before = c.value;
    c.value = clamp_between(value, c.low, c.high);
    if (c.kind == kind_t::up_down) {
        if (c.value == before) return;
        if (c.buddy) set_int(c.buddy, c.value);
        send({msg::notify, c.id, code::udn_deltapos, c.value - before});
        send({msg::vscroll, c.id, code::tb_thumbposition, 0});
        return;
    }
    send({msg::hscroll, c.id, code, 0});
}

void dialog_t::select(control_t& c, int index)
{
    if (c.items.empty() || !c.enabled) return;
    index = std::clamp(index, 0, static_cast<int>(c.items.size()) - 1);
    if (index == c.value) return;
    c.value = index;
    if (c.kind == kind_t::tab)
        send({msg::notify, c.id, code::tcn_selchange, 0});
    else
        command(c.id, code::cbn_selchange);
}

void dialog_t::key_on(control_t& c, unsigned vk, bool ctrl)
{
    switch (c.kind) {
    case kind_t::button:
    case kind_t::check_box:
    case kind_t::radio:
        if (vk == VK_SPACE) click(c);
        break;
    case kind_t::trackbar: {
        int v = c.value, code = -1;
        if (vk == VK_LEFT || vk == VK_UP)
            v -= 1, code = code::tb_lineup;
        else if (vk == VK_RIGHT || vk == VK_DOWN)
            v += 1, code = code::tb_linedown;
        else if (vk == vk_prior)
            v -= c.page_size, code = code::tb_pageup;
        else if (vk == vk_next)
            v += c.page_size, code = code::tb_pagedown;
        else if (vk == vk_home)
            v = std::min(c.low, c.high), code = code::tb_top;
        else if (vk == vk_end)
            v = std::max(c.low, c.high), code = code::tb_bottom;
        if (code >= 0) {
            scroll(c, code, v);
            send({msg::hscroll, c.id, code::tb_endtrack, 0});
        }
        break;
    }
    case kind_t::up_down:
        if (vk == VK_UP || vk == VK_DOWN) {
            const int toward_high = c.high >= c.low ? 1 : -1;
            scroll(c, 0, c.value + (vk == VK_UP ? toward_high : -toward_high));
        }
        break;
    case kind_t::combo_box:
    case kind_t::list_box:
        if (vk == VK_UP || vk == VK_DOWN) select(c, c.value + (vk == VK_UP ? -1 : 1));
        break;
    case kind_t::tab:
        if (vk == VK_LEFT || vk == VK_RIGHT) select(c, c.value + (vk == VK_LEFT ? -1 : 1));
        break;
    case kind_t::edit:
        if (vk == VK_BACK && !c.text.empty()) {
            erase_last_character(c.text);
            command(c.id, code::en_update);
            command(c.id, code::en_change);
        }
        break;
    default: break;
    }
    (void)ctrl;
}

void dialog_t::key(unsigned vk, bool shift, bool ctrl)
{
    if (vk == VK_TAB && ctrl) {
        // Ctrl+Tab turns the page of the first tab control, wherever the focus is.
        for (control_t& c : layout_.controls)
            if (c.kind == kind_t::tab && !c.items.empty()) {
                const int n = static_cast<int>(c.items.size());
                select(c, (c.value + (shift ? n - 1 : 1)) % n);
                return;
            }
        return;
    }
    if (vk == VK_TAB) {
        step_focus(shift);
        return;
    }
    if (vk == VK_ESCAPE) {
        command(id_cancel);
        return;
    }
    dialog_t& owner = focus_ || !page_ ? *this : *page_;
    control_t* focused = owner.item(owner.focus_);
    if (vk == VK_RETURN && !(focused && focused->kind == kind_t::button)) {
        for (const control_t& c : layout_.controls)
            if (c.default_button && c.enabled) {
                command(c.id);
                return;
            }
        command(id_ok);
        return;
    }
    if (vk == VK_RETURN && focused) {
        owner.click(*focused);
        return;
    }
    if (focused) owner.key_on(*focused, vk, ctrl);
}

void dialog_t::type(const std::string& text)
{
    dialog_t& owner = focus_ || !page_ ? *this : *page_;
    control_t* c = owner.item(owner.focus_);
    if (!c || c->kind != kind_t::edit || !c->enabled) return;
    std::size_t i = 0;
    bool changed = false;
    while (i < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        const std::size_t n = is_lead_byte(b) && i + 1 < text.size() ? 2 : 1;
        const bool control_char = n == 1 && b < 0x20;
        const bool digit = n == 1 && b >= '0' && b <= '9';
        const bool fits = c->text_limit <= 0 || c->text.size() + n <= static_cast<std::size_t>(c->text_limit);
        if (!control_char && fits && (!c->number_only || digit)) {
            c->text.append(text, i, n);
            changed = true;
        }
        i += n;
    }
    if (changed) {
        owner.command(c->id, code::en_update);
        owner.command(c->id, code::en_change);
    }
}

bool dialog_t::to_page(int& x, int& y) const
{
    if (!page_) return false;
    const rect_t r{page_x_, page_y_, page_->rect().w, page_->rect().h};
    if (!r.contains(x, y)) return false;
    x -= page_x_;
    y -= page_y_;
    return true;
}

int dialog_t::trackbar_value_at(const control_t& c, int x) const
{
    const rect_t ch = trackbar_channel(c);
    const int lo = std::min(c.low, c.high), hi = std::max(c.low, c.high);
    if (ch.w <= 1) return lo;
    const int offset = std::clamp(x - ch.x, 0, ch.w - 1);
    return lo + static_cast<int>((static_cast<long long>(offset) * (hi - lo) + (ch.w - 1) / 2) / (ch.w - 1));
}

void dialog_t::mouse_down(int x, int y)
{
    // A press hides a balloon until the mouse rests again.
    hover_ms_ = 0;
    captured_ = 0;
    page_captured_ = false;
    for (control_t& c : layout_.controls) {
        if (!c.visible || !c.enabled) continue;
        if (c.kind == kind_t::tab) {
            for (int i = 0; i < static_cast<int>(c.items.size()); ++i)
                if (tab_header(c, i).contains(x, y)) {
                    set_focus(c.id);
                    select(c, i);
                    return;
                }
        }
    }
    int px = x, py = y;
    if (to_page(px, py)) {
        const int before = page_->focus_;
        page_->mouse_down(px, py);
        if (page_ && page_->focus_ && page_->focus_ != before) focus_ = 0;
        if (page_ && page_->captured_) page_captured_ = true;
        return;
    }
    for (control_t& c : layout_.controls) {
        if (!c.visible || !c.enabled || !c.rect.contains(x, y) || c.kind == kind_t::tab) continue;
        if (!c.tab_stop()) continue;
        set_focus(c.id);
        captured_ = c.id;
        if (c.kind == kind_t::trackbar)
            scroll(c, code::tb_thumbtrack, trackbar_value_at(c, x));
        else if (c.kind == kind_t::up_down) {
            // The upper half steps up, the lower half down.
            const int toward_high = c.high >= c.low ? 1 : -1;
            scroll(c, 0, c.value + (y < c.rect.y + c.rect.h / 2 ? toward_high : -toward_high));
        } else if (c.kind == kind_t::list_box) {
            const int row = (y - c.rect.y) / 13;
            if (row < static_cast<int>(c.items.size())) select(c, row);
        } else if (c.kind == kind_t::combo_box) {
            // Each click moves to the next choice (the list does not drop down).
            if (!c.items.empty()) select(c, (c.value + 1) % static_cast<int>(c.items.size()));
        }
        return;
    }
}

void dialog_t::mouse_move(int x, int y)
{
    track_hover(x, y);
    if (page_captured_ && page_) {
        page_->mouse_move(x - page_x_, y - page_y_);
        return;
    }
    control_t* c = item(captured_);
    if (c && c->kind == kind_t::trackbar) {
        const int v = trackbar_value_at(*c, x);
        if (v != c->value) scroll(*c, code::tb_thumbtrack, v);
    }
}

void dialog_t::mouse_up(int x, int y)
{
    if (page_captured_ && page_) {
        page_captured_ = false;
        page_->mouse_up(x - page_x_, y - page_y_);
        return;
    }
    control_t* c = item(captured_);
    captured_ = 0;
    if (!c) return;
    if (c->kind == kind_t::trackbar) {
        c->value = clamp_between(trackbar_value_at(*c, x), c->low, c->high);
        send({msg::hscroll, c->id, code::tb_thumbposition, 0});
        send({msg::hscroll, c->id, code::tb_endtrack, 0});
    } else if (c->rect.contains(x, y) &&
               (c->kind == kind_t::button || c->kind == kind_t::check_box || c->kind == kind_t::radio)) {
        click(*c);
    }
}

} // namespace dialog
