#include "sound/volume.h"

#include <algorithm>
#include <cmath>

namespace {
// 3320 x log10 makes each halving of the gain cost about 1000 (10 dB).
int centibel_of(double gain)
{
    return std::clamp(int(std::trunc(3320.0 * std::log10(gain))), -10000, 0);
}
} // namespace

int gain_to_ds_volume(double gain)
{
    if (std::isnan(gain) || gain <= 0.0) return -10000;
    if (gain >= 1.0) return 0;
    return centibel_of(gain);
}

int gain_to_volume(double gain)
{
    if (std::isnan(gain) || gain <= 0.0) return 0;
    if (gain >= 1.0) return 10000;
    return 10000 + centibel_of(gain);
}

int apply_volume_centibel(int volume, double gain)
{
    if (volume <= -10000) return gain_to_ds_volume(0.0);
    if (volume >= 0) return gain_to_ds_volume(gain);
    return gain_to_ds_volume(std::clamp(std::pow(10.0, volume / 3320.0), 0.0, 1.0) * gain);
}
