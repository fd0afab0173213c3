#pragma once
// How a script file's path becomes the name of its Lua functions ("_<identifier>_jump_" and
// its siblings). Free of the host so that the script compiler can check the same rule.
#include <string>

// The file name of a path without folders and extension.
std::string ScriptFileName(const std::string& path);
// CP932 lead and trail bytes become "__", other bytes that are not alphanumeric (single-byte
// kana count as such) or '_' become '_'.
std::string ScriptIdentifier(const std::string& file_name);
