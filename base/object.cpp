#include "base/object.h"

namespace halvex::ptr_container {
std::uint64_t& global_order_counter()
{
    static std::uint64_t counter = 0;
    return counter;
}
} // namespace halvex::ptr_container
