#include "platform/win32/file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

FILETIME filetime_of(const timespec& t)
{
    constexpr std::uint64_t epoch_offset = 11644473600ull;
    const std::uint64_t ticks = (static_cast<std::uint64_t>(t.tv_sec) + epoch_offset) * 10000000ull +
                                static_cast<std::uint64_t>(t.tv_nsec) / 100;
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

void fill(WIN32_FIND_DATAW& data, const std::string& name, const struct stat& st)
{
    data = WIN32_FIND_DATAW{};
    data.dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    if (!(st.st_mode & S_IWUSR)) data.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    // No birth time in struct stat: the status-change time stands in.
    data.ftCreationTime = filetime_of(st.st_ctim);
    data.ftLastAccessTime = filetime_of(st.st_atim);
    data.ftLastWriteTime = filetime_of(st.st_mtim);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size);
    const std::wstring wide = platform::wide_from_utf8(name);
    const std::size_t n = std::min<std::size_t>(wide.size(), MAX_PATH - 1);
    std::copy_n(wide.begin(), n, data.cFileName);
    data.cFileName[n] = L'\0';
}

struct find_state {
    std::string folder;
    std::vector<std::string> names;
    std::size_t next = 0;
};

bool next_entry(find_state& s, WIN32_FIND_DATAW* data)
{
    while (s.next < s.names.size()) {
        const std::string& name = s.names[s.next++];
        struct stat st {};
        if (::stat((s.folder + "/" + name).c_str(), &st) != 0) continue;
        fill(*data, name, st);
        return true;
    }
    SetLastError(18); // ERROR_NO_MORE_FILES
    return false;
}

} // namespace

HANDLE FindFirstFileW(const wchar_t* pattern, WIN32_FIND_DATAW* data)
{
    if (!pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::wstring p = pattern;
    const std::size_t cut = p.find_last_of(L"\\/");
    const std::wstring folder_part = cut == std::wstring::npos ? L"" : p.substr(0, cut == 0 ? 1 : cut);
    const std::string name_pattern = platform::utf8_from_wide(cut == std::wstring::npos ? p : p.substr(cut + 1));
    auto state = new find_state;
    state->folder = folder_part.empty() ? "." : platform::native_path(folder_part);
    const bool wild = name_pattern.find_first_of("*?") != std::string::npos;
    if (!wild) {
        // One file: resolve its name without case like every other path.
        const std::string full = platform::native_path(p);
        struct stat st {};
        if (name_pattern.empty() || ::stat(full.c_str(), &st) != 0) {
            delete state;
            SetLastError(ERROR_FILE_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        const std::size_t slash = full.find_last_of('/');
        fill(*data, slash == std::string::npos ? full : full.substr(slash + 1), st);
        return state;
    }
    DIR* dir = opendir(state->folder.c_str());
    if (!dir) {
        // A folder that cannot be listed is not an empty one: the caller gets the reason.
        delete state;
        platform::set_last_error_from_errno(errno);
        return INVALID_HANDLE_VALUE;
    }
    while (dirent* e = readdir(dir)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
        if (fnmatch(name_pattern.c_str(), e->d_name, FNM_CASEFOLD) == 0) state->names.push_back(e->d_name);
    }
    closedir(dir);
    std::sort(state->names.begin(), state->names.end());
    if (!next_entry(*state, data)) {
        delete state;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return state;
}

BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data)
{
    if (!find || find == INVALID_HANDLE_VALUE || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return next_entry(*static_cast<find_state*>(find), data) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE find)
{
    if (!find || find == INVALID_HANDLE_VALUE) return FALSE;
    delete static_cast<find_state*>(find);
    return TRUE;
}

namespace platform {

std::wstring create_temp_file(const std::wstring& folder, const std::wstring& prefix, bool owner_only)
{
    std::string native = native_path(folder.empty() ? L"." : folder);
    std::string pattern = native + "/" + utf8_from_wide(prefix) + "XXXXXX.tmp";
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) {
        set_last_error_from_errno(errno);
        return {};
    }
    // mkstemp makes the file private; other saved files get the usual permissions.
    if (!owner_only) ::fchmod(fd, 0644);
    ::close(fd);
    const std::string name = pattern.substr(pattern.find_last_of('/') + 1);
    std::wstring out = folder;
    if (!out.empty() && out.back() != L'\\' && out.back() != L'/') out += L'\\';
    return out + wide_from_utf8(name);
}

std::string executable_path()
{
    std::string buffer(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
}

bool truncate_file(HANDLE file, LONGLONG size)
{
    return ::ftruncate(static_cast<int>(reinterpret_cast<std::intptr_t>(file)) - 1, size) == 0;
}

} // namespace platform

UINT GetTempFileNameW(const wchar_t* folder, const wchar_t* prefix, UINT, wchar_t* out)
{
    if (!folder || !out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::wstring made = platform::create_temp_file(folder, prefix ? prefix : L"");
    if (made.empty()) return 0;
    if (made.size() >= MAX_PATH) {
        DeleteFileW(made.c_str());
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(made.begin(), made.end(), out);
    out[made.size()] = L'\0';
    return 1;
}

DWORD GetModuleFileNameW(HMODULE, wchar_t* out, DWORD size)
{
    const std::wstring path = platform::wide_from_utf8(platform::executable_path());
    if (!out || size == 0) return 0;
    const std::size_t n = std::min<std::size_t>(path.size(), size - 1);
    std::copy_n(path.begin(), n, out);
    out[n] = L'\0';
    if (n < path.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    return static_cast<DWORD>(n);
}

DWORD GetCurrentDirectoryW(DWORD size, wchar_t* out)
{
    std::string buffer(4096, '\0');
    if (!::getcwd(buffer.data(), buffer.size())) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const std::wstring wide = platform::wide_from_utf8(buffer.c_str());
    if (!out || size <= wide.size()) return static_cast<DWORD>(wide.size() + 1);
    std::copy(wide.begin(), wide.end(), out);
    out[wide.size()] = L'\0';
    return static_cast<DWORD>(wide.size());
}

BOOL CopyFileW(const wchar_t* from, const wchar_t* to, BOOL fail_if_exists)
{
    if (!from || !to) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (platform::file_call_fails(platform::file_call_copy, from, to)) return FALSE;
    if (fail_if_exists && GetFileAttributesW(to) != INVALID_FILE_ATTRIBUTES) {
        SetLastError(80); // ERROR_FILE_EXISTS
        return FALSE;
    }
    const int in = ::open(platform::native_path(from).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    std::wstring target = to;
    const std::size_t cut = target.find_last_of(L"\\/");
    const std::wstring temp =
        platform::create_temp_file(cut == std::wstring::npos ? L"." : target.substr(0, cut ? cut : 1), L"~cpy");
    bool ok = !temp.empty();
    int out = ok ? ::open(platform::native_path(temp).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC) : -1;
    ok = out >= 0;
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno != EINTR)
                ok = false;
            else if (w > 0)
                done += w;
        }
    }
    ::close(in);
    if (out >= 0 && ::close(out) != 0) ok = false;
    // Renamed into place, so a failed copy never leaves a half-written target.
    if (ok) ok = ::rename(platform::native_path(temp).c_str(), platform::native_path(target).c_str()) == 0;
    if (!ok) {
        SetLastError(ERROR_WRITE_FAULT);
        if (!temp.empty()) ::unlink(platform::native_path(temp).c_str());
    }
    return ok ? TRUE : FALSE;
}

BOOL SetFileAttributesW(const wchar_t* path, DWORD attributes)
{
    const std::string native = path ? platform::native_path(path) : std::string();
    struct stat st {};
    if (native.empty() || ::stat(native.c_str(), &st) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    mode_t mode = st.st_mode & 07777;
    mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    if (::chmod(native.c_str(), mode) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}
