// A sprite character: the direction of its motion chosen by the camera's view of it, with
// hysteresis, mirrored for half the directions; direction changes that keep the animation
// time; its placement, colour and passes; the sample hero's motions.
#include "effect/scene/sprite_obj.h"
#include "scene_fixture.h"
#include "sprite/sprite/sprite.h"

#include <cmath>

namespace {

using namespace tarquen;

TEST(SpriteView, TheViewAngleSnapsToTheDirectionsWithHysteresis)
{
    const struct {
        int directions;
        float relative, previous; // degrees
        int direction;
        bool mirror;
        float chosen; // degrees
    } cases[] = {
        // Near 180°: 179 or 181 by the previous choice, which a small turn keeps.
        {4, 180.5f, 0, 1, true, 179},
        {4, 180.5f, 181, 1, false, 181},
        {4, 170.0f, 179, 1, true, 179},
        {4, 195.0f, 179, 1, true, 179},
        // Behind the sprite: 1 or 359.
        {4, 10.0f, 0, 3, true, 1},
        {4, 350.0f, 200, 3, false, 359},
        {4, 45.0f, 0, 3, true, 44},
        {4, 45.0f, 46, 3, true, 46},
        // Between the bands the angle stays as it is.
        {4, 22.0f, 0, 3, true, 22},
        {8, 90.0f, 0, 2, true, 91},
        {8, 180.0f, 0, 0, false, 179},
        {8, 270.0f, 0, 2, false, 269},
        {8, 5.0f, 0, 4, false, 1},
        {-8, 135.0f, 140, 7, false, 136},
        {-4, 100.0f, 0, 7, false, 91},
        {-2, 200.0f, 0, 1, false, 179},
        {1, 100.0f, 0, 1, false, 91},
        {2, 91.0f, 0, 1, true, 91},
        {3, 91.0f, 0, 0, false, 91},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.directions << " directions at " << c.relative << " after " << c.previous);
        const SpriteView v = ChooseSpriteView(D3DXToRadian(c.relative), D3DXToRadian(c.previous), c.directions, true);
        EXPECT_EQ(v.direction, c.direction);
        EXPECT_EQ(v.mirror, c.mirror);
        EXPECT_NEAR(D3DXToDegree(v.angle), c.chosen, 1e-3f);
    }
    const SpriteView plain = ChooseSpriteView(D3DXToRadian(200), 0, 4, false);
    EXPECT_FALSE(plain.mirror) << "a plain motion is mirrored on the left half only";
    EXPECT_NEAR(D3DXToDegree(plain.angle), 200, 1e-3f) << "and remembers the angle as it is";
    EXPECT_TRUE(ChooseSpriteView(D3DXToRadian(100), 0, 4, false).mirror);
}

class SpriteObject : public sample_scene_test {
protected:
    void SetUp() override
    {
        sample_scene_test::SetUp();
        hero = std::static_pointer_cast<CSpriteObj>(CreateObject(kind_sprite, "hero"));
        ASSERT_TRUE(hero);
        hero->desc.directions = 4;
        field_param.camera.yaw = 0;
    }
    void TearDown() override
    {
        hero.reset();
        sample_scene_test::TearDown();
    }
    ISprite& sprite() { return *hero->sprite; }
    bool mirrored() { return (sprite().flags & ISprite::flag_mirror_x) != 0; }

    std::shared_ptr<CSpriteObj> hero;
};

TEST_F(SpriteObject, TheCameraViewChoosesTheDirectionAndATurnKeepsTheAnimationTime)
{
    EXPECT_EQ(SceneObjects().back(), hero) << "the factory lists the object";
    EXPECT_EQ(hero->layer, 1);
    EXPECT_EQ(sprite().pixels_per_unit, 40.0f);
    EXPECT_NE(sprite().paused, 0) << "the frame's sprite pass leaves the object's sprite alone";

    hero->SetYaw(D3DX_PI); // facing the camera
    hero->SetMotion("RUN_%d", true, 0.0);
    EXPECT_EQ(hero->motion, "RUN_1");
    EXPECT_EQ(sprite().animation_name, "RUN_1");
    EXPECT_TRUE(mirrored()) << "chosen at 179 degrees";
    EXPECT_EQ(sprite().flags & (ISprite::flag_playing | ISprite::flag_loop),
              ISprite::flag_playing | ISprite::flag_loop);

    hero->SetYaw(D3DXToRadian(185));
    hero->Update(0.1);
    EXPECT_EQ(hero->motion, "RUN_1");
    EXPECT_TRUE(mirrored()) << "a small turn past 180 keeps the first choice";
    hero->Update(0.1);
    const double before = sprite().elapsed;

    // Seen from behind: the other direction of the same motion, from where it was.
    hero->SetYaw(0);
    hero->Update(0.05);
    EXPECT_EQ(sprite().animation_name, "RUN_3");
    EXPECT_NEAR(sprite().elapsed, before + 0.05, 1e-9);

    // Another motion starts at the time asked for.
    hero->SetMotion("STAND_%d", true, 0.125);
    EXPECT_EQ(sprite().animation_name, "STAND_3");
    EXPECT_NEAR(sprite().elapsed, 0.125, 1e-9);
    hero->StopMotion();
    hero->Update(0.0);
    EXPECT_NEAR(sprite().elapsed, 0.0, 1e-9) << "a stopped motion starts again from its beginning";

    hero->flags &= ~CObject::flag_update;
    hero->SetMotion("RUN_%d", true, 0.0);
    EXPECT_EQ(sprite().animation_name, "STAND_3") << "an object that does not update keeps its motion";
}

TEST_F(SpriteObject, MotionNamesWithPercentSignsAreNamesAndLengthsComeFromTheSprite)
{
    hero->SetMotion("RUN%s%n%x_%d", true, 0.0);
    EXPECT_EQ(hero->motion, "RUN%s%n%x_3") << "only the trailing %d is replaced";
    hero->SetMotion("ABCDEFGHIJKLMNOPQRSTUVWXYZabcde_%d", false, 0.0);
    EXPECT_EQ(hero->motion, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde");
    EXPECT_EQ(sprite().flags & ISprite::flag_loop, 0);

    EXPECT_DOUBLE_EQ(hero->GetMotionLength("RUN_1"), 0.28) << "four frames of 70 ms";
    EXPECT_DOUBLE_EQ(hero->GetMotionLength("STAND_3"), 0.4);
    EXPECT_EQ(hero->GetMotionLength("RUN_%d"), 0.0) << "the family has no length of its own";
    EXPECT_EQ(hero->GetMotionLength("NOT_THERE"), 0.0);
    hero->SetMotion("STAND_%d", true, 0.0);
    EXPECT_DOUBLE_EQ(hero->GetMotionLength(nullptr), 0.4) << "the current motion";
}

TEST_F(SpriteObject, PlacementColourAndPasses)
{
    hero->desc.size = 2.0f;
    hero->desc.footOffset = 0.25f;
    hero->SetPosition(1, 2, 3);
    hero->SetOffset(0.5f, 0, 0);
    hero->SetScale(1.5f, 2, 3);
    hero->SetRotation(0, 0, 0.5f);
    hero->SetColor(1, 0.5f, 0, 1);
    hero->SetMotion("STAND_%d", true, 0.0);
    EXPECT_EQ(std::vector<float>(sprite().position, sprite().position + 3), (std::vector<float>{1.5f, 2.25f, 3}));
    EXPECT_EQ(std::vector<float>(sprite().scale, sprite().scale + 3), (std::vector<float>{3, 4, 3}));
    EXPECT_EQ(sprite().colour, 0xFFFF8000u);
    EXPECT_EQ(sprite().rotation, 0.5f);

    // Without a scene camera a draw only marks the sprite drawn: enough to see which passes draw.
    auto drawn_in = [&](int pass, int layer) {
        sprite().drawn = 0;
        hero->DrawPass(pass, layer);
        return sprite().drawn != 0;
    };
    EXPECT_TRUE(drawn_in(0, 1)) << "an opaque sprite draws in the pass asked for";
    EXPECT_FALSE(drawn_in(0, 2)) << "another layer";
    hero->SetColor(1, 1, 1, 0.5f);
    hero->Update(0);
    EXPECT_FALSE(drawn_in(0, 1)) << "a translucent sprite waits for the blended pass";
    EXPECT_TRUE(drawn_in(1, 1));
    EXPECT_TRUE(drawn_in(2, 1));
    hero->flags &= ~CObject::flag_draw;
    EXPECT_FALSE(drawn_in(1, 1)) << "an object that does not draw";
}

} // namespace
