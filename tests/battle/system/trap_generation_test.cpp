// Passive 14 on the sample floor: due traps are laid on free cells, kept hidden until the
// discard order lets their token go.
#include "battle/act/orders.h"
#include "battle/data/dungeon_run.h"
#include "battle/info/tables.h"
#include "battle/logic/turn/player_upkeep.h"
#include "battle/system/floor_load.h"
#include "battle/unit/lower.h"
#include "system_fixture.h"

#include <algorithm>
#include <climits>
#include <cstring>

using namespace halvex::battle;

namespace {

// A condition of our own that gives passive 14 {every 4 turns, 2 traps, at most 50}.
constexpr std::int32_t trapper = 0x24000F01;

// The built table's records with one more, kept sorted by owner (records of one owner keep
// their order).
std::vector<record_builder> with_record(const std::string& path, const record_builder& added)
{
    const std::string bytes = testing_env::read_file_bytes(path);
    std::uint32_t header[4];
    std::memcpy(header, bytes.data(), sizeof header);
    std::vector<record_builder> rows;
    for (std::uint32_t i = 0; i < header[3]; ++i) {
        record_builder r(header[2]);
        for (std::uint32_t k = 0; k < header[2]; ++k)
            r.u8(k, std::uint8_t(bytes[16 + i * header[2] + k]));
        rows.push_back(r);
    }
    rows.push_back(added);
    const auto owner = [](const record_builder& r) {
        std::int32_t id;
        std::memcpy(&id, r.bytes().data(), sizeof id);
        return id;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) { return owner(a) < owner(b); });
    return rows;
}

class TrapGenerationTest : public system_fixture {
protected:
    void enter()
    {
        write_table("btPassive", 48,
                    with_record(dir_ + "/data/btPassive.dat",
                                record_builder(48).i32(0, trapper).i32(12, 14).i32(16, 4).i32(20, 2).i32(24, 50)));
        write_table("btCondition", 54, with_record(dir_ + "/data/btCondition.dat", record_builder(54).i32(0, trapper)));
        ASSERT_TRUE(publish_floor_record(*halvex::info::find_floorinf(11)));
        btl_initialize(true, false);
        b = current_battle();
        ASSERT_TRUE(b->load_stratum(false));
        ASSERT_TRUE(b->set_player(10, {INT_MIN, INT_MIN}, -1).ok);
    }
    std::size_t objects() const { return b->lowers.entries.size(); }
    std::shared_ptr<system_t> b;
};

TEST_F(TrapGenerationTest, DueTrapsAreLaidHiddenUntilTheDiscardPlays)
{
    enter();
    const auto player = b->get_player_unit();
    ASSERT_TRUE(player->add_condition(*halvex::info::find_conditioninf(trapper), 100).changed);
    b->turns.pc = 3;
    act::order_list_t list;
    logic::step_trap_generation(*player, list, nullptr);
    EXPECT_TRUE(list.empty()) << "the first call schedules the generation at turn 7";

    const std::size_t before = objects();
    b->turns.pc = 7;
    logic::step_trap_generation(*player, list, nullptr);
    EXPECT_EQ(objects(), before + 2);
    ASSERT_EQ(list.size(), 1u);
    auto* discard = dynamic_cast<act::discard_t*>(list.front().get());
    ASSERT_NE(discard, nullptr);
    ASSERT_EQ(discard->objects.size(), 1u);
    EXPECT_GT(discard->objects.front().use_count(), 1) << "the new traps hold the token";
    EXPECT_EQ(halvex::data::passive_14_counter(halvex::data::dungeon_run_record()->edit()), 11);
}

} // namespace
