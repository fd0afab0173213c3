#pragma once
// printf formatting with the Windows compiler's extra forms, shared by the log and the
// engine strings: "%I32d"/"%I64d" (sized integers), "%Id" (pointer-sized), and the
// swapped string forms: in a narrow format "%S" takes a wide string; in a wide format
// "%s" takes a wide string and "%S" a narrow one ("%hs"/"%ls"/"%ws" are explicit in both).
// Narrow text is CP932: wide arguments are converted to it and back. "%n" writes nothing.
#include <cstdarg>
#include <string>

namespace halvex {
// Formats into a string (results are cut at 65534 characters).
std::string vformat(const char* format, va_list args);
std::wstring vformat(const wchar_t* format, va_list args);
std::string format(const char* format, ...);
std::wstring format(const wchar_t* format, ...);
} // namespace halvex
