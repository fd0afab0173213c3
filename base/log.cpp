#include "base/log.h"

#include "base/file.h"
#include "base/format.h"
#include "base/path.h"
#include "base/text.h"
#include "platform/win32/file.h"
#include "platform/win32/stdio.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

bool log_enabled = true;

namespace {
std::mutex log_mutex;
std::wstring log_path;
bool holding = false;
std::string held;
// Start-up writes a few dozen lines before the log file is known; this is plenty.
constexpr std::size_t held_limit = 64 * 1024;
// The path last reported as unwritable, so that a broken log file is reported once.
std::wstring failed_path;

// Appends to the log file; called with the mutex held.
void append_to_file(std::string_view text)
{
    HANDLE file = CreateFileW(log_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    const bool ok = file != INVALID_HANDLE_VALUE && SetFilePointerEx(file, 0, nullptr, FILE_END) &&
                    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                    written == text.size();
    const DWORD error = GetLastError();
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (ok || failed_path == log_path) return;
    failed_path = log_path;
    platform::write_debug_output(("log: warning: cannot write the log file \"" + halvex::paths::display_path(log_path) +
                                  "\": " + platform::error_text(error) + ". Log lines go to stderr only.\n")
                                     .c_str());
}

} // namespace

const std::wstring& log_file_path()
{
    return log_path;
}

void set_log_file_path(const std::wstring& path)
{
    std::lock_guard lock(log_mutex);
    log_path = path;
    if (path.empty() || !holding) return;
    holding = false;
    if (!held.empty()) append_to_file(held);
    held.clear();
}

void log_hold_early_lines(bool hold)
{
    std::lock_guard lock(log_mutex);
    holding = hold;
    if (!hold) held.clear();
}

void log_write_line(const char* text)
{
    if (!text || !*text) return;
    std::lock_guard lock(log_mutex);
    platform::write_debug_output(text);
    if (log_path.empty()) {
        if (holding && held.size() < held_limit) held += text;
        return;
    }
    append_to_file(text);
}

void log_printf(const char* format, ...)
{
    if (!log_enabled || !format) return;
    va_list args;
    va_start(args, format);
    std::string line = halvex::vformat(format, args);
    va_end(args);
    line += "\r\n";
    log_write_line(line.c_str());
}

void log_wprintf(const wchar_t* format, ...)
{
    if (!log_enabled || !format) return;
    va_list args;
    va_start(args, format);
    const std::wstring text = halvex::vformat(format, args);
    va_end(args);
    // Log lines are CP932 like the narrow ones.
    std::string line = to_multibyte(text);
    line += "\r\n";
    log_write_line(line.c_str());
}

const char* hresult_text(HRESULT hr)
{
    static std::mutex mutex;
    static std::array<std::array<char, 64>, 16> buffers;
    static unsigned next = 0;
    struct named {
        HRESULT code;
        const char* name;
    };
    static const named names[] = {
        {S_OK, "S_OK"},
        {S_FALSE, "S_FALSE"},
        {E_FAIL, "E_FAIL"},
        {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
        {E_NOINTERFACE, "E_NOINTERFACE"},
        {E_INVALIDARG, "E_INVALIDARG"},
        {E_NOTIMPL, "E_NOTIMPL"},
        {E_POINTER, "E_POINTER"},
        {E_ABORT, "E_ABORT"},
        {E_UNEXPECTED, "E_UNEXPECTED"},
        {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL"},
        {D3DERR_DEVICELOST, "D3DERR_DEVICELOST"},
        {D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET"},
        {D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE"},
        {D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY"},
    };
    std::lock_guard lock(mutex);
    char* out = buffers[next++ % buffers.size()].data();
    for (const named& n : names) {
        if (n.code == hr) {
            std::snprintf(out, 64, "%s", n.name);
            return out;
        }
    }
    std::snprintf(out, 64, "0x%08X", static_cast<unsigned>(hr));
    return out;
}

const std::wstring& default_log_file_path()
{
    static const std::wstring path = [] {
        const wchar_t* p = ResourcePathW(user_path_table, user_kind::file, L"vellory_1.log");
        return p ? std::wstring(p) : std::wstring();
    }();
    return path;
}

void open_default_log_file()
{
    const std::wstring& path = default_log_file_path();
    if (path.empty()) return;
    const std::size_t cut = path.find_last_of(L"\\/");
    if (cut != std::wstring::npos) create_folders(path.substr(0, cut));
    set_log_file_path(path);
}

namespace halvex {

class logstream::buffer_t : public std::streambuf {
protected:
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof()) line() += static_cast<char>(c);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        line().append(s, static_cast<std::size_t>(n));
        return n;
    }
    int sync() override
    {
        std::string& text = line();
        if (!text.empty()) {
            log_write_line(text.c_str());
            text.clear();
        }
        return 0;
    }

private:
    static std::string& line()
    {
        thread_local std::string pending;
        return pending;
    }
};

logstream::logstream() : std::ostream(nullptr), buffer_(new buffer_t)
{
    rdbuf(buffer_);
}

logstream::~logstream()
{
    flush();
    delete buffer_;
}

void log_warning_at(const char* file, int line, const std::string& text)
{
    logstream_instance() << (file ? file : "") << '(' << line << "): warning: " << text << log_endl;
}

} // namespace halvex

halvex::logstream& logstream_instance()
{
    // Never destroyed: other objects may log from their destructors at exit.
    static auto* stream = new halvex::logstream;
    return *stream;
}

std::ostream& log_endl(std::ostream& stream)
{
    stream << "\r\n";
    return stream.flush();
}
