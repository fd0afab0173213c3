#include "platform/window/message_box.h"

#include "platform/win32/stdio.h"

#include <algorithm>
#include <string>

namespace {
platform::window::message_box_host_t* installed_host = nullptr;
} // namespace

namespace platform::window {

message_box_buttons_t message_box_buttons(UINT type)
{
    message_box_buttons_t b;
    auto set = [&b](std::initializer_list<int> answers, int escape) {
        for (int a : answers)
            b.answers[b.count++] = a;
        b.escape_answer = escape;
    };
    switch (type & 0xF) {
    case MB_OKCANCEL: set({IDOK, IDCANCEL}, IDCANCEL); break;
    case MB_ABORTRETRYIGNORE: set({IDABORT, IDRETRY, IDIGNORE}, 0); break;
    case MB_YESNOCANCEL: set({IDYES, IDNO, IDCANCEL}, IDCANCEL); break;
    case MB_YESNO: set({IDYES, IDNO}, IDNO); break;
    case MB_RETRYCANCEL: set({IDRETRY, IDCANCEL}, IDCANCEL); break;
    case MB_CANCELTRYCONTINUE: set({IDCANCEL, IDTRYAGAIN, IDCONTINUE}, IDCANCEL); break;
    default: set({IDOK}, IDOK); break;
    }
    b.default_index = std::min(int((type >> 8) & 0xF), b.count - 1);
    return b;
}

void set_message_box_host(message_box_host_t* host)
{
    installed_host = host;
}

message_box_host_t* message_box_host()
{
    return installed_host;
}

} // namespace platform::window

int MessageBoxA(HWND window, const char* text, const char* caption, UINT type)
{
    if (auto* host = platform::window::message_box_host()) return host->show(window, text, caption, type);
    platform::write_debug_output(
        (std::string("MessageBox: ") + (caption ? caption : "") + ": " + (text ? text : "") + "\r\n").c_str());
    return platform::window::message_box_buttons(type).default_answer();
}
