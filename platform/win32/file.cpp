#include "platform/win32/file.h"

#include "platform/win32/folder_listing.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
thread_local DWORD last_error = 0;
// The errno behind the last error, for its text: several errno values share one code.
thread_local int last_errno = 0;

DWORD error_from_errno(int e)
{
    switch (e) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOSPC: return ERROR_WRITE_FAULT;
    default: return 0x10000u + static_cast<DWORD>(e);
    }
}

bool fail_errno()
{
    platform::set_last_error_from_errno(errno);
    return false;
}

int fd_of(HANDLE h)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(h)) - 1;
}
HANDLE handle_of(int fd)
{
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd) + 1);
}

} // namespace

DWORD GetLastError()
{
    return last_error;
}
void SetLastError(DWORD code)
{
    last_error = code;
}

namespace platform {

void set_last_error_from_errno(int e)
{
    const DWORD code = error_from_errno(e);
    SetLastError(code);
    last_errno = e;
}

std::string error_text(DWORD code)
{
    int e = 0;
    if (last_errno && error_from_errno(last_errno) == code) {
        e = last_errno;
    } else {
        switch (code) {
        case ERROR_SUCCESS: return "no error";
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: e = ENOENT; break;
        case ERROR_ACCESS_DENIED: e = EACCES; break;
        case ERROR_NOT_ENOUGH_MEMORY: e = ENOMEM; break;
        case ERROR_ALREADY_EXISTS: e = EEXIST; break;
        case ERROR_INVALID_PARAMETER: e = EINVAL; break;
        case ERROR_WRITE_FAULT: e = ENOSPC; break;
        case ERROR_BAD_FILE_TYPE: return "not a regular file";
        default:
            if (code > 0x10000u)
                e = static_cast<int>(code - 0x10000u);
            else
                return "error " + std::to_string(code);
        }
    }
    return std::strerror(e);
}

std::string utf8_from_wide(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        auto c = static_cast<std::uint32_t>(wc);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring wide_from_utf8(const std::string& text)
{
    std::wstring out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) {
            out += L'\xFFFD';
            ++i;
            continue;
        }
        std::uint32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool bad = false;
        for (int k = 1; k <= extra; ++k) {
            const auto t = static_cast<unsigned char>(text[i + k]);
            if ((t & 0xC0) != 0x80) {
                bad = true;
                break;
            }
            c = (c << 6) | (t & 0x3F);
        }
        if (bad) {
            out += L'\xFFFD';
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += extra + 1;
    }
    return out;
}

bool file_private_to_owner(const std::wstring& path)
{
    struct stat st {};
    const std::string native = native_path(path);
    return !native.empty() && ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) == 0;
}

std::string native_path(const std::wstring& path)
{
    std::string p = utf8_from_wide(path);
    for (char& c : p)
        if (c == '\\') c = '/';
    // Drop a drive prefix such as "C:".
    if (p.size() >= 2 && p[1] == ':' && ((p[0] | 0x20) >= 'a' && (p[0] | 0x20) <= 'z')) p.erase(0, 2);
    struct stat st {};
    if (p.empty() || ::stat(p.c_str(), &st) == 0) return p;

    // Resolve component by component, falling back to a case-blind match.
    std::string resolved = p[0] == '/' ? "/" : "";
    std::size_t pos = p[0] == '/' ? 1 : 0;
    bool missing = false;
    while (pos <= p.size()) {
        std::size_t next = p.find('/', pos);
        if (next == std::string::npos) next = p.size();
        std::string part = p.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty()) continue;
        std::string candidate = resolved.empty() || resolved.back() == '/' ? resolved + part : resolved + "/" + part;
        std::string found;
        if (!missing && ::stat(candidate.c_str(), &st) != 0 && find_in_folder_without_case(resolved, part, found))
            candidate = resolved.empty() || resolved.back() == '/' ? resolved + found : resolved + "/" + found;
        else if (::stat(candidate.c_str(), &st) != 0)
            missing = true;
        resolved = candidate;
    }
    return resolved;
}

} // namespace platform

HANDLE CreateFileW(const wchar_t* path, DWORD access, DWORD, void*, DWORD disposition, DWORD, HANDLE)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (platform::file_call_fails(platform::file_call_create, path)) return INVALID_HANDLE_VALUE;
    int flags = O_CLOEXEC;
    if ((access & GENERIC_READ) && (access & GENERIC_WRITE))
        flags |= O_RDWR;
    else if (access & GENERIC_WRITE)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default: break;
    }
    const std::string native = platform::native_path(path);
    struct stat st {};
    if (::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // Opened without waiting, so that a pipe or a device in a file's place cannot hang the
    // caller, and refused unless it is a regular file.
    const int fd = ::open(native.c_str(), flags | O_NONBLOCK, 0644);
    if (fd < 0) {
        fail_errno();
        return INVALID_HANDLE_VALUE;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        SetLastError(ERROR_BAD_FILE_TYPE);
        return INVALID_HANDLE_VALUE;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    SetLastError(ERROR_SUCCESS);
    return handle_of(fd);
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD bytes, DWORD* read, void*)
{
    if (read) *read = 0;
    DWORD total = 0;
    while (total < bytes) {
        const ssize_t n = ::read(fd_of(file), static_cast<char*>(buffer) + total, bytes - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (read) *read = total;
            return fail_errno();
        }
        if (n == 0) break;
        total += static_cast<DWORD>(n);
    }
    if (read) *read = total;
    return TRUE;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytes, DWORD* written, void*)
{
    if (written) *written = 0;
    DWORD total = 0;
    while (total < bytes) {
        const ssize_t n = ::write(fd_of(file), static_cast<const char*>(buffer) + total, bytes - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (written) *written = total;
            return fail_errno();
        }
        total += static_cast<DWORD>(n);
    }
    if (written) *written = total;
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE file)
{
    return ::fsync(fd_of(file)) == 0 ? TRUE : fail_errno();
}

BOOL CloseHandle(HANDLE handle)
{
    if (!handle || handle == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ::close(fd_of(handle)) == 0 ? TRUE : fail_errno();
}

BOOL GetFileSizeEx(HANDLE file, LONGLONG* size)
{
    struct stat st {};
    if (::fstat(fd_of(file), &st) != 0) return fail_errno();
    *size = st.st_size;
    return TRUE;
}

BOOL SetFilePointerEx(HANDLE file, LONGLONG distance, LONGLONG* new_position, DWORD method)
{
    const int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : SEEK_END;
    const off_t r = ::lseek(fd_of(file), distance, whence);
    if (r < 0) return fail_errno();
    if (new_position) *new_position = r;
    return TRUE;
}

BOOL DeleteFileW(const wchar_t* path)
{
    if (platform::file_call_fails(platform::file_call_delete, path)) return FALSE;
    return ::unlink(platform::native_path(path).c_str()) == 0 ? TRUE : fail_errno();
}

BOOL MoveFileExW(const wchar_t* from, const wchar_t* to, DWORD flags)
{
    if (platform::file_call_fails(platform::file_call_move, from, to)) return FALSE;
    const std::string src = platform::native_path(from);
    const std::string dst = platform::native_path(to);
    struct stat st {};
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && ::stat(dst.c_str(), &st) == 0) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    if (::rename(src.c_str(), dst.c_str()) != 0) return fail_errno();
    if (flags & MOVEFILE_WRITE_THROUGH) {
        // Make the rename itself durable.
        std::string folder = dst.substr(0, dst.find_last_of('/') == std::string::npos ? 0 : dst.find_last_of('/'));
        const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    return TRUE;
}

DWORD GetFileAttributesW(const wchar_t* path)
{
    struct stat st {};
    if (::stat(platform::native_path(path).c_str(), &st) != 0) {
        fail_errno();
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    if (!(st.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}

BOOL CreateDirectoryW(const wchar_t* path, void*)
{
    return ::mkdir(platform::native_path(path).c_str(), 0755) == 0 ? TRUE : fail_errno();
}
