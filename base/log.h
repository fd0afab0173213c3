#pragma once
// The program log: lines go to stderr (the debugger output) and, once a log file is set,
// are appended to it. Lines end with CR LF.
#include "platform/win32/types.h"

#include <ostream>
#include <string>

// Process-wide switch for detailed logging. Callers save it, clear it for a silent
// attempt and restore it afterwards.
extern bool log_enabled;
inline bool& logging_enabled = log_enabled;

// Formats one line (printf rules, plus the MSVC forms %I32d, %I64d and %S for a wide
// argument) and writes it while logging is on.
void log_printf(const char* format, ...);
void log_wprintf(const wchar_t* format, ...);
// Writes the text as it stands, whatever the switch; empty text writes nothing.
void log_write_line(const char* text);

// The log file (UTF-32 wide path in the program's path form). Empty until set.
const std::wstring& log_file_path();
// Setting a path also writes the lines held since log_hold_early_lines(true). A file that
// cannot be written is reported once on stderr; its lines still reach stderr.
void set_log_file_path(const std::wstring& path);
// While no log file is set, keeps the lines written (up to a limit) so that the file gets
// the start-up lines from before it was known. False drops what is held.
void log_hold_early_lines(bool hold);
// "vellory_1.log" in the user data folder (user_kind::file), built once.
const std::wstring& default_log_file_path();
// Start-up: logs to the default log file from now on (its folder is created).
void open_default_log_file();

// A short name for a result code, in one of 16 rotating buffers.
const char* hresult_text(HRESULT hr);

namespace halvex {
// The log as an output stream: text written to it becomes log lines when the stream is
// flushed (log_endl ends a line with CR LF and flushes). Each thread gathers its own line.
class logstream : public std::ostream {
public:
    logstream();
    ~logstream() override;

private:
    class buffer_t;
    buffer_t* buffer_;
};
// "<file>(<line>): warning: <text>" as one log line.
void log_warning_at(const char* file, int line, const std::string& text);
} // namespace halvex

halvex::logstream& logstream_instance();
std::ostream& log_endl(std::ostream& stream);
