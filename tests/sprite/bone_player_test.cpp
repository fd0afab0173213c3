// The bone-sprite player: creation, the clock, slicing for onEnd, the name lookup and
// callbacks that drop the last reference or replace themselves.
#include "base/path.h"
#include "bone_fixture.h"
#include "platform/win32/file.h"
#include "sprite/bone/articulated.h"
#include "testing/temp_env.h"

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

using bone_test::log_capture;

using articulated::CArticulated;

class BonePlayerTest : public bone_test::SampleDataTest {
protected:
    // A project with one pack "P" whose animation "A" has `frames` frames at 30 fps.
    static CArticulated::ptr_t make(int frames, const std::string& extra_animes = "")
    {
        static int serial = 0;
        const std::string folder = testing_env::make_temp_dir("bone_player");
        const std::string name = "CLOCK" + std::to_string(++serial);
        testing_env::write_file_bytes(folder + "/p.ssae",
                                      "<SpriteStudioAnimePack><name>P</name><animeList><anime><name>A</name><settings>"
                                      "<fps>30</fps><frameCount>" +
                                          std::to_string(frames) + "</frameCount></settings></anime>" + extra_animes +
                                          "</animeList></SpriteStudioAnimePack>");
        testing_env::write_file_bytes(folder + "/" + name + ".sspj",
                                      "<SpriteStudioProject><animepackNames><value>p.ssae</value></animepackNames>"
                                      "</SpriteStudioProject>");
        return CArticulated::Create((folder + "/" + name + ".sspj").c_str());
    }
};

TEST_F(BonePlayerTest, CreateRefusesEmptyPathsAndMissingProjects)
{
    const std::string folder = testing_env::make_temp_dir("bone_create");
    log_capture log(folder);
    EXPECT_EQ(CArticulated::Create(nullptr), nullptr);
    EXPECT_EQ(CArticulated::Create(""), nullptr);
    EXPECT_NE(log.text().find("articulated::CArticulated::Create: error: path is null."), std::string::npos);
    EXPECT_EQ(CArticulated::Create("NOT_THERE"), nullptr);
    EXPECT_NE(log.text().find("articulated::shared::GetProject: error: Articulated project load error."),
              std::string::npos)
        << log.text();

    auto sprite = CArticulated::Create("UNIT02");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->pendingDefault);
    EXPECT_EQ(sprite->current.anime->name, "STAND_1") << "the first animation of the first pack";
    sprite->Update(0.0);
    EXPECT_TRUE(sprite->playing);
    EXPECT_TRUE(sprite->loop);
    EXPECT_FALSE(sprite->pendingDefault);
}

TEST_F(BonePlayerTest, PartParentsStayInsideThePartListOfEveryAnimation)
{
    auto sprite = CArticulated::Create("UNIT02");
    ASSERT_NE(sprite, nullptr);
    for (const char* name : {"STAND_1", "STAND_3", "ATTACK", "STAND_1"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(sprite->SetAnimation(sprite->FindAnimation(name), true, 0.1));
        const auto& parts = sprite->pose.parts;
        for (const auto& p : parts)
            if (p.parent) {
                EXPECT_TRUE(p.parent >= parts.data() && p.parent < parts.data() + parts.size());
            }
        sprite->EnsurePose();
    }
}

TEST_F(BonePlayerTest, AnimationsAreFoundInLookupOrder)
{
    auto sprite = CArticulated::Create("UNIT02");
    ASSERT_NE(sprite, nullptr);
    sprite->Update(0.0);
    const SsAnimePack* unit = sprite->project->packsByName.at("UNIT02");
    const SsAnimePack* swing = sprite->project->packsByName.at("SWING");
    struct {
        const char* name;
        const SsAnimePack* pack;
        const char* anime;
    } cases[] = {
        {"attack", unit, "ATTACK"},          // the current pack, any letter case
        {"SWING", swing, "SWING"},           // a pack of that name with one animation
        {"swing:Swing", swing, "SWING"},     // pack:animation
        {"UNIT02:STAND_3", unit, "STAND_3"}, // pack:animation
        {"SWING:STAND_1", swing, nullptr},   // pack:animation ignores the current pack
        {"NOPE:STAND_1", nullptr, nullptr},  // no such pack
        {"WALK", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ref = sprite->FindAnimation(c.name);
        EXPECT_EQ(ref.pack, c.pack);
        EXPECT_EQ(ref.anime ? ref.anime->name : std::string("none"), c.anime ? c.anime : "none");
    }
    // From the SWING pack, STAND_3 is found in any other pack.
    ASSERT_TRUE(sprite->SetAnimation(sprite->FindAnimation("SWING"), true, 0));
    EXPECT_EQ(sprite->FindAnimation("stand_3").pack, unit);
    EXPECT_FALSE(sprite->SetAnimation({}, true, 0));
    EXPECT_EQ(sprite->current.pack, swing) << "an invalid reference changes nothing";
}

TEST_F(BonePlayerTest, TheClockStopsAtTheEndOrLoops)
{
    auto sprite = make(10);
    ASSERT_NE(sprite, nullptr);
    ASSERT_TRUE(sprite->SetAnimation(sprite->current, false, 0));
    EXPECT_DOUBLE_EQ(sprite->duration, 1.0 / 3.0);
    for (double dt : {0.0, -0.5}) {
        sprite->Update(dt);
        EXPECT_EQ(sprite->time, 0.0);
    }
    sprite->speed = 0;
    sprite->Update(0.2);
    EXPECT_EQ(sprite->time, 0.0) << "speed 0";
    sprite->speed = 1;
    sprite->Update(0.2);
    EXPECT_EQ(sprite->frame, 6);
    EXPECT_TRUE(sprite->pose.poseDirty);
    sprite->Update(0.3);
    EXPECT_FALSE(sprite->playing);
    EXPECT_EQ(sprite->frame, 9);
    EXPECT_EQ(sprite->time, std::nextafter(1.0 / 3.0, -DBL_MAX));

    ASSERT_TRUE(sprite->SetAnimation(sprite->current, true, 0));
    sprite->Update(0.1);
    const double phase = sprite->time;
    sprite->Update(3 * sprite->duration);
    EXPECT_NEAR(sprite->time, phase, 1e-12) << "several durations land at the same phase";
    EXPECT_TRUE(sprite->playing);
    EXPECT_LE(sprite->frame, sprite->lastFrame);
    ASSERT_TRUE(sprite->SetAnimation(sprite->current, true, 1.0));
    EXPECT_NEAR(sprite->time, 0.0, 1e-12) << "a start past the end wraps";

    auto empty = make(0);
    ASSERT_NE(empty, nullptr);
    ASSERT_TRUE(empty->SetAnimation(empty->current, false, 0));
    EXPECT_EQ(empty->lastFrame, 0);
    EXPECT_EQ(empty->duration, DBL_MIN);
    empty->Update(1e-9);
    EXPECT_FALSE(empty->playing) << "frameCount 0 ends on the first step";
}

TEST_F(BonePlayerTest, LongStepsAreSlicedForOnEnd)
{
    auto sprite = make(3); // 0.1 s
    ASSERT_NE(sprite, nullptr);
    std::vector<double> overshoots;
    sprite->onEnd = [&](const CArticulated::ptr_t& self, double overshoot) {
        overshoots.push_back(overshoot);
        EXPECT_EQ(self.get(), sprite.get());
    };
    ASSERT_TRUE(sprite->SetAnimation(sprite->current, false, 0));
    sprite->Update(0.15); // 1/15 then 1/15 ends it
    ASSERT_EQ(overshoots.size(), 1u);
    EXPECT_NEAR(overshoots[0], 2.0 / 15 - 0.1, 1e-12);
    EXPECT_FALSE(sprite->playing);

    // An onEnd that restarts keeps playing in the same update: 0.25 s over a 0.1 s animation
    // ends it after 0.1333 and 0.2667 s of slices would be 2 ends plus the remainder.
    overshoots.clear();
    sprite->onEnd = [&](const CArticulated::ptr_t& self, double overshoot) {
        overshoots.push_back(overshoot);
        self->SetAnimation(self->current, false, overshoot);
    };
    ASSERT_TRUE(sprite->SetAnimation(sprite->current, false, 0));
    sprite->Update(0.25);
    EXPECT_EQ(overshoots.size(), 2u);
    EXPECT_TRUE(sprite->playing);
    EXPECT_NEAR(sprite->time, 0.05, 1e-9) << "0.25 s = two ends of 0.1 s and 0.05 s more";

    // Without onEnd, one end and the state a non-looping end leaves.
    sprite->onEnd = nullptr;
    ASSERT_TRUE(sprite->SetAnimation(sprite->current, false, 0));
    sprite->Update(0.5);
    EXPECT_FALSE(sprite->playing);
}

TEST_F(BonePlayerTest, CallbacksMayDropTheLastReferenceOrReplaceOnEnd)
{
    // onEnd replaces itself from inside its own call.
    auto sprite = make(3);
    ASSERT_NE(sprite, nullptr);
    int first = 0, second = 0;
    sprite->onEnd = [&](const CArticulated::ptr_t& self, double) {
        ++first;
        self->onEnd = [&](const CArticulated::ptr_t&, double) { ++second; };
    };
    ASSERT_TRUE(sprite->SetAnimation(sprite->current, false, 0));
    sprite->Update(0.2);
    ASSERT_TRUE(sprite->SetAnimation(sprite->current, false, 0));
    sprite->Update(0.2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // onEnd clears itself.
    sprite->onEnd = [](const CArticulated::ptr_t& self, double) { self->onEnd = nullptr; };
    ASSERT_TRUE(sprite->SetAnimation(sprite->current, false, 0));
    sprite->Update(0.2);
    EXPECT_FALSE(sprite->onEnd);

    // onEnd and onUpdate that drop the only outside reference.
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "onEnd" : "onUpdate");
        auto owner = std::make_shared<CArticulated::ptr_t>(make(3));
        ASSERT_NE(*owner, nullptr);
        std::weak_ptr<CArticulated> watch = *owner;
        if (which == 0)
            (*owner)->onEnd = [owner](const CArticulated::ptr_t&, double) { owner->reset(); };
        else
            (*owner)->onUpdate = [owner](const CArticulated::ptr_t&, double) { owner->reset(); };
        CArticulated* raw = owner->get();
        ASSERT_TRUE(raw->SetAnimation(raw->current, false, 0));
        raw->Update(0.2);
        EXPECT_TRUE(watch.expired()) << "the object died with the reference the player held";
        // Break the cycle the lambda made through `owner` if it is still there.
        owner->reset();
    }
}

} // namespace

namespace {

using articulated::CArticulated;

class BonePlacementTest : public bone_test::SampleDataTest {
protected:
    void SetUp() override
    {
        SampleDataTest::SetUp();
        sprite = CArticulated::Create("UNIT02");
        ASSERT_NE(sprite, nullptr);
        ASSERT_TRUE(sprite->SetAnimation(sprite->FindAnimation("STAND_1"), true, 5.0 / 30.0));
        place(100, 100, 0.5f);
    }
    void place(float x, float y, float z)
    {
        float* p = sprite->transform.position;
        p[0] = x, p[1] = y, p[2] = z;
        sprite->transform.transformDirty = true;
    }
    std::vector<float> bounds(const articulated::blend_filter_t& filter = {})
    {
        std::vector<float> b(4);
        sprite->GetBounds(b.data(), nullptr, filter);
        return b;
    }
    CArticulated::ptr_t sprite;
};

TEST_F(BonePlacementTest, BoundsFollowDepthFilterAndRotation)
{
    const auto upright = bounds();
    EXPECT_LT(upright[1], 100.0f) << "the body stands above its origin";
    EXPECT_GT(upright[3], 100.0f) << "the arm hangs below it";

    place(100, 100, 1.5f);
    EXPECT_EQ(bounds(), (std::vector<float>{100, 100, 100, 100})) << "outside 0…1 only the position";
    place(100, 100, 0.5f);
    const auto adds = bounds({2});
    EXPECT_LT(adds[2] - adds[0], upright[2] - upright[0]) << "the filter {2} measures the additive spark only";

    // A NaN rotation height turns the pose about the point half the bounds' height above its
    // origin: half a turn mirrors the bounds about that point.
    sprite->transform.rotation = D3DX_PI;
    sprite->transform.rotationHeight = std::numeric_limits<float>::quiet_NaN();
    sprite->transform.transformDirty = true;
    const auto turned = bounds();
    const float pivot = 100 - (upright[3] - upright[1]) / 2;
    EXPECT_NEAR(turned[1], 2 * pivot - upright[3], 1.5f);
    EXPECT_NEAR(turned[3], 2 * pivot - upright[1], 1.5f);
    // About the origin instead, the sprite hangs upside down below it.
    sprite->transform.rotationHeight = 0;
    sprite->transform.transformDirty = true;
    const auto hanging = bounds();
    EXPECT_NEAR(hanging[3] - 100, 100 - upright[1], 1.0f);
}

} // namespace
