#include "battle/camp_io/battle_io.h"

#include "base/seams.h"

namespace halvex::battle {
namespace {
io_maker_t* installed_maker = nullptr;
} // namespace

void set_io_maker(io_maker_t* maker)
{
    seams::note("set_io_maker", maker);
    installed_maker = maker;
}

std::shared_ptr<io_t> make_battle_io()
{
    return installed_maker ? installed_maker->make() : nullptr;
}

std::shared_ptr<io_t> make_battle_io(system_t& system)
{
    return installed_maker ? installed_maker->make(system) : nullptr;
}

} // namespace halvex::battle
