#pragma once
// The build, product and online functions of the scripts. The online answers come from the
// online services through a port the system module fills; without it the program is offline:
// no login, no request, no update check.
#include <array>
#include <string>

namespace halvex::script {

// What the scripts ask of the online services.
class online_port_t {
public:
    virtual ~online_port_t() = default;
    // Online use allowed and the account logged in.
    virtual bool is_login() = 0;
    // A newer release exists (asked only with the player's consent).
    virtual bool check_update() = 0;
    // The site's reply to a request for `path` with `params` added to the query; "" when
    // online use is off, no account is logged in or the request failed.
    virtual std::string request_game_server(const std::string& path, const std::string& params) = 0;
};
void set_online_port(online_port_t* port);

// Opens a web page in the user's browser. The script module installs the desktop's at start-up.
class web_page_opener_t {
public:
    // False when no page can be shown (a headless run has no desktop to show it on).
    virtual bool open(const std::string& url) = 0;

protected:
    ~web_page_opener_t() = default;
};
// The caller keeps it alive; null leaves none.
void set_web_page_opener(web_page_opener_t* opener);
// Opens `url` with the installed opener; false when there is none or it showed nothing.
bool open_web_page(const std::string& url);
// Pages 1-9 of `_ShowWebSite`; empty pages open nothing.
std::array<std::string, 9>& web_site_pages();

// An http or https address without blanks or control characters: the only kind opened.
bool is_openable_web_address(const std::string& url);
// The opener the program installs with a display: the desktop's opener program ("xdg-open")
// started with the address as its one argument, never through a shell. False (logged) for an
// address is_openable_web_address refuses or when the opener cannot start.
bool open_in_desktop_browser(const std::string& url);

void install_online_functions();

} // namespace halvex::script
