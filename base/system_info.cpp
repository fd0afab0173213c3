#include "base/system_info.h"

#include "base/format.h"
#include "base/path.h"
#include "base/seams.h"
#include "base/text.h"
#include "base/text_buffers.h"
#include "platform/win32/file.h"
#include "platform/win32/system.h"

#include <atomic>

namespace {
// The version this build reports (the update query sends major, minor, revision).
constexpr WORD version_major = 1;
constexpr WORD version_minor = 0;
constexpr WORD version_revision = 0;
constexpr WORD version_build = 0;
} // namespace

const VS_FIXEDFILEINFO* program_file_version()
{
    static const VS_FIXEDFILEINFO info = [] {
        VS_FIXEDFILEINFO v;
        v.dwFileVersionMS = v.dwProductVersionMS = MAKELONG(version_minor, version_major);
        v.dwFileVersionLS = v.dwProductVersionLS = MAKELONG(version_build, version_revision);
        return v;
    }();
    return &info;
}

const char* program_file_description()
{
    // No description in the version table: the program file's name without extension.
    static const std::string name = [] {
        wchar_t path[4096];
        const DWORD n = GetModuleFileNameW(nullptr, path, 4096);
        std::wstring p(path, n);
        const std::size_t slash = p.find_last_of(L"/\\");
        if (slash != std::wstring::npos) p = p.substr(slash + 1);
        const std::size_t dot = p.find_last_of(L'.');
        if (dot != std::wstring::npos && dot > 0) p = p.substr(0, dot);
        return to_multibyte(p.empty() ? std::wstring(L"vellory") : p);
    }();
    return name.c_str();
}

const char* program_product_name()
{
    return "vellory";
}
const char* program_company_name()
{
    return maker_key;
}

std::uint64_t total_physical_memory()
{
    MEMORYSTATUSEX status;
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

const system_information_t& system_information_text()
{
    static const system_information_t info = [] {
        system_information_t s;
        s.processor_name = to_multibyte(to_wide(platform::processor_name(), 65001));
        s.clock_10khz = platform::processor_mhz() * 100;
        s.os_text = to_multibyte(to_wide(platform::os_text(), 65001));
        s.total_memory = total_physical_memory();
        s.drive_flags[2] = 1 | 2 | 4 | 8;
        return s;
    }();
    return info;
}

std::string system_information_report()
{
    const system_information_t& s = system_information_text();
    const drive_info_t c(2);
    std::string report;
    report += "System: " + s.os_text + "\r\n";
    report += halvex::format("Processor: %s (%u MHz)\r\n", s.processor_name.c_str(), s.clock_10khz / 100);
    report += halvex::format("Memory: %s\r\n", byte_size_text(static_cast<std::int64_t>(s.total_memory)));
    report += halvex::format("Drive C: %s, %s free of %s", c.file_system_name.c_str(),
                             byte_size_text(static_cast<std::int64_t>(c.free_for_caller)),
                             byte_size_text(static_cast<std::int64_t>(c.total)));
    return report;
}

drive_info_t::drive_info_t(int index)
{
    if (index != 2) return;
    type = DRIVE_FIXED;
    const std::wstring folder = halvex::paths::user_data_folder();
    ULONGLONG caller = 0, all = 0, free_all = 0;
    if (GetDiskFreeSpaceExW(folder.c_str(), &caller, &all, &free_all)) {
        free_for_caller = caller;
        total = all;
        total_free = free_all;
    }
    volume_name = "home";
    file_system_name = platform::filesystem_name(folder);
}

namespace {
std::atomic<dpi_source_t*> dpi_source{nullptr};
} // namespace

dpi_scale_t window_dpi_scale(HWND window)
{
    dpi_source_t* const source = dpi_source.load();
    if (!source) return {};
    dpi_scale_t s = source->scale(window);
    // A display that reports nothing usable counts as 96 DPI.
    if (!(s.x > 0.0f) || !(s.y > 0.0f)) return {};
    return s;
}

void set_window_dpi_source(dpi_source_t* source)
{
    halvex::seams::note("set_window_dpi_source", source);
    dpi_source.store(source);
}
