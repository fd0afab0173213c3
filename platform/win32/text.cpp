#include "platform/win32/text.h"

#include "platform/win32/file.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <string>

namespace {

bool is_cp932(UINT code_page)
{
    return code_page == CP_ACP || code_page == CP_THREAD_ACP || code_page == CP_SHIFT_JIS;
}

const char* iconv_name(UINT code_page)
{
    if (is_cp932(code_page)) return "CP932";
    if (code_page == CP_UTF8) return "UTF-8";
    return nullptr;
}

// One converter per direction, code page and thread: opening iconv is costly.
struct converter {
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    UINT code_page = ~0u;
    ~converter()
    {
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
    iconv_t get(UINT cp, bool to_wide)
    {
        if (cd != reinterpret_cast<iconv_t>(-1) && code_page == cp) {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            return cd;
        }
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
        const char* name = iconv_name(cp);
        cd = to_wide ? iconv_open("WCHAR_T", name) : iconv_open(name, "WCHAR_T");
        code_page = cp;
        return cd;
    }
};

// Into `out` (emptied first): the callers keep it per thread, so that a warm conversion of a
// length seen before allocates nothing.
void decode(UINT code_page, const char* text, std::size_t length, bool& ok, std::wstring& out)
{
    thread_local converter conv;
    ok = true;
    out.clear();
    if (code_page == CP_UTF8) {
        out = platform::wide_from_utf8(std::string(text, length));
        return;
    }
    iconv_t cd = conv.get(code_page, true);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        ok = false;
        return;
    }
    out.reserve(length);
    char* in = const_cast<char*>(text);
    std::size_t in_left = length;
    wchar_t chunk[256];
    while (in_left > 0) {
        char* dst = reinterpret_cast<char*>(chunk);
        std::size_t dst_left = sizeof chunk;
        const std::size_t r = iconv(cd, &in, &in_left, &dst, &dst_left);
        out.append(chunk, static_cast<std::size_t>(reinterpret_cast<wchar_t*>(dst) - chunk));
        if (r != static_cast<std::size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        // EILSEQ or a character cut off at the end: one replacement, skip one byte.
        out += L'\xFFFD';
        ++in;
        --in_left;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
}

// Into `out` (emptied first), as `decode`.
void encode(UINT code_page, const wchar_t* wide, std::size_t length, char fallback, bool& used_default, bool& ok,
            std::string& out)
{
    thread_local converter conv;
    ok = true;
    used_default = false;
    out.clear();
    if (code_page == CP_UTF8) {
        out = platform::utf8_from_wide(std::wstring(wide, length));
        return;
    }
    iconv_t cd = conv.get(code_page, false);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        ok = false;
        return;
    }
    out.reserve(length * 2);
    char* in = reinterpret_cast<char*>(const_cast<wchar_t*>(wide));
    std::size_t in_left = length * sizeof(wchar_t);
    char chunk[512];
    while (in_left > 0) {
        char* dst = chunk;
        std::size_t dst_left = sizeof chunk;
        const std::size_t r = iconv(cd, &in, &in_left, &dst, &dst_left);
        out.append(chunk, static_cast<std::size_t>(dst - chunk));
        if (r != static_cast<std::size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        out += fallback;
        used_default = true;
        in += sizeof(wchar_t);
        in_left = in_left >= sizeof(wchar_t) ? in_left - sizeof(wchar_t) : 0;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
}

} // namespace

int MultiByteToWideChar(UINT code_page, DWORD, const char* text, int length, wchar_t* wide, int wide_size)
{
    if (!text || wide_size < 0 || (wide_size > 0 && !wide) || !iconv_name(code_page)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const bool with_terminator = length < 0;
    const std::size_t n = with_terminator ? std::strlen(text) : static_cast<std::size_t>(length);
    bool ok = false;
    thread_local std::wstring out;
    decode(code_page, text, n, ok, out);
    if (!ok) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (with_terminator) out += L'\0';
    if (out.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (wide_size == 0) return static_cast<int>(out.size());
    if (out.size() > static_cast<std::size_t>(wide_size)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(wide, out.data(), out.size() * sizeof(wchar_t));
    return static_cast<int>(out.size());
}

int WideCharToMultiByte(UINT code_page, DWORD, const wchar_t* wide, int length, char* text, int text_size,
                        const char* default_char, BOOL* used_default)
{
    if (!wide || text_size < 0 || (text_size > 0 && !text) || !iconv_name(code_page)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const bool with_terminator = length < 0;
    const std::size_t n = with_terminator ? std::wcslen(wide) : static_cast<std::size_t>(length);
    bool used = false;
    bool ok = false;
    thread_local std::string out;
    encode(code_page, wide, n, default_char ? *default_char : '?', used, ok, out);
    if (used_default) *used_default = used ? TRUE : FALSE;
    if (!ok) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (with_terminator) out += '\0';
    if (out.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (text_size == 0) return static_cast<int>(out.size());
    if (out.size() > static_cast<std::size_t>(text_size)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(text, out.data(), out.size());
    return static_cast<int>(out.size());
}

BOOL IsDBCSLeadByteEx(UINT code_page, BYTE byte)
{
    if (!is_cp932(code_page)) return FALSE;
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC) ? TRUE : FALSE;
}

const char* CharNextExA(WORD code_page, const char* current, DWORD)
{
    if (!current || !*current) return current;
    if (IsDBCSLeadByteEx(code_page, static_cast<BYTE>(*current)) && current[1]) return current + 2;
    return current + 1;
}
