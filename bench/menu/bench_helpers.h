#pragma once
// What every menu benchmark uses: a steady clock and the one headless device of the run.
#include "graphics/device/application.h"

#include <chrono>

namespace menu_bench {

using clock_type = std::chrono::steady_clock;

inline double seconds_since(clock_type::time_point start)
{
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// Made on first use and kept for the run; null when no device can be made.
inline D3DApplication* open_device()
{
    static D3DApplication* app = D3DApplication::Create(nullptr, 1280, 720);
    return app;
}

} // namespace menu_bench
