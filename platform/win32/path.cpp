#include "platform/win32/path.h"

#include "base/name.h"
#include "platform/win32/file.h"
#include "platform/win32/stdio.h"
#include "platform/win32/text.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

bool separator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

template <class Char> bool relative(const Char* p)
{
    if (!p || !*p) return true;
    if (separator(p[0])) return false;
    return !(((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':');
}

// Positions of the characters of CP932 text (lead and trail count as one).
template <class F> void each_char(const char* p, F&& f)
{
    for (const char* c = p; *c; c = CharNextExA(CP_THREAD_ACP, c, 0))
        f(c);
}

std::wstring widen(const char* text)
{
    const int n = MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
    if (n > 0) MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, wide.data(), n);
    wide.resize(std::wcslen(wide.c_str()));
    return wide;
}

} // namespace

BOOL PathIsRelativeA(const char* path)
{
    return relative(path) ? TRUE : FALSE;
}
BOOL PathIsRelativeW(const wchar_t* path)
{
    return relative(path) ? TRUE : FALSE;
}

const char* PathFindFileNameA(const char* path)
{
    if (!path) return path;
    const char* name = path;
    each_char(path, [&](const char* c) {
        if (separator(static_cast<unsigned char>(*c)) && c[1]) name = c + 1;
    });
    return name;
}

const wchar_t* PathFindFileNameW(const wchar_t* path)
{
    if (!path) return path;
    const wchar_t* name = path;
    for (const wchar_t* c = path; *c; ++c)
        if (separator(*c) && c[1]) name = c + 1;
    return name;
}

const char* PathFindExtensionA(const char* path)
{
    if (!path) return path;
    const char* dot = nullptr;
    const char* end = path;
    each_char(path, [&](const char* c) {
        if (*c == '.')
            dot = c;
        else if (separator(static_cast<unsigned char>(*c)) || *c == ' ')
            dot = nullptr;
        end = c + 1;
        if (static_cast<unsigned char>(*c) >= 0x81 && IsDBCSLeadByteEx(CP_THREAD_ACP, static_cast<BYTE>(*c)) && c[1])
            end = c + 2;
    });
    return dot ? dot : end;
}

const wchar_t* PathFindExtensionW(const wchar_t* path)
{
    if (!path) return path;
    const wchar_t* dot = nullptr;
    const wchar_t* c = path;
    for (; *c; ++c) {
        if (*c == L'.')
            dot = c;
        else if (separator(*c) || *c == L' ')
            dot = nullptr;
    }
    return dot ? dot : c;
}

char* PathRemoveBackslashA(char* path)
{
    if (!path) return path;
    char* last = nullptr;
    char* end = path;
    each_char(path, [&](const char* c) {
        last = const_cast<char*>(c);
        end = const_cast<char*>(CharNextExA(CP_THREAD_ACP, c, 0));
    });
    if (!last) return path;
    const bool root = last == path || (last == path + 2 && path[1] == ':');
    if (*last == '\\' && !root) {
        *last = '\0';
        return last;
    }
    return end;
}

BOOL PathRemoveFileSpecA(char* path)
{
    if (!path || !*path) return FALSE;
    char* cut = nullptr;
    each_char(path, [&](const char* c) {
        if (separator(static_cast<unsigned char>(*c))) cut = const_cast<char*>(c);
    });
    if (!cut) {
        *path = '\0';
        return TRUE;
    }
    if (cut == path)
        cut[1] = '\0'; // keep the root
    else
        *cut = '\0';
    return TRUE;
}

BOOL PathRemoveFileSpecW(wchar_t* path)
{
    if (!path || !*path) return FALSE;
    wchar_t* cut = nullptr;
    for (wchar_t* c = path; *c; ++c)
        if (separator(*c)) cut = c;
    if (!cut) {
        *path = L'\0';
        return TRUE;
    }
    if (cut == path)
        cut[1] = L'\0';
    else
        *cut = L'\0';
    return TRUE;
}

namespace {
// Splits at separators (CP932-aware for narrow text), drops "." and resolves "..".
std::wstring canonical(const std::wstring& path)
{
    std::wstring prefix;
    std::size_t at = 0;
    if (path.size() >= 2 && path[1] == L':') {
        prefix = path.substr(0, 2);
        at = 2;
    }
    if (at < path.size() && separator(path[at])) {
        prefix += path[at];
        if (at + 1 < path.size() && separator(path[at + 1])) prefix += path[++at]; // UNC
        ++at;
    }
    std::vector<std::wstring> parts;
    bool trailing = false;
    while (at <= path.size()) {
        std::size_t next = at;
        while (next < path.size() && !separator(path[next]))
            ++next;
        const std::wstring part = path.substr(at, next - at);
        trailing = next < path.size() && next + 1 == path.size();
        if (part == L"..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != L".") {
            parts.push_back(part);
        }
        at = next + 1;
    }
    std::wstring out = prefix;
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i ? L"\\" : L"") + parts[i];
    if (trailing && !parts.empty()) out += L'\\';
    return out;
}
} // namespace

BOOL PathCanonicalizeA(char* out, const char* path)
{
    return PathCanonicalizeA(out, MAX_PATH, path);
}

BOOL PathCanonicalizeA(char* out, std::size_t out_size, const char* path)
{
    if (!out || !path || out_size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Through UTF-32 so that a CP932 trail byte is never taken for a separator.
    const std::wstring result = canonical(widen(path));
    const int need =
        result.empty() ? 1 : WideCharToMultiByte(CP_THREAD_ACP, 0, result.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (need <= 0 || static_cast<std::size_t>(need) > out_size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    if (result.empty())
        out[0] = '\0';
    else
        WideCharToMultiByte(CP_THREAD_ACP, 0, result.c_str(), -1, out, need, nullptr, nullptr);
    return TRUE;
}

wchar_t* PathCombineW(wchar_t* out, const wchar_t* folder, const wchar_t* file)
{
    if (!out || (!folder && !file)) return nullptr;
    std::wstring joined;
    if (file && *file && !relative(file))
        joined = file;
    else {
        joined = folder ? folder : L"";
        if (file && *file) {
            if (!joined.empty() && !separator(joined.back())) joined += L'\\';
            joined += file;
        }
    }
    const std::wstring result = canonical(joined);
    if (result.size() + 1 > MAX_PATH) {
        out[0] = L'\0';
        return nullptr;
    }
    std::copy(result.begin(), result.end(), out);
    out[result.size()] = L'\0';
    return out;
}

char* PathCombineA(char* out, const char* folder, const char* file)
{
    if (!out || (!folder && !file)) return nullptr;
    // Through wide text so that a CP932 trail byte is never taken for a separator.
    const std::wstring wide_folder = folder ? widen(folder) : std::wstring();
    const std::wstring wide_file = file ? widen(file) : std::wstring();
    wchar_t joined[MAX_PATH];
    if (!PathCombineW(joined, folder ? wide_folder.c_str() : nullptr, file ? wide_file.c_str() : nullptr)) {
        out[0] = '\0';
        return nullptr;
    }
    const int need = WideCharToMultiByte(CP_THREAD_ACP, 0, joined, -1, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(need > 0 ? need : 1), '\0');
    if (need > 0) WideCharToMultiByte(CP_THREAD_ACP, 0, joined, -1, result.data(), need, nullptr, nullptr);
    result.resize(std::strlen(result.c_str()));
    if (result.size() + 1 > MAX_PATH) {
        out[0] = '\0';
        return nullptr;
    }
    std::copy(result.begin(), result.end(), out);
    out[result.size()] = '\0';
    return out;
}

char* PathAddBackslashA(char* path)
{
    if (!path) return nullptr;
    const char* last = nullptr;
    each_char(path, [&](const char* c) { last = c; });
    char* end = path + std::strlen(path);
    if (!last || separator(static_cast<unsigned char>(*last))) return end;
    if (end - path + 2 > MAX_PATH) return nullptr;
    end[0] = '\\';
    end[1] = '\0';
    return end + 1;
}

void PathRemoveExtensionA(char* path)
{
    if (!path) return;
    *const_cast<char*>(PathFindExtensionA(path)) = '\0';
}

BOOL PathRenameExtensionW(wchar_t* path, const wchar_t* extension)
{
    if (!path || !extension) return FALSE;
    wchar_t* dot = const_cast<wchar_t*>(PathFindExtensionW(path));
    const std::size_t keep = static_cast<std::size_t>(dot - path);
    const std::size_t ext = std::wcslen(extension);
    if (keep + ext + 1 > MAX_PATH) return FALSE;
    std::copy(extension, extension + ext + 1, dot);
    return TRUE;
}

int lstrcmpiA(const char* a, const char* b)
{
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    return halvex::names::compare(a, b);
}

namespace {
// Case pairs of the scripts met in names (the C library's "C" locale maps ASCII only):
// ASCII, Latin-1, Greek, Cyrillic and the full-width Latin letters.
struct case_range_t {
    wchar_t lower_first, lower_last;
    int offset; // upper = lower - offset
};
constexpr case_range_t case_ranges[] = {
    {L'a', L'z', 0x20},   {0xE0, 0xF6, 0x20},   {0xF8, 0xFE, 0x20},   {0x3B1, 0x3C1, 0x20},
    {0x3C3, 0x3C9, 0x20}, {0x430, 0x44F, 0x20}, {0x450, 0x45F, 0x50}, {0xFF41, 0xFF5A, 0x20},
};

wchar_t upper_of(wchar_t c)
{
    for (const case_range_t& r : case_ranges)
        if (c >= r.lower_first && c <= r.lower_last) return static_cast<wchar_t>(c - r.offset);
    return c;
}

wchar_t lower_of(wchar_t c)
{
    for (const case_range_t& r : case_ranges)
        if (c >= r.lower_first - r.offset && c <= r.lower_last - r.offset) return static_cast<wchar_t>(c + r.offset);
    return c;
}
} // namespace

int LCMapStringW(DWORD, DWORD flags, const wchar_t* text, int length, wchar_t* out, int out_size)
{
    if (!text || out_size < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::size_t n = length < 0 ? std::wcslen(text) + 1 : static_cast<std::size_t>(length);
    if (out_size == 0) return static_cast<int>(n);
    if (n > static_cast<std::size_t>(out_size)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = (flags & LCMAP_UPPERCASE)   ? upper_of(text[i])
                 : (flags & LCMAP_LOWERCASE) ? lower_of(text[i])
                                             : text[i];
    }
    return static_cast<int>(n);
}

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, wchar_t* out)
{
    if (!out || folder != CSIDL_PERSONAL) return E_INVALIDARG;
    std::string dir;
    for (const char* name : {"HALVEX_DOCUMENTS_DIR", "XDG_DOCUMENTS_DIR"}) {
        if (auto v = platform::environment(name); v && !v->empty()) {
            dir = *v;
            break;
        }
    }
    if (dir.empty()) dir = platform::environment("HOME").value_or("/tmp") + "/Documents";
    const std::wstring wide = platform::wide_from_utf8(dir);
    if (wide.size() + 1 > MAX_PATH) return E_FAIL;
    std::copy(wide.begin(), wide.end(), out);
    out[wide.size()] = L'\0';
    return S_OK;
}
