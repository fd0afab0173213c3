#pragma once
// Win32-shaped file handles over POSIX. Paths are the program's own form: backslashes,
// and a component that does not exist with its exact case is looked up without case.
// "Absolute" means starting with "/", "\\" or a drive-like "X:\" (the drive is dropped).
#include "platform/win32/types.h"

#include <string>

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 1;
constexpr DWORD FILE_SHARE_WRITE = 2;
constexpr DWORD FILE_SHARE_DELETE = 4;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

DWORD GetLastError();
void SetLastError(DWORD code);

HANDLE CreateFileW(const wchar_t* path, DWORD access, DWORD share, void* security, DWORD disposition, DWORD attributes,
                   HANDLE template_file);
BOOL ReadFile(HANDLE file, void* buffer, DWORD bytes, DWORD* read, void* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytes, DWORD* written, void* overlapped);
BOOL FlushFileBuffers(HANDLE file);
BOOL CloseHandle(HANDLE handle);
BOOL GetFileSizeEx(HANDLE file, LONGLONG* size);
BOOL SetFilePointerEx(HANDLE file, LONGLONG distance, LONGLONG* new_position, DWORD method);
BOOL DeleteFileW(const wchar_t* path);
BOOL MoveFileExW(const wchar_t* from, const wchar_t* to, DWORD flags);
DWORD GetFileAttributesW(const wchar_t* path);
BOOL CreateDirectoryW(const wchar_t* path, void* security);

// Copies a file (the copy is written beside the target and renamed over it).
BOOL CopyFileW(const wchar_t* from, const wchar_t* to, BOOL fail_if_exists);
// Only FILE_ATTRIBUTE_READONLY has an effect here (the owner's write permission).
BOOL SetFileAttributesW(const wchar_t* path, DWORD attributes);

constexpr DWORD MAX_PATH = 260;

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes = 0;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh = 0;
    DWORD nFileSizeLow = 0;
    DWORD dwReserved0 = 0;
    DWORD dwReserved1 = 0;
    wchar_t cFileName[MAX_PATH] = {};
    wchar_t cAlternateFileName[14] = {};
};

// Lists a folder's entries matching the last component's wildcards ('*', '?', no case);
// without wildcards, finds that one file. "." and ".." are skipped.
HANDLE FindFirstFileW(const wchar_t* pattern, WIN32_FIND_DATAW* data);
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE find);

// Creates a new empty file "<prefix>XXXXXX.tmp" in the folder and writes its path (program
// form, at most MAX_PATH characters with the terminator) to `out`. Returns non-zero on success.
UINT GetTempFileNameW(const wchar_t* folder, const wchar_t* prefix, UINT unique, wchar_t* out);
// The process's working folder (native form, as the system gives it).
DWORD GetCurrentDirectoryW(DWORD size, wchar_t* out);
// The full path of the running program (GetModuleFileNameW with a null module).
DWORD GetModuleFileNameW(HMODULE module, wchar_t* out, DWORD size);

namespace platform {
// The POSIX path for a program path ("\" → "/", case-insensitive component lookup).
std::string native_path(const std::wstring& path);
// Drops the folder listings the case-blind lookup keeps (a new program folder).
void forget_folder_listings();
// UTF-32 ⇄ UTF-8 for names handed to the OS.
std::string utf8_from_wide(const std::wstring& text);
std::wstring wide_from_utf8(const std::string& text);
// Creates a new empty file in the folder and returns its program path, or empty on failure.
// It is readable by everyone (0644), or by its owner alone (0600) with `owner_only`.
std::wstring create_temp_file(const std::wstring& folder, const std::wstring& prefix, bool owner_only = false);
// The running program's path (native form), empty when unknown.
std::string executable_path();
// Sets the last error from an errno value (kept for error_text).
void set_last_error_from_errno(int e);
// The system's reason for an error code, as the system words it ("Not a directory").
std::string error_text(DWORD code);
// True when the file exists and no one but its owner may read or write it (mode 0600 or
// narrower): a place for secrets that other users of the machine must not see.
bool file_private_to_owner(const std::wstring& path);
// Sets the file's size (for a writer that rewrites a file in place).
bool truncate_file(HANDLE file, LONGLONG size);

// Tests: file calls that fail on purpose with a chosen code, as a file that another program
// holds open or a full disk makes them fail here and there.
enum file_call_t : unsigned {
    file_call_copy = 1,   // CopyFileW
    file_call_delete = 2, // DeleteFileW
    file_call_move = 4,   // MoveFileExW
    file_call_create = 8, // CreateFileW
};
struct file_call_failure_t {
    unsigned calls = 0;                   // file_call_t bits
    DWORD code = ERROR_SHARING_VIOLATION; // the last error a failed call leaves
    int pass = 0;                         // matching calls that still succeed first
    int fail = -1;                        // matching calls that fail then; -1 every one
    std::wstring name_part;               // only calls on a path holding this (empty: any)
    std::wstring skip_part;               // never calls on a path holding this (empty: none)
};
void fail_file_calls(const file_call_failure_t& failure);
void stop_failing_file_calls();
// Matching calls seen and failed since fail_file_calls.
int seen_file_calls();
int failed_file_calls();
// Whether this call is to fail; for the file calls themselves.
bool file_call_fails(file_call_t call, const wchar_t* path, const wchar_t* second_path = nullptr);
} // namespace platform
