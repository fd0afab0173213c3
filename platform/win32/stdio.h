#pragma once
// The debugger output stand-in and the process environment.
#include <optional>
#include <string>

namespace platform {
// Writes text to stderr as it stands.
void write_debug_output(const char* text);
// Writes text to stdout (answers the user asked for, such as the usage text).
void write_standard_output(const char* text);
// An environment variable, or nothing when unset.
std::optional<std::string> environment(const char* name);
} // namespace platform
