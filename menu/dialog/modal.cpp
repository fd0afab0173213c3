#include "menu/dialog/modal.h"

#include "app/application.h"
#include "graphics/input/di_application.h"

#include <cstdint>

namespace dialog {

namespace {

POINT message_point(LPARAM lparam)
{
    const auto bits = static_cast<std::uintptr_t>(lparam);
    return POINT{static_cast<short>(bits & 0xFFFF), static_cast<short>((bits >> 16) & 0xFFFF)};
}

} // namespace

void forget_dialog_input()
{
    // The input layer was not read while the dialog ran: read twice, it shows the keys and
    // buttons as they are now, with no press or release left over from before or during the
    // dialog. A key still held reads as up until it is let go.
    DIApplication& di = di_application();
    di.Poll();
    di.Poll();
    for (int code = 1; code < 256; ++code)
        if (di.keyboard_state[code] & 0x80) di.TakeKey(code);
}

POINT centred_origin(SIZE screen, const rect_t& size)
{
    return POINT{(screen.cx - size.w) / 2, (screen.cy - size.h) / 2};
}

bool input_feed_t::feed(const MSG& msg)
{
    const POINT p = message_point(msg.lParam);
    const int x = p.x - origin_.x, y = p.y - origin_.y;
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (msg.wParam == VK_SHIFT)
            shift_ = true;
        else if (msg.wParam == VK_CONTROL)
            ctrl_ = true;
        else
            dialog_.key(static_cast<unsigned>(msg.wParam), shift_, ctrl_);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (msg.wParam == VK_SHIFT)
            shift_ = false;
        else if (msg.wParam == VK_CONTROL)
            ctrl_ = false;
        break;
    case WM_CHAR: {
        const char c = static_cast<char>(msg.wParam & 0xFF);
        // Backspace and the other control characters come as keys.
        if (static_cast<unsigned char>(c) >= 0x20) dialog_.type(std::string(1, c));
        break;
    }
    case WM_LBUTTONDOWN: dialog_.mouse_down(x, y); break;
    case WM_MOUSEMOVE: dialog_.mouse_move(x, y); break;
    case WM_LBUTTONUP: dialog_.mouse_up(x, y); break;
    default: break;
    }
    return dialog_.ended();
}

int run_modal(dialog_t& dialog, long param, POINT origin, const std::function<void()>& draw)
{
    dialog.open(param);
    input_feed_t feed(dialog, origin);
    halvex::app::modal_frame_t frame;
    frame.input = [&feed](const MSG& msg) { return feed.feed(msg); };
    frame.draw = draw;
    while (!dialog.ended()) {
        const halvex::app::modal_result_t result = halvex::app::run_modal_frame(frame);
        if (dialog.ended()) break;
        if (result == halvex::app::modal_result_t::ending) {
            // A close request cancels the dialog; the quit itself goes on after it.
            dialog.send({msg::close, 0, 0, 0});
            if (!dialog.ended()) dialog.end(id_cancel);
            break;
        }
        dialog.advance(static_cast<int>(halvex::app::fixed_frame_step * 1000.0 + 0.5));
    }
    forget_dialog_input();
    return dialog.result();
}

} // namespace dialog
