#include "battle/floor/environment.h"
#include "floor_fixture.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/device/application.h"
#include "graphics/field/field_map.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace halvex::stratum;

class FloorEnvironmentPicture : public floor_fixture {
protected:
    void SetUp() override
    {
        floor_fixture::SetUp();
        std::filesystem::copy(testing_env::source_dir() + "/data/field", dir_ + "/field",
                              std::filesystem::copy_options::recursive);
        app_ = D3DApplication::Create(nullptr, 320, 180);
        if (!app_) GTEST_SKIP() << "no headless OpenGL context on this machine";
    }
    void TearDown() override
    {
        field_.maps.clear();
        slot.release();
        D3DApplication::Release();
        floor_fixture::TearDown();
    }
    D3DApplication* app_ = nullptr;
    field_container_t field_;
};

TEST_F(FloorEnvironmentPicture, AGeneratedFloorDressedWithTheCavePiecesMatchesTheGolden)
{
    const xorshift128_state_t state = state_of(3);
    ASSERT_TRUE(generate(2, state));
    ASSERT_TRUE(floor_env_load(floor(), field_, &state, 1, "field\\cave"));
    IDirect3DDevice9* device = app_->device;
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF101418, 1.0f, 0), S_OK);
    ASSERT_EQ(device->BeginScene(), S_OK);
    const D3DVIEWPORT9 viewport{0, 0, 320, 180, 0, 1};
    for (const auto& piece : field_.maps)
        ASSERT_EQ(piece->Render(device, &viewport, field_.settings), S_OK);
    ASSERT_EQ(device->EndScene(), S_OK);
    EXPECT_TRUE(golden::matches("../battle/floor_cave", golden::back_buffer_pixels(device), 320, 180, 8));
}

TEST_F(FloorEnvironmentPicture, APieceWithAFieldDescriptionSetsTheFieldsSettingsAndOneWithoutLeavesThem)
{
    const xorshift128_state_t state = state_of(3);
    ASSERT_TRUE(generate(2, state));
    ASSERT_TRUE(floor_env_load(floor(), field_, &state, 1, "field\\cave"));
    EXPECT_EQ(field_.settings.ambient, 0xFF606060u) << "the cave's own description; none of its pieces has one";
    field_.maps.clear();
    std::vector<std::string> pieces;
    for (const auto& piece : std::filesystem::directory_iterator(dir_ + "/field/cave"))
        if (!piece.path().has_extension()) pieces.push_back(piece.path().string());
    ASSERT_FALSE(pieces.empty());
    for (const std::string& piece : pieces)
        std::ofstream(piece + "_env.txt") << "ambient 0xFF0A0B0C\n";
    ASSERT_TRUE(floor_env_load(floor(), field_, &state, 1, "field\\cave"));
    EXPECT_EQ(field_.settings.ambient, 0xFF0A0B0Cu) << "the pieces' descriptions";
}
