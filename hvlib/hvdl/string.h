#pragma once
// The string type that hvdl hands out for object keys and text readers.
// SEAM: std::string until the engine shared string (halvex::basic_string_t<char>) is on
// main; then this alias switches to it. Code here only builds it from (chars, length).
#include <string>

using hvdl_string_t = std::string;
