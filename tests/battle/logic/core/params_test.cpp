// Unit parameters by id: reading through the records, writing HP with the survive rule, the
// player's gauges, and the presentation of HP and gauge changes.
#include "battle/act/order.h"
#include "battle/logic/core/params.h"
#include "battle/unit/unit_fixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace units;
namespace logic = halvex::battle::logic;
namespace act = halvex::battle::act;

constexpr std::int32_t last_resort_kind = 700, saver_kind = 701, fixed_kind = 702;

class params_test : public unit_fixture {
protected:
    void SetUp() override
    {
        unit_fixture::SetUp();
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(last_resort_kind, 1, 100),
                     kind_row(saver_kind, 1, 100), kind_row(fixed_kind, 1, 100).u8(69, 0x40),
                     kind_row(valet_kind, 0, 40)});
        write_table("btPassive", 48,
                    {passive(last_resort_kind, 155), passive(saver_kind, 150, 0, 0.0f, 0.25f),
                     passive(saver_kind, 150, 0, 0.0f, 0.75f)});
        data_party().mp = 12;
        data_party().tp = 30;
    }
};

TEST_F(params_test, ReadingIdsTakeTheRecordOrTheOther)
{
    const auto e = enemy(enemy_kind, 3), f = enemy(fixed_kind);
    logic::fighter_t a(e), b(f);
    a.stats[3] = {7.0, 2.0};
    b.stats[3] = {20.0, 1.0};
    a.max_hp = 90.0;
    e->set_hp(40.0, false, 100.0);
    struct case_t {
        std::int32_t id;
        double expected;
    };
    const case_t cases[] = {
        {4, 9.0},         {17, 21.0} /* stat 4 of the other record */,
        {6, 90.0},        {10, 40.0},
        {5, e->max_hp()}, {18, 1.0} /* a fixed-HP enemy reports 1 */,
        {28, 3.0},        {27, -5.0},
        {40, -5.0},       {0, -5.0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(logic::param_value(a, b, c.id, -5.0), c.expected);
    }
}

TEST_F(params_test, KillingHpIsSurvivedThroughPassives)
{
    {
        SCOPED_TRACE("passive 155 holds at 1 HP");
        const auto u = enemy(last_resort_kind);
        logic::fighter_t t(u);
        u->set_hp(50.0, false, t.max_hp);
        EXPECT_TRUE(logic::set_param_value(logic::param::hp, t, 0.0));
        EXPECT_EQ(u->hp(), 1.0);
        double hp = -3.0;
        bool saved = false;
        EXPECT_FALSE(logic::survive_blow(t, hp, 50.0, saved));
        EXPECT_EQ(hp, 1.0);
        EXPECT_TRUE(saved);
    }
    {
        SCOPED_TRACE("passive 150 saves every blow of the use, looked up once");
        const auto u = enemy(saver_kind);
        logic::fighter_t t(u);
        act::unit_t shown(*u);
        for (int blow = 0; blow < 2; ++blow) {
            double hp = 0.0;
            bool saved = false;
            EXPECT_TRUE(logic::survive_blow_noted(shown, t, hp, saved, 10.0));
            EXPECT_EQ(hp, 1.0);
        }
        EXPECT_EQ(t.survive_value, 0.25) << "the first entry";
        EXPECT_EQ(shown.survival, 0.25);
    }
    {
        SCOPED_TRACE("no rescue from below 1 HP, nor without passives");
        const auto s = enemy(saver_kind), plain = enemy(enemy_kind);
        logic::fighter_t t(s), p(plain);
        double hp = 0.0;
        bool saved = false;
        EXPECT_FALSE(logic::survive_blow(t, hp, 0.5, saved));
        EXPECT_EQ(t.survive_race, 0) << "not even looked up";
        EXPECT_FALSE(logic::survive_blow(p, hp, 5.0, saved));
        EXPECT_EQ(p.survive_race, logic::fighter_t::survive_none);
        EXPECT_TRUE(std::isnan(p.survive_value));
        EXPECT_FALSE(saved);
        EXPECT_EQ(hp, 0.0);
    }
}

TEST_F(params_test, GaugesAreWrittenForThePlayerAndTpForValets)
{
    const auto p = player();
    const auto v = valet();
    const auto e = enemy(enemy_kind);
    logic::fighter_t pr(p), vr(v), er(e);
    EXPECT_FALSE(logic::set_param_value(logic::param::mp, pr, 7.9));
    EXPECT_EQ(data_party().mp, 7);
    EXPECT_FALSE(logic::set_param_value(logic::param::tp, vr, 11.0));
    EXPECT_EQ(data_party().tp, 11);
    EXPECT_FALSE(logic::set_param_value(logic::param::mp, vr, 1.0));
    EXPECT_FALSE(logic::set_param_value(logic::param::tp, er, 1.0));
    EXPECT_EQ(data_party().mp, 7);
    EXPECT_EQ(data_party().tp, 11);
    EXPECT_EQ(logic::param_limit(pr, pr, logic::param::limit_of, logic::param::mp, -1.0), double(p->get_max_mp()));
    EXPECT_EQ(logic::param_limit(pr, er, logic::param::limit_of, logic::param::mp, -1.0), -1.0);
    EXPECT_EQ(logic::param_limit(pr, er, logic::param::limit_of, logic::param::hp, -1.0), er.max_hp);
}

TEST_F(params_test, ChangesAreShownOnTheSubject)
{
    const auto p = player();
    logic::fighter_t pr(p);
    act::subject_t s(*p);
    bool saved = false;
    logic::show_param_change(s, pr, logic::param::mp, 8.0, -4.0, saved, 12.0);
    logic::show_param_change(s, pr, logic::param::mp, 5.0, -3.0, saved, 8.0);
    ASSERT_TRUE(s.gauges);
    const auto& mp = (*s.gauges)[0];
    EXPECT_EQ(mp.before, 12) << "the first value before stays";
    EXPECT_EQ(mp.after, 5);
    EXPECT_EQ(mp.sum, -7);
    EXPECT_EQ((*s.gauges)[1].before, INT_MIN) << "TP untouched";

    const auto e = enemy(saver_kind);
    logic::fighter_t er(e);
    act::unit_t shown(*e);
    logic::show_hp_change(shown, er, 30.0, 0.0, -30.0);
    ASSERT_TRUE(shown.hp_ex);
    EXPECT_EQ(shown.hp_ex->value_first, 30.0);
    EXPECT_EQ(shown.hp_ex->value_last, 1.0) << "the saving passive held it";
    EXPECT_TRUE(shown.hp_ex->raw);
    EXPECT_EQ(shown.defeat_mark, 0);

    const auto plain = enemy(enemy_kind);
    logic::fighter_t plr(plain);
    act::unit_t dead(*plain);
    logic::show_hp_change(dead, plr, 5.0, -2.0, -7.0);
    EXPECT_EQ(dead.defeat_mark, 1);
    EXPECT_FALSE(dead.hp_ex->raw);
}

} // namespace
