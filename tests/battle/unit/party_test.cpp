#include "battle/btConfig/bt_config.h"
#include "battle/data/levels.h"
#include "battle/system/system.h"
#include "battle/unit/logic.h"
#include "battle/unit/unit_fixture.h"

#include <cfloat>

using namespace units;
namespace battle = halvex::battle;

class PartyTest : public unit_fixture {
protected:
    void SetUp() override
    {
        unit_fixture::SetUp();
        b = battle::make_battle_system(true, false);
        halvex::data::party_record()->reset();
        halvex::data::party_record()->edit().hp = 30;
    }
    void TearDown() override
    {
        b.reset();
        unit_fixture::TearDown();
    }
    std::shared_ptr<player_unit_t> place_player(cell_t cell = {5, 5})
    {
        auto p = make_player(spawn_args_t(b.get(), counter, kind(player_kind), cell, 0, player_flag, seed));
        b->units[p->id] = p;
        b->player_cache = p;
        return p;
    }
    // A valet of its own kind (ids 0x20000100 + n) in the chain at `order`.
    std::shared_ptr<valet_unit_t> place_valet(std::int32_t order, cell_t cell)
    {
        valet_spawn_args_t args(b.get(), counter, kind(valet_kind), cell, 0, valet_flag, seed);
        args.chain_key = order;
        auto v = make_valet(args);
        b->party().place({order, 0}, v, order);
        return v;
    }
    std::shared_ptr<battle::system_t> b;
};

TEST_F(PartyTest, ValetHpLivesInThePartyEntry)
{
    auto v = valet(b.get());
    EXPECT_EQ(v->hp(), DBL_MAX) << "no stored HP: full until the first store";
    const std::uint32_t before = valet_change_counter;
    v->set_hp(0, false, 0);
    EXPECT_GT(halvex::data::unit_stored_hp(valet_kind), 0.0) << "0 is stored as the smallest normal double";
    EXPECT_FALSE(v->has_hp());
    EXPECT_EQ(valet_change_counter, before + 1) << "crossing 1 once";
    v->set_hp(0.5, false, 0);
    EXPECT_EQ(valet_change_counter, before + 1);

    v->settle();
    EXPECT_EQ(v->hp(), 0.0) << "out for this placement";
    EXPECT_EQ(halvex::data::unit_stored_hp(valet_kind), DBL_MAX) << "whole the next time it is called";
    EXPECT_FALSE(halvex::data::game_records().avalet.ensure_decoded().contains(valet_kind));

    halvex::data::set_unit_stored_hp(valet_kind, 0.0);
    auto back = valet(b.get());
    EXPECT_EQ(back->hp(), 1.0) << "a valet entering with 0 HP enters with 1";
    EXPECT_TRUE(halvex::data::game_records().avalet.ensure_decoded().contains(valet_kind));
    back->add_condition(condition(cond_x), 3);
    EXPECT_TRUE(
        halvex::data::party_record()->ensure_decoded().units.at(valet_kind).ensure_decoded().conditions.contains(7))
        << "the conditions live in the party entry";
}

// The turn's phases list valets and enemies by the class bits: each class answers as a type
// test would.
TEST_F(PartyTest, TheClassBitsAnswerAsATypeTest)
{
    const std::shared_ptr<unit_t> units[] = {
        valet(b.get()), enemy(enemy_kind), player(),
        make_bogey(spawn_args_t(nullptr, counter, kind(enemy_kind), {1, 1}, 0, 0, seed))};
    for (const auto& u : units) {
        SCOPED_TRACE(u->label().str());
        EXPECT_EQ((u->kinds() & valet_unit_t::kind) != 0, dynamic_cast<valet_unit_t*>(u.get()) != nullptr);
        EXPECT_EQ((u->kinds() & enemy_unit_t::kind) != 0, dynamic_cast<enemy_unit_t*>(u.get()) != nullptr);
    }
}

TEST_F(PartyTest, ChainsFollowAdjacency)
{
    auto p = place_player({5, 5});
    auto first = place_valet(1, {6, 5});
    auto second = place_valet(2, {8, 5});
    const auto a = first->chain();
    EXPECT_EQ(a.units, (std::vector<std::shared_ptr<unit_t>>{p, first}));
    EXPECT_EQ(a.index, 1);
    const auto c = second->chain();
    EXPECT_EQ(c.units, (std::vector<std::shared_ptr<unit_t>>{second}));
    EXPECT_EQ(c.index, 0);

    EXPECT_EQ(p->follower(false), first);
    EXPECT_EQ(first->follower(false), second);
    EXPECT_EQ(second->follower(false), nullptr) << "no wrap-around";
    EXPECT_EQ(first->leader(false, false, false), p);
    EXPECT_EQ(second->leader(false, false, false), first);
    // The trigger unit leads first when it is another party unit.
    auto trigger = place_valet(9, {0, 0});
    b->last_actor = trigger;
    EXPECT_EQ(second->leader(false, false, true), trigger);
    EXPECT_EQ(second->leader(false, false, false), first);
    EXPECT_EQ(trigger->leader(false, false, true), second) << "not itself";
    b->last_actor = nullptr;
    halvex::data::party_record()->edit().hp = 0;
    EXPECT_EQ(first->leader(true, false, true), nullptr) << "the player flag with a dead player";
    EXPECT_EQ(b->party().chain_order(*p), (battle::chain_key_t{-1, 0}));
    b->party().place({5, 0}, p, 5);
    EXPECT_EQ(b->party().chain_order(*p), (battle::chain_key_t{-1, 0})) << "the player is first even with a key";
    EXPECT_EQ(b->party().chain_order(*second), (battle::chain_key_t{2, 0}));
}

TEST_F(PartyTest, OnlyTheOutermostWalkPrunes)
{
    place_player();
    auto first = place_valet(1, {6, 5});
    place_valet(2, {7, 5}); // dropped at once: its entry expires
    auto third = place_valet(3, {8, 5});
    auto& party = b->party();
    ASSERT_EQ(party.entries().size(), 3u);

    std::int32_t inner = -1;
    std::vector<std::shared_ptr<unit_t>> seen;
    party.walk_valets([&](const std::shared_ptr<unit_t>& u) {
        seen.push_back(u);
        // A query from inside a walk: counts the same members and erases nothing.
        inner = party.count_living_members();
        return false;
    });
    EXPECT_EQ(inner, 2);
    EXPECT_EQ(seen, (std::vector<std::shared_ptr<unit_t>>{first, third}));
    EXPECT_EQ(party.entries().size(), 2u) << "the outer walk erased the expired entry";

    place_valet(4, {9, 5});
    std::size_t entries_inside = 0;
    party.walk_valets([&](const std::shared_ptr<unit_t>&) {
        EXPECT_EQ(party.count_living_members(), 2);
        entries_inside = party.entries().size();
        return true;
    });
    EXPECT_EQ(entries_inside, 3u) << "a nested walk leaves expired entries";
    EXPECT_EQ(party.count_living_members(), 2);
    EXPECT_EQ(party.entries().size(), 2u);
    EXPECT_FALSE(party.walking());
    EXPECT_TRUE(b->party().has_member(1, true));
    EXPECT_FALSE(b->party().has_member(0, false));
    EXPECT_FALSE(b->party().has_member(4, false)) << "expired";
}

TEST_F(PartyTest, FloorExitPrefersTheStrongerCode)
{
    const auto exit_kind = [](std::int32_t id) {
        halvex::info::unitinf_t r{};
        r.set(0, id);
        r.set(12, 3);
        r.set(32, 2);
        return r;
    };
    const halvex::info::unitinf_t kinds[3] = {exit_kind(0x01000001), exit_kind(0x01000002), exit_kind(0x01000003)};
    const auto add = [&](const halvex::info::unitinf_t& k, std::uint32_t no) {
        ltrap_spawn_args_t args(b.get(), counter, &k, {1, 1});
        args.no = std::int32_t(no);
        auto t = make_ltrap(args);
        b->lowers.add(t);
        return t;
    };
    EXPECT_EQ(b->floor_exit({}).kind, -1);
    auto strong = add(kinds[0], 0x80000002u);
    add(kinds[1], 0x80000001u);
    const auto both = b->floor_exit({});
    EXPECT_EQ(both.kind, 4);
    EXPECT_EQ(std::uint32_t(both.code), 0x80000002u) << "whatever their order";
    EXPECT_EQ(both.trap, strong);
    auto final = add(kinds[2], 0x80000005u);
    add(kinds[1], 0x80000002u);
    const auto ends = b->floor_exit({-1, 0, 7, 1, nullptr});
    EXPECT_EQ(std::uint32_t(ends.code), 0x80000005u) << "0x80000005 ends the walk";
    EXPECT_EQ(ends.trap, final);
    EXPECT_EQ(ends.value, 7);
}

TEST_F(PartyTest, BossStirReadsTheInjectedClock)
{
    struct : battle::unit::stir_clock_t {
        std::uint32_t now_ms() override { return 1234u; }
    } clock;
    battle::unit::set_stir_clock(&clock);
    const auto make_boss = [&] {
        stir_counter() = 0;
        std::int32_t same_counter = 7;
        enemy_spawn_args_t args(b.get(), same_counter, kind(enemy_kind), {1, 1}, 0, boss_flag, seed);
        return make_enemy(args);
    };
    auto a = make_boss(), c = make_boss();
    battle::unit::set_stir_clock(nullptr);
    EXPECT_EQ(a->seeds[0], c->seeds[0]);
    EXPECT_EQ(a->seeds[1], c->seeds[1]);
    ASSERT_TRUE(a->ai && c->ai);
    EXPECT_EQ(a->ai->random_a.words[0], c->ai->random_a.words[0]);
    EXPECT_EQ(a->ai->random_b.words[0], c->ai->random_b.words[0]);
    EXPECT_EQ(a->ai->random_c.words[0], c->ai->random_c.words[0]);
    EXPECT_EQ(a->ai->random_d.words[0], c->ai->random_d.words[0]);

    // Own generator first: (0 + 1234 / 55) mod 13 = 9 draws; then the AI's with counter 1..4.
    std::int32_t same_counter = 7;
    const enemy_spawn_args_t plain(b.get(), same_counter, kind(enemy_kind), {1, 1}, 0, boss_flag, seed);
    xorshift64_t expected;
    expected.words[0] = plain.seed_lo;
    expected.words[1] = plain.seed_hi;
    expected.discard(9);
    EXPECT_EQ(a->seeds[0], expected.words[0]);
    // The AI record is made from the stirred seed, then stirred itself.
    xorshift64_t ai_first = expected;
    ai_first.discard((1 + 1234 / 55) % 13);
    EXPECT_EQ(a->ai->random_a.words[0], ai_first.words[0]);
    EXPECT_EQ(enemy(enemy_kind, 1, enemy_flag, b.get())->ai, nullptr) << "only bosses stir";
}

TEST_F(PartyTest, DropRollDrawsFromTheItemGenerator)
{
    write_config({{26, 0.2}, {120, 1.0}, {121, ring}, {122, 1.0}});
    bt_config_unload();
    const xorshift64_t before = b->randoms.item_random;
    auto e = enemy(enemy_kind, 1, enemy_flag, b.get());
    ASSERT_EQ(e->status().carried.size(), 1u);
    EXPECT_EQ(e->status().carried.front().id, ring);
    EXPECT_TRUE(e->status().carried.front().is_equipment()) << "a ring is a piece: no count";
    EXPECT_EQ(e->status().carried.front().count, 0);
    EXPECT_NE(b->randoms.item_random.words[0], before.words[0]) << "the battle's saved item generator drew";
    const xorshift64_t after_roll = b->randoms.item_random;
    EXPECT_TRUE(enemy(enemy_kind, 1, boss_flag, b.get())->status().carried.empty()) << "bosses never roll";
    EXPECT_TRUE(enemy(inert_kind, 1, enemy_flag, b.get())->status().carried.empty()) << "nor inert kinds";
    EXPECT_EQ(b->randoms.item_random.words[0], after_roll.words[0]);
}

TEST_F(PartyTest, BogeyReadsThePlayersRecords)
{
    auto p = place_player();
    b->bogey = make_bogey(spawn_args_t::for_info(b.get(), counter, kind(player_kind), seed));
    auto& bogey = *b->bogey;
    EXPECT_EQ(bogey.flags, bogey_flag);
    EXPECT_EQ(bogey.hp(), 30.0);
    EXPECT_FALSE(bogey.set_hp(5, false, 0));
    EXPECT_EQ(p->hp(), 30.0) << "the bogey never changes the player's HP";
    halvex::data::game_records().pc.edit().set_level(3, 100, 0);
    EXPECT_EQ(bogey.level(), 3);
    EXPECT_EQ(bogey.level_cap(), 100);
    EXPECT_EQ(bogey.add_exp(50), (halvex::data::level_change_t{}));
    p->add_condition(condition(cond_stats), 2);
    EXPECT_TRUE(bogey.holds_condition(cond_stats)) << "the party's conditions";
    EXPECT_EQ(bogey.sight().range, 6);
    EXPECT_EQ(bogey.max_hp(), p->max_hp());
}

TEST_F(PartyTest, FloorZonesImposeTheirPassives)
{
    // The poison rain's records (a flat -5 HP) reach a unit without the matching guard.
    b->field_effects.poison_rain = std::make_unique<std::int32_t>(1);
    auto e = enemy(enemy_kind, 1, enemy_flag, b.get());
    EXPECT_EQ(e->max_hp(), 155.0);
    auto guarded = enemy(117, 1, 0, b.get()); // its kind-3 guard holds for side 0
    EXPECT_TRUE(guarded->passive_set().empty());
    auto unguarded = enemy(117, 1, enemy_flag, b.get()); // but not for the opposing side
    EXPECT_EQ(unguarded->passive_set().size(), 1u);
    auto inert = enemy(inert_kind, 1, enemy_flag, b.get());
    EXPECT_TRUE(inert->passive_set().empty()) << "inert kinds get no floor passives";

    b->field_effects.poison_rain.reset();
    EXPECT_EQ(e->max_hp(), 155.0) << "kept until the caches are reset";
    e->reset_caches();
    EXPECT_EQ(e->max_hp(), 160.0);
}
