// The grid menu's events: hit testing, hover selection, the press record, clicks on cells,
// arrows and tracks, dragging the scroll-bar thumb, the wheel, the key-only guards, the two
// input filters and the item balloon.
#include "app/cursor.h"
#include "app/settings.h"
#include "base/numeric.h"
#include "graphics/device/application.h"
#include "graphics/input/di_application.h"
#include "menu/balloon/balloon.h"
#include "menu/layer/grid_menu.h"
#include "menu/layer/input_services.h"
#include "platform/window/window.h"

#include <cmath>
#include <cstdlib>

namespace menu2 {
namespace {

constexpr int hit_nothing = -1, hit_thumb = -2, hit_before = -3, hit_after = -4, hit_arrow = -5, hit_inside = -6;
// How far sideways from a dragged thumb the pointer may stray before the drag is abandoned.
constexpr float drag_reach = 96.0f;
// Wheel steps closer together than this do not wrap round a wrapping menu.
constexpr double wheel_wrap_pause = 0.3;

bool key_held(const DIApplication& di, int key)
{
    return (di.keyboard_state[key] & 0x80) != 0;
}

bool pad_held(const DIApplication& di, int button)
{
    return (di.pad_state.state.rgbButtons[button] & 0x80) != 0;
}

bool decide_key_held()
{
    const DIApplication* di = input_services().input_layer();
    return di && (key_held(*di, DIK_RETURN) || key_held(*di, DIK_NUMPADENTER) || pad_held(*di, 0));
}

bool cancel_key_held()
{
    const DIApplication* di = input_services().input_layer();
    return di && (key_held(*di, DIK_ESCAPE) || key_held(*di, DIK_BACK) || key_held(*di, DIK_SPACE) || pad_held(*di, 1));
}

void resend_pointer()
{
    if (CWidgets* root = LiveWidgetRoot()) root->force_pointer_event = true;
}

// Horizontal moves page or move vertically in a single column.
Input_ID single_column(Input_ID id)
{
    switch (int(id)) {
    case 3:
    case 11: return Input_ID(9);
    case 4:
    case 12: return Input_ID(10);
    case 7: return Input_ID(5);
    case 8: return Input_ID(6);
    case 15: return Input_ID(13);
    case 16: return Input_ID(14);
    default: return id;
    }
}

} // namespace

CWidgets::balloon_factory_t MakeBalloonFactory(std::string text, int kind)
{
    return [text = std::move(text), kind](long ax, long ay) {
        const int saved = texture_downscale;
        texture_downscale = 1; // the balloon picture at full size
        CBalloon* balloon = NewBalloon(int(ax), int(ay), 0, text.c_str());
        if (balloon && kind == 1) balloon->flags |= CBalloon::flag_tail_up;
        if (balloon && kind == 2) balloon->flags |= CBalloon::flag_tail_never_up;
        texture_downscale = saved ? saved : 1;
        return balloon_ptr_t(balloon);
    };
}

cell_t CMenu2::HitTest(const D3DXVECTOR2& point, bool report_inside)
{
    if (halvex::app::shell_settings().CursorAutoMove && halvex::app::software_pointer_target.x >= 0) {
        // The pointer is still gliding onto the cursor: nothing is hovered until it arrives.
        resend_pointer();
        return cell_t{hit_nothing, 0};
    }
    UpdateGridAndLayout();
    const geometry_t& g = geometry_;
    if (g.content_rect.Contains(point)) {
        // Floor, not truncation: a partly scrolled-in cell before the first visible one is hit too.
        const cell_t cell{g.first_visible.column + int(std::floor((point.x - g.first_visible_position.x) / g.cell.x)),
                          g.first_visible.row + int(std::floor((point.y - g.first_visible_position.y) / g.cell.y))};
        if (cell.column >= 0 && cell.row >= 0 && cell.column < int(columns_.size()) && cell.row < GetRowCount()) {
            if (!hit_veto) return cell;
            auto keep = Keep();
            auto call = hit_veto;
            if (call(*this, cell, GetCellRect(cell), point)) return cell;
        }
    }
    UpdateDecorations();
    for (int a = 0; a < 4; ++a)
        if (arrows_[a].state.visible && arrows_[a].appearance &&
            arrows_[a].appearance->HitTest(point, arrows_[a].state.placement))
            return cell_t{hit_arrow, a};
    for (int b = 0; b < 2; ++b) {
        if (!bars_[b].state.visible || !bars_[b].appearance) continue;
        CStandardScrollBarAppearance& bar = *bars_[b].appearance;
        const SPlacement& placement = bars_[b].state.placement;
        if (bar.HitThumb(point, placement)) return cell_t{hit_thumb, b};
        if (bar.HitAfter(point, placement)) return cell_t{hit_after, b};
        if (bar.HitBefore(point, placement)) return cell_t{hit_before, b};
    }
    return cell_t{report_inside ? hit_inside : hit_nothing, 0};
}

void CMenu2::DropPressRecord()
{
    if (!IsFront()) press_.reset();
}

std::uint32_t CMenu2::HandleEvent(const SInputEvent& event, std::uint32_t state)
{
    auto keep = Keep();
    if (event.id == INPUT_POINTER_MOVED) return HandlePointerMove(event, state);
    return HandleInput(event, state);
}

std::uint32_t CMenu2::HandlePointerMove(const SInputEvent& event, std::uint32_t state)
{
    const bool synthetic = (event.flags & EVENT_SYNTHETIC) != 0;
    const D3DXVECTOR2 point{float(event.x), float(event.y)};
    bool tested = false;
    cell_t hit{hit_nothing, 0};
    if ((!(state & HANDLE_NOT_FIRST) || synthetic) && open_balloon) {
        hit = HitTest(point, false);
        tested = true;
        UpdateBalloon(hit);
    }
    if (on_pointer) {
        if (!tested) hit = HitTest(point, false);
        const int zone = hit.column >= 0 ? 1 : hit.column <= hit_thumb && hit.column >= hit_arrow ? 2 : 0;
        auto call = on_pointer;
        if (!call(*this, POINT{event.x, event.y}, hit, zone)) {
            DropPressRecord();
            if (press_) {
                if (press_->hit.column == hit_thumb) EnsureVisible(cursor_);
                press_.reset();
            }
            resend_pointer();
            return state;
        }
    }
    if (state & 0x2) {
        press_.reset();
        return state;
    }
    if (!IsFront()) press_.reset();
    if (press_ && press_->hit.column == hit_thumb && bars_[press_->hit.row].state.visible)
        return HandleThumbDrag(event, state, press_->hit.row);

    hit = HitTest(point, false);
    if (!press_ || synthetic) {
        if (hit.column == hit_nothing) return state;
        if ((state & HANDLE_NOT_FIRST) && !synthetic) {
            // Under the pointer but behind another menu of the group: it takes the focus.
            if (CWidgets* root = LiveWidgetRoot()) root->Focus(this);
            resend_pointer();
            hit = HitTest(point, false);
            if (hit.column == hit_nothing) return state;
        }
        if (hit.column < 0) return state | HANDLE_POINTER_OVER;
        const CMenu2Item* item = FindItemAt(hit);
        if (item && (item->flags & CMenu2Item::flag_unselectable)) return state;
        if (!synthetic) SetCursor(hit, true); // hovering selects
        item = FindItemAt(hit);
        return !item || (item->flags & CMenu2Item::flag_no_pointer_hit) ? state : state | HANDLE_POINTER_OVER;
    }
    if (!(hit == press_->hit)) return state | 0x2;
    if (cursor_appearance_) cursor_appearance_->OnChanged();
    bool over = press_->hit.column != hit_nothing;
    if (press_->cell_valid) {
        const CMenu2Item* item = FindItemAt(press_->cell);
        over = item && !(item->flags & CMenu2Item::flag_no_pointer_hit);
    }
    return over ? state | HANDLE_POINTER_OVER : state;
}

std::uint32_t CMenu2::HandleThumbDrag(const SInputEvent& event, std::uint32_t state, int bar)
{
    const press_t press = *press_;
    const bool vertical = bar == 0;
    auto& slot = bars_[bar];
    auto restore = [&] {
        SetCursor(press.cursor, false);
        SetScroll(press.scroll);
        return state | 0x2;
    };
    if (!slot.appearance) return restore();
    CStandardScrollBarAppearance& a = *slot.appearance;
    const SRect box = a.GetBarRect(slot.state.placement);
    const float across =
        vertical ? float(event.x) - (box.left + box.right) * 0.5f : float(event.y) - (box.top + box.bottom) * 0.5f;
    if (std::fabs(across) > drag_reach) return restore();

    const geometry_t& g = geometry_;
    const float track = a.GetLength() * frame_scale_ * a.GetLengthScale();
    const float usable = track - track * a.GetPage();
    const float range = vertical ? g.content.y - g.visible.y : g.content.x - g.visible.x;
    const float moved = vertical ? float(event.y - press.point.y) : float(event.x - press.point.x);
    float d = usable > 0 ? range * moved / usable : 0.0f;
    const float c = vertical ? g.cell.y : g.cell.x;
    const bool filtered = (pre_filter || final_filter) && c != 0;
    if (filtered) {
        // Owners that filter inputs see the drag as single steps and may refuse them.
        auto call = final_filter ? final_filter : pre_filter;
        const Input_ID forward = vertical ? INPUT_DOWN : INPUT_RIGHT;
        const Input_ID backward = vertical ? INPUT_UP : INPUT_LEFT;
        float taken = 0;
        while (d >= c) {
            const Input_ID r = call(*this, forward, false, true, true);
            d -= c;
            if (r == 0 || r == forward) taken += c;
        }
        while (d <= -c) {
            const Input_ID r = call(*this, backward, false, true, true);
            d += c;
            if (r == 0 || r == backward) taken -= c;
        }
        d = taken + (taken != 0 && d != 0 ? d : 0.0f);
    }
    const int steps = c != 0 ? int(round_half_away(d / c)) : 0;
    if (filtered && steps == 0) return restore();
    cell_t target = press.cursor;
    (vertical ? target.row : target.column) += steps;
    SetCursor(target, false);
    SetScroll(vertical ? D3DXVECTOR2{press.scroll.x, press.scroll.y + d}
                       : D3DXVECTOR2{press.scroll.x + d, press.scroll.y});
    if (cursor_appearance_) cursor_appearance_->OnChanged();
    return state | 0xB;
}

bool CMenu2::PointerInput(const SInputEvent& event, Input_ID& id)
{
    const int button = event.id - INPUT_LEFT_CLICK;
    const bool cell_less = button == 0 ? decide_without_cell : cancel_without_cell;
    const Input_ID result = Input_ID(button == 0 ? INPUT_DECIDE : INPUT_CANCEL);
    const cell_t hit = HitTest(D3DXVECTOR2{float(event.x), float(event.y)}, cell_less);
    const bool repeat = (event.flags & EVENT_REPEATED) != 0;
    if (event.flags & EVENT_PRESSED) {
        if (!repeat && press_ && (!IsFront() || !(press_->hit == hit) || press_->kind != event.id)) press_.reset();
        if (repeat && (hit.column >= 0 || hit.column == hit_nothing)) return false;
        if (!press_) {
            press_ = std::make_unique<press_t>();
            press_->cell_valid = hit.column >= 0;
            press_->cell = press_->cell_valid ? hit : cell_t{-1, -1};
            press_->point = POINT{event.x, event.y};
            press_->hit = hit;
            press_->kind = event.id;
            press_->cursor = cursor_;
            press_->scroll = requested_scroll_;
        }
        static constexpr int arrow_inputs[4] = {1, 3, 2, 4};
        if (hit.column == hit_arrow) id = Input_ID(arrow_inputs[hit.row & 3]);
        if (hit.column == hit_before) id = Input_ID(hit.row == 0 ? 9 : 11);
        if (hit.column == hit_after) id = Input_ID(hit.row == 0 ? 10 : 12);
        return true;
    }
    DropPressRecord();
    if (press_) {
        const bool cell_less_click =
            cell_less && !press_->moved && (button == 1 || hit.column >= 0 || hit.column == hit_inside);
        if (press_->kind != event.id) {
            if (cell_less_click) id = result;
        } else if (press_->hit.column == hit_thumb) {
            EnsureVisible(cursor_);
        } else if (hit == press_->hit && hit.column >= 0 && !cell_less) {
            const bool spanning = cursor_appearance_ && cursor_appearance_->IsRowSpanning();
            const bool on_cell = spanning ? cursor_.row == hit.row : cursor_ == hit;
            if (on_cell && FindItemAt(hit)) id = result;
        } else if (cell_less_click) {
            id = result;
        }
    }
    press_.reset();
    resend_pointer();
    return true;
}

bool CMenu2::WheelInput(const SInputEvent& event, Input_ID& id)
{
    const bool up = event.id == INPUT_WHEEL_FORWARD;
    id = up ? INPUT_UP : INPUT_DOWN;
    if (!(event.flags & EVENT_PRESSED)) return false;
    const double now = input_services().clock();
    const double previous = last_wheel_time_;
    last_wheel_time_ = up ? -now : now;
    if (!wrap) return false;
    const bool would_wrap = up ? cursor_.row <= 0 : cursor_.row >= GetRowCount() - 1;
    const bool same_way = up ? previous < 0 : previous > 0;
    // Spinning on: the wheel wraps only after a pause.
    if (would_wrap && same_way && now - std::fabs(previous) <= wheel_wrap_pause) id = Input_ID(0);
    return false;
}

std::uint32_t CMenu2::HandleInput(const SInputEvent& event, std::uint32_t state)
{
    if (state & 0x2) {
        press_.reset();
        return state | 0x3;
    }
    if (press_ && !press_->moved &&
        (std::abs(event.x - press_->point.x) > GetSystemMetrics(SM_CXDRAG) ||
         std::abs(event.y - press_->point.y) > GetSystemMetrics(SM_CYDRAG)))
        press_->moved = true;
    const bool repeat = (event.flags & EVENT_REPEATED) != 0;
    Input_ID id = Input_ID(0);
    bool by_pointer = false;
    if (event.id == INPUT_LEFT_CLICK || event.id == INPUT_RIGHT_CLICK) {
        by_pointer = PointerInput(event, id);
    } else if (event.id == INPUT_WHEEL_FORWARD || event.id == INPUT_WHEEL_BACKWARD) {
        by_pointer = WheelInput(event, id);
    } else if (event.id >= 1 && event.id <= 20) {
        id = Input_ID(event.id);
    }
    if (id == 0) return state | 0x3;
    if (!(event.flags & EVENT_PRESSED) && !by_pointer) return state | 0x3;
    if (repeat) {
        if (id < 1 || id > repeat_limit) return state | 0x3;
        if (id == INPUT_DECIDE) {
            const CMenu2Item* item = GetCursorItem();
            if (item && (item->flags & CMenu2Item::flag_no_repeat_decide)) return state | 0x3;
        }
    }
    if (!by_pointer) {
        if (decide_keys_only && id == INPUT_DECIDE && !decide_key_held()) return state | 0x3;
        if (cancel_keys_only && id == INPUT_CANCEL && !cancel_key_held()) return state | 0x3;
    }
    bool prefiltered = false;
    if (pre_filter) {
        auto call = pre_filter;
        const Input_ID r = call(*this, id, repeat, by_pointer, false);
        if (r != 0) {
            id = r;
            prefiltered = true;
        }
    }
    if (!prefiltered && columns_.size() <= 1) id = single_column(id);
    if (final_filter) {
        auto call = final_filter;
        const Input_ID r = call(*this, id, repeat, by_pointer, false);
        if (r != 0) id = r;
    }
    ProcessInput(id, repeat, by_pointer);
    return state | 0x3;
}

void CMenu2::UpdateBalloon(const cell_t& cell)
{
    if (!open_balloon || cell == balloon_cell_) return;
    // The old balloon goes first, so the stored cell stays this one: moving within the cell
    // must not ask for the balloon again and restart its delay.
    ReleaseBalloon();
    balloon_cell_ = cell;
    if (cell.column < 0) return;
    CMenu2Item* item = GetItemAt(cell.column, cell.row);
    if (!item) return;
    CMenu2Item::SBalloonParam p;
    p.item = item;
    p.state = !IsFront() ? 2 : focused ? 0 : 1;
    const SRect r = GetCellRect(cell);
    p.x = r.left;
    p.y = r.top;
    p.width = r.right - r.left;
    p.height = r.bottom - r.top;
    auto keep = Keep();
    auto call = open_balloon;
    balloon_handle_ = call(*this, p);
}

unsigned CMenu2Item::CDefaultBalloon::operator()(const CMenu2&, const SBalloonParam& p) const
{
    if (!p.item || p.item->balloon_text.empty()) return 0;
    CWidgets* root = LiveWidgetRoot();
    if (!root) return 0;
    return root->ShowBalloon(p.item->balloon_text.c_str(), float(int(p.x + p.width * 0.5f)),
                             float(int(p.y + std::min(p.height * 0.5f, 16.0f))));
}

} // namespace menu2
