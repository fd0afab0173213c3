#pragma once
// Mounted PAK archives. Each archive's directory is read on a worker thread; lookups wait
// for it. Archives mounted later shadow earlier ones (patch archives).
#include "base/archive/pak_directory.h"
#include "platform/win32/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace halvex::archive {

class pak_archive_t;

struct found_entry_t {
    std::shared_ptr<pak_archive_t> archive;
    const pak_entry_t* entry = nullptr; // valid while the archive is held
};

class pak_archive_t {
public:
    // Opens the file and starts reading its directory in the background.
    static std::shared_ptr<pak_archive_t> open(const std::wstring& path);
    ~pak_archive_t();
    pak_archive_t(const pak_archive_t&) = delete;
    pak_archive_t& operator=(const pak_archive_t&) = delete;

    const std::wstring& path() const { return path_; }
    // Waits for the directory; false when it could not be read.
    bool wait_ready();
    // The entry for a program-relative name (any case), or null.
    const pak_entry_t* find(std::string_view name);
    std::vector<pak_entry_t> entries();
    // Reads an entry (or its first `limit` bytes, 0 = all) into a LocalAlloc'd block.
    void* read(const pak_entry_t& entry, DWORD* size, DWORD limit);

private:
    explicit pak_archive_t(std::wstring path);
    struct impl;
    std::wstring path_;
    std::unique_ptr<impl> impl_;
};

// Mounts one archive (after the ones already mounted).
bool mount(const std::wstring& path);
// Mounts every "*.pak" of the folder in name order; returns how many were mounted.
int mount_folder(const std::wstring& folder);
// Start-up: every "*.pak" beside the program (the program folder).
int mount_program_archives();
void unmount_all();
std::vector<std::wstring> mounted();
// The newest entry for a path (absolute under the program folder, or program-relative).
found_entry_t find(const std::wstring& path);
// The newest entry for a program-relative CP932 name, looked up as it is.
found_entry_t find_relative(std::string_view name);

} // namespace halvex::archive

// The entry of a path in the mounted archives, or null when none holds it.
const halvex::archive::pak_entry_t* FindArchiveEntry(const wchar_t* path);
