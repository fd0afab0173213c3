// The actor suborders: what each one pushes, on which of its action's timelines and when.
#include "act_fixture.h"
#include "battle/act/actor_suborders.h"
#include "suborder_stage.h"
#include "testing/recording_interface.h"

#include <functional>
#include <gtest/gtest.h>

using namespace suborder_stage;

namespace {

// A fade's unit, the values of its two options and its priority.
using fade_options_t = std::tuple<std::int32_t, double, double, std::int32_t>;
fade_options_t fade_options(const span_t& s)
{
    const auto& [unit_id, owner, fade_out, fade_in, priority] = s.call.args<&Interface::interface_t::fade>();
    return {unit_id, fade_out.value, fade_in.value, priority};
}

constexpr unit_id_t actor_unit = 0x20000005, other_unit = 0x20000006;
constexpr std::int32_t presentation_kind = 101; // an enemy kind of the sample tables

// Pieces of one frame start in the order of the tree; compare them as sets per frame.
std::vector<std::string> sorted(std::vector<std::string> lines)
{
    std::sort(lines.begin(), lines.end());
    return lines;
}

struct actor_case_t {
    const char* name;
    std::function<suborder_ptr()> make;
    bool on_main; // the main timeline, else the side one
    int point;    // the timing point it starts at (0: at once)
    std::vector<std::string> shown;
};

template <class S> std::unique_ptr<S> with_unit()
{
    auto s = std::make_unique<S>();
    s->unit_id = actor_unit;
    return s;
}

TEST(ActorSuborders, EachPushesItsCommandsAtItsPointOnItsTimeline)
{
    const actor_case_t cases[] = {
        {"erase_actor without a fade removes at once",
         [] { return with_unit<erase_actor_t>(); },
         false,
         2,
         {at("remove_actor", 2)}},
        {"erase_actor late with a fade: removed after it, the token after that",
         [] {
             auto s = with_unit<erase_actor_t>();
             s->fade_time = 0.5;
             s->late = true;
             return s;
         },
         false,
         7,
         {at("fade", 7), at("wait_time", 7), at("remove_actor", 7, 0.5), at("release_later", 7, 0.5)}},
        {"erase_actors releases first, then puffs before each removal",
         [] {
             auto s = std::make_unique<erase_actors_t>();
             s->ids = {actor_unit, other_unit};
             s->handle = std::make_shared<int>(0);
             s->puffs = 2;
             return s;
         },
         false,
         2,
         {at("release_later", 2), at("smoke_puff", 2), at("smoke_puff", 2), at("remove_actor", 2),
          at("remove_actor", 2)}},
        {"erase_actors late without puffs",
         [] {
             auto s = std::make_unique<erase_actors_t>();
             s->ids = {actor_unit};
             s->late = true;
             return s;
         },
         false,
         7,
         {at("remove_actor", 7)}},
        {"hide_actor with its own token gives it to the actor",
         [] { return with_unit<hide_actor_t>(); },
         false,
         2,
         {at("attach_to_actor", 2), at("fade", 2)}},
        {"modify_actor reloads on the main timeline, then sets the footer's HP",
         [] { return with_unit<modify_actor_s>(); },
         true,
         2,
         {at("reload_puppet", 2), at("set_footer_hp", 2)}},
        {"modify_actor with a footer name shows the name",
         [] {
             auto s = with_unit<modify_actor_s>();
             s->footer.name = text_t(std::string("Stone"));
             return s;
         },
         true,
         2,
         {at("reload_puppet", 2), at("Stone", 2)}},
        {"ignite_actor with flag and first sounds 0.1 s later",
         [] {
             auto s = with_unit<ignite_actor_t>();
             s->flag = s->first = true;
             return s;
         },
         false,
         2,
         {at("fade_in", 2), at("wait_time", 2), at("sb050", 2, 0.1)}},
        {"ignite_actor without first is silent",
         [] {
             auto s = with_unit<ignite_actor_t>();
             s->flag = true;
             return s;
         },
         false,
         2,
         {at("fade_in", 2)}},
        {"dash_actor of the player takes the camera along",
         [] {
             auto s = std::make_unique<dash_actor_t>();
             s->unit_id = s->actor_unit = actor_unit;
             s->player = true;
             return s;
         },
         false,
         4,
         {at("clear_held_object", 4), at("camera_to_rect", 4), at("set_facing", 4), at("place_actor", 4)}},
        {"move_actor of another unit leaves the camera",
         [] {
             auto s = std::make_unique<move_actor_t>();
             s->actor_unit = actor_unit;
             return s;
         },
         false,
         4,
         {at("set_facing", 4), at("place_actor", 4)}},
        {"actor_condition plain at point 7",
         [] { return with_unit<actor_condition_so>(); },
         false,
         7,
         {at("set_conditions", 7)}},
        {"actor_condition early at point 4",
         [] {
             auto s = with_unit<actor_condition_so>();
             s->flag = true;
             return s;
         },
         false,
         4,
         {at("set_conditions", 4)}},
        {"actor_condition early and last at point 9",
         [] {
             auto s = with_unit<actor_condition_so>();
             s->flag = s->flag2 = true;
             return s;
         },
         false,
         9,
         {at("set_conditions", 9)}},
        {"change_aura at point 7", [] { return with_unit<change_aura_so>(); }, false, 7, {at("set_aura", 7)}},
        {"begin_hug at point 2",
         [] {
             auto s = with_unit<begin_hug_so>();
             s->partner = other_unit;
             return s;
         },
         false,
         2,
         {at("hug", 2)}},
        {"end_hug places, turns and lets go",
         [] { return with_unit<end_hug_so>(); },
         false,
         2,
         {at("place_actor", 2), at("set_facing", 2), at("unhug", 2)}},
    };
    for (const actor_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        stage_t stage;
        const suborder_ptr s = c.make();
        stage.play(*s);
        EXPECT_EQ(sorted(stage.shown()), sorted(c.shown));
        const double start = stage.timing.at(c.point);
        const timeline_t& used = c.on_main ? stage.timelines.main : stage.timelines.side;
        const timeline_t& other = c.on_main ? stage.timelines.side : stage.timelines.main;
        EXPECT_TRUE(used.waits.count(start)) << "the start's wait node";
        EXPECT_TRUE(other.waits.empty()) << "nothing on the other timeline";
    }
}

TEST(ActorSuborders, AFadeOfAnEraseIsHeldByItsOwnTokenUntilTheRemoval)
{
    stage_t stage;
    auto erase = with_unit<erase_actor_t>();
    erase->fade_time = 0.5;
    erase->play(stage.iface, stage.timelines, stage.timing);
    const auto fade = std::find_if(stage.iface.spans.begin(), stage.iface.spans.end(),
                                   [](const span_t& s) { return s.name == "fade"; });
    EXPECT_EQ(fade, stage.iface.spans.end()) << "nothing shows before the drive";
    stage.iface.run(2.0);
    const auto fades = std::count_if(stage.iface.spans.begin(), stage.iface.spans.end(),
                                     [](const span_t& s) { return s.name == "fade"; });
    EXPECT_EQ(fades, 1);
    ASSERT_FALSE(stage.iface.spans.empty());
    // Fade options "not at once" for both, priority -1.
    for (const span_t& s : stage.iface.spans)
        if (s.name == "fade") EXPECT_EQ(fade_options(s), (fade_options_t{std::int32_t(actor_unit), 0.0, 0.0, -1}));
}

TEST(ActorSuborders, HidingKeepsTheSuborderOnlyAWeakHoldOnTheToken)
{
    {
        // Its own token: the actor holds it, the suborder only looks at it.
        stage_t stage;
        auto hide = with_unit<hide_actor_t>();
        hide->flag2 = true;
        hide->play(stage.iface, stage.timelines, stage.timing);
        EXPECT_FALSE(hide->token.expired()) << "the attach command holds the token until it plays";
        stage.iface.run(2.0);
        for (const span_t& s : stage.iface.spans)
            if (s.name == "fade") EXPECT_EQ(fade_options(s), (fade_options_t{std::int32_t(actor_unit), 1.0, 1.0, -1}));
    }
    {
        // A token that has already gone still gets its fade, which ends at once.
        stage_t stage;
        auto hide = with_unit<hide_actor_t>();
        hide->flag3 = false;
        hide->token = std::make_shared<int>(0);
        stage.play(*hide);
        EXPECT_EQ(stage.shown(), (std::vector<std::string>{at("fade", 2)}));
    }
}

TEST(ActorSuborders, ABeginHugBeforeTheStartStartsAtOnce)
{
    stage_t stage;
    stage.timing.entry[1] = -3 * frame;
    auto hug = with_unit<begin_hug_so>();
    stage.play(*hug);
    EXPECT_EQ(stage.shown(), (std::vector<std::string>{"hug@0"}));
    EXPECT_TRUE(stage.timelines.side.waits.count(0.0));
}

TEST(ActorSuborders, DroppedItemsSinkOnceReleasedAndLifted)
{
    stage_t stage;
    auto counter = std::make_shared<int>(0);
    std::weak_ptr<int> watched = counter;
    // The second item's actor is still showing itself for 40 frames.
    const driver::node_ptr showing =
        push_command(stage.iface, stage.iface.secondary_lane().push(nullptr), busy(stage.iface, 0, 40 * frame, "show"));
    auto drop = std::make_unique<drop_items_t>();
    drop->counter = std::move(counter);
    drop->drops.push_back({actor_unit, nullptr, {}});
    drop->drops.push_back({other_unit, nullptr, showing});
    stage.play(*drop);
    EXPECT_TRUE(watched.expired()) << "the counter went with its release";
    EXPECT_FALSE(drop->counter) << "a second play has nothing to release";

    std::vector<span_t> lifts, sinks;
    for (const span_t& s : stage.iface.spans) {
        if (s.name == "set_position") lifts.push_back(s);
        if (s.name == "subside") sinks.push_back(s);
    }
    ASSERT_EQ(lifts.size(), 2u);
    ASSERT_EQ(sinks.size(), 2u);
    const int release = stage.iface.frame_of("release_later");
    EXPECT_EQ(release, frame_at(stage.timing.at(7)));
    using position_t = Interface::call_args_t<&Interface::interface_t::set_position>;
    EXPECT_EQ(lifts[0].call.args<&Interface::interface_t::set_position>(),
              (position_t{std::int32_t(actor_unit), 1.5f}));
    EXPECT_EQ(std::lround(lifts[0].start / frame), release) << "an item without its node waits for the release";
    EXPECT_EQ(std::get<0>(lifts[1].call.args<&Interface::interface_t::set_position>()), std::int32_t(other_unit));
    EXPECT_EQ(std::lround(lifts[1].start / frame), stage.iface.frame_of("show") + 40)
        << "an item still showing itself is lifted once it is shown";
    for (const span_t& sink : sinks) {
        const auto& [sunk, time_scale] = sink.call.args<&Interface::interface_t::subside>();
        const bool first = sunk == std::int32_t(actor_unit);
        const double lifted = first ? lifts[0].start : lifts[1].start;
        EXPECT_GE(sink.start, lifted) << "sinks after its lift";
        EXPECT_GE(std::lround(sink.start / frame), release) << "and after the release";
        EXPECT_EQ(time_scale, 1.0);
    }
}

// add_actor_t needs a logic unit and the battle that makes actors.
class AddActorSuborder : public act_fixture {
protected:
    void SetUp() override
    {
        act_fixture::SetUp();
        enter(false);
    }

    // Plays an add_actor of an enemy recorded on (3, 4) facing 6 with the style, from a stage
    // whose battle makes the actor.
    std::vector<std::string> shown_for(std::int32_t style, const std::shared_ptr<void>& hide = {})
    {
        const auto foe = place_enemy(presentation_kind, {3, 4}, 6);
        auto add = std::make_unique<add_actor_t>(foe);
        add->unit_id = std::int32_t(foe->id);
        add->style = style;
        add->handle = std::make_shared<int>(0);
        add->hide_token = hide;
        // The unit has moved on since: the actor is still made where it was recorded.
        foe->set_area({8, 8, 9, 9});
        foe->dir = 2;
        stage_t stage;
        stage.iface.owner = b.get();
        auto& made = static_cast<Interface::recording_interface_t&>(*b->interface);
        made.calls_from = &stage.iface;
        stage.play(*add);
        made.calls_from = nullptr;
        EXPECT_EQ(foe->area_, (halvex::battle::unit::rect_t{8, 8, 9, 9})) << "the unit's own place is back";
        EXPECT_EQ(foe->dir, 2);
        EXPECT_FALSE(add->handle) << "its held objects go with the release";
        EXPECT_FALSE(made.made_actors.empty());
        if (!made.made_actors.empty()) {
            EXPECT_EQ(made.made_actors.back()->cell[0], 3);
            EXPECT_EQ(made.made_actors.back()->cell[1], 4);
            EXPECT_EQ(made.made_actors.back()->direction, 6u);
        }
        return stage.shown();
    }
};

TEST_F(AddActorSuborder, EachStyleShowsTheNewActorItsWay)
{
    const auto with_footer = [&](std::vector<std::string> lines, double after = 0.0) {
        lines.push_back(at("set_footer_hp", 2, after));
        lines.push_back(at("set_conditions", 2, after));
        return lines;
    };
    struct {
        const char* name;
        std::int32_t style;
        std::vector<std::string> shown;
    } const cases[] = {
        {"1 drops in from above", 1,
         with_footer({at("create_actor", 2), at("set_position", 2), at("release_list_later", 2), at("subside", 2),
                      at("play_effect_info", 2)})},
        {"2 appears behind effect 35", 2,
         with_footer(
             {at("play_effect_info", 2), at("release_list_later", 2), at("wait_time", 2), at("create_actor", 2, 0.2)},
             0.2)},
        {"3 as 2 behind effect 32", 3,
         with_footer(
             {at("play_effect_info", 2), at("release_list_later", 2), at("wait_time", 2), at("create_actor", 2, 0.2)},
             0.2)},
        {"4 shows itself after a second", 4,
         with_footer({at("release_list_later", 2), at("create_actor", 2), at("fade", 2), at("wait_time", 2),
                      at("release_later", 2, 1.0)})},
        {"5 enters, its objects released as it appears", 5,
         with_footer({at("release_list_later", 2), at("create_actor", 2), at("ENTRY", 2)})},
        {"0 appears plainly", 0, with_footer({at("release_list_later", 2), at("create_actor", 2)})},
        {"6 as 0", 6, with_footer({at("release_list_later", 2), at("create_actor", 2)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sorted(shown_for(c.style)), sorted(c.shown));
    }
}

TEST_F(AddActorSuborder, ALiveHidingTokenKeepsTheNewActorHidden)
{
    const auto token = std::make_shared<int>(0);
    EXPECT_EQ(sorted(shown_for(0, token)), sorted({at("release_list_later", 2), at("create_actor", 2), at("fade", 2),
                                                   at("set_footer_hp", 2), at("set_conditions", 2)}));
}

TEST_F(AddActorSuborder, AUnitThatIsGoneShowsNothing)
{
    auto add = std::make_unique<add_actor_t>(place_enemy(presentation_kind, {3, 4}, 6));
    b->units.clear();
    add->unit_ref.reset();
    stage_t stage;
    stage.iface.owner = b.get();
    stage.play(*add);
    EXPECT_TRUE(stage.shown().empty());
    EXPECT_TRUE(stage.timelines.side.waits.empty());
}

} // namespace
