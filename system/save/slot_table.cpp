#include "system/save/slot_table.h"

#include "base/file.h"
#include "base/path.h"
#include "platform/win32/path.h"

#include <array>
#include <cstring>

namespace halvex::system {
namespace {

struct slot_table_t {
    std::array<save_slot_entry_t, slot_count> entries;
    bool loaded = false;
};

slot_table_t& table()
{
    static slot_table_t t;
    return t;
}

std::uint64_t file_time(const FILETIME& t)
{
    return std::uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime;
}

} // namespace

UINT save_command(int slot)
{
    return first_save_command + UINT(slot);
}

UINT load_command(int slot)
{
    return first_load_command + UINT(slot);
}

int save_command_slot(UINT command)
{
    return command >= first_save_command && command < first_save_command + slot_count
               ? int(command - first_save_command)
               : -1;
}

int load_command_slot(UINT command)
{
    return command >= first_load_command && command < first_load_command + slot_count
               ? int(command - first_load_command)
               : -1;
}

int slot_file_number(int slot)
{
    // The file-number base is 1 for the whole run.
    return slot <= slot_count ? slot + 1 : slot;
}

std::wstring numbered_file_path(int path_kind, int file_number, const wchar_t* extension)
{
    const wchar_t* built = ResourcePathW(user_path_table, path_kind, file_number);
    if (!built) return {};
    std::wstring path = built;
    if (extension) {
        path.resize(path.size() + std::wcslen(extension) + 1);
        PathRenameExtensionW(path.data(), extension);
        path.resize(std::wcslen(path.c_str()));
    }
    return path;
}

std::wstring slot_file_path(int path_kind, int slot, const wchar_t* extension)
{
    return numbered_file_path(path_kind, slot_file_number(slot), extension);
}

bool read_slot_header(const wchar_t* path, save_slot_entry_t& entry)
{
    entry = save_slot_entry_t{};
    WIN32_FIND_DATAW info{};
    if (!path || !GetFileInfo(path, &info)) return false;
    save_file_t file;
    std::string why;
    if (!load_save_file(path, nullptr, file, why)) {
        log_save_refusal("read_slot_header", path, why);
        return false;
    }
    entry.header = file.layout.header;
    entry.time = file_time(info.ftLastWriteTime);
    entry.used = true;
    return true;
}

bool read_current_slot_header(int path_kind, int slot, save_slot_entry_t& entry)
{
    entry = save_slot_entry_t{};
    const std::wstring path = slot_file_path(path_kind, slot);
    if (path.empty() || read_save_version(path.c_str()) != save_format_version) return false;
    return read_slot_header(path.c_str(), entry);
}

void load_slot_table(bool force)
{
    slot_table_t& t = table();
    if (t.loaded && !force) return;
    for (int slot = 0; slot < slot_count; ++slot) {
        save_slot_entry_t& entry = t.entries[std::size_t(slot)];
        entry = save_slot_entry_t{};
        const std::wstring path = slot_file_path(user_kind::save, slot);
        WIN32_FIND_DATAW info{};
        if (path.empty() || !GetFileInfo(path.c_str(), &info)) continue;
        save_file_t file;
        std::string why;
        if (!load_save_file(path.c_str(), own_product, file, why)) {
            log_save_refusal("load_slot_table", path.c_str(), why);
            continue;
        }
        const save_header_t& header = file.layout.header;
        if (header.version != save_format_version) {
            log_save_refusal("load_slot_table", path.c_str(), "it is a save of an older version");
            continue;
        }
        // A record never saved as a game shows as an empty slot.
        if (header.valid != 1) continue;
        entry.header = header;
        entry.time = file_time(info.ftLastWriteTime);
        entry.used = true;
    }
    t.loaded = true;
}

bool slot_table_loaded()
{
    return table().loaded;
}

const save_slot_entry_t& slot_entry(int slot)
{
    load_slot_table(false);
    static const save_slot_entry_t none;
    return slot >= 0 && slot < slot_count ? table().entries[std::size_t(slot)] : none;
}

void set_slot_entry(int slot, const save_slot_entry_t& entry)
{
    if (slot >= 0 && slot < slot_count) table().entries[std::size_t(slot)] = entry;
}

int newest_used_slot(int first, int end)
{
    int newest = -1;
    for (int slot = std::max(first, 0); slot < std::min(end, slot_count); ++slot) {
        const save_slot_entry_t& e = slot_entry(slot);
        if (e.used && (newest < 0 || e.time > slot_entry(newest).time)) newest = slot;
    }
    return newest;
}

} // namespace halvex::system
