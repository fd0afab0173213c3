#include "system/box/message_box_host.h"

#include "app/application.h"
#include "app/main_window.h"
#include "base/log.h"
#include "base/seams.h"
#include "graphics/input/di_application.h"
#include "platform/window/message_box.h"
#include "system/box/message_box.h"
#include "system/box/screen_copy.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace halvex::system {
namespace {

std::deque<int>& queued_answers()
{
    static std::deque<int> answers;
    return answers;
}

// The keys the box reads, by their virtual keys and their input-layer codes (either Enter
// makes VK_RETURN).
struct box_key_t {
    UINT virtual_key;
    BYTE code;
};
constexpr box_key_t box_keys[] = {
    {VK_RETURN, DIK_RETURN},
    {VK_RETURN, DIK_NUMPADENTER},
    {VK_ESCAPE, DIK_ESCAPE},
    {VK_SPACE, DIK_SPACE},
    {VK_LEFT, DIK_LEFT},
    {VK_RIGHT, DIK_RIGHT},
    {VK_UP, DIK_UP},
    {VK_DOWN, DIK_DOWN},
    {'A', DIK_A},
    {'R', DIK_R},
    {'I', DIK_I},
    {'Y', DIK_Y},
    {'N', DIK_N},
    {'T', DIK_T},
    {'C', DIK_C},
};

// The box's keys down as it opens, as the game last read them.
std::vector<UINT> held_box_keys()
{
    const DIApplication& di = di_application();
    std::vector<UINT> held;
    for (const box_key_t& k : box_keys)
        if (di.keyboard_state[k.code] & 0x80) held.push_back(k.virtual_key);
    return held;
}

// The keys pressed for the box (the one that answered among them) may still be down when the
// game reads its input again: they read as up until they are let go, as an accelerator's
// does, and the keys and clicks still queued for the window go.
void keep_answer_from_the_game(const std::vector<UINT>& keys_down)
{
    DIApplication& di = di_application();
    for (const box_key_t& k : box_keys)
        if (std::find(keys_down.begin(), keys_down.end(), k.virtual_key) != keys_down.end()) di.TakeKey(k.code);
    DI_PollInput();
    // The queue takes no filter: everything comes out, and what is not a key or a click goes
    // back in its order.
    std::deque<MSG> kept;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        const bool key = msg.message >= WM_KEYDOWN && msg.message <= WM_KEYDOWN + 9;
        const bool click = msg.message >= WM_LBUTTONDOWN && msg.message <= 0x20E;
        if (!key && !click) kept.push_back(msg);
    }
    for (const MSG& m : kept) {
        if (m.message == WM_QUIT)
            PostQuitMessage(int(m.wParam));
        else
            PostMessageA(m.hwnd, m.message, m.wParam, m.lParam);
    }
}

class host_t : public platform::window::message_box_host_t {
public:
    int show(HWND, const char* text, const char* caption, UINT type) override
    {
        log_printf("MessageBox: %s: %s", caption ? caption : "", text ? text : "");
        if (!queued_answers().empty()) {
            const int answer = queued_answers().front();
            queued_answers().pop_front();
            log_printf("MessageBox: answered %d", answer);
            return answer;
        }
        app::EnableDialogBox(true);
        int answer = 0;
        {
            const screen_copy_t background;
            message_box_t box(text, caption, type, held_box_keys());
            app::modal_frame_t frame;
            frame.input = [&box](const MSG& msg) { return box.handle(msg); };
            frame.draw = [&] {
                background.draw();
                box.draw();
            };
            for (;;) {
                const app::modal_result_t result = app::run_modal_frame(frame);
                if (result == app::modal_result_t::answered) {
                    answer = box.answer();
                    keep_answer_from_the_game(box.keys_down());
                    log_printf("MessageBox: answered %d", answer);
                    break;
                }
                if (result == app::modal_result_t::ending) {
                    answer = box.buttons().default_answer();
                    log_printf("MessageBox: no one is left to answer: the default button answers %d", answer);
                    break;
                }
            }
        }
        app::EnableDialogBox(false);
        return answer;
    }
};

host_t host;

} // namespace

void install_message_box()
{
    platform::window::set_message_box_host(&host);
    seams::note("set_message_box_host", &host);
}

void queue_message_box_answer(int answer)
{
    queued_answers().push_back(answer);
}

std::size_t queued_message_box_answers()
{
    return queued_answers().size();
}

void clear_message_box_answers()
{
    queued_answers().clear();
}

} // namespace halvex::system
