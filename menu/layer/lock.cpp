#include "menu/layer/lock.h"

namespace menu2 {
namespace {
std::uint32_t serial_counter = 0;
std::uint32_t live_serials = 0;
} // namespace

std::recursive_mutex& menu2_lock()
{
    // Never destroyed: widgets and balloons held by other statics may still lock it while
    // the program's statics are being torn down.
    static auto* lock = new std::recursive_mutex;
    return *lock;
}

std::uint32_t TakeSerial()
{
    menu2_guard_t guard(menu2_lock());
    ++live_serials;
    return ++serial_counter;
}

void ReleaseSerial()
{
    menu2_guard_t guard(menu2_lock());
    if (live_serials > 0 && --live_serials == 0) serial_counter = 0;
}
} // namespace menu2
