#pragma once
// Copying, exchanging and deleting slots. Each touches a slot file and its thumbnail in two
// slots and the slot table, so each is a small transaction over backup and work files
// (file number 112: "save112.body.bak" and the like) that restores both slots when a step
// fails on the way. A file that another program (a virus scanner, a backup tool) holds for a
// moment is tried again, 10 times at most, 50 ms apart.
#include "platform/win32/types.h"

namespace halvex::system {

inline constexpr int file_retry_attempts = 10;
inline constexpr DWORD file_retry_wait_ms = 50;

// Deletes a file (clearing its attributes first): 0 when it is gone or was not there, else the
// system's error code.
DWORD delete_file_retry(const wchar_t* path);
// Makes the target a copy of the source; a missing source makes the target missing too.
bool copy_file_retry(const wchar_t* target, const wchar_t* source);

// A user or auto slot copied into a user slot, its thumbnail stamped for its new slot.
bool copy_save_slot(int destination, int source);
// Two user slots, one of them at least used, exchanged.
bool swap_save_slots(int first, int second);
// A user slot's, or the interrupt slot's, file and thumbnail deleted.
bool delete_save_slot(int slot);

} // namespace halvex::system
