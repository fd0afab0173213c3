#include "battle/data/item.h"

#include <cstring>

namespace halvex::data {

float item_t::rot() const
{
    float f;
    std::memcpy(&f, &value, sizeof f);
    return f;
}

void item_t::set_rot(float rot)
{
    std::memcpy(&value, &rot, sizeof rot);
}

bool item_t::operator==(const item_t& o) const
{
    return id == o.id && flags == o.flags && count == o.count && value == o.value && extra[0] == o.extra[0] &&
           extra[1] == o.extra[1];
}

} // namespace halvex::data
