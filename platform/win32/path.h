#pragma once
// The shell's path-string helpers. Multi-byte forms read CP932, where a trail byte can be
// 0x5C ('\'), so they step by characters, not bytes. Both '\' and '/' separate folders.
#include "platform/win32/types.h"

#include <cstddef>

BOOL PathIsRelativeA(const char* path);
BOOL PathIsRelativeW(const wchar_t* path);
// The file-name part (after the last separator), or the path itself.
const char* PathFindFileNameA(const char* path);
const wchar_t* PathFindFileNameW(const wchar_t* path);
// The last '.' of the file-name part, or the terminator when there is none.
const char* PathFindExtensionA(const char* path);
const wchar_t* PathFindExtensionW(const wchar_t* path);
// Drops one trailing separator (not the root's); returns a pointer to the new end.
char* PathRemoveBackslashA(char* path);
// Cuts the file-name part and its separator off; TRUE when something was removed.
BOOL PathRemoveFileSpecA(char* path);
BOOL PathRemoveFileSpecW(wchar_t* path);
// Resolves "." and ".." parts; `out` holds at least MAX_PATH characters.
BOOL PathCanonicalizeA(char* out, const char* path);
// The same into a buffer of `out_size` bytes (paths here may pass MAX_PATH).
BOOL PathCanonicalizeA(char* out, std::size_t out_size, const char* path);
// folder + '\' + file (file alone when it is absolute), canonicalised; `out` holds MAX_PATH.
wchar_t* PathCombineW(wchar_t* out, const wchar_t* folder, const wchar_t* file);
// The same for CP932 text; null when the result does not fit MAX_PATH.
char* PathCombineA(char* out, const char* folder, const char* file);
// Appends '\' unless the path is empty or already ends with a separator; `path` holds
// MAX_PATH. Returns the new end, or null when there is no room.
char* PathAddBackslashA(char* path);
// Cuts the extension (PathFindExtensionA) off.
void PathRemoveExtensionA(char* path);
// Replaces (or adds) the extension; the extension includes its '.'.
BOOL PathRenameExtensionW(wchar_t* path, const wchar_t* extension);

// Compares CP932 text by the name rule of base/name.h (<0, 0, >0).
int lstrcmpiA(const char* a, const char* b);

constexpr DWORD LCMAP_LOWERCASE = 0x100;
constexpr DWORD LCMAP_UPPERCASE = 0x200;
constexpr DWORD LOCALE_USER_DEFAULT = 0x400;
// Case mapping of wide text (letters of every script, not only ASCII). Returns the
// characters written, or the size needed when `out_size` is 0.
int LCMapStringW(DWORD locale, DWORD flags, const wchar_t* text, int length, wchar_t* out, int out_size);

constexpr int CSIDL_PERSONAL = 5;
// The user's Documents folder (HALVEX_DOCUMENTS_DIR, XDG_DOCUMENTS_DIR, else ~/Documents).
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, wchar_t* out);
