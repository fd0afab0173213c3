#pragma once
// What the program knows about itself and the machine.
#include "platform/win32/types.h"

#include <cstdint>
#include <string>

struct VS_FIXEDFILEINFO {
    DWORD dwSignature = 0xFEEF04BDu;
    DWORD dwStrucVersion = 0x00010000u;
    DWORD dwFileVersionMS = 0;
    DWORD dwFileVersionLS = 0;
    DWORD dwProductVersionMS = 0;
    DWORD dwProductVersionLS = 0;
    DWORD dwFileFlagsMask = 0x3F;
    DWORD dwFileFlags = 0;
    DWORD dwFileOS = 0x40004;
    DWORD dwFileType = 1;
    DWORD dwFileSubtype = 0;
    DWORD dwFileDateMS = 0;
    DWORD dwFileDateLS = 0;
};

// The program's version record (product version as four 16-bit numbers), read once.
const VS_FIXEDFILEINFO* program_file_version();
// "FileDescription" (or the program file's name without extension), "ProductName", "CompanyName".
const char* program_file_description();
const char* program_product_name();
const char* program_company_name();

struct system_information_t {
    // Bit 0 Vista+, 1 Win7+, 2 Win8+, 3 Win8.1+, 4 Win10+: this system counts as the newest.
    DWORD os_flags = 0x1F;
    std::string processor_name;
    DWORD clock_10khz = 0; // processor clock in units of 10 kHz
    std::string os_text;
    std::uint64_t total_memory = 0;
    // Per drive letter A–Z: 1 present, 2 system drive, 4 holds the temporary folder, 8 page file.
    DWORD drive_flags[26] = {};
};
// Built once.
const system_information_t& system_information_text();
// The report written to the log at start-up (system, processor, memory, drives).
std::string system_information_report();

std::uint64_t total_physical_memory();

constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_FIXED = 3;

// A drive letter's record. Here drive "C" (index 2) stands for the filesystem of the
// user's folders; other letters do not exist.
struct drive_info_t {
    explicit drive_info_t(int index);
    UINT type = DRIVE_NO_ROOT_DIR;
    std::uint64_t free_for_caller = 0;
    std::uint64_t total_free = 0;
    std::uint64_t total = 0;
    std::string volume_name;
    std::string file_system_name;
};

// The window's monitor DPI / 96 on each axis; 1.0 when unknown. The window layer supplies
// the real values through set_window_dpi_source.
struct dpi_scale_t {
    float x = 1.0f;
    float y = 1.0f;
};
dpi_scale_t window_dpi_scale(HWND window);
// Asked from any thread.
class dpi_source_t {
public:
    virtual dpi_scale_t scale(HWND window) = 0;

protected:
    ~dpi_source_t() = default;
};
// The caller keeps it alive; null puts back 96 DPI everywhere.
void set_window_dpi_source(dpi_source_t* source);
