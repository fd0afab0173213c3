#include "system/save/slot_files.h"

#include "base/log.h"
#include "base/path.h"
#include "platform/win32/file.h"
#include "platform/win32/sync.h"
#include "system/save/slot_table.h"
#include "system/save/thumbnail.h"

#include <functional>
#include <initializer_list>
#include <string>

namespace halvex::system {
namespace {

// Another program holding the file for a moment.
bool worth_retrying(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_USER_MAPPED_FILE;
}

std::wstring work_path(const wchar_t* extension)
{
    return numbered_file_path(user_kind::save, work_file, extension);
}

// Runs the steps in order until one fails; answers how many succeeded.
std::size_t run_steps(std::initializer_list<std::function<bool()>> steps)
{
    std::size_t done = 0;
    for (const auto& step : steps) {
        if (!step()) break;
        ++done;
    }
    return done;
}

// A file put back from its backup; false (after a log line) leaves the backup in place.
bool restore(const std::wstring& target, const std::wstring& backup, bool& kept)
{
    if (copy_file_retry(target.c_str(), backup.c_str())) return true;
    log_printf("%s:%s: error. %s could not be put back; its backup %s is kept", "saveload", "restore",
               halvex::paths::display_path(target).c_str(), halvex::paths::display_path(backup).c_str());
    kept = true;
    return false;
}

void remove_work_files(std::initializer_list<std::wstring> paths)
{
    for (const std::wstring& path : paths)
        delete_file_retry(path.c_str());
}

} // namespace

DWORD delete_file_retry(const wchar_t* path)
{
    if (!path || !*path) return ERROR_PATH_NOT_FOUND;
    DWORD error = 0;
    for (int attempt = 0; attempt < file_retry_attempts; ++attempt) {
        if (attempt) Sleep(file_retry_wait_ms);
        SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
        if (DeleteFileW(path)) return 0;
        error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return 0;
        if (!worth_retrying(error)) return error;
    }
    return error ? error : DWORD(-1);
}

bool copy_file_retry(const wchar_t* target, const wchar_t* source)
{
    if (!target || !*target || !source || !*source) return false;
    SetFileAttributesW(target, FILE_ATTRIBUTE_NORMAL);
    DWORD error = 0;
    for (int attempt = 0; attempt < file_retry_attempts; ++attempt) {
        if (attempt) Sleep(file_retry_wait_ms);
        if (CopyFileW(source, target, FALSE)) return true;
        error = GetLastError();
        if (!worth_retrying(error)) break;
    }
    if (worth_retrying(error)) return false;
    // The absence of the source is copied too.
    if (error == ERROR_FILE_NOT_FOUND || GetFileAttributesW(source) == INVALID_FILE_ATTRIBUTES)
        return delete_file_retry(target) == 0;
    return false;
}

bool copy_save_slot(int destination, int source)
{
    if (source < 0 || source >= auto_slot_end || destination < 0 || destination >= user_slot_end ||
        !slot_entry(source).used)
        return false;
    if (destination == source) return true;
    const std::wstring body = slot_file_path(user_kind::save, destination);
    const std::wstring snap = slot_file_path(user_kind::save, destination, L".bmp");
    const std::wstring source_body = slot_file_path(user_kind::save, source);
    const std::wstring source_snap = slot_file_path(user_kind::save, source, L".bmp");
    const std::wstring body_bak = work_path(L".body.bak");
    const std::wstring snap_bak = work_path(L".snap.bak");
    const std::wstring snap_wrk = work_path(L".snap.wrk");
    const save_slot_entry_t kept_entry = slot_entry(destination);

    const std::size_t done = run_steps({
        [&] { return copy_file_retry(body_bak.c_str(), body.c_str()); },
        [&] { return copy_file_retry(snap_bak.c_str(), snap.c_str()); },
        [&] { return copy_file_retry(snap_wrk.c_str(), source_snap.c_str()); },
        [&] { return restamp_slot_thumbnail(snap_wrk.c_str(), destination, source); },
        [&] { return copy_file_retry(body.c_str(), source_body.c_str()); },
        [&] { return copy_file_retry(snap.c_str(), snap_wrk.c_str()); },
    });
    const bool copied = done == 6;
    bool backup_kept = false;
    if (copied) {
        set_slot_entry(destination, slot_entry(source));
    } else {
        // Only what a step may have touched is put back, and only from a backup that was made.
        if (done >= 4) restore(body, body_bak, backup_kept);
        if (done >= 5) restore(snap, snap_bak, backup_kept);
        set_slot_entry(destination, kept_entry);
        log_printf("%s:%s: error. slot %d was not copied to slot %d", "saveload", "copy_save_slot", source + 1,
                   destination + 1);
    }
    if (!backup_kept) remove_work_files({body_bak, snap_bak, snap_wrk});
    return copied;
}

bool swap_save_slots(int first, int second)
{
    if (first < 0 || first >= user_slot_end || second < 0 || second >= user_slot_end ||
        (!slot_entry(first).used && !slot_entry(second).used))
        return false;
    if (first == second) return true;
    const std::wstring first_body = slot_file_path(user_kind::save, first);
    const std::wstring second_body = slot_file_path(user_kind::save, second);
    const std::wstring first_snap = slot_file_path(user_kind::save, first, L".bmp");
    const std::wstring second_snap = slot_file_path(user_kind::save, second, L".bmp");
    const std::wstring b_body = work_path(L".b.body.bak"), a_body = work_path(L".a.body.bak");
    const std::wstring b_snap = work_path(L".b.snap.bak"), a_snap = work_path(L".a.snap.bak");
    const std::wstring a_wrk = work_path(L".a.snap.wrk"), b_wrk = work_path(L".b.snap.wrk");
    const save_slot_entry_t first_entry = slot_entry(first);
    const save_slot_entry_t second_entry = slot_entry(second);

    const std::size_t done = run_steps({
        [&] { return copy_file_retry(b_body.c_str(), first_body.c_str()); },
        [&] { return copy_file_retry(a_body.c_str(), second_body.c_str()); },
        [&] { return copy_file_retry(b_snap.c_str(), first_snap.c_str()); },
        [&] { return copy_file_retry(a_snap.c_str(), second_snap.c_str()); },
        [&] { return copy_file_retry(a_wrk.c_str(), a_snap.c_str()); },
        [&] { return copy_file_retry(b_wrk.c_str(), b_snap.c_str()); },
        [&] { return restamp_slot_thumbnail(a_wrk.c_str(), first, second); },
        [&] { return restamp_slot_thumbnail(b_wrk.c_str(), second, first); },
        [&] { return copy_file_retry(first_body.c_str(), a_body.c_str()); },
        [&] { return copy_file_retry(second_body.c_str(), b_body.c_str()); },
        [&] { return copy_file_retry(first_snap.c_str(), a_wrk.c_str()); },
        [&] { return copy_file_retry(second_snap.c_str(), b_wrk.c_str()); },
    });
    const bool swapped = done == 12;
    bool backup_kept = false;
    if (swapped) {
        set_slot_entry(first, second_entry);
        set_slot_entry(second, first_entry);
    } else {
        if (done >= 8) restore(first_body, b_body, backup_kept);
        if (done >= 9) restore(second_body, a_body, backup_kept);
        if (done >= 10) restore(first_snap, b_snap, backup_kept);
        if (done >= 11) restore(second_snap, a_snap, backup_kept);
        set_slot_entry(first, first_entry);
        set_slot_entry(second, second_entry);
        log_printf("%s:%s: error. slots %d and %d were not exchanged", "saveload", "swap_save_slots", first + 1,
                   second + 1);
    }
    if (!backup_kept) remove_work_files({b_body, a_body, b_snap, a_snap, a_wrk, b_wrk});
    return swapped;
}

bool delete_save_slot(int slot)
{
    if (slot < 0 || (slot >= user_slot_end && slot != interrupt_slot)) return false;
    const std::wstring body = slot_file_path(user_kind::save, slot);
    if (const DWORD error = delete_file_retry(body.c_str())) {
        log_printf("%s:%s: error. %s: %lu", "saveload", "delete_save_slot", halvex::paths::display_path(body).c_str(),
                   static_cast<unsigned long>(error));
        return false;
    }
    delete_slot_thumbnail(slot);
    save_slot_entry_t entry = slot_entry(slot);
    entry.used = false;
    set_slot_entry(slot, entry);
    return true;
}

} // namespace halvex::system
