#pragma once
// The build, product and online functions of the scripts. Until the online services exist
// the program is offline: no login, no request, no update check.
#include <array>
#include <functional>
#include <string>

namespace halvex::script {

// Opens a web page in the user's browser; unset where there is none (headless).
std::function<void(const std::string& url)>& web_page_opener();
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
