#pragma once
// Critical sections and the few thread helpers the game uses.
#include "platform/win32/types.h"

#include <mutex>

struct CRITICAL_SECTION {
    std::recursive_mutex mutex;
};

inline void InitializeCriticalSection(CRITICAL_SECTION*) {}
inline void DeleteCriticalSection(CRITICAL_SECTION*) {}
inline void EnterCriticalSection(CRITICAL_SECTION* cs)
{
    cs->mutex.lock();
}
inline void LeaveCriticalSection(CRITICAL_SECTION* cs)
{
    cs->mutex.unlock();
}
inline BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs)
{
    return cs->mutex.try_lock() ? TRUE : FALSE;
}

// Scoped enter/leave.
class critical_section_lock {
public:
    explicit critical_section_lock(CRITICAL_SECTION& cs) : cs_(cs) { EnterCriticalSection(&cs_); }
    ~critical_section_lock() { LeaveCriticalSection(&cs_); }
    critical_section_lock(const critical_section_lock&) = delete;
    critical_section_lock& operator=(const critical_section_lock&) = delete;

private:
    CRITICAL_SECTION& cs_;
};

DWORD GetCurrentThreadId();
void Sleep(DWORD milliseconds);
