#pragma once
// The launcher's news page (dialog 128). There is no embedded browser: the page shows the
// information site's page (with the player's consent) or the shipped doc\index.html as plain
// text, and lists the page's links, which open in the user's own browser.
#include "menu/dialog/dialog.h"

#include <string>
#include <vector>

namespace halvex::system {

constexpr int news_text_id = 1351;
constexpr int news_links_id = 1352;
constexpr int news_open_id = 1353;

// The start address, at most 2084 characters with what is appended and never cut inside an
// escape: the site's base address, or the local page, then "?" and the update query; the
// local page also gets "&title=" and the escaped description. The query names no account.
std::string news_start_address(bool network, const std::string& site, const std::string& local_page,
                               const std::string& description);
// The description as the title parameter: every byte but letters, digits and
// ! % ' ( ) * - . / : _ ~ as "%" and two lower-case hex digits, at most 4096 characters.
std::string escape_news_title(const std::string& text);

// A link that asks for a window of its own goes to the user's browser when it is an http: or
// https: address (case as written); anything else (mailto:, file:, javascript:) is left alone.
bool news_link_opens_outside(const std::string& url);
// Opens the link by the script module's opener under that rule; true when it was handed over.
bool open_news_link(const std::string& url);

// The lines a failed navigation logs: the marker, the status and the address without its query,
// then an empty line.
std::vector<std::string> news_error_lines(long status, const std::string& url);

// A page as plain text: tags dropped, block ends as line breaks, entities decoded, scripts
// and styles left out; `links` gets each <a href> with its text.
struct news_link_t {
    std::string url;
    std::string text;
};
std::string news_page_text(const std::string& html, std::vector<news_link_t>& links);

long news_page_proc(dialog::dialog_t& page, const dialog::message_t& message);

} // namespace halvex::system
