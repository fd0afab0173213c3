#pragma once
// Where a picture of one size shows in an area of another (a back buffer in a full-screen
// window): scaled to fit without changing its shape and centred, with black bars beside it.
// The device presents so, and the window layer maps the pointer back by the same rectangle.
#include "platform/win32/types.h"

#include <algorithm>
#include <cmath>

namespace platform {

inline RECT letterbox_rect(int picture_width, int picture_height, int area_width, int area_height)
{
    if (picture_width <= 0 || picture_height <= 0 || area_width <= 0 || area_height <= 0)
        return RECT{0, 0, std::max(area_width, 0), std::max(area_height, 0)};
    const double scale = std::min(double(area_width) / picture_width, double(area_height) / picture_height);
    const LONG w = LONG(std::lround(picture_width * scale)), h = LONG(std::lround(picture_height * scale));
    const LONG left = (area_width - w) / 2, top = (area_height - h) / 2;
    return RECT{left, top, left + w, top + h};
}

} // namespace platform
