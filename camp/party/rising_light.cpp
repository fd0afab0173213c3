#include "camp/party/rising_light.h"

#include "base/seams.h"

namespace halvex::camp {

namespace {

class no_rising_light_t final : public rising_light_maker_t {
public:
    void make(const rising_light_t&) override {}
} no_rising_light;
seams::slot_t<rising_light_maker_t> installed_light_maker(no_rising_light);

} // namespace

void set_rising_light_maker(rising_light_maker_t* maker)
{
    installed_light_maker.install("set_rising_light_maker", maker);
}

void make_rising_light(const rising_light_t& light)
{
    installed_light_maker->make(light);
}

} // namespace halvex::camp
