#pragma once
// Unit kinds, passives, conditions and growth built in the test, with the configuration the
// unit rules read; units are made without a battle unless a test gives one.
#include "battle/data/game_records.h"
#include "battle/data/party_record.h"
#include "battle/info_fixture.h"
#include "battle/unit/classes.h"
#include "battle/unit/world.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace units {
using namespace halvex::battle::unit;
constexpr std::int32_t player_kind = 10, enemy_kind = 500, inert_kind = 501, hider_kind = 502, valet_kind = 0x20000100;
constexpr std::int32_t weapon = 0x21000005, armour = 0x21000007, ring = 0x21000009;
constexpr std::int32_t cond_x = 0x24000040, cond_lasting = 0x24000041, cond_counted = 0x24000015,
                       cond_special = 0x24000042, cond_stats = 0x24000043, cond_special2 = 0x24000044,
                       cond_stats2 = 0x24000045;
constexpr std::int32_t special_id = 0x22000100;

inline record_builder passive(std::int32_t owner, std::int32_t kind, std::int32_t a0 = 0, float v0 = 0.0f,
                              float v1 = 0.0f)
{
    return record_builder(48).i32(0, owner).i32(12, kind).i32(16, a0).f32(32, v0).f32(36, v1);
}
inline record_builder kind_row(std::int32_t id, std::int32_t type, float hp, std::int32_t growth = 0)
{
    return record_builder(76).i32(0, id).i32(12, type).i32(40, growth).f32(44, hp).f32(48, 5).f32(52, 4).f32(56, 1);
}
} // namespace units

class unit_fixture : public info_fixture {
protected:
    void SetUp() override
    {
        info_fixture::SetUp();
        using namespace units;
        write_base_config();
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1).i32(4, 11), kind_row(117, 1, 10), kind_row(317, 1, 10),
                     kind_row(enemy_kind, 1, 100, 2).i32(4, 7), kind_row(inert_kind, 1, 50).u8(69, 0x40).u8(70, 0x02),
                     kind_row(hider_kind, 1, 20), kind_row(valet_kind, 0, 40), kind_row(weapon, 7, 0).i32(4, 42),
                     kind_row(armour, 8, 0), kind_row(ring, 9, 0)});
        // Growth 1: +1 HP per level and 10 % of the base; growth 2 doubles the base every level.
        record_builder grow1(72), grow2(72);
        grow1.i32(0, 1).put(8, 0.1).put(40, 1.0);
        grow2.i32(0, 2).put(8, 1.0);
        write_table("btGrow", 72, {grow1, grow2});
        write_levels_to_five();
        // Sorted by owner, as the table is: entries of one owner keep this order.
        write_table("btPassive", 48,
                    {passive(117, 3, 0x24000001, 1.0f, 0.0f), passive(317, 5, 0x24000009, 0.0f, 1.0f).f32(40, 1.0f),
                     passive(enemy_kind, 1, 0, 10.0f, 0.5f), passive(enemy_kind, 86, 1), passive(enemy_kind, 65, 6),
                     passive(enemy_kind, 65, 4), passive(hider_kind, 91), passive(cond_counted, 7),
                     passive(0x24000031, 1, 0, -5.0f), passive(cond_x, 7), passive(cond_x, 1, 0, 4.0f),
                     passive(cond_lasting, 9), passive(cond_special, 58, weapon).i32(20, -armour).i32(28, special_id),
                     passive(cond_stats, 65, 6), passive(cond_stats, 16, 0x3),
                     passive(cond_special2, 58, 0).i32(28, 0x22000200), passive(cond_stats2, 65, 4),
                     passive(cond_stats2, 16, 0x4)});
        write_table("btCondition", 54,
                    {record_builder(54).i32(0, cond_counted), record_builder(54).i32(0, cond_x),
                     record_builder(54).i32(0, cond_lasting).u8(50, 0x02), record_builder(54).i32(0, cond_special),
                     record_builder(54).i32(0, cond_stats), record_builder(54).i32(0, cond_special2),
                     record_builder(54).i32(0, cond_stats2)});
    }
    // The configuration the unit rules read, plus `more`: an id given there takes its value.
    static std::vector<std::pair<int, double>> base_config(std::initializer_list<std::pair<int, double>> more = {})
    {
        std::vector<std::pair<int, double>> values{{3, 3},    {4, 5},    {6, 100}, {8, 100},     {26, 0.2},
                                                   {28, 0.1}, {29, 0.4}, {89, 2},  {108, 10000}, {114, 1.0}};
        for (const auto& extra : more) {
            const auto it =
                std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == extra.first; });
            if (it != values.end())
                it->second = extra.second;
            else
                values.push_back(extra);
        }
        return values;
    }
    void write_base_config(std::initializer_list<std::pair<int, double>> more = {}) { write_config(base_config(more)); }
    static halvex::data::party_value_t& data_party() { return halvex::data::party_record()->edit(); }
    const halvex::info::unitinf_t* kind(std::int32_t id) { return info_table_find(id); }
    const halvex::info::conditioninf_t& condition(std::int32_t id) { return *halvex::info::find_conditioninf(id); }

    std::shared_ptr<units::enemy_unit_t> enemy(std::int32_t id, std::int32_t level = 1, std::int32_t flags = 0x0100,
                                               halvex::battle::unit::world_t* world = nullptr)
    {
        units::enemy_spawn_args_t args(world, counter, kind(id), {1, 1}, 0, flags, seed);
        args.level = level;
        return units::make_enemy(args);
    }
    std::shared_ptr<units::player_unit_t> player()
    {
        return units::make_player(units::spawn_args_t(nullptr, counter, kind(units::player_kind), {5, 5}, 0, 1, seed));
    }
    std::shared_ptr<units::valet_unit_t> valet(halvex::battle::unit::world_t* world = nullptr,
                                               units::cell_t cell = {6, 5})
    {
        return units::make_valet(
            units::valet_spawn_args_t(world, counter, kind(units::valet_kind), cell, 0, 0x0002, seed));
    }

    std::int32_t counter = 1;
    std::uint32_t seed[4] = {1, 2, 3, 4};
};
