#pragma once
// Facts about the machine, in Win32 shapes where the game asks for them.
#include "platform/win32/types.h"

#include <cstdint>
#include <string>
#include <vector>

struct MEMORYSTATUSEX {
    DWORD dwLength = sizeof(MEMORYSTATUSEX);
    DWORD dwMemoryLoad = 0;
    ULONGLONG ullTotalPhys = 0;
    ULONGLONG ullAvailPhys = 0;
    ULONGLONG ullTotalPageFile = 0;
    ULONGLONG ullAvailPageFile = 0;
    ULONGLONG ullTotalVirtual = 0;
    ULONGLONG ullAvailVirtual = 0;
    ULONGLONG ullAvailExtendedVirtual = 0;
};
BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status);

// Space on the filesystem holding the path (the nearest existing folder of it).
BOOL GetDiskFreeSpaceExW(const wchar_t* path, ULONGLONG* free_for_caller, ULONGLONG* total, ULONGLONG* total_free);

namespace platform {
// "Intel(R) Core(TM) …" from the processor list; empty when unknown.
std::string processor_name();
// The processor clock in MHz (0 when unknown).
unsigned processor_mhz();
// "Linux 6.1.0-… x86_64" and the distribution's name when known.
std::string os_text();
// The filesystem type of the path's volume ("ext4", "tmpfs"…), empty when unknown.
std::string filesystem_name(const std::wstring& path);
// Starts a program found on PATH with these arguments, each passed as it is (no shell reads
// them), and lets it run on its own; the program is reaped when it ends. False (with the
// reason) when it cannot be started.
bool spawn_detached(const std::string& program, const std::vector<std::string>& arguments, std::string* error);
} // namespace platform
