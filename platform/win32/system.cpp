#include "platform/win32/system.h"

#include "platform/win32/file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <thread>

namespace {

std::string read_text(const char* path)
{
    std::string out;
    if (FILE* f = std::fopen(path, "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            out.append(buffer, n);
        std::fclose(f);
    }
    return out;
}

// The value of the first "key : value" line of /proc/cpuinfo.
std::string cpuinfo_value(const char* key)
{
    const std::string text = read_text("/proc/cpuinfo");
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.compare(0, std::strlen(key), key) != 0) continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::size_t b = colon + 1;
        while (b < line.size() && line[b] == ' ')
            ++b;
        return line.substr(b);
    }
    return {};
}

// The nearest folder of the path that exists.
std::string existing_folder(const std::wstring& path)
{
    std::string p = platform::native_path(path);
    struct statvfs st {};
    while (!p.empty() && ::statvfs(p.c_str(), &st) != 0) {
        const std::size_t slash = p.find_last_of('/');
        p = slash == std::string::npos ? std::string() : slash == 0 ? std::string("/") : p.substr(0, slash);
        if (p == "/") break;
    }
    return p.empty() ? "." : p;
}

} // namespace

BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status)
{
    struct sysinfo info {};
    if (!status || ::sysinfo(&info) != 0) return FALSE;
    const ULONGLONG unit = info.mem_unit ? info.mem_unit : 1;
    status->ullTotalPhys = info.totalram * unit;
    status->ullAvailPhys = info.freeram * unit;
    status->ullTotalPageFile = (info.totalram + info.totalswap) * unit;
    status->ullAvailPageFile = (info.freeram + info.freeswap) * unit;
    status->ullTotalVirtual = status->ullTotalPhys;
    status->ullAvailVirtual = status->ullAvailPhys;
    status->dwMemoryLoad = info.totalram ? static_cast<DWORD>(100 - (info.freeram * 100) / info.totalram) : 0;
    return TRUE;
}

BOOL GetDiskFreeSpaceExW(const wchar_t* path, ULONGLONG* free_for_caller, ULONGLONG* total, ULONGLONG* total_free)
{
    struct statvfs st {};
    if (!path || ::statvfs(existing_folder(path).c_str(), &st) != 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (free_for_caller) *free_for_caller = ULONGLONG(st.f_bavail) * st.f_frsize;
    if (total) *total = ULONGLONG(st.f_blocks) * st.f_frsize;
    if (total_free) *total_free = ULONGLONG(st.f_bfree) * st.f_frsize;
    return TRUE;
}

namespace platform {

std::string processor_name()
{
    std::string name = cpuinfo_value("model name");
    if (name.empty()) name = cpuinfo_value("Model");
    return name;
}

unsigned processor_mhz()
{
    const std::string mhz = cpuinfo_value("cpu MHz");
    return mhz.empty() ? 0u : static_cast<unsigned>(std::strtod(mhz.c_str(), nullptr));
}

std::string os_text()
{
    std::string text;
    struct utsname u {};
    if (::uname(&u) == 0) text = std::string(u.sysname) + " " + u.release + " " + u.machine;
    const std::string release = read_text("/etc/os-release");
    const std::size_t at = release.find("PRETTY_NAME=");
    if (at != std::string::npos) {
        std::size_t b = at + 12, e = release.find('\n', b);
        std::string pretty = release.substr(b, e == std::string::npos ? std::string::npos : e - b);
        if (pretty.size() >= 2 && pretty.front() == '"' && pretty.back() == '"')
            pretty = pretty.substr(1, pretty.size() - 2);
        text = pretty + " (" + text + ")";
    }
    return text;
}

std::string filesystem_name(const std::wstring& path)
{
    struct statfs st {};
    if (::statfs(existing_folder(path).c_str(), &st) != 0) return {};
    switch (static_cast<unsigned long>(st.f_type)) {
    case 0xEF53: return "ext4";
    case 0x01021994: return "tmpfs";
    case 0x58465342: return "xfs";
    case 0x9123683E: return "btrfs";
    case 0x794C7630: return "overlay";
    case 0x6969: return "nfs";
    default: return "unknown";
    }
}

} // namespace platform

extern char** environ;

bool platform::spawn_detached(const std::string& program, const std::vector<std::string>& arguments, std::string* error)
{
    std::vector<std::string> texts;
    texts.reserve(arguments.size() + 1);
    texts.push_back(program);
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& t : texts)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int result = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (result != 0) {
        if (error) *error = std::strerror(result);
        return false;
    }
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
