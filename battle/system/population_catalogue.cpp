#include "battle/system/population_catalogue.h"

#include "base/format.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/info/tables.h"
#include "battle/system/floor_load.h"
#include "battle/system/system.h"

#include <climits>
#include <map>
#include <set>
#include <vector>

namespace halvex::battle {

namespace {

// The run's seed words (signed variables 8 to 11) every catalogued floor starts from.
constexpr std::int32_t fixed_seed[4] = {0x1234, 0x5678, 0x9ABC, 0x0DEF};
constexpr std::uint32_t coin_variable = 37;

struct floor_lines_t {
    std::int32_t serial = 0;
    std::vector<std::string> lines;
};

std::int32_t key_of(const info::unitinf_t* race)
{
    return race ? race->key() : 0;
}

// Every unit and floor object the phase added, by id, as "<phase> <id> <x> <z>".
class phase_recorder_t {
public:
    explicit phase_recorder_t(system_t& s) : s(s) { seen(); }
    void record(const char* phase, std::vector<std::string>& out)
    {
        for (const auto& [id, u] : s.units) {
            if (!u || known.count(id)) continue;
            std::string line =
                halvex::format("%s %08x %d %d", phase, unsigned(key_of(u->race)), u->area()[0], u->area()[1]);
            // A disguised enemy shows another kind.
            if (u->current_race != u->race) line += halvex::format(" as %08x", unsigned(key_of(u->current_race)));
            out.push_back(line);
        }
        // The index keeps its objects by cell: they are listed in the order they were made.
        std::map<std::int32_t, const unit::lower_t*> made;
        for (const lower_entry_t& e : s.lowers.entries)
            if (e.object && !known.count(e.object->id)) made[e.object->id] = e.object.get();
        for (const auto& [object_id, object] : made) {
            std::int32_t id = key_of(object->current_race);
            if (const auto* item = dynamic_cast<const unit::litem_t*>(object)) id = item->item.id;
            out.push_back(halvex::format("%s %08x %d %d", phase, unsigned(id), object->cell.x, object->cell.z));
        }
        seen();
    }

private:
    void seen()
    {
        for (const auto& [id, u] : s.units)
            known.insert(id);
        for (const lower_entry_t& e : s.lowers.entries)
            if (e.object) known.insert(e.object->id);
    }
    system_t& s;
    std::set<std::int32_t> known;
};

floor_lines_t populate(const info::floorinf_t& record)
{
    floor_lines_t result;
    result.serial = record.key();
    start_fixed_run();
    publish_floor_record(record);
    btl_initialize(true, false);
    const auto b = current_battle();
    if (!b || !b->load_stratum(false) || !b->set_player(10, {INT_MIN, INT_MIN}, -1).ok) {
        result.lines.push_back("failed");
        btl_release();
        return result;
    }
    phase_recorder_t recorder(*b);
    b->population().add_initial_enemy(0, INT_MIN);
    recorder.record("enemy", result.lines);
    b->population().add_initial_stops();
    recorder.record("stop", result.lines);
    b->population().add_initial_traps(false, false);
    recorder.record("trap", result.lines);
    b->population().add_initial_item(false);
    recorder.record("item", result.lines);
    // Around the player: an unset cell would start from the first room's size alone.
    const auto area = b->get_player_unit()->area();
    b->population().add_reward_item({area[0], area[1]}, 4, 0, false, 1.0f);
    recorder.record("reward", result.lines);
    btl_release();
    return result;
}

std::vector<floor_lines_t> populate_dungeon(std::int32_t dungeon)
{
    std::vector<floor_lines_t> floors;
    std::vector<info::floorinf_t> records;
    for (const info::floorinf_t& r : info::floor_table())
        if (floor_record_view_t::dungeon(r) == dungeon) records.push_back(r);
    for (const info::floorinf_t& r : records)
        floors.push_back(populate(*info::find_floorinf(r.key())));
    return floors;
}

std::uint64_t fnv1a(const std::string& text, std::uint64_t h)
{
    for (unsigned char c : text)
        h = (h ^ c) * 0x100000001b3ull;
    return h;
}

} // namespace

void start_fixed_run()
{
    for (std::uint32_t i = 0; i < 4; ++i)
        data::set_signed_variable(8 + i, fixed_seed[i]);
    data::set_signed_variable(coin_variable, 0);
    data::dungeon_run_record_replace(std::make_unique<data::dungeon_run_record_t>());
    auto& rolls = data::game_records().rdrp.edit();
    for (std::size_t i = 0; i < rolls.size(); ++i) {
        rolls[i] = data::roll_t{};
        rolls[i].generator.words[1] += std::uint32_t(i);
    }
}

std::string population_listing(std::int32_t dungeon)
{
    std::string text;
    for (const floor_lines_t& f : populate_dungeon(dungeon))
        for (const std::string& line : f.lines)
            text += halvex::format("%d %s\n", f.serial, line.c_str());
    return text;
}

std::string population_digests(std::int32_t dungeon)
{
    std::string text;
    for (const floor_lines_t& f : populate_dungeon(dungeon)) {
        std::uint64_t h = 0xcbf29ce484222325ull;
        for (const std::string& line : f.lines)
            h = fnv1a(line + "\n", h);
        text += halvex::format("%d %zu %016llx\n", f.serial, f.lines.size(), static_cast<unsigned long long>(h));
    }
    return text;
}

} // namespace halvex::battle
