#include "battle/logic/effects/count_providers.h"

#include "battle/logic/core/distances.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/system/system.h"
#include "battle/unit/lower.h"

namespace halvex::battle::logic {
namespace {

constexpr std::int32_t counted_trap_kind = 4;

std::uint32_t count_traps(const system_t* system, bool shown_only)
{
    std::uint32_t n = 0;
    if (!system) return n;
    for (const lower_entry_t& entry : system->lowers.entries) {
        const auto* trap = dynamic_cast<const unit::ltrap_t*>(entry.object.get());
        if (trap && trap->current_race && trap->current_race->type() == counted_trap_kind && !(shown_only && trap->ext))
            ++n;
    }
    return n;
}

} // namespace

std::uint32_t distance_count_t::operator()() const
{
    const std::shared_ptr<unit::unit_t> player = system ? system->get_player_unit() : nullptr;
    return player ? std::uint32_t(area_chebyshev_distance(unit.area(), player->area())) : 0;
}

std::uint32_t friendly_unit_count_t::operator()() const
{
    if (!system) return 0;
    const auto side = ally_byte(unit) != 0 ? ally_byte : hostile_byte(unit) != 0 ? hostile_byte : nullptr;
    if (!side) return 0;
    std::uint32_t n = 0;
    for (const auto& [id, u] : system->units)
        if (u && side(*u) != 0 && u->hp() >= 1.0) ++n;
    return n;
}

std::uint32_t trap_count_t::operator()() const
{
    return count_traps(system, false);
}

std::uint32_t ignited_trap_count_t::operator()() const
{
    return count_traps(system, true);
}

} // namespace halvex::battle::logic
