#include "act_fixture.h"
#include "battle/act/aura_orders.h"
#include "battle/act/log_makers.h"
#include "battle/act/orders.h"
#include "battle/act/playback.h"
#include "battle/act/recording_trace.h"
#include "battle/system/field_picture.h"
#include "core/driver/node.h"
#include "testing/recording_interface.h"

#include <cstdio>
#include <map>
#include <string>

using namespace halvex::battle;
using namespace halvex::battle::act;
using act_rows::row;

namespace {
std::string hex(std::int32_t id)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", unsigned(id));
    return text;
}
} // namespace

class PlaybackTest : public act_fixture {
protected:
    // The unit's HP goes from `from` (its maximum) to `to`.
    static std::shared_ptr<change_hp_t> hp_change(unit_id_t id, double from, double to)
    {
        auto hurt = std::make_shared<change_hp_t>();
        hurt->unit = hurt->target = id;
        hurt->value.value_first = hurt->value.value_ref = from;
        hurt->value.value_last = to;
        hurt->value.total = to - from;
        return hurt;
    }
    // A turn made by hand: two units appear, walk and turn, an action logs two lines at two of its
    // timing points (listed late first), one unit loses HP and is removed, and a closing line.
    order_list_t hand_made_turn(unit_id_t pid, unit_id_t vid, const std::shared_ptr<unit::unit_t>& valet)
    {
        order_list_t orders;
        orders.push_back(std::make_shared<add_unit_actor_t>(player));
        orders.push_back(std::make_shared<add_unit_actor_t>(valet));
        auto walk = std::make_shared<move_t>();
        walk->unit = pid;
        walk->x = 6;
        walk->y = 5;
        walk->dir = 2;
        orders.push_back(walk);
        auto turn = std::make_shared<still_t>();
        turn->unit = vid;
        turn->value = 6;
        orders.push_back(turn);

        const auto action = make(user_of(player), row(0x22000010));
        text_t late("late line"), early("early line");
        add_show_log_8(*action, late);
        add_show_log_1(*action, early);
        orders.push_back(action);

        auto hurt = hp_change(vid, 40, 15);
        hurt->popup = true;
        orders.push_back(hurt);
        auto gone = std::make_shared<del_unit_actor_t>();
        gone->unit = vid;
        gone->target = vid;
        gone->fade_time = 0.5;
        orders.push_back(gone);
        orders.push_back(make_log(text_t("closing line")));
        auto end = std::make_shared<turnend_t>();
        end->enemy_turn_end = true;
        orders.push_back(end);

        return orders;
    }
};

TEST_F(PlaybackTest, AHandMadeTurnPlaysIntoTheTranscriptAndTheView)
{
    enter(true);
    const auto vs = valets(1);
    const auto valet = vs[0];
    const auto pid = unit_id_t(player->id), vid = unit_id_t(valet->id);
    battle_event_serial = 5;

    const order_list_t orders = hand_made_turn(pid, vid, valet);
    // The battle's own facade, whose view learns of the actors the battle makes.
    auto& iface = dynamic_cast<halvex::Interface::recording_interface_t&>(*b->interface);
    iface.actors.clear();
    playback_state_t state;
    const auto transcript = recorded_play(orders, iface, state);
    iface.play();

    const auto p = player->area(), v = valet->area();
    const std::vector<std::string> expected = {
        "add_unit_actor unit=" + hex(pid) + " at=" + std::to_string(p[0]) + "," + std::to_string(p[1]) +
            " dir=" + std::to_string(player->dir),
        "add_unit_actor unit=" + hex(vid) + " at=" + std::to_string(v[0]) + "," + std::to_string(v[1]) +
            " dir=" + std::to_string(valet->dir),
        "move unit=" + hex(pid) + " at=6,5 dir=2 pace=1",
        "still unit=" + hex(vid) + " dir=6",
        "action user=" + hex(pid) + " skill=0x22000010 subjects=0 suborders=2",
        // Without an actor the motion has no timing: every point is at 0, timing 8 a frame later.
        "  t=0.000 log timing=1 seq=5 \"early line\"",
        "  t=0.033 log timing=8 seq=5 \"late line\"",
        "change_hp target=" + hex(vid) + " hp=15 max=40 shows=-25 popup",
        "del_unit_actor target=" + hex(vid) + " fade=0.5",
        "log seq=5 \"closing line\"",
        "turn_end enemy",
    };
    EXPECT_EQ(transcript, expected);

    const auto& view = iface.actors;
    ASSERT_EQ(view.units().size(), 1u) << "the valet was removed";
    const auto* shown = view.find(std::int32_t(pid));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->x, 6);
    EXPECT_EQ(shown->z, 5);
    EXPECT_EQ(shown->hp, player->hp_clamped());
    EXPECT_TRUE(shown->is_player);
    EXPECT_EQ(view.log_lines(), (std::vector<std::string>{"early line", "late line", "closing line"}));
    EXPECT_EQ(state.move_pacing, 0) << "the enemy turn's end reset the pacing";
}

TEST_F(PlaybackTest, AnActorWhoseUnitIsGoneIsNotMade)
{
    enter(true);
    auto vs = valets(1);
    auto order = std::make_shared<add_unit_actor_t>(vs[0]);
    const auto vid = unit_id_t(vs[0]->id);
    vs.clear();
    ASSERT_TRUE(order->unit_ref.expired());
    halvex::Interface::recording_interface_t iface;
    playback_state_t state;
    const auto transcript = recorded_play({order}, iface, state);
    EXPECT_TRUE(iface.actors.units().empty());
    EXPECT_EQ(transcript, std::vector<std::string>{"add_unit_actor unit=" + hex(vid) + " gone=1"});
}

// A unit's condition marks reach the view from the turn's order and from an action's suborder,
// whichever plays last.
TEST_F(PlaybackTest, ConditionMarksReachTheViewFromAnOrderOrASuborder)
{
    enter(true);
    const auto pid = unit_id_t(player->id);
    order_list_t orders{std::make_shared<add_unit_actor_t>(player)};
    auto marks = std::make_shared<actor_condition_t>();
    marks->target = pid;
    marks->ids = {0x24000001, 0x24000002};
    orders.push_back(marks);
    auto& iface = dynamic_cast<halvex::Interface::recording_interface_t&>(*b->interface);
    iface.actors.clear();
    playback_state_t state;
    play_orders(orders, iface, state);
    ASSERT_TRUE(iface.actors.find(std::int32_t(pid)));
    EXPECT_EQ(iface.actors.find(std::int32_t(pid))->conditions, (std::vector<std::int32_t>{0x24000001, 0x24000002}));

    const auto action = make(user_of(player), row(0x22000010));
    add_actor_condition_so(*action, pid, {0x24000001}, {}, 0);
    play_orders({action}, iface, state);
    EXPECT_EQ(iface.actors.find(std::int32_t(pid))->conditions, (std::vector<std::int32_t>{0x24000001}))
        << "the sleep's mark went with the action";
}

class PlaybackPicture : public field_picture_t<PlaybackTest> {};

// The hand-made turn played into the battle's own facade and drawn over the sample floor: the
// player where it walked, a second valet hurt, the removed one gone and the log lines.
TEST_F(PlaybackPicture, AHandMadeTurnShowsOnTheSampleFloor)
{
    enter(true);
    const auto vs = valets(2);
    const auto pid = unit_id_t(player->id), vid = unit_id_t(vs[0]->id), hurt_id = unit_id_t(vs[1]->id);
    battle_event_serial = 5;
    order_list_t orders = hand_made_turn(pid, vid, vs[0]);
    orders.push_back(std::make_shared<add_unit_actor_t>(vs[1]));
    auto move = std::make_shared<move_t>();
    move->unit = hurt_id;
    move->x = 7;
    move->y = 6;
    move->dir = 6;
    orders.push_back(move);
    orders.push_back(hp_change(hurt_id, 40, 12));

    auto& facade = *b->interface;
    auto& shown_units = halvex::Interface::shown_view(facade);
    shown_units.clear();
    playback_state_t state;
    play_orders(orders, facade, state);
    ASSERT_EQ(shown_units.units().size(), 2u);
}
