// The facade's heads-up operations against a live cockpit: each callback changes its panel
// when it runs, skips what is not there, and the hunger line and the radar kinds keep to
// their ranges.
#include "core/effect_port.h"
#include "hud_fixture.h"
#include "interface/command/command.h"
#include "interface/hud/caption_drawer.h"
#include "interface/hud/cockpit.h"
#include "interface/hud/dp_drawer.h"
#include "interface/hud/hp_drawers.h"
#include "interface/hud/hud_operations.h"
#include "interface/hud/player_drawers.h"
#include "interface/implement.h"
#include "interface/radar/radar.h"
#include "interface/screen/screen_effects.h"
#include "menu/widget/frame_box.h"

namespace halvex::Interface {
namespace {

class HudOperations : public testing::hud_fixture {
protected:
    void SetUp() override
    {
        widget::set_frame_backdrop(false);
        implement = make_pre_shared<implement_t>(core, nullptr, nullptr, nullptr, nullptr);
        cockpit = implement->cockpit.get();
        cockpit->set_player(0, 12, {30.0, 3, 40}, {200.0, 5, 99}, 7);
    }
    void TearDown() override
    {
        implement.reset();
        widget::set_frame_backdrop(false);
    }
    // A pushed callback does its work at once.
    void run(const std::shared_ptr<callback_t>& command) { implement->primary_container()->push(command); }

    std::shared_ptr<implement_t> implement;
    cockpit_t* cockpit = nullptr;
};

TEST_F(HudOperations, PlayerPanelsChangeOnlyWhenTheValueDoes)
{
    const auto* number = cockpit->pc_drawer->level_number.get();
    run(set_pc_level(*implement, 12));
    EXPECT_EQ(cockpit->pc_drawer->level_number.get(), number) << "the level shown is not redrawn";
    run(set_pc_level(*implement, 13));
    EXPECT_EQ(cockpit->pc_drawer->level, 13);
    EXPECT_NE(cockpit->pc_drawer->level_number.get(), number);

    run(set_mp(*implement, 9, 4, true));
    EXPECT_EQ(cockpit->mp_drawer->current_mp, 4) << "at most the maximum";
    run(set_mp(*implement, -2, -1, true));
    EXPECT_EQ(cockpit->mp_drawer->current_mp, 0);
    EXPECT_EQ(cockpit->mp_drawer->maximum_mp, 0);

    run(set_tp(*implement, 0, 120, 100, false));
    EXPECT_EQ(cockpit->tp_drawer->shown_tp.target, 100);
    run(set_tp(*implement, 0, -5, 100, false));
    EXPECT_EQ(cockpit->tp_drawer->shown_tp.target, 0);

    run(set_dp(*implement, 150, true));
    EXPECT_EQ(cockpit->dp_value, 150);
    run(set_display_flags(*implement, 0x24));
    EXPECT_EQ(implement->display_flags, 0x24);
}

TEST_F(HudOperations, TheHungerLineTruncatesEachSideInItsOwnPrecision)
{
    struct case_t {
        std::int32_t value;
        float line;
        bool hungry;
    };
    const case_t cases[] = {{29, 0.28f, true},  {30, 0.28f, false}, {57, 0.56f, true},
                            {58, 0.56f, false}, {0, 0.0f, true},    {-5, 0.0f, true}};
    for (const case_t& c : cases)
        EXPECT_EQ(tp_is_hungry(c.value, c.line), c.hungry) << c.value << " against " << c.line;
}

TEST_F(HudOperations, ValetPanelsAreFoundByUnitOrKind)
{
    cockpit->add_valet_drawer(300, 3, 10, 20, false);
    std::int32_t kind = 300;
    cockpit->bind_valet_drawer(77, {1, false}, kind, false);
    const auto panel = cockpit->find_kind_valet_drawer(300);
    ASSERT_TRUE(panel);
    run(set_valet_hp(*implement, 77, 15, 20));
    EXPECT_EQ(panel->hp.target, 15);
    run(set_kind_valet_hp(*implement, 300, 5, 30));
    EXPECT_EQ(panel->hp.target, 5);
    EXPECT_EQ(panel->max_hp, 30);
    run(set_valet_level(*implement, 77, 4));
    EXPECT_EQ(panel->level, 4);
    run(set_kind_valet_level(*implement, 300, 6));
    EXPECT_EQ(panel->level, 6);
    // Units and kinds without a panel are skipped.
    run(set_valet_hp(*implement, 78, 1, 1));
    run(set_kind_valet_level(*implement, 301, 9));
    EXPECT_EQ(panel->level, 6);
}

TEST_F(HudOperations, RadarPingsResetOnlyForTheCountedKinds)
{
    run(reset_radar_pings(*implement, 13)); // no radar yet: nothing
    cockpit->set_radar_mode(0);
    ASSERT_TRUE(cockpit->radar);
    for (std::int32_t kind : {-1, 14, 1000, 13, 0})
        run(reset_radar_pings(*implement, kind));
    EXPECT_EQ(cockpit->radar->ping_count(13), 0);
    EXPECT_EQ(cockpit->radar->ping_count(0), 0);
}

TEST_F(HudOperations, CaptionsAndDarknessReachTheCockpit)
{
    auto holder = std::make_shared<int>(0);
    run(make_caption_callback(*implement, basic_string_t<char>("Floor"), basic_string_t<char>("Two"), holder));
    EXPECT_NE(cockpit->caption_drawers[1]->state, caption_drawer_t::idle) << "on the long bar";
    EXPECT_EQ(cockpit->caption_drawers[0]->state, caption_drawer_t::idle);
    run(show_dark(*implement, 3, 0.5f));
    ASSERT_TRUE(cockpit->screen_effects->dark_requests());
    EXPECT_EQ(cockpit->screen_effects->dark_requests()->count(3), 1u);
    run(show_dark(*implement, 3, 0.0f));
    const auto* left = cockpit->screen_effects->dark_requests();
    EXPECT_TRUE(!left || left->count(3) == 0) << "0 drops the key's request";
    run(music_control(*implement, 7)); // no such mode: nothing
}

TEST_F(HudOperations, ThePreRollCallbackRunsThirtyPassesOutsideGroupTwo)
{
    static int passes = 0;
    passes = 0;
    struct counting_port_t final : core::idle_effect_port_t {
        void update(double dt) override
        {
            EXPECT_DOUBLE_EQ(dt, 1.0 / 30.0);
            EXPECT_EQ(EffectUpdateMask, 0xFFFFFFFDu);
            ++passes;
        }
    };
    static counting_port_t port;
    core::set_effect_port(&port);
    run(make_effect_preroll_callback(*implement));
    EXPECT_EQ(passes, 30);
    EXPECT_EQ(EffectUpdateMask, 0xFFFFFFFFu);
    core::reset_effect_port();
}

} // namespace
} // namespace halvex::Interface
