#include "camp/viewer/balloon_contents.h"

#include "base/text.h"

#include <regex>

namespace halvex::camp {

std::vector<balloon_piece_t> split_balloon_text(std::string_view text)
{
    std::vector<balloon_piece_t> pieces;
    if (text.empty()) return pieces;
    // Over wide text: a trail byte of a two-byte character must never match.
    static const std::wregex separator(L"\r\n|[\r\n/]");
    const std::wstring wide = to_wide(text);
    auto from = wide.cbegin();
    for (std::wsregex_iterator it(wide.cbegin(), wide.cend(), separator), end; it != end; ++it) {
        const auto& match = (*it)[0];
        const bool line_feed = match.length() == 1 && *match.first == L'\n';
        pieces.push_back({to_multibyte(std::wstring_view(&*from, std::size_t(match.first - from))), line_feed ? 1 : 4});
        from = match.second;
    }
    pieces.push_back({to_multibyte(std::wstring_view(wide).substr(std::size_t(from - wide.cbegin()))), 4});
    return pieces;
}

balloon_contents_t::content_t balloon_contents_t::begin_content()
{
    for (auto it = entries.begin(); it != entries.end();)
        it = it->second.token.expired() ? entries.erase(it) : std::next(it);
    if (++serial_counter == 0) serial_counter = 1;
    content_t content{std::make_shared<int>(0), nullptr};
    const int key = entries.empty() ? 0 : entries.rbegin()->first + 1;
    entry_t& entry = entries[key];
    entry.token = content.token;
    entry.serial = serial_counter;
    content.entry = &entry;
    return content;
}

bool balloon_contents_t::step()
{
    while (!entries.empty() && entries.rbegin()->second.token.expired())
        entries.erase(std::prev(entries.end()));
    const std::uint32_t serial = entries.empty() ? 0 : entries.rbegin()->second.serial;
    if (serial != shown_serial) {
        shown_serial = serial;
        countdown = 2;
    }
    if (countdown <= 0) return false;
    return --countdown == 0;
}

const balloon_contents_t::entry_t* balloon_contents_t::top() const
{
    return entries.empty() ? nullptr : &entries.rbegin()->second;
}

} // namespace halvex::camp
