// The party's unlocked skills, the valets that leave with the battle, and the actor orders
// the act playback and the enemy HP gauge push.
#include "battle/data/game_records.h"
#include "battle/data/reset.h"
#include "battle/info/record_lookups.h"
#include "battle/system/queries.h"
#include "battle/system/system.h"

#include <set>

namespace halvex::battle {

namespace {

constexpr std::int32_t departing_passive = 131;

// The one list every battle shares, with the level it was built for. Its elements point into
// the deviltry table's rows, so the data model's reset (which unloads the table) drops it.
struct shared_skill_list_t {
    std::int32_t level = -1;
    std::shared_ptr<const info::deviltry_skill_list_t> list;
};

// Registers the drop with the data model's reset the first time a list is kept, so that no list
// outlives the table rows it points into, whoever set the battle up.
void drop_with_the_reset()
{
    static const bool registered = [] {
        data::set_reset_hook(data::reset_hook::deviltry_cache, forget_unlocked_skills);
        return true;
    }();
    (void)registered;
}
shared_skill_list_t& shared_skills()
{
    static shared_skill_list_t shared;
    drop_with_the_reset();
    return shared;
}
shared_skill_list_t& full_skills()
{
    static shared_skill_list_t full;
    drop_with_the_reset();
    return full;
}
constexpr std::int32_t every_level = 99;

// The number of distinct valet kinds the party owns.
std::int32_t party_deviltry_level()
{
    std::set<std::int32_t> kinds;
    for (const auto& [id, record] : data::game_records().dvalet.ensure_decoded())
        if (record.unit_id != 0) kinds.insert(record.unit_id);
    return std::int32_t(kinds.size());
}

} // namespace

void forget_unlocked_skills()
{
    shared_skills() = {};
    full_skills() = {};
}

const info::deviltry_skill_list_t& full_deviltry_skill_list()
{
    shared_skill_list_t& full = full_skills();
    if (!full.list) {
        full.list = std::make_shared<const info::deviltry_skill_list_t>(info::deviltry_skills_up_to(every_level));
        full.level = every_level;
    }
    return *full.list;
}

const info::deviltry_skill_list_t& system_t::unlocked_skill_list()
{
    shared_skill_list_t& shared = shared_skills();
    // A list the reset dropped is not taken again, whatever the key says.
    if (skill_list_cache.key != party_change_counter || !skill_list_cache.list ||
        skill_list_cache.list != shared.list) {
        const std::int32_t level = party_deviltry_level();
        if (level != shared.level || !shared.list) {
            shared.list = std::make_shared<const info::deviltry_skill_list_t>(info::deviltry_skills_up_to(level));
            shared.level = level;
        }
        skill_list_cache.list = shared.list;
        skill_list_cache.key = party_change_counter;
    }
    return *skill_list_cache.list;
}

void system_t::drop_departing_valets(data::id_set_t& active)
{
    party_.walk_valets([&](const std::shared_ptr<unit::unit_t>& member) {
        if (member->race && member->has_passive(departing_passive)) active.erase(member->race->key());
        return false;
    });
}

void system_t::show_enemy_hp(const unit::unit_t& enemy, Interface::lane_t& context)
{
    context.push(interface->hp_gauge(enemy.id, enemy.is_in_pinch(), enemy.hp(), enemy.max_hp()));
}

} // namespace halvex::battle
