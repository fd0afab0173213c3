#pragma once
// Save slots and the slot table. Slots 0-99 are the player's (slot 0 also serves quick save
// and load), 100-109 the auto-save ring and 110 the interrupt save; slot n is the file
// "save\save%03d.dat" of number n + 1 in the save folder. The table holds every slot's header
// with its time and a used flag, so that menus show slots without opening files.
#include "system/save/save_data.h"

#include <cstdint>
#include <string>

namespace halvex::system {

inline constexpr int slot_count = 111;
inline constexpr int user_slot_end = 100;
inline constexpr int first_auto_slot = 100;
inline constexpr int auto_slot_end = 110;
inline constexpr int interrupt_slot = 110;

// File numbers besides the slots'.
inline constexpr int global_data_file = 980;
inline constexpr int interrupt_backup_file = 311;
// The work and backup files of copy and exchange.
inline constexpr int work_file = 112;

// Window command numbers of saving and loading a slot.
inline constexpr UINT first_save_command = 40400;
inline constexpr UINT first_load_command = 40200;
UINT save_command(int slot);
UINT load_command(int slot);
// The slot of a save or load command number, -1 when it is none.
int save_command_slot(UINT command);
int load_command_slot(UINT command);

// Slot n's file number, n + 1 for slots up to 111; a larger number is a file number already.
int slot_file_number(int slot);
// The path of a file number (user path kind 1 own saves, 2 the import source) with its
// extension replaced when `extension` (with its '.') is given; empty when there is none.
std::wstring numbered_file_path(int path_kind, int file_number, const wchar_t* extension = nullptr);
std::wstring slot_file_path(int path_kind, int slot, const wchar_t* extension = nullptr);

struct save_slot_entry_t {
    save_header_t header;
    std::uint64_t time = 0; // a file time: the file's last write, or the save's system time
    bool used = false;
};

// One entry from a file: false when it does not exist or cannot be read (a log line names a
// damaged one). The header is taken whatever its `valid` word says.
bool read_slot_header(const wchar_t* path, save_slot_entry_t& entry);
// The same for a slot of a path kind, only when its file is of the current version.
bool read_current_slot_header(int path_kind, int slot, save_slot_entry_t& entry);

// Fills the table from the save folder, unless it is loaded already and `force` is false. A
// slot shows as used only when its file reads whole, is of the current version and product,
// and is `valid`; any other file is named in a log line and shows as empty.
void load_slot_table(bool force);
bool slot_table_loaded();
// An entry of the table (loaded first when it is not).
const save_slot_entry_t& slot_entry(int slot);
// Saving, copying, exchanging and deleting change entries in place.
void set_slot_entry(int slot, const save_slot_entry_t& entry);
// The used slot of [first, end) with the latest time, the lower slot on equal times; -1 when
// no slot of the range is used.
int newest_used_slot(int first, int end);

} // namespace halvex::system
