#include "hud_fixture.h"
#include "interface/hud/caption_drawer.h"
#include "interface/hud/cockpit.h"
#include "interface/hud/dp_drawer.h"
#include "interface/hud/hp_drawers.h"
#include "interface/hud/player_drawers.h"
#include "interface/implement.h"
#include "interface/log/dynamic_log.h"
#include "interface/radar/radar.h"
#include "menu/widget/font_text.h"
#include "menu/widget/frame_box.h"

#include <sstream>

namespace halvex::Interface {
namespace {

class Cockpit : public testing::hud_fixture {
protected:
    void SetUp() override
    {
        widget::set_frame_backdrop(false);
        dp_total_slot() = 300;
        implement = make_pre_shared<implement_t>(core, nullptr, nullptr, nullptr, nullptr);
        cockpit = implement->cockpit.get();
    }
    void TearDown() override
    {
        implement.reset();
        widget::set_frame_backdrop(false);
        dp_total_slot().reset();
    }

    // A valet of the kind bound to the unit, as the battle's add_valet does it.
    void add_valet(std::int32_t unit_id, std::int32_t kind_id, cockpit_t::order_t order, double hp = 10)
    {
        cockpit->add_valet_drawer(kind_id, 3, hp, 20, false);
        cockpit->bind_valet_drawer(unit_id, order, kind_id, false);
    }
    std::shared_ptr<vl_drawer_t> kind(std::int32_t kind_id) const { return cockpit->find_kind_valet_drawer(kind_id); }

    std::shared_ptr<implement_t> implement;
    cockpit_t* cockpit = nullptr;
};

TEST_F(Cockpit, TheImplementMakesItAndItSetsTheGameStyle)
{
    ASSERT_TRUE(cockpit);
    EXPECT_EQ(cockpit->implement, implement.get());
    EXPECT_EQ(cockpit->core, &core);
    EXPECT_TRUE(widget::frame_backdrop()) << "cleared before the implement was made";
    EXPECT_EQ(core.draws.live_count(), 1u) << "only the HUD's states before the player is set";
}

TEST_F(Cockpit, SetPlayerMakesTheStatusPanelsAndReplacesThemNextTime)
{
    cockpit->set_player(0, 12, {30.0, 3, 40}, {200.0, 5, 99}, 7);
    ASSERT_TRUE(cockpit->pc_drawer && cockpit->mp_drawer && cockpit->tp_drawer && cockpit->floor_drawer);
    EXPECT_EQ(cockpit->pc_drawer->level, 12);
    EXPECT_EQ(cockpit->pc_drawer->hp.whole(), 30);
    EXPECT_EQ(cockpit->pc_drawer->max_hp, 200);
    EXPECT_EQ(cockpit->mp_drawer->current_mp, 3);
    EXPECT_EQ(cockpit->mp_drawer->maximum_mp, 5);
    EXPECT_EQ(cockpit->mp_drawer->pips.size(), 5u);
    EXPECT_EQ(cockpit->tp_drawer->shown_tp.whole(), 40);
    EXPECT_EQ(cockpit->floor_drawer->floor, 7);
    ASSERT_TRUE(cockpit->caption_drawers[0] && cockpit->caption_drawers[1]);
    EXPECT_EQ(cockpit->caption_drawers[0]->which, 0);
    EXPECT_EQ(cockpit->caption_drawers[1]->which, 1);
    const std::size_t drawn = core.draws.live_count();
    EXPECT_EQ(drawn, 7u) << "six panels and the HUD's states";

    // The next player replaces every panel; the old HP panel leaves the registries too.
    std::weak_ptr<pc_drawer_t> old_pc = cockpit->pc_drawer;
    std::weak_ptr<caption_drawer_t> old_caption = cockpit->caption_drawers[1];
    cockpit->set_player(0, 13, {50.0, 0, 0}, {60.0, 0, 0}, 0);
    EXPECT_TRUE(old_pc.expired());
    EXPECT_TRUE(old_caption.expired());
    EXPECT_EQ(cockpit->pc_drawer->level, 13);
    EXPECT_EQ(cockpit->floor_drawer->floor, 1) << "floors count from 1";
    EXPECT_EQ(core.draws.live_count(), drawn);
    step();
    EXPECT_EQ(core.suiciders.size(), 1u) << "only the new HP panel";

    implement.reset();
    EXPECT_EQ(core.draws.live_count(), 0u) << "the panels go with the cockpit";
}

TEST_F(Cockpit, ValetsAddedInOneFrameAreLaidOutOnceInOrder)
{
    add_valet(11, 5, {2, false});
    add_valet(12, 3, {1, true});
    add_valet(13, 7, {2, false});
    EXPECT_EQ(core.suiciders.size(), 4u) << "three panels and one relocation";
    std::weak_ptr<valet_relocater_t> relocater = cockpit->relocater;
    EXPECT_FALSE(relocater.expired());
    EXPECT_TRUE(cockpit->dp_drawer.expired()) << "nothing is laid out before the next advance";
    cockpit->dp_value = 120;

    step();
    EXPECT_TRUE(relocater.expired());
    // Order flag first, then order key, then kind.
    EXPECT_EQ(kind(5)->position.y, 78.0f);
    EXPECT_EQ(kind(7)->position.y, 104.0f);
    EXPECT_EQ(kind(3)->position.y, 130.0f);
    auto dp = cockpit->dp_drawer.lock();
    ASSERT_TRUE(dp);
    EXPECT_EQ(dp->position, (D3DXVECTOR2{0, 50})) << "the DP panel sits above row 1";
    EXPECT_EQ(dp->dp.target, 120);
    EXPECT_EQ(cockpit->find_valet_drawer(13), kind(7));

    // A kind that already has a panel only updates it.
    const auto before = kind(5);
    cockpit->add_valet_drawer(5, 9, 4, 20, true);
    EXPECT_EQ(kind(5), before);
    EXPECT_EQ(before->level, 9);
    EXPECT_EQ(before->hp.target, 4);
    EXPECT_TRUE(cockpit->relocater.expired()) << "an update needs no new layout";
    run(2.0);
    EXPECT_EQ(translation(*kind(3)), (D3DXVECTOR2{0, 130}));
}

TEST_F(Cockpit, RemovingAValetSlidesItOutAndClosesTheGap)
{
    for (std::int32_t i = 1; i <= 3; ++i)
        add_valet(10 + i, i, {std::uint32_t(i), false});
    run(2.0);
    const auto middle = kind(2);

    // Removing the unit's actor drops its panel.
    implement->remove_actor(12);
    EXPECT_FALSE(middle->placed);
    EXPECT_EQ(middle->position.x, -300.0f);
    EXPECT_FALSE(cockpit->find_valet_drawer(12));
    EXPECT_FALSE(kind(2));
    run(2.0);
    EXPECT_FALSE(middle->attached()) << "it removed itself on arrival";
    EXPECT_EQ(translation(*kind(3)), (D3DXVECTOR2{0, 104}));

    // Removing the last valets starts the DP panel's hide delay; a new valet within it cancels
    // the hide.
    cockpit->remove_valet_drawer(11, false);
    cockpit->remove_valet_drawer(13, false);
    step();
    auto dp = cockpit->dp_drawer.lock();
    ASSERT_TRUE(dp);
    EXPECT_DOUBLE_EQ(dp->hide_delay, 0.1);
    add_valet(14, 4, {});
    step();
    EXPECT_EQ(dp->hide_delay, -1.0);
    EXPECT_EQ(dp->position.x, 0.0f);

    // A panel already sliding out after its hide comes back when a valet arrives.
    cockpit->remove_valet_drawer(14, false);
    run(0.15);
    ASSERT_TRUE(dp->move && dp->move->remove_on_arrival) << "sliding out";
    EXPECT_LT(dp->hide_delay, 0.0);
    add_valet(15, 5, {});
    step();
    run(3.0);
    EXPECT_TRUE(dp->attached()) << "the DP panel stays while a valet is listed";
    EXPECT_EQ(translation(*dp), (D3DXVECTOR2{0, 50}));
    EXPECT_EQ(cockpit->dp_drawer.lock(), dp);
}

TEST_F(Cockpit, BindingEdgesAndTheImmediateRelocation)
{
    std::int32_t none = 0;
    cockpit->add_valet_drawer(0, 1, 1, 1, false);
    EXPECT_TRUE(cockpit->valets_by_kind.empty()) << "kind 0 is ignored";
    std::int32_t unknown = 9;
    cockpit->bind_valet_drawer(1, {}, unknown, false);
    EXPECT_TRUE(cockpit->valets_by_unit.empty()) << "a kind without a panel binds nothing";
    cockpit->remove_valet_drawer(0, false);
    cockpit->remove_valet_drawer(99, false);
    EXPECT_TRUE(cockpit->relocater.expired()) << "nothing to lay out";
    EXPECT_FALSE(cockpit->find_valet_drawer(0));
    EXPECT_FALSE(cockpit->find_kind_valet_drawer(0));

    add_valet(21, 6, {3, true});
    cockpit->bind_valet_drawer(21, {}, none, false);
    EXPECT_EQ(none, 6) << "unbinding answers the kind";
    EXPECT_EQ(kind(6)->order_key, 0xffffffffu);
    EXPECT_FALSE(kind(6)->order_flag);
    EXPECT_FALSE(cockpit->find_valet_drawer(21));

    // The facade's relocation: an immediate request, then the relocater is killed at once.
    add_valet(22, 6, {});
    cockpit->relocate_valets(true);
    ASSERT_TRUE(cockpit->relocater.lock());
    cockpit->relocater.lock()->kill();
    EXPECT_EQ(translation(*kind(6)), (D3DXVECTOR2{0, 78}));
    EXPECT_FALSE(kind(6)->move);
    EXPECT_EQ(translation(*cockpit->dp_drawer.lock()), (D3DXVECTOR2{0, 50}));
}

TEST_F(Cockpit, CaptionsShowWhileTheirHoldersLive)
{
    auto holder = std::make_shared<int>(0);
    cockpit->push_caption("floor", {}, holder, 0);
    EXPECT_EQ(core.draws.live_count(), 1u) << "no caption bar before the player is set";

    cockpit->set_player(0, 1, {1, 0, 0}, {1, 0, 0}, 1);
    auto& short_bar = *cockpit->caption_drawers[0];
    auto& long_bar = *cockpit->caption_drawers[1];
    cockpit->push_caption({}, {}, holder, 0);
    EXPECT_TRUE(short_bar.entries.empty()) << "two empty texts show nothing";

    // The floor's name as the scope shows until its token goes.
    auto token = std::make_shared<int>(0);
    cockpit->push_caption("B3F", {}, token, 0);
    EXPECT_EQ(short_bar.state, caption_drawer_t::fading_in);
    ASSERT_TRUE(short_bar.texts[0]);
    EXPECT_EQ(short_bar.texts[0]->text().str(), "B3F") << "laid out at once";
    run(0.6);
    EXPECT_EQ(short_bar.state, caption_drawer_t::showing);
    token.reset();
    run(0.6);
    EXPECT_EQ(short_bar.state, caption_drawer_t::idle);

    // A long caption ends the short one of the same text, not one that has a second text.
    auto plain = std::make_shared<int>(0), detailed = std::make_shared<int>(0), other = std::make_shared<int>(0);
    cockpit->push_caption("Trap", {}, plain, 0);
    cockpit->push_caption("Trap", "x", detailed, 0);
    cockpit->push_caption("Other", {}, other, 0);
    auto long_holder = std::make_shared<int>(0);
    cockpit->push_caption("Trap", "Armed", long_holder, 1);
    EXPECT_TRUE(short_bar.entries[0].holder.expired());
    EXPECT_FALSE(short_bar.entries[1].holder.expired());
    EXPECT_FALSE(short_bar.entries[2].holder.expired());
    EXPECT_EQ(long_bar.group->alpha(), 1.0) << "the long bar shows at once";
    ASSERT_TRUE(long_bar.texts[1]);
    EXPECT_EQ(long_bar.texts[1]->text().str(), "Armed");
}

TEST_F(Cockpit, LogAndRadarGoThroughTheCockpit)
{
    cockpit->add_dynamic_log(2, basic_string_t<char>("second"), {});
    cockpit->add_dynamic_log(1, std::wstring_view(L"first"), {});
    EXPECT_FALSE(cockpit->log.dynamic_log.expired());
    std::ostringstream out;
    cockpit->dump_log(out);
    EXPECT_EQ(out.str(), "1: first\r\n2: second\r\n");

    cockpit->set_radar_mode(0);
    ASSERT_TRUE(cockpit->radar);
    EXPECT_EQ(cockpit->radar->mode(), radar_t::corner) << "0 stands for the corner";
    const auto* made = cockpit->radar.get();
    cockpit->set_radar_mode(radar_t::full);
    EXPECT_EQ(cockpit->radar.get(), made);
    EXPECT_EQ(cockpit->radar->mode(), radar_t::full);
}

TEST_F(Cockpit, TheHudLossFadesEveryStatusPanelAndANewDpPanelStartsFaded)
{
    cockpit->set_player(0, 12, {30.0, 3, 40}, {200.0, 5, 99}, 7);
    add_valet(101, 5, {1, false});
    step();
    ASSERT_TRUE(kind(5) && !cockpit->dp_drawer.expired());
    const auto panels = [this] {
        return std::vector<double>{cockpit->pc_drawer->visibility, cockpit->mp_drawer->visibility,
                                   cockpit->tp_drawer->visibility, cockpit->dp_drawer.lock()->visibility,
                                   kind(5)->visibility};
    };

    cockpit->show_loss(true, true);
    step();
    EXPECT_EQ(cockpit->hud_visibility(), 0.0);
    EXPECT_EQ(panels(), std::vector<double>(5, 0.0));

    // The last valet leaves and another comes while the HUD is lost: the new DP panel is hidden too.
    cockpit->remove_valet_drawer(101, true);
    step();
    step();
    EXPECT_TRUE(cockpit->dp_drawer.expired());
    add_valet(102, 6, {1, false});
    step();
    ASSERT_FALSE(cockpit->dp_drawer.expired());
    EXPECT_EQ(cockpit->dp_drawer.lock()->visibility, 0.0);

    cockpit->show_loss(false, true);
    step();
    EXPECT_EQ(cockpit->hud_visibility(), 1.0);
    EXPECT_EQ(cockpit->pc_drawer->visibility, 1.0);
    EXPECT_EQ(cockpit->dp_drawer.lock()->visibility, 1.0);
}

TEST_F(Cockpit, TheImplementAsksTheCockpitForTheDarkness)
{
    EXPECT_FALSE(implement->dark_state().active) << "no darkness asked for";
    std::weak_ptr<cockpit_t> owner = implement->cockpit;
    implement->cockpit.reset();
    EXPECT_TRUE(owner.expired());
    EXPECT_FALSE(implement->dark_state().active) << "a gone cockpit lifts nothing";
}

} // namespace
} // namespace halvex::Interface
