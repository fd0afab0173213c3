#pragma once
// Loading and saving files. Paths are in the program's form (backslashes); a relative
// path is taken from the program folder. Loads look in the mounted archives first, then
// on the disk; existence tests look on the disk first, then in the archives.
#include "platform/win32/file.h"
#include "platform/win32/memory.h"
#include "platform/win32/types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace halvex {

// The bytes of a loaded file, owned: the LocalAlloc'd block is freed when the buffer goes.
class file_buffer_t {
public:
    file_buffer_t() = default;
    // Takes over a LocalAlloc'd block of `size` bytes.
    file_buffer_t(void* block, DWORD size) : block_(block), size_(block ? size : 0) {}

    explicit operator bool() const { return block_ != nullptr; }
    // Writable: record tables patch their records in place after loading.
    std::uint8_t* data() const { return static_cast<std::uint8_t*>(block_.get()); }
    void* get() const { return block_.get(); }
    DWORD size() const { return size_; }
    // Hands the block to a caller that frees it with LocalFree.
    void* release()
    {
        size_ = 0;
        return block_.release();
    }
    void reset()
    {
        block_.reset();
        size_ = 0;
    }

private:
    struct local_free_t {
        void operator()(void* block) const { LocalFree(block); }
    };
    std::unique_ptr<void, local_free_t> block_;
    DWORD size_ = 0;
};

// The file's bytes (or its first `limit` bytes); empty when the file is absent or
// unreadable, after the log line "File not found. \"<path>\"". A CP932 path that is
// relative or under the program folder is looked up in the archives by that name as it is.
file_buffer_t load_file(const char* path, DWORD limit = 0);
file_buffer_t load_file(const wchar_t* path, DWORD limit = 0);

} // namespace halvex

// halvex::load_file's block, which the caller frees with LocalFree; null and a size of 0
// when the file is absent or unreadable.
void* LoadFile(const wchar_t* path, DWORD* size, DWORD limit = 0, DWORD flags = 0);
// The same for a multi-byte (CP932) path.
void* LoadFileA(const char* path, DWORD* size, DWORD limit = 0, DWORD flags = 0);

// True when the disk or a mounted archive holds the file. `in_archive` receives 0 when it
// was found on the disk and 1 otherwise; for a file on the disk `info` gets its name,
// size, attributes and times.
bool FileExistsWide(const wchar_t* path, WIN32_FIND_DATAW* info = nullptr, int* in_archive = nullptr);
inline bool GetFileInfo(const wchar_t* path, WIN32_FIND_DATAW* info)
{
    return FileExistsWide(path, info);
}
inline bool FindResourceFile(const wchar_t* path, WIN32_FIND_DATAW* info = nullptr, int* in_archive = nullptr)
{
    return FileExistsWide(path, info, in_archive);
}
inline bool PathExists(const wchar_t* path, int = 0)
{
    return FileExistsWide(path);
}
// 1 when found, 0 otherwise (multi-byte path).
int FileExists(const char* path);

// A file handle that remembers the last system error; writers of SaveFile get one.
class _CFile {
public:
    _CFile() = default;
    ~_CFile() { close(); }
    _CFile(const _CFile&) = delete;
    _CFile& operator=(const _CFile&) = delete;

    // CreateFileW with these arguments; missing folders are created when writing.
    bool open(const wchar_t* path, DWORD access, DWORD share, DWORD disposition,
              DWORD attributes = FILE_ATTRIBUTE_NORMAL);
    bool is_open() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool write(const void* bytes, DWORD length);
    bool read(void* bytes, DWORD length, DWORD* got = nullptr);
    bool flush();
    void close();
    HANDLE handle() const { return handle_; }
    DWORD error() const { return error_; }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    DWORD error_ = 0;
};

// Writes a file safely: a temporary file in the target's folder is filled by the writer,
// flushed when asked, and moved over the target. On any failure the target is untouched;
// when no temporary file can be made the save fails (the target is never written in place).
// Returns non-zero on success.
using file_writer_t = std::function<bool(_CFile&)>;
// The prefix of SaveFile's temporary files, "~hvxXXXXXX.tmp" beside the target.
inline constexpr const wchar_t* save_temp_prefix = L"~hvx";
// With `owner_only` the file is readable by its owner alone (settings that hold a login).
int SaveFile(const wchar_t* path, const file_writer_t& writer, bool write_through = true, bool owner_only = false);
int SaveBuffer(const wchar_t* path, const void* bytes, DWORD length, bool write_through = true,
               bool owner_only = false);

// Creates the folder and any missing parents.
bool create_folders(const std::wstring& folder);

// SaveFile's temporary files that a run killed during a write left in the folder: only
// names of exactly that form, and only in the folder itself.
std::vector<std::wstring> leftover_save_temps(const std::wstring& folder);
// Deletes them in the folder and, with `subfolders`, in its direct subfolders; answers how
// many went.
int remove_leftover_save_temps(const std::wstring& folder, bool subfolders);
