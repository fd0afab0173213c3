#include "system/launcher/network_controls.h"

#include "app/main_window.h"
#include "app/settings.h"
#include "base/registry.h"
#include "platform/window/window.h"
#include "system/online/account.h"

#include <algorithm>
#include <string>

namespace halvex::system {
namespace {

constexpr const char* logging_in_caption = "\x83\x8d\x83\x4f\x83\x43\x83\x93\x92\x86\x82\xc5\x82\xb7\x81\x63";
constexpr const char* login_test_caption = "\x83\x8d\x83\x4f\x83\x43\x83\x93\x83\x65\x83\x58\x83\x67";
constexpr const char* clear_question = "\x96\x7b\x93\x96\x82\xc9\x83\x4e\x83\x8a\x83\x41\x82\xb5\x82\xc4\x82\xe0\x97"
                                       "\xc7\x82\xa2\x82\xc5\x82\xb7\x82\xa9\x81\x48";
constexpr const char* connect_failed_text =
    "\x83\x54\x81\x5b\x83\x6f\x81\x5b\x82\xc6\x82\xcc\x90\xda\x91\xb1\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5"
    "\x82\xbd\x81\x42\x0a\x83\x6c\x83\x62\x83\x67\x83\x8f\x81\x5b\x83\x4e\x90\xda\x91\xb1\x82\xc9\x88\xd9\x8f\xed\x82"
    "\xaa\x82\xc8\x82\xaf\x82\xea\x82\xce\x0a\x82\xb5\x82\xce\x82\xe7\x82\xad\x8a\xd4\x82\xf0\x8b\xf3\x82\xaf\x82\xc4"
    "\x82\xa9\x82\xe7\x8e\x8e\x82\xb5\x82\xc4\x82\xdd\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42";
constexpr const char* login_ok_title = "\x83\x8d\x83\x4f\x83\x43\x83\x93\x82\xc9\x90\xac\x8c\xf7\x82\xb5\x82\xdc\x82"
                                       "\xb5\x82\xbd";
constexpr const char* login_error_title = "\x83\x47\x83\x89\x81\x5b";
constexpr const char* clear_confirm_title = "\x8a\x6d\x94\x46";
constexpr int login_poll_ms = 50;

void set_login_caption(dialog::dialog_t& page, int id, const char* caption)
{
    if (dialog::control_t* c = page.item(id)) c->caption = caption;
}

// The typed password leaves the box: its bytes are overwritten before the text goes.
std::string take_password(dialog::dialog_t& page)
{
    dialog::control_t* box = page.item(1292);
    if (!box) return {};
    std::string password = box->text;
    std::fill(box->text.begin(), box->text.end(), '\0');
    box->text.clear();
    return password;
}

void login_test(dialog::dialog_t& page)
{
    if (login_running()) return;
    if (!start_login(take_password(page))) {
        MessageBoxA(app::main_window, connect_failed_text, login_error_title, MB_OK);
        return;
    }
    page.enable(1294, false);
    set_login_caption(page, 1294, logging_in_caption);
    page.set_timer(login_poll_timer, login_poll_ms);
}

} // namespace

void network_controls_refresh(dialog::dialog_t& page)
{
    const bool network = main_setting_dword("ConnectNetwork", 0) != 0;
    app::shell_settings().ConnectNetwork = network;
    page.set_check(1287, network);
    page.set_check(1288, main_setting_dword("AutoUpdate", 0) != 0);
    for (int id : {1288, 1289, 1291, 1290, 1292, 1293, 1294})
        page.enable(id, network);
    if (dialog::control_t* user = page.item(1290)) user->text = stored_account().user;
    const bool running = login_running();
    set_login_caption(page, 1294, running ? logging_in_caption : login_test_caption);
    if (running) page.enable(1294, false);
}

long network_controls_command(dialog::dialog_t& page, const dialog::message_t& m)
{
    switch (m.id) {
    case 1290:
        if (m.code == dialog::code::en_change) store_account_user(page.text(1290));
        return 1;
    case 1293:
        if (m.code == dialog::code::bn_clicked && MessageBoxA(app::main_window, clear_question, clear_confirm_title,
                                                              MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES) {
            clear_account();
            page.set_text(1290, "");
            take_password(page);
        }
        return 1;
    case 1294:
        if (m.code == dialog::code::bn_clicked) login_test(page);
        return 1;
    default: return 0;
    }
}

long network_controls_timer(dialog::dialog_t& page, const dialog::message_t& m)
{
    if (m.id != login_poll_timer) return 0;
    bool connected = false;
    login_reply_t reply;
    if (!take_login_result(connected, reply)) return 1;
    page.kill_timer(login_poll_timer);
    page.enable(1294, main_setting_dword("ConnectNetwork", 0) != 0);
    set_login_caption(page, 1294, login_test_caption);
    if (!connected)
        MessageBoxA(app::main_window, connect_failed_text, login_error_title, MB_OK);
    else
        MessageBoxA(app::main_window, reply.message.c_str(), reply.code == 100 ? login_ok_title : login_error_title,
                    MB_OK);
    return 1;
}

} // namespace halvex::system
