#include "battle/data/indexed_variables.h"
#include "battle/data/inventory_limits.h"
#include "battle/unit/unit_fixture.h"

#include <climits>

using namespace units;
using halvex::data::item_t;

class EnemyUnitTest : public unit_fixture {
protected:
    static item_t item(std::int32_t id, bool equipment = false, std::int32_t owner = 0)
    {
        item_t i;
        i.id = id;
        i.info = info_table_find(id);
        i.flags = equipment ? std::uint32_t(item_t::equipment) : 0u;
        i.count = equipment ? owner : 1;
        return i;
    }
};

TEST_F(EnemyUnitTest, StatusBlobRoundTrips)
{
    auto e = enemy(enemy_kind, 3);
    e->set_hp(42.5, false, 1e9);
    e->add_condition(condition(cond_x), 4);
    e->carry_item(item(weapon, true, player_kind));
    e->carry_item(item(ring, true));
    e->add_money(70);
    e->set_race(kind(hider_kind), false);
    const auto bytes = e->encoded_status();

    enemy_spawn_args_t args(nullptr, counter, kind(enemy_kind), {0, 0}, 0, enemy_flag, seed);
    args.fresh = 0;
    args.saved_status = bytes;
    auto back = make_enemy(args);
    EXPECT_EQ(back->level(), 3);
    EXPECT_EQ(back->status().spawn_level, 3);
    EXPECT_EQ(back->hp(), 42.5);
    EXPECT_EQ(back->held_conditions(), (std::vector<std::int32_t>{cond_x}));
    EXPECT_EQ(back->conditions().find(7)->second.remaining, 4.0);
    ASSERT_EQ(back->status().carried.size(), 2u);
    EXPECT_EQ(back->status().carried[0].id, ring) << "newest first";
    EXPECT_EQ(back->status().carried[1].owner(), 0) << "a carried piece has no owner";
    EXPECT_EQ(back->stealable_money(0, {}), 70);
    EXPECT_EQ(back->current_race, kind(hider_kind)) << "the race override comes back";
    EXPECT_TRUE(back->can_hide);
    EXPECT_EQ(back->encoded_status(), bytes) << "an unchanged enemy writes the bytes it came from";

    // One item is stored bare; without elements 7 to 9: no items, spawn level = level, no money.
    auto one = enemy(enemy_kind, 2);
    one->carry_item(item(ring));
    auto root = hvdl_writer_t::open_root_array();
    root.open_array().open_array();
    root.put_int(4).put_int(4).put_real(9.0);
    args.saved_status = root.finish();
    auto short_form = make_enemy(args);
    EXPECT_EQ(short_form->level(), 4);
    EXPECT_EQ(short_form->status().spawn_level, 4);
    EXPECT_TRUE(short_form->status().carried.empty());
    EXPECT_FALSE(short_form->status().has_money);
    args.saved_status = one->encoded_status();
    EXPECT_EQ(make_enemy(args)->status().carried.size(), 1u);

    args.saved_status = {0xFF, 0x00, 0x13};
    auto broken = make_enemy(args);
    EXPECT_EQ(broken->level(), 1) << "a broken blob gives the defaults";
    EXPECT_NE(log_text().find("the saved enemy status cannot be read"), std::string::npos);
}

TEST_F(EnemyUnitTest, MoneyAndCarriedItems)
{
    auto e = enemy(enemy_kind);
    EXPECT_EQ(e->add_money(-5), 0);
    EXPECT_FALSE(e->status().has_money) << "a negative amount never sets money";
    EXPECT_EQ(e->add_money(INT_MAX), INT_MAX);
    EXPECT_EQ(e->add_money(1), 0) << "no overflow past INT_MAX";
    EXPECT_EQ(e->take_money(1, {}, 10), 0) << "only a take effect takes";

    auto f = enemy(enemy_kind);
    f->add_money(100);
    const halvex::data::take_rule_t rule{};
    const std::int32_t cap = halvex::data::take_amount(rule, 1);
    EXPECT_EQ(f->take_money(62, rule, 1000), std::min(100, cap)) << "never more than the rule's amount";

    e->carry_item(item(0));
    EXPECT_TRUE(e->status().carried.empty());
    e->carry_item(item(ring));
    e->carry_item(item(weapon, true, 10));
    EXPECT_TRUE(e->any_carried_if([](const item_t& i) { return i.id == ring; }));
    const item_t found = e->find_carried_item([](const item_t& i) { return i.id == ring; });
    EXPECT_EQ(found.id, ring);
    EXPECT_EQ(e->find_carried_item([](const item_t& i) { return i.id == ring; }).id, 0);
    EXPECT_EQ(e->take_carried_items().size(), 1u);
    EXPECT_TRUE(e->status().carried.empty());
}

class PlayerUnitTest : public unit_fixture {
protected:
    void SetUp() override
    {
        unit_fixture::SetUp();
        halvex::data::party_record()->reset();
    }
    static void wear(std::vector<std::int32_t> ids)
    {
        auto& bag = halvex::data::game_records().items.edit().items;
        bag.clear();
        for (std::int32_t id : ids) {
            item_t piece;
            piece.id = id;
            piece.info = info_table_find(id);
            piece.flags = item_t::equipment;
            piece.count = player_kind;
            bag.push_back(piece);
        }
        halvex::data::invalidate_inventory();
    }
};

TEST_F(PlayerUnitTest, GaugesReadThePartyRecord)
{
    auto p = player();
    halvex::data::party_record()->edit().mp = 12;
    // Zeros at the end are trimmed: fewer than 15 signed variables.
    for (std::uint32_t i = std::uint32_t(halvex::data::signed_variables().size()); i-- > 14;)
        halvex::data::set_signed_variable(i, 0);
    ASSERT_LT(halvex::data::signed_variables().size(), 15u);
    EXPECT_EQ(p->get_max_mp(), 0);
    EXPECT_EQ(p->get_mp(), 0);
    halvex::data::set_signed_variable(14, 10);
    EXPECT_EQ(p->get_mp(), 10);

    // TP cap: min(btConfig 4 = 5, btConfig 3 = 3 + no run bonus).
    EXPECT_EQ(p->tp_cap(), 3);
    p->set_tp(-3);
    EXPECT_EQ(p->get_tp(), 0);
    p->set_tp(9);
    EXPECT_EQ(p->get_tp(), 3);
    EXPECT_EQ(p->raw_tp(), 9);
    EXPECT_EQ(p->clamp_to_tp(4), 4);
    EXPECT_EQ(p->clamp_to_tp(40), 9);

    p->set_hp(0.5, true, 0);
    EXPECT_EQ(p->hp(), 0.5) << "no difficulty keeps the player alive here";

    auto& pc = halvex::data::game_records().pc;
    pc.ensure_encoded();
    EXPECT_EQ(p->add_exp(0), (halvex::data::level_change_t{}));
    EXPECT_TRUE(pc.stored_valid()) << "adding nothing does not mark the record";
    EXPECT_EQ(p->add_exp(40).kind, 2);
    EXPECT_EQ(p->level(), 3);
    EXPECT_EQ(p->base_stats()[0], 30.0 * 1.2 + 1.0 * (6 - 1));
}

TEST_F(PlayerUnitTest, SpecialAttackFollowsTheWornPieces)
{
    auto p = player();
    p->add_condition(condition(cond_special), 99);
    p->add_condition(condition(cond_special2), 99);
    struct case_t {
        const char* name;
        std::vector<std::int32_t> worn;
        std::int32_t attack;
    };
    // The first record asks for the weapon and not the armour; the second always holds.
    for (const case_t& c : {case_t{"weapon without armour", {weapon, ring}, special_id},
                            {"weapon and armour", {weapon, armour}, 0x22000200},
                            {"nothing worn", {}, 0x22000200}}) {
        SCOPED_TRACE(c.name);
        wear(c.worn);
        std::int32_t out = 0;
        const normal_attack_t a = p->normal_attack(out);
        EXPECT_EQ(a.attack_id, c.attack);
        EXPECT_FALSE(a.is_basic);
        EXPECT_EQ(out, 0x220000F0);
        EXPECT_TRUE(p->has_special_attack());
    }
    EXPECT_EQ(p->attack_value(), 11) << "no weapon: the race's value";
    wear({weapon});
    EXPECT_EQ(p->attack_value(), 42);

    p->clear_conditions();
    halvex::data::invalidate_inventory();
    std::int32_t out = 0;
    const normal_attack_t basic = p->normal_attack(out);
    EXPECT_TRUE(basic.is_basic);
    EXPECT_EQ(basic.attack_id, 0x220000F1);
    EXPECT_FALSE(p->has_special_attack());
}

TEST_F(PlayerUnitTest, InventoryChangesDropTheDerivedCaches)
{
    auto p = player();
    p->add_condition(condition(cond_stats), 5);
    p->add_condition(condition(cond_stats2), 5);
    EXPECT_EQ(p->sight().range, 6);
    EXPECT_EQ(p->marker_mask(), 7);
    p->clear_conditions();
    EXPECT_EQ(p->sight().range, 6) << "cached until the inventory changes";
    halvex::data::invalidate_inventory();
    EXPECT_EQ(p->sight().range, 2);
    EXPECT_EQ(p->marker_mask(), 0);
}
