#pragma once
// Code-page conversion in the Win32 shape. The game's multi-byte text is CP932; wide text
// is UTF-32 (wchar_t is 32-bit here). Bytes that do not decode become U+FFFD; characters
// that have no multi-byte form become '?'.
#include "platform/win32/types.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_SHIFT_JIS = 932;
constexpr UINT CP_UTF8 = 65001;

// Returns the characters written (or needed when `wide_size` is 0), counting the
// terminator when `length` is -1; 0 on failure (see GetLastError).
int MultiByteToWideChar(UINT code_page, DWORD flags, const char* text, int length, wchar_t* wide, int wide_size);
int WideCharToMultiByte(UINT code_page, DWORD flags, const wchar_t* wide, int length, char* text, int text_size,
                        const char* default_char, BOOL* used_default);

// CP932 lead bytes: 0x81–0x9F and 0xE0–0xFC. Other code pages have none (UTF-8 is not DBCS).
BOOL IsDBCSLeadByteEx(UINT code_page, BYTE byte);
// The next character of multi-byte text (a lead byte and its trail count as one).
const char* CharNextExA(WORD code_page, const char* current, DWORD flags);
