#pragma once
// Multi-byte ⇄ wide text. The game's multi-byte text is CP932 (code pages 0, 3 and 932);
// 65001 is UTF-8. Undecodable bytes become U+FFFD; characters without a multi-byte form '?'.
#include "platform/win32/types.h"

#include <string>
#include <string_view>

// `length` -1 reads up to the terminator.
std::wstring to_wide(const char* text, int length = -1, UINT code_page = 3);
inline std::wstring to_wide(std::string_view text, UINT code_page = 3)
{
    return to_wide(text.data(), static_cast<int>(text.size()), code_page);
}
std::string to_multibyte(std::wstring_view text, UINT code_page = 3);
// The same into `out` (emptied first), whose memory is kept.
void to_multibyte_into(std::string& out, std::wstring_view text, UINT code_page = 3);

// The text without leading and trailing spaces, tabs and carriage returns (lines of
// hand-edited files). Inline, so the tools use it without linking base.
inline std::string trim(std::string_view s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return std::string(s.substr(b, e - b));
}

// The conversion library of the original system is not used here: always null.
HMODULE mlang_module();
