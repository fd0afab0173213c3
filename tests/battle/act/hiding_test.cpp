#include "battle/act/hiding.h"
#include "battle/unit/logic.h"
#include "presentation_fixture.h"
#include "testing/recording_interface.h"

#include <string>

using namespace halvex::battle;
using namespace halvex::battle::act;
using namespace presentation;

namespace {
// A facade whose actors are always fading in.
struct fading_interface_t final : halvex::Interface::recording_interface_t {
    bool is_fading(std::int32_t) const override { return true; }
};
} // namespace

class HidingTest : public presentation_fixture {
protected:
    void SetUp() override
    {
        presentation_fixture::SetUp();
        enter_with();
    }
    void TearDown() override
    {
        logic::set_main_idle(nullptr);
        presentation_fixture::TearDown();
    }
    std::shared_ptr<unit::enemy_unit_t> hider(unit::cell_t at)
    {
        auto e = enemy(at);
        e->can_hide = 1;
        return e;
    }
    template <class T> const T& as(const order_list_t& list, std::size_t i)
    {
        const auto* o = dynamic_cast<const T*>(list.at(i).get());
        EXPECT_NE(o, nullptr) << "order " << i << " is of another class";
        return *o;
    }
    template <class T> const T* sub(const action_t& a, std::size_t i)
    {
        return dynamic_cast<const T*>(a.suborders.at(i).get());
    }
    // An empty update result over the player's marker state.
    logic::scoped_t scoped() { return logic::scoped_t{{}, {}, false, &pc_state, false, {}}; }
    logic::pc_t pc_state;
};

TEST_F(HidingTest, AHidingUnitHidesNearThePlayerOnceTheBattleIsUnderWayAndShowsTwoTurnsLater)
{
    struct {
        const char* name;
        std::int32_t turn;
        bool request, idle;
        std::int32_t x; // the player stands at (5, 5)
        std::uint32_t hidden_turn;
        bool force;
        int expected;
    } const cases[] = {
        {"four cells away at turn 2", 2, false, false, 9, 0, false, logic::hide_now},
        {"five cells away at turn 2 shows", 2, false, false, 10, 0, false, logic::show_again},
        {"adjacent at turn 1", 1, false, false, 6, 0, false, logic::hide_nothing},
        {"adjacent at turn 0", 0, false, false, 6, 0, false, logic::hide_nothing},
        {"a request at turn 1", 1, true, false, 6, 0, false, logic::hide_now},
        {"the main node idle at turn 1", 1, false, true, 6, 0, false, logic::hide_now},
        {"hid at 5, far at 6", 6, false, false, 12, 5, false, logic::hide_nothing},
        {"hid at 5, far at 7", 7, false, false, 12, 5, false, logic::show_again},
        {"hid at 5, forced at 6", 6, false, false, 12, 5, true, logic::show_again},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto e = hider({c.x, 5});
        e->hide_request = c.request;
        e->logic_ai().hidden_turn = c.hidden_turn;
        b->turns.en = c.turn;
        struct fixed_idle_t final : logic::main_idle_t {
            explicit fixed_idle_t(bool idle) : idle(idle) {}
            bool main_is_idle() override { return idle; }
            bool idle;
        } idle(c.idle);
        logic::set_main_idle(&idle);
        EXPECT_EQ(logic::decide_hide_state(*b, *e, c.force), c.expected);
        logic::set_main_idle(nullptr);
        EXPECT_EQ(e->hide_request, 0) << "a request is used up";
        if (c.expected == logic::hide_now) EXPECT_EQ(e->logic_ai().hidden_turn, std::uint32_t(c.turn));
        b->units.erase(e->id);
    }
    const auto plain = enemy({6, 5});
    b->turns.en = 5;
    EXPECT_EQ(logic::decide_hide_state(*b, *plain, true), logic::hide_nothing) << "a unit that cannot hide";
}

TEST_F(HidingTest, TheTurnHideIsBoundToTheUnitOrToTheOtherUnitInThreeForms)
{
    const auto e = hider({6, 5});
    order_list_t list;
    logic::emit_hide(*b, *e, list, nullptr);
    logic::emit_hide(*b, *e, list, player.get());
    ASSERT_EQ(list.size(), 1u) << "a hidden unit is not hidden twice";
    EXPECT_TRUE(e->is_hidden());
    const auto& alone = as<hide_t>(list, 0);
    EXPECT_EQ(alone.unit, unit_id_t(e->id));
    EXPECT_EQ(alone.unit_id, unit_id_t(e->id));
    EXPECT_TRUE(alone.parallel);
    EXPECT_FALSE(alone.flag);
    EXPECT_EQ(alone.mode, 2);
    EXPECT_EQ(alone.token.lock(), e->hide_token);
    EXPECT_TRUE(pre_unit_t(*e).hidden) << "a snapshot copies the hidden state";
    EXPECT_FALSE(pre_unit_t(*hider({8, 5})).hidden);

    struct {
        const char* name;
        bool fading;
    } const forms[] = {{"other, not fading", false}, {"other, fading", true}};
    for (const auto& f : forms) {
        SCOPED_TRACE(f.name);
        if (f.fading) b->interface = std::make_unique<fading_interface_t>();
        const auto h = hider({7, 5});
        order_list_t one;
        logic::emit_hide(*b, *h, one, player.get());
        const auto& o = as<hide_t>(one, 0);
        EXPECT_EQ(o.unit, unit_id_t(player->id));
        EXPECT_EQ(o.unit_id, unit_id_t(h->id));
        EXPECT_EQ(o.parallel, f.fading);
        EXPECT_EQ(o.flag, f.fading);
        EXPECT_FALSE(o.chain);
    }
}

TEST_F(HidingTest, TheTurnShowHoldsTheTokenUntilItsOrdersAreGone)
{
    const auto e = hider({6, 5});
    order_list_t list;
    logic::emit_hide(*b, *e, list, nullptr);
    const std::weak_ptr<std::int32_t> token = e->hide_token;
    logic::emit_show(*e, list, true, player.get());
    ASSERT_EQ(list.size(), 4u);
    const auto& show = as<show_t>(list, 1);
    EXPECT_EQ(show.unit, unit_id_t(e->id));
    EXPECT_TRUE(show.flag);
    EXPECT_EQ(show.mode, 1);
    EXPECT_EQ(as<waited_discard_t>(list, 2).delay, 0.1);
    EXPECT_EQ(as<waited_discard_t>(list, 2).unit, unit_id_t(e->id));
    EXPECT_EQ(as<discard_t>(list, 3).unit, unit_id_t(e->id));
    EXPECT_FALSE(e->hide_token);
    EXPECT_FALSE(e->is_hidden());
    EXPECT_FALSE(token.expired()) << "the discards keep the token";
    list.clear();
    EXPECT_TRUE(token.expired());

    logic::emit_hide(*b, *e, list, nullptr);
    logic::emit_show(*e, list, false, player.get());
    ASSERT_EQ(list.size(), 2u) << "without animation a single discard";
    EXPECT_EQ(as<discard_t>(list, 1).unit, unit_id_t(player->id));

    e->logic_ai().hidden = true;
    logic::emit_show(*e, list, true, nullptr);
    EXPECT_EQ(list.size(), 2u) << "no token: only the hidden flag is cleared";
    EXPECT_FALSE(e->logic_ai().hidden);
}

TEST_F(HidingTest, TheActionFormsHideOnceAndAlwaysDecideWithForce)
{
    const auto e = hider({12, 5});
    const auto action = make(user_of(player), act_rows::row(0x22000010));
    logic::emit_hides_so(*e, *action);
    logic::emit_hides_so(*e, *action);
    ASSERT_EQ(action->suborders.size(), 1u);
    const auto* hides = sub<hides_so<7>>(*action, 0);
    ASSERT_NE(hides, nullptr);
    EXPECT_EQ(hides->mode, 2);
    ASSERT_EQ(hides->hides.size(), 1u);
    EXPECT_EQ(hides->hides[0].token.lock(), e->hide_token);

    logic::emit_shows_so(*e, *action, true);
    ASSERT_EQ(action->suborders.size(), 4u);
    const auto* shows = sub<shows_so<3>>(*action, 1);
    ASSERT_NE(shows, nullptr);
    EXPECT_TRUE(shows->flag);
    EXPECT_FALSE(shows->flag2);
    EXPECT_EQ(shows->mode, 1);
    EXPECT_NE(sub<discard_object_t<6>>(*action, 2), nullptr);
    EXPECT_NE(sub<discard_object_t<3>>(*action, 3), nullptr);
    EXPECT_FALSE(e->hide_token);
    EXPECT_FALSE(e->is_hidden());

    // Far from the player at turn 0: only the forced decision shows it.
    logic::emit_hides_so(*e, *action);
    b->turns.en = 0;
    logic::update_unit_visibility_so(*b, *e, *action);
    ASSERT_EQ(action->suborders.size(), 6u);
    EXPECT_NE(sub<discard_object_t<3>>(*action, 5), nullptr);
    EXPECT_FALSE(e->hide_token);
}

TEST_F(HidingTest, TheActionFlushRecordsMarkersOnlyWhenTheyChange)
{
    const auto e = hider({6, 5});
    const auto action = make(user_of(player), act_rows::row(0x22000010));
    pc_state.pair_count = 1;
    pc_state.pair_ids = {4, 5};
    logic::scoped_t s = scoped();
    s.newly_hidden = {{e->id, {}}};
    s.shown_tokens = {std::make_shared<int>(0)};
    s.seen_ids = {4, 5};
    logic::emit_hide_suborders(*action, std::move(s), true, 1, false);
    ASSERT_EQ(action->suborders.size(), 2u) << "only the hide and the discard";
    EXPECT_TRUE(sub<hides_so<5>>(*action, 0)->flag);
    EXPECT_EQ(sub<hides_so<5>>(*action, 0)->mode, -1);
    EXPECT_NE(sub<discard_objects_t<4>>(*action, 1), nullptr);
    EXPECT_TRUE(s.newly_hidden.empty());
    EXPECT_TRUE(s.shown_tokens.empty());
    EXPECT_TRUE(s.seen_ids.empty());

    s.seen_ids = {4, 6};
    s.marker_flag = true;
    logic::emit_hide_suborders(*action, std::move(s), false, 2, false);
    ASSERT_EQ(action->suborders.size(), 4u);
    EXPECT_FALSE(sub<marker_blind_so>(*action, 2)->single);
    EXPECT_EQ(sub<marker_so>(*action, 3)->ids, (std::set<std::int32_t>{4, 6}));
    EXPECT_TRUE(sub<marker_so>(*action, 3)->early);
    EXPECT_EQ(pc_state.pair_count, 2);
}

TEST_F(HidingTest, TheTurnFlushesBindTheirOrdersByTheChainFlag)
{
    const auto e = hider({6, 5});
    order_list_t list;
    logic::scoped_t s = scoped();
    logic::emit_hide_and_mark(list, s, *player, false, 0, false);
    EXPECT_TRUE(list.empty()) << "nothing to flush";

    pc_state.pair_ids = {3};
    s.seen_ids = {3};
    logic::emit_hide_and_mark(list, s, *player, false, 0, false);
    EXPECT_TRUE(list.empty()) << "the markers shown already";
    s.seen_ids = {3};
    logic::emit_hide_and_mark(list, s, *player, false, 0, true);
    ASSERT_EQ(list.size(), 1u) << "a forced flush shows them again";
    EXPECT_EQ(as<marker_t>(list, 0).ids, (std::set<std::int32_t>{3}));
    EXPECT_TRUE(s.seen_ids.empty());

    struct {
        const char* name;
        bool chain;
        bool hides_chain, hides_parallel, discard_chain, discard_parallel;
    } const cases[] = {
        {"beside", false, false, true, true, false},
        {"chained", true, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        order_list_t one;
        s.newly_hidden = {{e->id, {}}};
        s.shown_tokens = {std::make_shared<int>(0)};
        s.seen_ids = {7};
        logic::emit_hide_and_mark(one, s, *player, c.chain, 1, false);
        ASSERT_EQ(one.size(), 4u);
        EXPECT_EQ(as<hides_t>(one, 0).flag, c.chain);
        EXPECT_EQ(as<hides_t>(one, 0).chain, c.hides_chain);
        EXPECT_EQ(as<hides_t>(one, 0).parallel, c.hides_parallel);
        EXPECT_EQ(as<discard_t>(one, 1).chain, c.discard_chain);
        EXPECT_EQ(as<discard_t>(one, 1).parallel, c.discard_parallel);
        EXPECT_TRUE(as<marker_blind_t>(one, 2).single);
        EXPECT_EQ(as<marker_t>(one, 3).chain, c.chain);
        for (const auto& o : one)
            EXPECT_EQ(dynamic_cast<const toppable_t&>(*o).unit, unit_id_t(player->id));
        pc_state.pair_count = 0;
        pc_state.pair_ids.clear();
    }

    // The second form: no blind order (a held count is dropped), a chained hide neither
    // chained nor parallel, a discard that follows the flag.
    order_list_t two;
    pc_state.pair_count = 2;
    s.newly_hidden = {{e->id, {}}};
    s.shown_tokens = {std::make_shared<int>(0)};
    logic::emit_hide_and_mark_b(two, s, *player, true);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_FALSE(as<hides_t>(two, 0).chain);
    EXPECT_FALSE(as<hides_t>(two, 0).parallel);
    EXPECT_TRUE(as<hides_t>(two, 0).flag);
    EXPECT_TRUE(as<discard_t>(two, 1).chain);
    EXPECT_EQ(pc_state.pair_count, 0);

    // The third form binds every order to the list of subjects.
    order_list_t three;
    const std::vector<unit_id_t> subjects{unit_id_t(player->id), unit_id_t(e->id)};
    s.shown_tokens = {std::make_shared<int>(0)};
    logic::emit_hide_and_mark_c(three, s, subjects, false, 2, false);
    ASSERT_EQ(three.size(), 2u);
    for (const auto& o : three) {
        EXPECT_EQ(dynamic_cast<const toppable_t&>(*o).unit, 0u);
        EXPECT_EQ(dynamic_cast<const toppable_t&>(*o).units, subjects);
    }
}
