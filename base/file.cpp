#include "base/file.h"

#include "base/archive/archive.h"
#include "base/log.h"
#include "base/path.h"
#include "base/text.h"
#include "platform/win32/memory.h"

namespace {

std::wstring parent_folder(const std::wstring& path)
{
    const std::size_t cut = path.find_last_of(L"\\/");
    if (cut == std::wstring::npos) return {};
    return path.substr(0, cut == 0 ? 1 : cut);
}

// `refused` is set when something other than a regular file stands at the path (said in the log).
halvex::file_buffer_t load_from_disk(const std::wstring& path, DWORD limit, bool& refused)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_BAD_FILE_TYPE) {
            log_printf("LoadFile: error: not a regular file. \"%s\"", halvex::paths::display_path(path).c_str());
            refused = true;
        }
        return {};
    }
    LONGLONG length = 0;
    if (!GetFileSizeEx(f, &length) || length < 0 || length > 0xFFFFFFFFll) {
        if (length > 0xFFFFFFFFll)
            log_printf("LoadFile: error: file larger than 4 GiB. \"%s\"", halvex::paths::display_path(path).c_str());
        CloseHandle(f);
        return {};
    }
    DWORD want = static_cast<DWORD>(length);
    if (limit && limit < want) want = limit;
    halvex::file_buffer_t out(LocalAlloc(LMEM_FIXED, want), want);
    DWORD got = 0;
    const bool ok = out && ReadFile(f, out.get(), want, &got, nullptr) && got == want;
    CloseHandle(f);
    if (!ok) {
        const std::string reason = platform::error_text(GetLastError());
        log_printf("LoadFile: error: read failed: %s. \"%s\"", reason.c_str(),
                   halvex::paths::display_path(path).c_str());
        return {};
    }
    return out;
}

// A resource name stays as the program names it; a full path is shown as the system writes it.
void log_not_found(const std::wstring& path)
{
    const std::wstring full = halvex::paths::full_path(path);
    const std::string shown = halvex::paths::is_absolute(full) && halvex::paths::is_absolute(path)
                                  ? halvex::paths::display_path(path)
                                  : to_multibyte(path);
    log_printf("%s \"%s\"", "File not found.", shown.c_str());
}

halvex::file_buffer_t read_entry(const halvex::archive::found_entry_t& found, DWORD limit)
{
    if (!found.entry) return {};
    DWORD size = 0;
    void* bytes = found.archive->read(*found.entry, &size, limit);
    return halvex::file_buffer_t(bytes, size);
}

} // namespace

namespace halvex {

file_buffer_t load_file(const wchar_t* path, DWORD limit)
{
    if (!path || !*path) {
        log_printf("%s \"%S\"", "File not found.", L"");
        return {};
    }
    const std::wstring full = paths::full_path(path);
    if (file_buffer_t bytes = read_entry(archive::find(full), limit)) return bytes;
    bool refused = false;
    if (file_buffer_t bytes = load_from_disk(full, limit, refused)) return bytes;
    if (!refused) log_not_found(path);
    return {};
}

file_buffer_t load_file(const char* path, DWORD limit)
{
    if (!path || !*path) return load_file(L"", limit);
    // The archives are keyed by the relative CP932 name: no trip through wide text for them.
    const std::string_view relative = paths::relative_to_program(path);
    if (!paths::is_absolute(std::string(relative.substr(0, 3)))) {
        if (file_buffer_t bytes = read_entry(archive::find_relative(relative), limit)) return bytes;
    }
    const std::wstring wide = to_wide(path);
    bool refused = false;
    if (file_buffer_t bytes = load_from_disk(paths::full_path(wide), limit, refused)) return bytes;
    if (!refused) log_not_found(wide);
    return {};
}

} // namespace halvex

void* LoadFile(const wchar_t* path, DWORD* size, DWORD limit, DWORD)
{
    halvex::file_buffer_t bytes = halvex::load_file(path, limit);
    if (size) *size = bytes.size();
    return bytes.release();
}

void* LoadFileA(const char* path, DWORD* size, DWORD limit, DWORD)
{
    halvex::file_buffer_t bytes = halvex::load_file(path, limit);
    if (size) *size = bytes.size();
    return bytes.release();
}

bool FileExistsWide(const wchar_t* path, WIN32_FIND_DATAW* info, int* in_archive)
{
    if (in_archive) *in_archive = 1;
    if (!path || !*path) return false;
    const std::wstring full = halvex::paths::full_path(path);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(full.c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        FindClose(find);
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            if (info) *info = data;
            if (in_archive) *in_archive = 0;
            return true;
        }
    }
    return halvex::archive::find(full).entry != nullptr;
}

int FileExists(const char* path)
{
    if (!path) return 0;
    return FileExistsWide(to_wide(path).c_str()) ? 1 : 0;
}

bool create_folders(const std::wstring& folder)
{
    if (folder.empty()) return true;
    if (GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    const std::wstring parent = parent_folder(folder);
    if (!parent.empty() && parent != folder && !create_folders(parent)) return false;
    return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool _CFile::open(const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD attributes)
{
    close();
    if (!path) {
        error_ = ERROR_INVALID_PARAMETER;
        return false;
    }
    if (access & GENERIC_WRITE) create_folders(parent_folder(halvex::paths::full_path(path)));
    handle_ =
        CreateFileW(halvex::paths::full_path(path).c_str(), access, share, nullptr, disposition, attributes, nullptr);
    error_ = handle_ == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    return is_open();
}

bool _CFile::write(const void* bytes, DWORD length)
{
    DWORD written = 0;
    if (!is_open() || !WriteFile(handle_, bytes, length, &written, nullptr) || written != length) {
        error_ = is_open() ? GetLastError() : ERROR_INVALID_PARAMETER;
        return false;
    }
    return true;
}

bool _CFile::read(void* bytes, DWORD length, DWORD* got)
{
    DWORD n = 0;
    const bool ok = is_open() && ReadFile(handle_, bytes, length, &n, nullptr);
    if (got) *got = n;
    if (!ok) error_ = is_open() ? GetLastError() : ERROR_INVALID_PARAMETER;
    return ok;
}

bool _CFile::flush()
{
    if (is_open() && FlushFileBuffers(handle_)) return true;
    error_ = is_open() ? GetLastError() : ERROR_INVALID_PARAMETER;
    return false;
}

void _CFile::close()
{
    if (is_open()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
}

int SaveFile(const wchar_t* path, const file_writer_t& writer, bool write_through, bool owner_only)
{
    if (!path || !*path || !writer) return 0;
    const std::wstring target = halvex::paths::full_path(path);
    const std::wstring folder = parent_folder(target);
    create_folders(folder);
    // The temporary file sits beside the target so the final rename stays on one filesystem.
    const std::wstring temp = platform::create_temp_file(folder, save_temp_prefix, owner_only);
    _CFile file;
    // The user sees the target and the system's reason, not the temporary name.
    auto failed = [&](const char* what, DWORD error) {
        const std::string reason = error ? platform::error_text(error) : "the data could not be made";
        log_printf("SaveFile: error: %s \"%s\": %s.", what, halvex::paths::display_path(target).c_str(),
                   reason.c_str());
    };
    if (temp.empty() || !file.open(temp.c_str(), GENERIC_WRITE, 0, TRUNCATE_EXISTING)) {
        failed("cannot write", temp.empty() ? GetLastError() : file.error());
        if (!temp.empty()) DeleteFileW(temp.c_str());
        return 0;
    }
    bool ok = writer(file);
    if (!ok) failed("cannot write", file.error());
    if (ok && write_through && !file.flush()) {
        failed("cannot flush", file.error());
        ok = false;
    }
    file.close();
    if (ok) {
        DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED;
        if (write_through) flags |= MOVEFILE_WRITE_THROUGH;
        if (!MoveFileExW(temp.c_str(), target.c_str(), flags)) {
            failed("cannot replace", GetLastError());
            ok = false;
        }
    }
    if (!ok) DeleteFileW(temp.c_str());
    return ok ? 1 : 0;
}

int SaveBuffer(const wchar_t* path, const void* bytes, DWORD length, bool write_through, bool owner_only)
{
    return SaveFile(
        path, [&](_CFile& f) { return length == 0 || f.write(bytes, length); }, write_through, owner_only);
}

std::vector<std::wstring> leftover_save_temps(const std::wstring& folder)
{
    // The six characters are those the temporary file's maker fills in.
    const std::wstring pattern = folder + L"\\" + save_temp_prefix + L"??????.tmp";
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW entry;
    HANDLE listing = FindFirstFileW(pattern.c_str(), &entry);
    if (listing == INVALID_HANDLE_VALUE) return found;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) found.push_back(folder + L"\\" + entry.cFileName);
    } while (FindNextFileW(listing, &entry));
    FindClose(listing);
    return found;
}

int remove_leftover_save_temps(const std::wstring& folder, bool subfolders)
{
    int removed = 0;
    for (const std::wstring& path : leftover_save_temps(folder))
        removed += DeleteFileW(path.c_str()) ? 1 : 0;
    if (!subfolders) return removed;
    WIN32_FIND_DATAW entry;
    HANDLE listing = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (listing == INVALID_HANDLE_VALUE) return removed;
    std::vector<std::wstring> folders;
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) folders.push_back(folder + L"\\" + entry.cFileName);
    } while (FindNextFileW(listing, &entry));
    FindClose(listing);
    for (const std::wstring& below : folders)
        removed += remove_leftover_save_temps(below, false);
    return removed;
}
