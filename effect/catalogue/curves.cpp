#include "effect/catalogue/curves.h"

#include <algorithm>

namespace efEffect {

float EaseRamp20To50(double t)
{
    return t < 0.2 ? 0.0f : float(std::min(1.0, (t - 0.2) / 0.3));
}

} // namespace efEffect
