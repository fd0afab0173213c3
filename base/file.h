#pragma once
// Loading and saving files. Paths are in the program's form (backslashes); a relative
// path is taken from the program folder. Loads look in the mounted archives first, then
// on the disk; existence tests look on the disk first, then in the archives.
#include <functional>
#include <string>

#include "platform/win32/types.h"

struct WIN32_FIND_DATAW;

// The file's bytes (or its first `limit` bytes) in a block the caller frees with LocalFree.
// Null and a size of 0 when the file is absent or unreadable, after the log line
// "File not found. \"<path>\"".
void* LoadFile(const wchar_t* path, DWORD* size, DWORD limit = 0, DWORD flags = 0);
void* LoadFileA(const char* path, DWORD* size, DWORD limit = 0, DWORD flags = 0);

// True when the disk or a mounted archive holds the file. `in_archive` receives 0 when it
// was found on the disk and 1 otherwise; `info` is filled for files found on the disk.
bool FileExistsWide(const wchar_t* path, WIN32_FIND_DATAW* info = nullptr, int* in_archive = nullptr);
// 1 when found, 0 otherwise.
int FileExists(const char* path);

// Writes a file safely: a temporary file in the target's folder is filled by the writer,
// flushed when asked, and moved over the target. On any failure the target is untouched.
// Returns non-zero on success.
class _CFile;
using file_writer_t = std::function<bool(_CFile&)>;
int SaveFile(const wchar_t* path, const file_writer_t& writer, bool write_through = true);
int SaveBuffer(const wchar_t* path, const void* bytes, DWORD length, bool write_through = true);
