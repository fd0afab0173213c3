#include "act_fixture.h"
#include "battle/act/action.h"
#include "battle/act/log_makers.h"
#include "battle/info/tables.h"

#include <climits>
#include <cstdint>

using namespace halvex::battle;
using halvex::info::skillinf_t;

using act_rows::row;

class ActActionTest : public act_fixture {};

TEST_F(ActActionTest, WithoutAPlayerTheSnapshotIsUnsetAndAWarpStillComes)
{
    enter(false);
    const auto vs = valets(1);
    const auto action = make(user_of(vs[0]), row(0x22000010), nullptr, std::make_shared<int>(7));
    EXPECT_EQ(action->player_id, 0u);
    EXPECT_EQ(action->player_area, (act::area_t{INT_MIN, INT_MIN, INT_MIN, INT_MIN}));
    EXPECT_EQ(action->player_area_ref, &action->player_area);
    ASSERT_TRUE(action->warp);
    EXPECT_EQ(action->warp->player_id, 0u);
    EXPECT_EQ(action->warp->flag, 1);
    EXPECT_EQ(action->announce, 1);
    EXPECT_EQ(action->system, b.get());
    EXPECT_EQ(action->use_area, vs[0]->area());
    EXPECT_EQ(action->source_id, 0x21000001);
    EXPECT_EQ(action->use_flags, 1);
    EXPECT_EQ(action->user.unit_id, act::unit_id_t(vs[0]->id));
}

TEST_F(ActActionTest, AWarpSourceNamesThePlayerAndNoSourceMakesNoWarp)
{
    enter(true);
    const auto with = make(user_of(player), row(0x22000010), nullptr, std::make_shared<int>(7));
    ASSERT_TRUE(with->warp);
    EXPECT_EQ(with->warp->player_id, act::unit_id_t(player->id));
    EXPECT_EQ(with->player_id, act::unit_id_t(player->id));
    EXPECT_EQ(with->player_area, player->area());
    EXPECT_FALSE(make(user_of(player), row(0x22000010))->warp);
    EXPECT_EQ(make(user_of(player), row(0x22000010, 0x06u << 16))->announce, 1) << "a player who sees is shown all";
}

TEST_F(ActActionTest, ABlindPlayerIsNotShownTheEffectsTheRowHides)
{
    enter(true, true);
    ASSERT_TRUE(player->has_passive(29));
    struct {
        const char* name;
        std::uint32_t skill_flags, alt_flags;
        bool with_alt;
        std::uint8_t announce;
    } const cases[] = {
        {"byte 86 bit 1", 1u << 17, 0, false, 0},
        {"byte 86 bit 2", 1u << 18, 0, false, 0},
        {"byte 86 bit 0", 1u << 16, 0, false, 1},
        {"byte 86 bit 3", 1u << 19, 0, false, 1},
        {"the alternate row decides: hidden", 0, 1u << 18, true, 0},
        {"the alternate row decides: shown", 1u << 17, 0, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const skillinf_t skill = row(0x22000010, c.skill_flags);
        // On the heap, where an address does not fit 32 bits: the action must keep it whole.
        const auto alt = std::make_unique<skillinf_t>(row(0x22000011, c.alt_flags));
        const auto action = make(user_of(player), skill, c.with_alt ? alt.get() : nullptr);
        EXPECT_EQ(action->announce, c.announce);
        EXPECT_EQ(action->alt_skill, c.with_alt ? alt.get() : nullptr);
    }
}

TEST_F(ActActionTest, TheAlternateRowIsHeldByItsFullAddress)
{
    enter(true, true);
    const auto alt = std::make_unique<skillinf_t>(row(0x22000011, 1u << 17));
    const auto address = reinterpret_cast<std::uintptr_t>(alt.get());
    const auto action = make(user_of(player), row(0x22000010), alt.get());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(action->alt_skill), address);
    EXPECT_EQ(&action->effective_skill(), alt.get());
    EXPECT_EQ(action->announce, 0) << "the hiding bits were read from the alternate row";
    if (address > 0xFFFFFFFFu)
        EXPECT_NE(std::uint32_t(address), address) << "a 32-bit word would have lost this address";
}

TEST_F(ActActionTest, TheCopiedRowAloneRegistersTheLivingValets)
{
    enter(true);
    auto vs = valets(3, act_rows::spoofer);
    vs[1]->set_hp(0.0, false, vs[1]->max_hp());
    ASSERT_FALSE(vs[1]->has_hp());
    ASSERT_TRUE(vs[0]->has_hp() && vs[2]->has_hp());
    const auto registering = row(0x22000012, 0, 1u << 12);
    const auto action = make(user_of(player), registering);
    EXPECT_EQ(action->alive_units, (std::vector<act::unit_id_t>{act::unit_id_t(vs[0]->id), act::unit_id_t(vs[2]->id)}))
        << "a valet below 1 HP is left out";
    const auto plain = row(0x22000010);
    EXPECT_TRUE(make(user_of(player), plain)->alive_units.empty());
    EXPECT_TRUE(make(user_of(player), plain, &registering)->alive_units.empty()) << "an alternate row never registers";
}

TEST_F(ActActionTest, ANestedWalkSkipsAGoneValetThatTheOutermostWalkErases)
{
    enter(true);
    auto vs = valets(3);
    const act::unit_id_t first = act::unit_id_t(vs[0]->id), second = act::unit_id_t(vs[1]->id);
    vs[2].reset(); // gone, last in the registry
    const auto registering = row(0x22000012, 0, 1u << 12);
    std::vector<act::unit_id_t> nested;
    std::size_t registry_inside = 0;
    bool once = false;
    b->party().walk_valets([&](const std::shared_ptr<unit::unit_t>&) {
        if (once) return false;
        once = true;
        nested = make(user_of(player), registering)->alive_units;
        registry_inside = b->party().entries().size();
        return false;
    });
    EXPECT_EQ(nested, (std::vector<act::unit_id_t>{first, second}));
    EXPECT_EQ(registry_inside, 3u) << "the nested walk skipped the gone valet";
    EXPECT_EQ(b->party().entries().size(), 2u) << "the outermost walk erased it";

    const auto outer = make(user_of(player), registering);
    EXPECT_EQ(outer->alive_units, (std::vector<act::unit_id_t>{first, second}));
}

TEST_F(ActActionTest, MakingAnActionCopiesTheLogSequenceWithoutAdvancingIt)
{
    enter(true);
    battle_event_serial = 41;
    const auto one = make(user_of(player), row(0x22000010));
    const auto two = make(user_of(player), row(0x22000010));
    EXPECT_EQ(one->sequence, 41u);
    EXPECT_EQ(two->sequence, 41u);
    EXPECT_EQ(battle_event_serial, 41u);
}

TEST_F(ActActionTest, TheSampleSkillRowsCarryTheirEffectFields)
{
    enter(true);
    const skillinf_t* plain = find_skillinf_by_key(0x22000010);
    const skillinf_t* repair = find_skillinf_by_key(0x22000012);
    ASSERT_TRUE(plain && repair);
    EXPECT_EQ(plain->kind(), 2);
    EXPECT_TRUE(plain->flags() & (1u << 7)) << "a plain use";
    EXPECT_EQ(repair->random_source_id(), 0x220000F6);
    EXPECT_EQ(repair->u8(86) & 0x06, 0x06);
    EXPECT_TRUE(repair->flags2() & (1u << 12));
    // Its sub-effect rows lie apart in the file: the plain one first, the pre one last.
    const auto [first, last] = halvex::info::skill_table().equal_range(0x22800011);
    ASSERT_EQ(last - first, 2);
    std::vector<std::pair<std::int32_t, bool>> rows;
    for (auto it = first; it != last; ++it)
        rows.push_back({it->row(), (it->flags() & (1u << 13)) != 0});
    std::sort(rows.begin(), rows.end());
    EXPECT_FALSE(rows[0].second);
    EXPECT_TRUE(rows[1].second);
    EXPECT_GT(rows[1].first, rows[0].first + 1);

    auto vs = valets(1);
    const auto action = make(user_of(player), *repair);
    EXPECT_EQ(action->alive_units, std::vector<act::unit_id_t>{act::unit_id_t(vs[0]->id)});
}
