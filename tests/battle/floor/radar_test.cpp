#include "floor_fixture.h"
#include "golden/golden.h"
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"
#include "texture_texels.h"

using namespace halvex::stratum;

namespace {
const std::vector<std::string> radar_rooms = {
    "###############", "#111#######222#", "#111.......222#", "#111#######222#", "###############",
};
} // namespace

class RadarMap : public floor_fixture {
protected:
    void SetUp() override
    {
        floor_fixture::SetUp();
        if (!D3DApplication::Create(nullptr, 64, 64)) GTEST_SKIP() << "no headless OpenGL context on this machine";
    }
    void TearDown() override
    {
        slot.release();
        D3DApplication::Release();
        floor_fixture::TearDown();
    }
    ::testing::AssertionResult golden(const char* name, D3DTexture* texture)
    {
        return golden::matches(std::string("../battle/") + name, texture_texels(texture), int(texture->surface_width),
                               int(texture->surface_height), 0);
    }
};

TEST_F(RadarMap, PlanAndMaskFollowMarksRoomsRevealsAndForgetting)
{
    ASSERT_TRUE(build(ascii_map(radar_rooms)));
    ROGUE::CRogueMap& m = map();
    ASSERT_EQ(m.CreateRadarMap(4, true), S_OK);
    EXPECT_EQ(m.radar_texture->name, "RadarMap");
    EXPECT_EQ(m.open_texture->name, "OpenMap");
    EXPECT_TRUE(golden("radar_plan", m.radar_texture));
    floor().mark_cell({6, 2}, 1);
    EXPECT_TRUE(golden("radar_open_walked", m.open_texture));
    floor().enter_area(1);
    EXPECT_TRUE(golden("radar_open_room", m.open_texture));
    const std::vector<std::uint32_t> before_reset = texture_texels(m.open_texture);
    ROGUE::CRogueMap::OnDeviceReset(0, &m);
    EXPECT_EQ(m.radar_texture, nullptr) << "released on loss";
    ROGUE::CRogueMap::OnDeviceReset(1, &m);
    ASSERT_NE(m.open_texture, nullptr) << "made again on reset";
    EXPECT_EQ(texture_texels(m.open_texture), before_reset) << "and repainted from the flags";
    floor().mark_all_cells();
    EXPECT_TRUE(golden("radar_open_revealed", m.open_texture));
    floor().forget_map();
    for (std::uint32_t p : texture_texels(m.open_texture))
        ASSERT_EQ(p, 0u) << "forgotten";
}

TEST_F(RadarMap, TexturesTakeTheDefaultScaleAndTheRadarDrawsToTheCorner)
{
    ASSERT_TRUE(build(fixed_map_builder(56, 55)));
    ASSERT_NE(map().radar_texture, nullptr);
    EXPECT_EQ(map().radar_texture->surface_width, 480u);
    EXPECT_EQ(map().open_texture->surface_height, 480u);
    map().DrawRadar(0.5f, 1);
    EXPECT_EQ(map().align_mode, 1);
    EXPECT_FLOAT_EQ(map().drawn_width, 480.0f * 0.5f * float(display_scale) / 8.0f);
}
