#pragma once
// The menu2 lock: one recursive lock over the widget root and the advancable list. Widget
// callbacks run with it held and may call back into the layer.
#include <cstdint>
#include <mutex>

namespace menu2 {
std::recursive_mutex& menu2_lock();
using menu2_guard_t = std::lock_guard<std::recursive_mutex>;

// The serial counter that widgets and appearances share: creation order, restarting at 1
// after the last of them is gone.
std::uint32_t TakeSerial();
void ReleaseSerial();
} // namespace menu2

using menu2::menu2_lock;
