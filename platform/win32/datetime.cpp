#include "platform/win32/datetime.h"

#include "platform/win32/file.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string expand(const SYSTEMTIME& t, const char* picture)
{
    std::string out;
    for (const char* p = picture; *p;) {
        if (*p == '\'') {
            for (++p; *p && *p != '\''; ++p)
                out += *p;
            if (*p) ++p;
            continue;
        }
        const char c = *p;
        int run = 0;
        while (p[run] == c)
            ++run;
        char buffer[16] = "";
        switch (c) {
        case 'd': std::snprintf(buffer, sizeof buffer, run >= 2 ? "%02u" : "%u", t.wDay); break;
        case 'M': std::snprintf(buffer, sizeof buffer, run >= 2 ? "%02u" : "%u", t.wMonth); break;
        case 'y':
            if (run >= 3)
                std::snprintf(buffer, sizeof buffer, "%04u", t.wYear);
            else
                std::snprintf(buffer, sizeof buffer, run == 2 ? "%02u" : "%u", t.wYear % 100);
            break;
        case 'H': std::snprintf(buffer, sizeof buffer, run >= 2 ? "%02u" : "%u", t.wHour); break;
        case 'h':
            std::snprintf(buffer, sizeof buffer, run >= 2 ? "%02u" : "%u", t.wHour % 12 ? t.wHour % 12 : 12);
            break;
        case 'm': std::snprintf(buffer, sizeof buffer, run >= 2 ? "%02u" : "%u", t.wMinute); break;
        case 's': std::snprintf(buffer, sizeof buffer, run >= 2 ? "%02u" : "%u", t.wSecond); break;
        case 't': std::snprintf(buffer, sizeof buffer, "%.*s", run >= 2 ? 2 : 1, t.wHour < 12 ? "AM" : "PM"); break;
        default:
            out.append(p, static_cast<std::size_t>(run));
            p += run;
            continue;
        }
        out += buffer;
        p += run;
    }
    return out;
}

int deliver(const std::string& text, char* out, int size)
{
    const int need = static_cast<int>(text.size()) + 1;
    if (size == 0) return need;
    if (!out || size < need) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(out, text.c_str(), static_cast<std::size_t>(need));
    return need;
}

SYSTEMTIME or_now(const SYSTEMTIME* t)
{
    if (t) return *t;
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now;
}

} // namespace

int GetDateFormatA(DWORD, DWORD, const SYSTEMTIME* date, const char* picture, char* out, int size)
{
    if (size < 0) return 0;
    return deliver(expand(or_now(date), picture ? picture : "yyyy/MM/dd"), out, size);
}

int GetTimeFormatA(DWORD, DWORD, const SYSTEMTIME* time, const char* picture, char* out, int size)
{
    if (size < 0) return 0;
    return deliver(expand(or_now(time), picture ? picture : "H:mm:ss"), out, size);
}
