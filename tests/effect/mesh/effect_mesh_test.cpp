// Effect model slots: loading the sample column from the effect model folder, sharing and
// private copies, and the uniform and gradient alphas written into its vertex colours.
#include "../../graphics/field/log_capture.h"
#include "base/archive/archive.h"
#include "base/path.h"
#include "effect/mesh/effect_mesh.h"
#include "graphics/field/field_map.h"
#include "graphics/model/mesh_draw.h"
#include "graphics/model/model.h"
#include "mesh_fixture.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <cmath>
#include <functional>
#include <string>

namespace {

// Every mesh of the slot's model.
void for_each_mesh(const EffectMesh& slot, const std::function<void(platform::d3dx::mesh_container&)>& fn)
{
    platform::d3dx::for_each_mesh_container(slot.model->model->object->root,
                                            [&](platform::d3dx::frame&, platform::d3dx::mesh_container& m) { fn(m); });
}

// The alpha of every vertex at height y (-1 when none is there, -2 when they disagree).
int alpha_at_height(const EffectMesh& slot, float y)
{
    int found = -1;
    for_each_mesh(slot, [&](platform::d3dx::mesh_container& m) {
        for (std::size_t i = 0; i < m.positions.size(); ++i) {
            if (std::fabs(m.positions[i].y - y) > 1e-4f) continue;
            const int a = int(m.colors.at(i) >> 24);
            found = found == -1 || found == a ? a : -2;
        }
    });
    return found;
}

class SampleColumn : public EffectMeshTest {
protected:
    void SetUp() override
    {
        EffectMeshTest::SetUp();
        const std::string bin = std::string(HALVEX_BINARY_DIR) + "/bin";
        halvex::paths::set_program_folder(platform::wide_from_utf8(bin));
        ASSERT_TRUE(halvex::archive::mount(platform::wide_from_utf8(bin + "/data.pak")));
        ASSERT_TRUE(LoadEffectMesh(slot, "column", resource_kind::effect_mesh, false));
    }
    void TearDown() override
    {
        slot.Release();
        halvex::archive::unmount_all();
        halvex::paths::set_program_folder(L"");
        EffectMeshTest::TearDown();
    }

    EffectMesh slot;
};

TEST_F(SampleColumn, LoadsFromTheEffectFolderSharedUnlessPrivate)
{
    ASSERT_NE(slot.model, nullptr);
    EXPECT_NE(slot.model->path.find("mesh\\effect\\column.x"), std::string::npos) << slot.model->path;
    EXPECT_NEAR(slot.boundsMin.x, -1.0f, 1e-5f);
    EXPECT_NEAR(slot.boundsMin.y, 0.0f, 1e-5f);
    EXPECT_NEAR(slot.boundsMax.y, 2.0f, 1e-5f);
    EXPECT_NEAR(slot.boundsMax.z, 0.866025f, 1e-5f);
    int meshes = 0;
    for_each_mesh(slot, [&](platform::d3dx::mesh_container& m) {
        ++meshes;
        EXPECT_EQ(m.colors.at(0), 0xFF99CCFFu) << "the column's own vertex colour";
    });
    EXPECT_EQ(meshes, 1);

    EffectMesh shared, same_file, own;
    ASSERT_TRUE(LoadEffectMesh(shared, "column", resource_kind::effect_mesh, false));
    EXPECT_EQ(shared.model, slot.model);
    ASSERT_TRUE(LoadEffectMesh(same_file, "effect\\column", resource_kind::mesh, false));
    EXPECT_EQ(same_file.model, slot.model) << "kind 21 reaches the same file through its effect folder";
    EXPECT_EQ(slot.model->ref, 3);
    ASSERT_TRUE(LoadEffectMesh(own, "column", resource_kind::effect_mesh, true));
    EXPECT_NE(own.model, slot.model) << "a private copy is a model of its own";
    EXPECT_EQ(own.model->ref, 1);
    shared.Release();
    EXPECT_EQ(shared.model, nullptr);
    EXPECT_EQ(slot.model->ref, 2);

    // Loading again drops what the slot held first.
    LogCapture log;
    EXPECT_FALSE(LoadEffectMesh(same_file, "no_such_model", resource_kind::effect_mesh, false));
    EXPECT_EQ(same_file.model, nullptr);
    EXPECT_EQ(slot.model->ref, 1);
    EXPECT_FALSE(LoadEffectMesh(same_file, nullptr, resource_kind::effect_mesh, false));
    EXPECT_NE(log.text().find("no_such_model"), std::string::npos) << log.text();

    EXPECT_LT(SetEffectMeshAnimation(same_file, 0.5, "Wait"), 0) << "an empty slot has nothing to switch";
    EXPECT_LT(SetEffectMeshAnimation(slot, 0.5, 0), 0) << "the column has no animation sets";
}

TEST_F(SampleColumn, GradientFadesFromBottomToTopAlongY)
{
    SetEffectMeshAlphaGradient(slot, 1.0f, 0.0f);
    EXPECT_EQ(slot.curve, &EaseLinear);
    EXPECT_EQ(slot.sweepAxis, 1);
    EXPECT_EQ(alpha_at_height(slot, 2.0f), 255);
    EXPECT_EQ(alpha_at_height(slot, 1.0f), 127) << "half the kept alpha halfway up";
    EXPECT_EQ(alpha_at_height(slot, 0.0f), 0);
    for_each_mesh(slot, [](platform::d3dx::mesh_container& m) {
        for (std::uint32_t c : m.colors)
            EXPECT_EQ(c & 0xFFFFFF, 0x99CCFFu) << "the RGB stays as loaded";
    });

    // A uniform alpha afterwards rewrites every vertex, also back to full.
    SetEffectMeshAlpha(slot, 1.0f);
    EXPECT_EQ(slot.curve, nullptr);
    EXPECT_EQ(alpha_at_height(slot, 0.0f), 255) << "the gradient's colours were replaced";
    EXPECT_EQ(alpha_at_height(slot, 1.0f), 255);
    SetEffectMeshAlpha(slot, 0.5f);
    EXPECT_EQ(alpha_at_height(slot, 2.0f), 127);
}

TEST_F(SampleColumn, TheSameAlphaAgainWritesNothing)
{
    SetEffectMeshAlpha(slot, 0.5f);
    std::uint32_t revision = 0;
    for_each_mesh(slot, [&](platform::d3dx::mesh_container& m) {
        revision = m.revision;
        m.colors[0] = 0x12345678; // a mark that a rewrite would replace
    });
    SetEffectMeshAlpha(slot, 0.5f);
    SetEffectMeshAlphaGradient(slot, 0.5f, 0.5f);
    EXPECT_EQ(slot.curve, nullptr) << "an unchanged gradient keeps the uniform alpha";
    for_each_mesh(slot, [&](platform::d3dx::mesh_container& m) {
        EXPECT_EQ(m.revision, revision);
        EXPECT_EQ(m.colors[0], 0x12345678u);
    });
}

// A plate with no height: the gradient's sweep has nothing to divide by.
constexpr char flat_plate[] = R"(xof 0303txt 0032
Frame Plate {
  Mesh PlateMesh {
    4;
    -1.0;0.5;-1.0;, -1.0;0.5;1.0;, 1.0;0.5;1.0;, 1.0;0.5;-1.0;;
    2;
    3;0,1,2;, 3;0,2,3;;
    MeshVertexColors {
      4;
      0;1.0;1.0;1.0;1.0;;, 1;1.0;1.0;1.0;1.0;;, 2;1.0;1.0;1.0;1.0;;, 3;1.0;1.0;1.0;1.0;;;
    }
  }
}
)";

TEST_F(EffectMeshTest, AFlatModelTakesTheBottomAlphaOfAGradient)
{
    const std::string folder = testing_env::make_temp_dir("flat_effect_model");
    testing_env::write_file_bytes(folder + "/mesh/effect/plate.x", flat_plate);
    halvex::paths::set_program_folder(platform::wide_from_utf8(folder));
    EffectMesh plate;
    ASSERT_TRUE(LoadEffectMesh(plate, "plate", resource_kind::effect_mesh, true));
    EXPECT_EQ(plate.boundsMin.y, plate.boundsMax.y);
    SetEffectMeshAlphaGradient(plate, 1.0f, 0.25f);
    EXPECT_EQ(alpha_at_height(plate, 0.5f), 63) << "every vertex at the bottom alpha, none made of 0 / 0";
    EffectMesh shared;
    ASSERT_TRUE(LoadEffectMesh(shared, "plate", resource_kind::effect_mesh, false));
    EXPECT_NE(shared.model, plate.model) << "a shared load does not take over the faded private copy";
    EXPECT_EQ(alpha_at_height(shared, 0.5f), 255);
    shared.Release();
    plate.Release();
    halvex::paths::set_program_folder(L"");
}

TEST_F(EffectMeshTest, PrivateCopiesShareTheDescriptionButNotTheirColours)
{
    auto translucent = [](const EffectMesh& slot) {
        bool all = true;
        for_each_mesh(slot, [&](platform::d3dx::mesh_container& m) { all = all && MeshIsTranslucent(&m); });
        return all;
    };
    const std::string described = testing_env::make_temp_dir("described_effect_model");
    testing_env::write_file_bytes(described + "/mesh/effect/plate.x", flat_plate);
    testing_env::write_file_bytes(described + "/mesh/effect/plate.txt", "material 0\n  blend 5 2\n");
    halvex::paths::set_program_folder(platform::wide_from_utf8(described));
    EffectMesh first, second;
    ASSERT_TRUE(LoadEffectMesh(first, "plate", resource_kind::effect_mesh, true));
    ASSERT_TRUE(LoadEffectMesh(second, "plate", resource_kind::effect_mesh, true));
    ASSERT_NE(first.model, second.model);
    EXPECT_TRUE(translucent(first)) << "the description's blend is applied";
    EXPECT_TRUE(translucent(second)) << "a later copy keeps the description";

    // Each copy has its own colours and animation state.
    SetEffectMeshAlpha(first, 0.5f);
    EXPECT_EQ(alpha_at_height(first, 0.5f), 127);
    EXPECT_EQ(alpha_at_height(second, 0.5f), 255) << "fading one copy leaves the other";
    EXPECT_NE(first.model->model->object, second.model->model->object);
    first.Release();
    EXPECT_EQ(alpha_at_height(second, 0.5f), 255);
    SetEffectMeshAlpha(second, 0.25f);
    EXPECT_EQ(alpha_at_height(second, 0.5f), 63);

    // A new folder whose model has no description reads it anew.
    const std::string plain = testing_env::make_temp_dir("plain_effect_model");
    testing_env::write_file_bytes(plain + "/mesh/effect/plate.x", flat_plate);
    halvex::paths::set_program_folder(platform::wide_from_utf8(plain));
    EffectMesh third;
    ASSERT_TRUE(LoadEffectMesh(third, "plate", resource_kind::effect_mesh, true));
    EXPECT_FALSE(translucent(third)) << "the old folder's description is not kept for the new one";
    third.Release();
    second.Release();
    halvex::paths::set_program_folder(L"");
}

} // namespace
