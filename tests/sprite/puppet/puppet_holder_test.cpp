// Holders: direction variants and the mirror hysteresis, the sprite holder's repeats and
// variant switches, and the effect holder's creation and removal by alpha.
#include "puppet_fixture.h"
#include "sprite/puppet/effect_holder.h"
#include "sprite/puppet/sprite_holder.h"
#include "sprite/sprite_fixture.h"

#include <cmath>
#include <numbers>

namespace puppet_test {
namespace {

using halvex::puppet::holder_t;
constexpr float pi = std::numbers::pi_v<float>;

struct direction_case {
    const char* what;
    std::vector<std::string> variants;
    float yaw;
    bool mirror_before;
    int direction;
    bool mirror;
};

TEST(PuppetHolder, DirectionVariants)
{
    const std::vector<std::string> two{"WALK_1", "WALK_3"};
    const std::vector<std::string> three{"WALK_0", "WALK_2", "WALK_4"};
    const std::vector<std::string> five{"WALK_0", "WALK_1", "WALK_2", "WALK_3", "WALK_4"};
    const direction_case cases[] = {
        {"two drawings, sector 4 keeps an unmirrored state", two, 0, false, 3, false},
        {"two drawings, sector 4 keeps a mirrored state", two, 0, true, 3, true},
        {"two drawings, sector 5", two, pi / 4, false, 3, true},
        {"two drawings, sector 6", two, pi / 2, false, 1, true},
        {"two drawings, sector 7", two, 3 * pi / 4, false, 1, true},
        {"two drawings, sector 0 keeps the mirror", two, pi, true, 1, true},
        {"two drawings, sector 1", two, 5 * pi / 4, true, 1, false},
        {"two drawings, sector 2", two, 3 * pi / 2, true, 1, false},
        {"two drawings, sector 3", two, 7 * pi / 4, true, 3, false},
        {"three drawings, back", three, 0, false, 4, false},
        {"three drawings, right side mirrored", three, pi / 2, false, 2, true},
        {"three drawings, front", three, pi, true, 0, false},
        {"three drawings, left side", three, 3 * pi / 2, true, 2, false},
        {"five drawings, sector 5", five, pi / 4, false, 3, true},
        {"five drawings, sector 6", five, pi / 2, false, 2, true},
        {"five drawings, sector 0", five, pi, true, 0, false},
        {"five drawings, sector 3", five, 7 * pi / 4, true, 3, false},
        {"a NaN yaw is sector 0", five, NAN, true, 0, false},
    };
    for (const direction_case& c : cases) {
        SCOPED_TRACE(c.what);
        fake_holder_t h;
        for (const auto& v : c.variants)
            h.animations[v] = 1.0;
        h.yaw_bias = 0;
        h.yaw = c.yaw;
        h.direction_mirror = c.mirror_before;
        ASSERT_TRUE(h.play_looped("WALK", false));
        EXPECT_EQ(h.direction, c.direction);
        EXPECT_EQ(h.direction_mirror, c.mirror);
        EXPECT_EQ(h.calls.back(), "looped WALK_" + std::to_string(c.direction));
        EXPECT_EQ(h.mirrored, c.mirror);
    }
}

TEST(PuppetHolder, MirrorHysteresisWithoutVariants)
{
    fake_holder_t h;
    h.animations["IDLE"] = 1.0;
    h.yaw_bias = 0;
    ASSERT_TRUE(h.play_looped("IDLE", false));
    EXPECT_EQ(h.calls.back(), "looped IDLE");
    std::vector<int> flips; // whole degrees at which the mirror changed
    bool mirrored = h.direction_mirror;
    for (int tenth = 0; tenth < 2 * 3600; ++tenth) {
        const int degrees = tenth / 10;
        h.yaw = float(tenth % 3600 / 10.0 * std::numbers::pi / 180.0);
        h.compute_direction();
        if (h.direction_mirror != mirrored) flips.push_back(degrees);
        mirrored = h.direction_mirror;
    }
    EXPECT_EQ(flips, (std::vector<int>{15, 195, 375, 555}));
}

TEST(PuppetHolder, MirrorRequestChangesOnlyTheFinalMirror)
{
    fake_holder_t h;
    h.animations["IDLE"] = 1.0;
    h.play_looped("IDLE", false);
    const float last_yaw = h.last_yaw;
    h.mirror_request = true;
    h.update_mirrored();
    EXPECT_TRUE(h.mirrored);
    EXPECT_EQ(h.last_yaw, last_yaw);
}

TEST(PuppetHolder, EmptyHolderPlaysNothing)
{
    auto h = halvex::puppet::make_holder('Z', "NOBODY", false, 0, 1, nullptr);
    EXPECT_FALSE(h->play_looped("STAND", true));
    EXPECT_FALSE(h->play_times("STAND", 0, 1));
    EXPECT_FALSE(h->play_looped_from("STAND", 0));
    EXPECT_EQ(h->variant_length("STAND"), 0.0);
    EXPECT_EQ(h->motion_length("STAND"), 0.0);
    EXPECT_EQ(h->clone(), nullptr);
    h->advance(1.0);
}

// A sprite with a one-sided motion (200 ms) and a motion drawn from two sides.
const char* const sprite_description = R"(magic SPX4
texture 0 hero.png
list 0 1 2 3
cell 0 0   0 0 32 32  -16 -32
cell 0 1  32 0 32 32  -16 -32
anim WAVE s100 p0,1
anim TURN_1 s100 p0,1,0,1
anim TURN_3 s100 p1,0,1,0
anim TURN s500 p0
)";

class SpriteHolder : public sprite_test::SpriteTest {
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        holder = std::make_unique<halvex::puppet::sprite_t>(sprite_test::make_sprite(sprite_description).release(), 0);
        ASSERT_TRUE(holder->sprite());
    }
    void TearDown() override
    {
        holder.reset(); // its sprite goes back to the fake texture layer
        SpriteTest::TearDown();
    }
    void place(float yaw)
    {
        holder->yaw = yaw;
        const float p[3] = {0, 0, 0}, size[2] = {1, 1}, extra[3] = {0, 0, NAN};
        holder->place(nullptr, p, size, extra, 0xffffffff);
    }
    std::unique_ptr<halvex::puppet::sprite_t> holder;
};

TEST_F(SpriteHolder, LengthsPreferNumberedVariants)
{
    EXPECT_DOUBLE_EQ(holder->variant_length("TURN"), 0.4) << "digit 1 before the plain name";
    EXPECT_DOUBLE_EQ(holder->motion_length("TURN"), 0.5);
    EXPECT_DOUBLE_EQ(holder->variant_length("WAVE"), 0.2);
    EXPECT_DOUBLE_EQ(holder->motion_length("NONE"), 0.0);
}

TEST_F(SpriteHolder, RepeatsCountThroughTheEndCallback)
{
    ASSERT_TRUE(holder->play_times("WAVE", 0.5, 3)) << "2.5 runs into 3 leaves one run from half way";
    EXPECT_EQ(holder->remaining_repeats(), 1);
    holder->advance(0.09);
    EXPECT_TRUE(holder->playing);
    holder->advance(0.02);
    EXPECT_FALSE(holder->playing);
    EXPECT_EQ(holder->sprite()->end_callback, nullptr);

    ASSERT_TRUE(holder->play_times("WAVE", 0.0, 2));
    holder->advance(0.25);
    EXPECT_TRUE(holder->playing);
    EXPECT_EQ(holder->remaining_repeats(), 1);
    holder->advance(0.2);
    EXPECT_FALSE(holder->playing);

    EXPECT_TRUE(holder->play_times("WAVE", 0.0, 0));
    EXPECT_FALSE(holder->playing) << "count 0 shows the last frame and is finished at once";
    EXPECT_EQ(holder->sprite()->frame, 1);

    EXPECT_TRUE(holder->play_looped_from("WAVE", INFINITY));
    EXPECT_TRUE(holder->playing);
    EXPECT_EQ(holder->sprite()->frame, 1) << "an unbounded start is the end of the animation";
    EXPECT_FALSE(holder->play_looped_from("NONE", 0));
    EXPECT_FALSE(holder->playing) << "an unknown motion stops the holder";
}

TEST_F(SpriteHolder, AVariantSwitchKeepsPhaseAndRepeats)
{
    holder->yaw_bias = 0;
    holder->yaw = 7 * pi / 4; // sector 3: digit 3
    ASSERT_TRUE(holder->play_times("TURN", 0.0, 3));
    EXPECT_EQ(holder->sprite()->animation_name, "TURN_3");
    holder->advance(0.15);
    place(pi / 2); // sector 6: digit 1 mirrored
    EXPECT_EQ(holder->sprite()->animation_name, "TURN_1");
    EXPECT_TRUE(holder->mirrored);
    EXPECT_TRUE(holder->sprite()->flags & ISprite::flag_mirror_x);
    EXPECT_EQ(holder->sprite()->frame, 1) << "the same phase in the other drawing";
    EXPECT_EQ(holder->remaining_repeats(), 3);
    holder->advance(0.3);
    EXPECT_EQ(holder->remaining_repeats(), 2) << "the repeat counter still counts";
    EXPECT_FALSE(holder->sprite()->flags & ISprite::flag_playing) << "the frame driver never advances it";
}

TEST_F(SpriteHolder, CloneCopiesTheSpriteAndItsCallbacksReachTheClone)
{
    ASSERT_TRUE(holder->play_times("WAVE", 0.0, 2));
    auto copy = holder->clone();
    auto* clone = dynamic_cast<halvex::puppet::sprite_t*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone->sprite(), holder->sprite());
    EXPECT_FALSE(clone->playing);
    EXPECT_EQ(clone->sprite()->end_user, clone);
    halvex::puppet::drawable_list_t drawables;
    holder->collect_drawables(drawables);
    ASSERT_EQ(drawables.size(), 1u);
    EXPECT_EQ(static_cast<ISprite*>(drawables[0].get())->end_callback, nullptr);
}

class EffectHolder : public ::testing::Test {
protected:
    void SetUp() override { install_fake_effects(); }
    void TearDown() override { halvex::core::reset_effect_port(); }
    void place(halvex::puppet::effect_t& h, std::uint32_t alpha, float x = 0, float height = 1, float width = 1)
    {
        const float p[3] = {x, 0, 0}, size[2] = {width, height}, extra[3] = {0, 0, NAN};
        h.place(nullptr, p, size, extra, alpha << 24 | 0xffffff);
    }
};

TEST_F(EffectHolder, CreatedAndRemovedByAlpha)
{
    {
        halvex::puppet::effect_t h(12, false, 3, 0.5f, 0.25f);
        h.yaw = 1.5f;
        place(h, 16);
        EXPECT_TRUE(effects().dispatched.empty()) << "alpha 16 creates nothing";
        place(h, 17, 2.0f, 3.0f);
        ASSERT_EQ(effects().dispatched.size(), 1u);
        const auto& r = effects().dispatched[0];
        EXPECT_EQ(r.id, 12);
        EXPECT_EQ(r.position[0], 2.0f);
        EXPECT_EQ(r.scale, 3.0f);
        EXPECT_EQ(r.orientation[0], 1.5f);
        EXPECT_EQ(r.variant, 3);
        EXPECT_EQ(r.param, 0.5f);
        EXPECT_EQ(r.param2, 0.25f);
        EXPECT_TRUE(effects().group_flag_at_dispatch[0]) << "created as by an update-group-2 effect";
        EXPECT_FALSE(EffectCreationGroupFlag);
        EXPECT_TRUE(effects().registered.count(1));
        EXPECT_TRUE(effects().held.count(1));

        place(h, 255, 4.0f, 3.0f, 9.0f);
        EXPECT_EQ(effects().positions[1], (std::vector<float>{4, 0, 0}));
        EXPECT_EQ(effects().scales[1], std::vector<float>{3.0f}) << "the width does not rescale it";
        place(h, 16);
        EXPECT_TRUE(effects().destroyed.count(1));
        EXPECT_FALSE(effects().registered.count(1));
        place(h, 17);
        EXPECT_EQ(effects().dispatched.size(), 2u) << "fading in again creates a fresh effect";
    }
    EXPECT_TRUE(effects().destroyed.count(2)) << "the holder removes its live effect";
}

TEST_F(EffectHolder, AFailedCreationIsNotRetriedUntilAFade)
{
    effects().create = false;
    halvex::puppet::effect_t h(7, true, 0, 0, 0);
    place(h, 255);
    place(h, 255);
    EXPECT_EQ(effects().dispatched.size(), 1u);
    EXPECT_FALSE(effects().group_flag_at_dispatch[0]) << "keeps its own group";
    place(h, 0);
    place(h, 255);
    EXPECT_EQ(effects().dispatched.size(), 2u);
}

} // namespace
} // namespace puppet_test
