// A short turn played through the battle's own facade into a headless presentation, drawn at
// fixed times: the player loses HP under a rising number, the enemy falls and fades, the
// player reaches a new level under its mark, and the log lines come in. The pop-ups are the
// catalogue's own: the number from the digit sheet and the level-up word. Then an enemy
// lost from sight: hidden at once while the battle holds its token, back in view with the
// exclamation over the player once the token is let go.
#include "battle/act/log_makers.h"
#include "battle/act/orders.h"
#include "battle/act/playback.h"
#include "battle/btConfig/bt_config.h"
#include "effect/catalogue/install.h"
#include "effect/dispatch/catalogue.h"
#include "interface/facade.h"
#include "interface/heard_sound.h"
#include "interface/hud/cockpit.h"
#include "interface/hud/hp_drawers.h"
#include "interface/world_picture_fixture.h"
#include "menu/layer/scopes.h"
#include "menu/widget/image_table.h"
#include "testing/recording_interface.h"

#include <string>
#include <utility>

namespace halvex::Interface::testing {
namespace {

namespace act = battle::act;
namespace catalogue = efEffect::catalogue;

constexpr std::int32_t player_id = 1, enemy_id = 2;

class turn_golden : public world_picture_fixture {
protected:
    void SetUp() override
    {
        saved_scale_ = display_scale;
        world_picture_fixture::SetUp();
        if (HasFatalFailure()) return;
        unload_picture_tables();
        bt_config_unload();
        efEffect::InstallPopups();
        // The battle's facade with its implement on the scene's core, as the program makes them.
        implement.reset();
        install_implement_facade();
        facade = make_interface();
        make_implement(*world, nullptr, &script_events, nullptr, *facade);
        install_recording_interface();
        set_implement_maker(nullptr);
        implement = facade->implement_owner;
        implement->cockpit->set_player(0, 2, {40.0, 3, 42}, {40.0, 5, 99}, 1);
        look_from({0.0f, 6.0f, -9.0f}, {0.0f, 0.5f, 0.0f});
        ASSERT_TRUE(unit(player_id, 10, 4, 3) && unit(enemy_id, 20, 6, 3)) << "units of kinds 10 and 20";
        run(3.0); // the panels' first layout and slides
    }
    void TearDown() override
    {
        // The log's texts and the panels let go of their pictures while the device lives.
        facade.reset();
        world_picture_fixture::TearDown();
        catalogue::clear_slots();
        unload_picture_tables();
        bt_config_unload();
        display_scale = saved_scale_; // the device sets the canvas scale from its size
    }

    // The heads-up display over the scene: the 1280 × 720 canvas letterboxed into the picture.
    void draw_overlay() override
    {
        D3DXMATRIX scale, shift, canvas;
        D3DXMatrixScaling(&scale, float(display_scale), float(display_scale), 1.0f);
        D3DXMatrixTranslation(&shift, float(visible_screen_rect.left), float(visible_screen_rect.top), 0.0f);
        D3DXMatrixMultiply(&canvas, &scale, &shift);
        draw::state_t state;
        state.transform = std::make_shared<const D3DXMATRIX>(canvas);
        state.snap = 0;
        menu2::draw_scope_t scope;
        world->draws.draw_all(state);
    }

    ::testing::AssertionResult turn_matches(const std::string& name)
    {
        return golden::matches("turn/" + name, draw(), int(width), int(height), 8);
    }

    // The turn as the battle records it: the player loses 15 HP under its number, the enemy
    // falls, the player reaches level 3 once the enemy has gone, and a log line for each.
    static act::order_list_t turn()
    {
        act::order_list_t orders;
        auto hurt = std::make_shared<act::change_hp_t>();
        hurt->unit = hurt->target = player_id;
        hurt->value.value_first = hurt->value.value_ref = 40;
        hurt->value.value_last = 25;
        hurt->value.total = -15;
        hurt->area = {4, 3, 5, 4};
        hurt->player = hurt->popup = true;
        orders.push_back(hurt);
        orders.push_back(act::make_log(act::text_t("The slime hits Mina for 15.")));

        auto fall = std::make_shared<act::dead_to_hide_t>();
        fall->unit = fall->target = enemy_id;
        fall->parallel = false;
        fall->area = {6, 3, 7, 4};
        fall->player_side = true; // no scenario to call in this scene
        orders.push_back(fall);
        orders.push_back(act::make_log(act::text_t("The slime is defeated.")));

        // Bound to nobody, in sequence: after everything shown so far, the fade included.
        auto level = std::make_shared<act::change_lv_t>();
        level->parallel = false;
        level->target = player_id;
        level->level = 3;
        level->hp = 25;
        level->hp_max = 48;
        level->result = 1;
        level->area = {4, 3, 5, 4};
        level->player = level->popup = true;
        orders.push_back(level);
        orders.push_back(act::make_log(act::text_t("Mina reaches level 3.")));
        return orders;
    }

    heard_sound_t silence; // the presentation's sounds play nowhere
    std::unique_ptr<interface_t> facade;
    script_event_queue_t script_events;

private:
    double saved_scale_ = 1.0;
};

TEST_F(turn_golden, ATurnAtFixedTimes)
{
    act::playback_state_t state;
    act::play_orders(turn(), *facade, state);

    // A quarter of a second in: the number rises over the player, the enemy is half faded and
    // the first line has come in.
    run(0.25);
    ASSERT_TRUE(implement->find_actor(enemy_id)) << "the enemy is still fading";
    EXPECT_TRUE(turn_matches("number_rising"));

    // Three quarters in: the enemy has gone, the level mark rises and the later lines come in.
    run(0.5);
    EXPECT_FALSE(implement->find_actor(enemy_id)) << "the enemy faded away in half a second";
    ASSERT_TRUE(implement->cockpit->pc_drawer);
    EXPECT_TRUE(turn_matches("level_mark"));

    // Two seconds in: the pop-ups are over and the log shows its three lines.
    run(1.25);
    EXPECT_EQ(implement->cockpit->log.log_history.size(), 3u);
    EXPECT_TRUE(turn_matches("log_lines"));
}

TEST_F(turn_golden, AnEnemyOutOfSightIsHiddenThenSpottedUnderTheExclamation)
{
    // What the battle sends when the player's sight loses the enemy: a fade at once, held by
    // the hide token.
    auto hide_token = std::make_shared<int>(0);
    lane_t& c = facade->current_container;
    c.push(facade->fade(enemy_id, hide_token, fade_spec_t::at_once(true), {}, -1));
    c.play();
    run(0.5);
    EXPECT_TRUE(turn_matches("enemy_hidden"));

    // Seen again: the token goes to the presentation, which lets go of it once played; the
    // enemy is marked as seen and the exclamation springs over the player.
    c.push(facade->release_list_later({std::exchange(hide_token, {})}));
    c.push(facade->mark_units({enemy_id}));
    c.push(facade->pop_exclamation({4, 3}));
    c.play();
    run(0.3);
    EXPECT_TRUE(turn_matches("enemy_spotted"));
}

} // namespace
} // namespace halvex::Interface::testing
