#include "base/archive/archive.h"

#include "base/archive/inflate.h"
#include "base/log.h"
#include "base/path.h"
#include "base/text.h"
#include "platform/win32/file.h"
#include "platform/win32/memory.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <zlib.h>

namespace halvex::archive {

struct pak_archive_t::impl {
    std::mutex mutex; // the file position and the directory state
    std::condition_variable ready_signal;
    bool done = false;
    bool ok = false;
    HANDLE file = INVALID_HANDLE_VALUE;
    std::uint64_t file_size = 0;
    std::vector<pak_entry_t> entries;
    std::unordered_map<std::string, std::size_t> index;
    std::thread worker;

    bool read_at(std::uint64_t offset, void* out, std::size_t size)
    {
        if (!SetFilePointerEx(file, static_cast<LONGLONG>(offset), nullptr, FILE_BEGIN)) return false;
        DWORD got = 0;
        return ReadFile(file, out, static_cast<DWORD>(size), &got, nullptr) && got == size;
    }
};

pak_archive_t::pak_archive_t(std::wstring path) : path_(std::move(path)), impl_(std::make_unique<impl>()) {}

pak_archive_t::~pak_archive_t()
{
    if (impl_->worker.joinable()) impl_->worker.join();
    if (impl_->file != INVALID_HANDLE_VALUE) CloseHandle(impl_->file);
}

std::shared_ptr<pak_archive_t> pak_archive_t::open(const std::wstring& path)
{
    std::shared_ptr<pak_archive_t> a(new pak_archive_t(path));
    impl& d = *a->impl_;
    d.file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    if (d.file == INVALID_HANDLE_VALUE) {
        const std::string reason = platform::error_text(GetLastError());
        log_printf("pak_archive_t::open: error: cannot open: %s. \"%s\"", reason.c_str(),
                   halvex::paths::display_path(path).c_str());
        return nullptr;
    }
    LONGLONG size = 0;
    GetFileSizeEx(d.file, &size);
    d.file_size = static_cast<std::uint64_t>(size);
    pak_archive_t* self = a.get();
    d.worker = std::thread([self] {
        impl& d = *self->impl_;
        std::string error;
        std::vector<pak_entry_t> entries;
        std::uint8_t head[pak_header_size];
        pak_header_t header;
        bool ok = false;
        {
            std::lock_guard lock(d.mutex);
            if (d.file_size < pak_header_size || !d.read_at(0, head, sizeof head)) {
                error = "file shorter than the header";
            } else if (parse_pak_header(head, sizeof head, d.file_size, header, error)) {
                std::string packed(header.directory_packed_size, '\0');
                if (!d.read_at(header.directory_offset, packed.data(), packed.size()))
                    error = "directory unreadable";
                else
                    ok = true;
                if (ok) {
                    ok = parse_pak_directory(reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size(),
                                             header, d.file_size, entries, error);
                }
            }
        }
        std::unordered_map<std::string, std::size_t> index;
        if (ok) {
            index.reserve(entries.size());
            for (std::size_t i = 0; i < entries.size(); ++i)
                index[pak_key(entries[i].name)] = i;
        } else {
            log_printf("pak_archive_t::open: error: %s. \"%s\"", error.c_str(),
                       halvex::paths::display_path(self->path_).c_str());
            entries.clear();
        }
        std::lock_guard lock(d.mutex);
        d.entries = std::move(entries);
        d.index = std::move(index);
        d.ok = ok;
        d.done = true;
        d.ready_signal.notify_all();
    });
    return a;
}

bool pak_archive_t::wait_ready()
{
    std::unique_lock lock(impl_->mutex);
    impl_->ready_signal.wait(lock, [this] { return impl_->done; });
    return impl_->ok;
}

const pak_entry_t* pak_archive_t::find(std::string_view name)
{
    if (!wait_ready()) return nullptr;
    // The directory does not change once read: no lock needed for the lookup.
    auto it = impl_->index.find(pak_key(name));
    return it == impl_->index.end() ? nullptr : &impl_->entries[it->second];
}

std::vector<pak_entry_t> pak_archive_t::entries()
{
    if (!wait_ready()) return {};
    return impl_->entries;
}

void* pak_archive_t::read(const pak_entry_t& e, DWORD* size, DWORD limit)
{
    if (size) *size = 0;
    const std::uint32_t want = (limit && limit < e.size) ? limit : e.size;
    void* out = LocalAlloc(LMEM_FIXED, want);
    if (!out) {
        log_printf("pak_archive_t::read: error: out of memory (%u bytes). \"%s\"", want, e.name.c_str());
        return nullptr;
    }
    std::string error;
    bool ok = true;
    if (e.method == pak_stored) {
        std::lock_guard lock(impl_->mutex);
        ok = impl_->read_at(e.offset, out, want);
        if (!ok) error = "read failed";
    } else {
        std::string packed(e.packed_size, '\0');
        {
            std::lock_guard lock(impl_->mutex);
            ok = impl_->read_at(e.offset, packed.data(), packed.size());
        }
        if (!ok) {
            error = "read failed";
        } else {
            const long long made = inflate_into(packed.data(), packed.size(), out, want, error);
            ok = made == static_cast<long long>(want);
            if (made >= 0 && !ok) error = "data ends early";
        }
    }
    if (ok && want == e.size && e.size > 0) {
        const uLong crc = crc32(0, static_cast<const Bytef*>(out), want);
        if (crc != e.crc) {
            ok = false;
            error = "checksum mismatch";
        }
    }
    if (!ok) {
        log_printf("pak_archive_t::read: error: %s. \"%s\" in \"%s\"", error.c_str(), e.name.c_str(),
                   halvex::paths::display_path(path_).c_str());
        LocalFree(out);
        return nullptr;
    }
    if (size) *size = want;
    return out;
}

namespace {
std::mutex list_mutex;
std::vector<std::shared_ptr<pak_archive_t>> archives;
} // namespace

namespace {
// Adds an opened archive once its directory has been read; a broken one is left out (the
// reader has logged why).
bool add_when_ready(std::shared_ptr<pak_archive_t> a)
{
    if (!a || !a->wait_ready()) return false;
    const std::string shown = halvex::paths::display_path(a->path());
    {
        std::lock_guard lock(list_mutex);
        archives.push_back(std::move(a));
    }
    log_printf("Archive mounted. \"%s\"", shown.c_str());
    return true;
}
} // namespace

bool mount(const std::wstring& path)
{
    return add_when_ready(pak_archive_t::open(path));
}

int mount_folder(const std::wstring& folder)
{
    WIN32_FIND_DATAW data;
    std::wstring pattern = folder;
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    HANDLE find = FindFirstFileW((pattern + L"*.pak").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return 0;
    std::vector<std::wstring> names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    // Every directory is read at once; they are added in name order as they become ready.
    std::vector<std::shared_ptr<pak_archive_t>> opened;
    for (const std::wstring& name : names)
        opened.push_back(pak_archive_t::open(pattern + name));
    int count = 0;
    for (auto& a : opened)
        count += add_when_ready(std::move(a)) ? 1 : 0;
    return count;
}

int mount_program_archives()
{
    return mount_folder(halvex::paths::program_folder());
}

void unmount_all()
{
    std::vector<std::shared_ptr<pak_archive_t>> gone;
    {
        std::lock_guard lock(list_mutex);
        gone.swap(archives);
    }
}

std::vector<std::wstring> mounted()
{
    std::lock_guard lock(list_mutex);
    std::vector<std::wstring> out;
    for (const auto& a : archives)
        out.push_back(a->path());
    return out;
}

found_entry_t find_relative(std::string_view name)
{
    std::vector<std::shared_ptr<pak_archive_t>> list;
    {
        std::lock_guard lock(list_mutex);
        if (archives.empty()) return {};
        list = archives;
    }
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (const pak_entry_t* e = (*it)->find(name)) return {*it, e};
    }
    return {};
}

found_entry_t find(const std::wstring& path)
{
    {
        std::lock_guard lock(list_mutex);
        if (archives.empty()) return {};
    }
    const std::wstring relative = halvex::paths::relative_to_program(path);
    if (halvex::paths::is_absolute(relative)) return {};
    return find_relative(to_multibyte(relative));
}

} // namespace halvex::archive

const halvex::archive::pak_entry_t* FindArchiveEntry(const wchar_t* path)
{
    if (!path) return nullptr;
    // Archives stay mounted until shutdown, so the entry outlives this call.
    return halvex::archive::find(path).entry;
}
