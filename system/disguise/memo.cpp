#include "system/disguise/memo.h"

#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "base/text.h"

#include <cstdint>

namespace halvex::system {
namespace {

constexpr wchar_t replacement = 0xFFFD;

bool starts_with(std::string_view bytes, std::string_view mark)
{
    return bytes.substr(0, mark.size()) == mark;
}

std::uint32_t unit_at(std::string_view bytes, std::size_t at, int size, bool big_endian)
{
    std::uint32_t v = 0;
    for (int i = 0; i < size; ++i) {
        const auto b = std::uint8_t(bytes[at + std::size_t(big_endian ? i : size - 1 - i)]);
        v = (v << 8) | b;
    }
    return v;
}

bool is_character(std::uint32_t cp)
{
    return cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

std::wstring decode_utf32(std::string_view bytes, bool big_endian)
{
    std::wstring out;
    out.reserve(bytes.size() / 4 + 1);
    std::size_t at = 0;
    for (; at + 4 <= bytes.size(); at += 4) {
        const std::uint32_t cp = unit_at(bytes, at, 4, big_endian);
        out.push_back(is_character(cp) ? wchar_t(cp) : replacement);
    }
    if (at < bytes.size()) out.push_back(replacement); // a cut unit at the end
    return out;
}

std::wstring decode_utf16(std::string_view bytes, bool big_endian)
{
    std::wstring out;
    out.reserve(bytes.size() / 2 + 1);
    std::size_t at = 0;
    while (at + 2 <= bytes.size()) {
        const std::uint32_t unit = unit_at(bytes, at, 2, big_endian);
        at += 2;
        if (unit >= 0xD800 && unit <= 0xDBFF && at + 2 <= bytes.size()) {
            const std::uint32_t low = unit_at(bytes, at, 2, big_endian);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                at += 2;
                out.push_back(wchar_t(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
                continue;
            }
        }
        out.push_back(is_character(unit) ? wchar_t(unit) : replacement);
    }
    if (at < bytes.size()) out.push_back(replacement);
    return out;
}

} // namespace

std::wstring decode_memo(std::string_view bytes)
{
    using namespace std::string_view_literals;
    if (starts_with(bytes, "\xFF\xFE\0\0"sv)) return decode_utf32(bytes.substr(4), false);
    if (starts_with(bytes, "\0\0\xFE\xFF"sv)) return decode_utf32(bytes.substr(4), true);
    if (starts_with(bytes, "\xEF\xBB\xBF"sv)) return to_wide(bytes.substr(3), 65001);
    if (starts_with(bytes, "\xFF\xFE"sv)) return decode_utf16(bytes.substr(2), false);
    if (starts_with(bytes, "\xFE\xFF"sv)) return decode_utf16(bytes.substr(2), true);
    return to_wide(bytes, 932);
}

std::wstring normalise_line_ends(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\r' || c == L'\n') {
            out += L"\r\n";
            if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

memo_state_t& memo_state()
{
    static memo_state_t state;
    return state;
}

void reset_memo()
{
    memo_state() = {};
}

std::wstring memo_path()
{
    return ResourcePathW(user_path_table, user_kind::file, L"memo.txt");
}

bool load_memo(std::string& text)
{
    memo_state_t& m = memo_state();
    if (m.loaded) return false;
    m.loaded = true;
    if (m.has_text) {
        text = m.cache;
        return true;
    }
    text.clear();
    // No memo yet is an empty one, not a missing file worth a log line.
    const std::wstring path = memo_path();
    if (!FileExistsWide(path.c_str())) return true;
    const file_buffer_t file = load_file(path.c_str());
    if (!file) return true;
    const std::wstring wide = decode_memo(std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
    text = to_multibyte(normalise_line_ends(wide), 932);
    return true;
}

void save_memo(std::string_view text)
{
    memo_state_t& m = memo_state();
    if (!m.loaded) return;
    m.cache = to_multibyte(normalise_line_ends(to_wide(text, 932)), 932);
    m.has_text = true;
    if (!write_memo_file()) log_printf("Error: TDISGUISE_EDITOR: %s", "The memo cannot be written.");
}

bool write_memo_file()
{
    memo_state_t& m = memo_state();
    const std::string& bytes = m.cache;
    const int ok = SaveFile(
        memo_path().c_str(),
        [&](_CFile& file) { return bytes.empty() || file.write(bytes.data(), DWORD(bytes.size())); }, false);
    if (!ok) return false;
    m.cache.clear();
    m.has_text = false;
    return true;
}

} // namespace halvex::system
