#include "graphics/device/application.h"
#include "hud_fixture.h"
#include "interface/hud/hp_drawers.h"
#include "menu/widget/image_box.h"
#include "menu/widget/image_text.h"
#include "menu/widget/shapes.h"

#include <cmath>
#include <gtest/gtest.h>

namespace halvex::Interface {
namespace {

using HpDrawers = testing::hud_fixture;

// No unit record has this kind, whatever table another test left loaded.
constexpr std::int32_t no_record_kind = 0x7ffffff0;

TEST_F(HpDrawers, AnimatedValueCountsTowardsItsTarget)
{
    animated_value_t v;
    EXPECT_TRUE(v.set(100, false)) << "a first set counts as a change";
    EXPECT_EQ(v.shown, 100.0);
    EXPECT_FALSE(v.step(0.1));
    EXPECT_FALSE(v.set(0, false));
    EXPECT_TRUE(v.animating);
    // |d|^0.75 × 15 ≈ 474 points a second at a distance of 100.
    EXPECT_TRUE(v.step(0.01));
    EXPECT_NEAR(v.shown, 100.0 - std::pow(100.0, 0.75) * 0.15, 1e-9);
    int steps = 0;
    while (v.animating && steps < 1000)
        v.step(1.0 / 59.0), ++steps;
    EXPECT_EQ(v.shown, 0.0);
    EXPECT_LT(steps, 59) << "the drop of 100 took " << steps << " sub-steps";

    EXPECT_TRUE(v.set(50, true)) << "an immediate set reports a change";
    EXPECT_EQ(v.shown, 50.0);
    EXPECT_TRUE(v.step(0.0)) << "and the next step snaps and reports one too";
    EXPECT_FALSE(v.animating);
}

TEST_F(HpDrawers, HpRuleClampsAndReportsChanges)
{
    auto pc = make_pc_drawer(core, 0, 5, 30, 40, true);
    struct case_t {
        const char* name;
        double current, maximum;
        std::int32_t target, max_hp;
    };
    const case_t cases[] = {
        {"above the maximum", 50, 40, 40, 40},      {"negative current", -5, 40, 0, 40},
        {"maximum 0 counts as 1", 3, 0, 1, 1},      {"negative maximum", 0, -10, 0, 1},
        {"fraction truncates", 12.9, 20.7, 12, 20}, {"NaN current counts as 0", std::nan(""), 20, 0, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pc->set_pc_hp(c.current, c.maximum, true);
        EXPECT_EQ(pc->hp.target, c.target);
        EXPECT_EQ(pc->max_hp, c.max_hp);
    }
    pc->set_pc_hp(30, 40, true);
    EXPECT_FALSE(pc->set_pc_hp(30, 40, false)) << "the same HP twice is no change";
    EXPECT_FALSE(pc->hp.animating);
    EXPECT_TRUE(pc->set_pc_hp(30, 50, false)) << "a new maximum is a change";
}

TEST_F(HpDrawers, PlayerPanelLayoutAndHpDisplay)
{
    const double saved_scale = display_scale;
    display_scale = 1.0;
    auto pc = make_pc_drawer(core, no_record_kind, 7, 0, 1, true);
    display_scale = saved_scale;
    EXPECT_EQ(pc->key(), 0x7fff800e);
    EXPECT_EQ(translation(*pc).x, 0.0f);
    EXPECT_EQ(translation(*pc).y, 10.0f);
    EXPECT_FALSE(pc->portrait) << "a kind without a unit record has no portrait";
    EXPECT_EQ(pc->level_number->position(), (D3DXVECTOR2{40, 27}));
    EXPECT_EQ(pc->level_number->horizontal_align(), -1);

    // HP 0 of 1: an empty gauge, framed one pixel wider on each side.
    EXPECT_EQ(pc->gauge->value(), 0.0);
    EXPECT_EQ(pc->gauge->maximum(), 1.0);
    EXPECT_EQ(pc->gauge->direction(), widget::directional_t::right);
    const auto& frame = pc->frame->rect();
    EXPECT_GE(136.0f - frame.left, 1.0f);
    EXPECT_LT(136.0f - frame.left, 1.0001f);
    EXPECT_GE(frame.bottom - 27.0f, 1.0f);
    EXPECT_EQ(pc->current_number->horizontal_align(), 1);
    EXPECT_EQ(pc->maximum_number->horizontal_align(), -1);
    EXPECT_EQ(pc->current_number->position(), pc->maximum_number->position());
    EXPECT_EQ(codes(*pc->maximum_number).front(), widget::image_text_t::prefix_symbol);

    // A drop animates; the numbers and gauge follow the whole part of the shown HP.
    pc->set_pc_hp(100, 100, true);
    pc->refresh_hp(false);
    step();
    EXPECT_EQ(pc->gauge->value(), 100.0);
    EXPECT_TRUE(pc->set_pc_hp(0, 100, false));
    step();
    EXPECT_GT(pc->gauge->value(), 0.0);
    EXPECT_LT(pc->gauge->value(), 100.0);
    run(2.0);
    EXPECT_EQ(pc->gauge->value(), 0.0);
    EXPECT_EQ(codes(*pc->current_number), (std::vector<std::int32_t>{0}));

    pc->visibility = 0.25;
    pc->apply_visibility();
    EXPECT_EQ(pc->gauge->alpha(), 0.25);
    EXPECT_EQ(pc->current_number->alpha(), 0.25);
    EXPECT_EQ(pc->plate->alpha(), 1.0) << "plates keep their alpha";
}

TEST_F(HpDrawers, HiddenPanelShowsOnRequest)
{
    auto pc = make_pc_drawer(core, no_record_kind, 3, 10, 10, false);
    EXPECT_EQ(pc->plate->alpha(), 0.0);
    EXPECT_EQ(pc->level_number->alpha(), 0.0);
    pc->show();
    EXPECT_EQ(pc->plate->alpha(), 1.0);
    EXPECT_EQ(pc->level_image->alpha(), 1.0);

    pc->level = 4;
    pc->refresh_level();
    EXPECT_EQ(codes(*pc->level_number), (std::vector<std::int32_t>{4}));
}

TEST_F(HpDrawers, ValetsSlideIntoTheirRowsAndOut)
{
    std::vector<std::shared_ptr<vl_drawer_t>> valets;
    for (int kind = 1; kind <= 3; ++kind)
        valets.push_back(make_vl_drawer(core, kind, kind, 10, 20, true));
    EXPECT_EQ(translation(*valets[0]).x, -300.0f);
    EXPECT_EQ(translation(*valets[0]).y, -100.0f) << "valets start off the canvas";
    for (int slot = 1; slot <= 3; ++slot)
        valets[slot - 1]->place(slot, false);
    // A first placement enters from the left of its own row.
    EXPECT_EQ(translation(*valets[1]).x, -300.0f);
    EXPECT_EQ(translation(*valets[1]).y, 104.0f);
    step();
    EXPECT_GT(translation(*valets[1]).x, -300.0f);
    EXPECT_LT(translation(*valets[1]).x, 0.0f);
    run(2.0);
    const float rows[] = {78, 104, 130};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(translation(*valets[i]).x, 0.0f);
        EXPECT_EQ(translation(*valets[i]).y, rows[i]);
        EXPECT_FALSE(valets[i]->move);
    }

    // The middle one leaves: it slides out and removes itself; the third moves up.
    valets[1]->placed = false;
    valets[1]->move_to(-300, valets[1]->position.y, false, true);
    valets[2]->place(2, false);
    step();
    EXPECT_TRUE(valets[1]->attached()) << "still sliding out";
    run(2.0);
    EXPECT_FALSE(valets[1]->attached());
    EXPECT_EQ(translation(*valets[1]).x, -300.0f);
    EXPECT_EQ(translation(*valets[2]).y, 104.0f);
    EXPECT_EQ(core.draws.live_count(), 2u) << "the removed valet left the draw registry";
    valets[1]->place(3, true);
    EXPECT_EQ(translation(*valets[1]).x, -300.0f) << "a removed valet is never placed again";

    // An immediate placement jumps.
    valets[0]->place(4, true);
    EXPECT_EQ(translation(*valets[0]).y, 52.0f + 26.0f * 4);
    EXPECT_FALSE(valets[0]->move);
}

} // namespace
} // namespace halvex::Interface
