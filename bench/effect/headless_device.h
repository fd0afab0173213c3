#pragma once
// The headless 1280×720 device the effect benchmarks draw with, made on first use.
#include "graphics/device/application.h"

namespace bench {
inline D3DApplication* headless_app()
{
    D3DApplication* app = d3d_application();
    if (!app) app = D3DApplication::Create(nullptr, 1280, 720);
    return app;
}
} // namespace bench
