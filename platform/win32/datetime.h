#pragma once
// Date and time texts in the user's default formats. The game's locale is Japanese:
// dates default to "yyyy/MM/dd" and times to "H:mm:ss".
#include "platform/win32/time.h"
#include "platform/win32/types.h"

constexpr DWORD LOCALE_SYSTEM_DEFAULT = 0x800;
constexpr DWORD DATE_SHORTDATE = 0x1;

// Pictures: d dd M MM yy yyyy (date); h hh H HH m mm s ss t tt (time); text in single
// quotes is copied. A null time means now (local). Returns the characters written with
// the terminator, or the size needed when `size` is 0; 0 on failure.
int GetDateFormatA(DWORD locale, DWORD flags, const SYSTEMTIME* date, const char* picture, char* out, int size);
int GetTimeFormatA(DWORD locale, DWORD flags, const SYSTEMTIME* time, const char* picture, char* out, int size);
