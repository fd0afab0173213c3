#include "battle/system/camera_holder.h"

#include "core/has_3d.h"

#include <cmath>

namespace halvex::battle {

void camera_holder_t::take_defaults()
{
    if (!hook) return;
    if (const auto& camera = hook->camera)
        for (int i = 0; i < 3; ++i)
            default_view[i] = camera->v[3 + i];
    if (const auto& perspective = hook->field_perspective)
        default_perspective = {perspective->fov, perspective->aspect};
    snap();
}

void camera_holder_t::snap()
{
    shown_set = false;
    smooth(0.0);
}

void camera_holder_t::smooth(double seconds)
{
    if (!hook || !hook->camera) return;
    const auto& camera = *hook->camera;
    float wanted[8], lags[8];
    for (int i = 0; i < 6; ++i)
        wanted[i] = camera.v[i];
    for (int i = 0; i < 3; ++i) {
        lags[i] = camera.lag[i];
        lags[3 + i] = view_lag[i];
    }
    if (const auto& perspective = hook->field_perspective) {
        wanted[6] = perspective->fov;
        wanted[7] = perspective->aspect;
    } else {
        wanted[6] = wanted[7] = std::nanf("");
    }
    lags[6] = perspective_lag[0];
    lags[7] = perspective_lag[1];
    for (int i = 0; i < 8; ++i) {
        float& v = shown[i];
        if (std::isnan(wanted[i])) continue;
        if (!shown_set || !(lags[i] > 0.0f) || !std::isfinite(v)) {
            v = wanted[i];
            continue;
        }
        if (seconds > 0.0) v += (wanted[i] - v) * float(1.0 - std::exp(-seconds / lags[i]));
    }
    shown_set = true;
    look_at = {shown[0], shown[1], shown[2]};
}

} // namespace halvex::battle
