#include "battle/system/saved_battle.h"
#include "interface/facade.h"
#include "interface/implement.h"
#include "testing/recording_interface.h"

#include <climits>

namespace halvex::Interface::testing {
namespace {

using namespace halvex::battle;

// A battle of the sample dungeon with the program's presentation, saved and restored.
class saved_battle_marks : public system_fixture {
protected:
    void SetUp() override
    {
        system_fixture::SetUp();
        install_implement_facade();
    }
    void TearDown() override
    {
        system_fixture::TearDown();
        install_recording_interface();
        set_implement_maker(nullptr);
    }
};

TEST_F(saved_battle_marks, TheDiscoveredUnitsComeBackUnderTheirNewIds)
{
    ASSERT_EQ(btl_init_floor(0x25000003, 0, 0, false), 0x25000003);
    btl_initialize(true, false);
    auto b = current_battle();
    ASSERT_TRUE(b->load_stratum(false));
    ASSERT_TRUE(b->set_player(10, {5, 5}, 4).ok);
    const auto slime =
        b->add_enemy_unit({.info = info_table_find(saved_battle::slime_id), .cell = {7, 4}, .dir = 6, .no_actor = true})
            .unit;
    ASSERT_TRUE(slime);
    const auto first =
        b->add_enemy_unit({.info = info_table_find(saved_battle::slime_id), .cell = {3, 3}, .dir = 2, .no_actor = true})
            .unit;
    ASSERT_TRUE(first);
    // The first slime leaves, so the restored ids close up.
    b->units.erase(first->id);
    implement_t& implement = *b->interface->implement;
    implement.discovered.edit() = {b->get_player_unit()->id, slime->id, first->id};
    const saved_battle::bytes_t saved = saved_battle::state_bytes(*b);
    b.reset();

    data::kept_battle_snapshot() = saved;
    ASSERT_TRUE(btl_restore_data());
    const auto r = current_battle();
    ASSERT_TRUE(r && r->kept_ids);
    std::set<std::int32_t> expected;
    for (const auto& [id, u] : r->units)
        expected.insert(id);
    EXPECT_EQ(expected.size(), 2u);
    EXPECT_EQ(*r->kept_ids, expected) << "the player and the slime, under their new ids; the unit that left is gone";
    EXPECT_TRUE(r->interface->implement->discovered.ensure_decoded().empty())
        << "the ids were handed to the battle, which marks them when it starts";
}

} // namespace
} // namespace halvex::Interface::testing
