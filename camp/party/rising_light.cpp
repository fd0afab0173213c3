#include "camp/party/rising_light.h"

namespace halvex::camp {

rising_light_maker_t& rising_light_maker()
{
    static rising_light_maker_t maker;
    return maker;
}

void make_rising_light(const rising_light_t& light)
{
    if (const auto& maker = rising_light_maker()) maker(light);
}

} // namespace halvex::camp
