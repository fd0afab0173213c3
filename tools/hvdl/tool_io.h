#pragma once
// File and text helpers shared by the hvdl and fldmake tools.
#include <string>

namespace tool_io {
// A command-line path (UTF-8, relative to the current folder) in the program's path form.
std::wstring path_from_argument(const std::string& arg);
// Whole-file read and atomic write; false after a message on stderr.
bool read_file(const std::string& arg, std::string& bytes);
bool write_file(const std::string& arg, const std::string& bytes);
// UTF-8 (source files) to the game's CP932 text and back; false when a character has no
// CP932 form (or the bytes are not CP932).
bool utf8_to_cp932(const std::string& utf8, std::string& cp932);
bool cp932_to_utf8(const std::string& cp932, std::string& utf8);
} // namespace tool_io
