#pragma once
// The headless 1280×720 device the effect benchmarks draw with, made on first use.
#include "base/archive/archive.h"
#include "base/path.h"
#include "effect/core/camera.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"
#include "platform/win32/file.h"

#include <ctime>
#include <string>

namespace bench {
// Seconds of this thread's processor time: the figures of a shared machine under load.
inline double thread_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline D3DApplication* headless_app()
{
    D3DApplication* app = d3d_application();
    if (!app) app = D3DApplication::Create(nullptr, 1280, 720);
    return app;
}

// The headless device with the sample archive mounted and the camera looking from the eye at
// the point (set the first time only); false when either is missing.
inline bool open_sample_device(const D3DXVECTOR3& eye, const D3DXVECTOR3& at)
{
    static const bool opened = [&] {
        if (!headless_app()) return false;
        const std::wstring folder = platform::wide_from_utf8(BENCH_SAMPLE_FOLDER);
        halvex::paths::set_program_folder(folder);
        const D3DXVECTOR3 up(0, 1, 0);
        SetCameraLookAt(&eye, &at, &up);
        SetupEffectCamera();
        return halvex::archive::mount(folder + L"\\data.pak");
    }();
    return opened;
}
} // namespace bench
