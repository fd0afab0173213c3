#include "base/path.h"
#include "graphics/collision/collision.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct RampTest : ::testing::Test {
    CCollision* ramp = nullptr;
    void SetUp() override
    {
        const std::string bytes = testing_env::read_file_bytes(testing_env::source_dir() + "/data/mesh/ramp.x");
        ASSERT_EQ(Collision_LoadFromMemory(&ramp, bytes.data(), bytes.size(), "mesh\\ramp.x"), S_OK);
    }
    void TearDown() override
    {
        if (ramp) ramp->Release();
    }
    collision_walker_t placed(float x, float y, float z)
    {
        collision_walker_t w;
        const float p[3] = {x, y, z};
        EXPECT_TRUE(CollisionPlaceWalker(ramp, &w, p));
        return w;
    }
};

} // namespace

TEST_F(RampTest, LoadingMakesTheCollisionCurrentAndListed)
{
    EXPECT_EQ(current_collision, ramp);
    ASSERT_EQ(collision_list().size(), 1u);
    // The wall's two steep triangles are not walkable.
    int walkable = 0;
    for (const auto& t : ramp->triangles)
        walkable += t.walkable;
    EXPECT_EQ(walkable, 6);
    ramp->AddRef();
    ramp->Release();
    EXPECT_EQ(collision_list().size(), 1u) << "one reference is still held";
}

TEST_F(RampTest, PlacingPutsTheWalkerOnTheSurface)
{
    struct Case {
        float x, y, z, expected_y;
    } cases[] = {{5, 100, 0, 0}, {15, -3, 2, 2.5f}, {25, 5, -4, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x);
        collision_walker_t w = placed(c.x, c.y, c.z);
        EXPECT_NEAR(w.position[1], c.expected_y, 1e-4);
        EXPECT_FLOAT_EQ(w.position[0], c.x);
    }
    collision_walker_t w;
    const float off[3] = {-5, 0, 0};
    EXPECT_FALSE(CollisionPlaceWalker(nullptr, &w, off)) << "nothing under x = -5";
    EXPECT_EQ(w.triangle, -1);
}

TEST_F(RampTest, WalkerFollowsTheRampAndStopsAtWalls)
{
    collision_walker_t w = placed(5, 0, 0);
    const float up_ramp[3] = {10, 0, 0};
    ASSERT_TRUE(CollisionMoveWalker(ramp, &w, up_ramp));
    EXPECT_NEAR(w.position[0], 15, 1e-3);
    EXPECT_NEAR(w.position[1], 2.5f, 1e-3) << "halfway up the ramp";
    // Far past the platform: the wall at x = 30 stops the walker on the platform.
    const float far[3] = {100, 0, 0};
    ASSERT_TRUE(CollisionMoveWalker(nullptr, &w, far));
    EXPECT_NEAR(w.position[0], 30, 1e-2);
    EXPECT_NEAR(w.position[1], 5, 1e-3);
    // Into the side border at an angle: the walker slides along it.
    collision_walker_t s = placed(5, 0, 0);
    const float slant[3] = {3, 0, 20};
    ASSERT_TRUE(CollisionMoveWalker(ramp, &s, slant));
    EXPECT_NEAR(s.position[2], 5, 1e-2) << "stopped at the side border z = 5";
    EXPECT_NEAR(s.position[0], 8, 1e-2) << "kept the motion along the border";
    EXPECT_NEAR(s.position[1], 0, 1e-3);
}

TEST(Collision, BrokenOrMissingMeshFailsCleanly)
{
    CCollision* c = reinterpret_cast<CCollision*>(1);
    const std::string junk = "xof 0303txt 0032\nMesh { 3; 1;2;";
    EXPECT_LT(Collision_LoadFromMemory(&c, junk.data(), junk.size(), "junk.x"), 0);
    EXPECT_EQ(c, nullptr);
    collision_walker_t w;
    const float d[3] = {1, 0, 0};
    EXPECT_FALSE(CollisionMoveWalker(nullptr, &w, d)) << "an unplaced walker does not move";
}

TEST(Collision, LoadsFromTheProgramFolder)
{
    halvex::paths::set_program_folder(platform::wide_from_utf8(testing_env::source_dir() + "/data"));
    CCollision* c = nullptr;
    ASSERT_EQ(Collision_Load(&c, "mesh\\ramp.x"), S_OK);
    EXPECT_EQ(c->name, "mesh\\ramp.x");
    c->Release();
    EXPECT_EQ(current_collision, nullptr) << "releasing the current collision clears it";
    EXPECT_LT(Collision_Load(&c, "mesh\\missing.x"), 0);
    EXPECT_EQ(c, nullptr);
}
