#include "base/path.h"
#include "golden/golden.h"
#include "graphics/camera/camera.h"
#include "graphics/field/field_map.h"
#include "graphics/field/shadow_map.h"
#include "graphics/field/xfile_extend.h"
#include "graphics/model/effect.h"
#include "graphics/model/mesh_draw.h"
#include "graphics/model/model.h"
#include "headless_device.h"
#include "log_capture.h"
#include "platform/d3d9/d3d9.h"
#include "platform/image/image.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT kWidth = 320, kHeight = 180;
using FieldRender = HeadlessDevice<kWidth, kHeight>;

} // namespace

TEST_F(FieldRender, LitFoggedFieldWithAShadowMatchesTheGolden)
{
    SFieldParam settings;
    CFieldMap* field = new CFieldMap;
    std::unique_ptr<CXFileExtend> desc(LoadModelDescription("mesh\\floor.x"));
    ASSERT_TRUE(field->Load("mesh\\floor.x", desc.get(), &settings));
    EXPECT_TRUE(settings.fog.enable) << "the field description beside the model was read";
    EXPECT_TRUE(settings.passes & SFieldParam::PASS_SHADOW);
    EXPECT_EQ(CFieldMap::Find("MESH\\FLOOR.X"), field);

    D3DObject* box_object = nullptr;
    ASSERT_EQ(D3D_LoadObject("mesh\\box.x", &box_object), S_OK);
    CModel* box = new CModel(box_object);
    box->flags |= CModel::RENDER_LIST;
    D3DXMATRIX place;
    D3DXMatrixTranslation(&place, 0, 0, 0);
    CModel::SetWorldMatrix(box, &place);
    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, 4, 4, 4);
    box->local = scale;
    CModel::SetWorldMatrix(box, &place);

    // The shadow map when effects draw; without them the shadow is flattened onto the ground.
    const std::pair<bool, const char*> ways[] = {{true, "../graphics2/field_lit_fog_shadow"},
                                                 {false, "../graphics2/field_lit_fog_shadow_flat"}};
    for (const auto& [shaders, golden_name] : ways) {
        SCOPED_TRACE(golden_name);
        shader_enable = shaders;
        struct passes_t final : field_scene_passes_t {
            std::vector<int> seen;
            void scene_pass(int pass, DWORD flags) override
            {
                EXPECT_EQ(flags, DWORD(SFieldParam::PASS_SHADOW));
                seen.push_back(pass);
            }
        } passes;

        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF8090A0, 1.0f, 0),
                  S_OK);
        ASSERT_EQ(device->BeginScene(), S_OK);
        const D3DVIEWPORT9 viewport{0, 0, kWidth, kHeight, 0, 1};
        EXPECT_EQ(field->Render(device, &viewport, settings, &passes), S_OK);
        ASSERT_EQ(device->EndScene(), S_OK);
        shader_enable = true;
        EXPECT_EQ(passes.seen, (std::vector<int>{8, 9, 12, 13, 14, 15})) << "the scene passes in drawing order";
        EXPECT_EQ(device->GetProgram(), nullptr) << "the shadow effect ended";

        // Goldens of this folder sit beside the graphics ones, in golden/graphics2.
        EXPECT_TRUE(golden::matches(golden_name, back_buffer(), kWidth, kHeight, 8));
    }
    box->Release();
    field->Release();
    EXPECT_EQ(CFieldMap::Find("mesh\\floor.x"), nullptr);
}

TEST(FieldMapList, FindPassesPrivateMapsBy)
{
    CFieldMap* own = new CFieldMap;
    own->path = "mesh\\effect\\ring.x";
    own->is_private = true;
    EXPECT_EQ(CFieldMap::Find("mesh\\effect\\ring.x"), nullptr) << "a private map is its holder's alone";
    CFieldMap* shared = new CFieldMap;
    shared->path = "mesh\\effect\\ring.x";
    EXPECT_EQ(CFieldMap::Find("MESH\\EFFECT\\RING.X"), shared);
    own->Release();
    shared->Release();
    EXPECT_EQ(CFieldMap::Find("mesh\\effect\\ring.x"), nullptr);
}

TEST_F(FieldRender, MissingFilesFailCleanly)
{
    CFieldMap* field = new CFieldMap;
    EXPECT_FALSE(field->Load("mesh\\nothing.x"));
    EXPECT_EQ(field->model, nullptr);
    field->Release();
    EXPECT_EQ(LoadModelDescription("mesh\\figure.x"), nullptr) << "figure.x has no description";
}

TEST_F(FieldRender, MissingTextureIsLoggedAndTheMeshDrawsWithout)
{
    const std::string x = R"(xof 0303txt 0032
Frame Tri {
  Mesh TriMesh {
    3;
    0.0;0.0;0.0;,
    0.0;1.0;0.0;,
    1.0;0.0;0.0;;
    1;
    3;0,1,2;;
    MeshMaterialList {
      1;
      1;
      0;;
      Material {
        1.0;1.0;1.0;1.0;;
        0.0;
        0.0;0.0;0.0;;
        0.0;0.0;0.0;;
        TextureFilename { "missing.png"; }
      }
    }
  }
}
)";
    D3DObject* o = nullptr;
    ASSERT_EQ(D3D_LoadObjectFromMemory(x.data(), x.size(), "mesh\\tri.x", &o), S_OK);
    ApplyModelDescription(o, nullptr, "mesh\\tri.x");
    LogCapture log;
    ASSERT_EQ(device->BeginScene(), S_OK);
    model_pass_t scene;
    EXPECT_EQ(DrawObjectMeshes(device, o, scene), S_OK);
    EXPECT_EQ(DrawObjectMeshes(device, o, scene), S_OK);
    ASSERT_EQ(device->EndScene(), S_OK);
    const std::string lines = log.text();
    const std::string expected = "D3DObject::Render: warning: texture not found. \"mesh\\missing.png\"";
    const size_t first = lines.find(expected);
    EXPECT_NE(first, std::string::npos) << lines;
    EXPECT_EQ(lines.find(expected, first + 1), std::string::npos) << "reported once, not every frame";
    o->Release();
}

using ModelRender = HeadlessDevice<160, 120>;

TEST_F(ModelRender, SkinnedFigureBendsAndFadesWithItsVertexAlpha)
{
    D3DObject* figure = nullptr;
    ASSERT_EQ(D3D_LoadObject("mesh\\figure.x", &figure), S_OK);
    figure->anim_flags = D3DObject::ANIM_ONCE;
    ASSERT_EQ(figure->SetAnimation("Bend", 0), 0);
    figure->Update(2.0);
    const int alpha = 128;
    ASSERT_EQ(D3DObject::SetVertexColor(figure->root, figure, &alpha), S_OK);

    scene_device = device;
    SetCameraViewport(D3DVIEWPORT9{0, 0, kWidth, kHeight, 0, 1});
    const D3DXVECTOR3 eye(0, 5, -20), at(0, 5, 0), up(0, 1, 0);
    SetCameraLookAt(&eye, &at, &up);
    D3D_SetPerspective(D3DX_PI / 3, 4.0f / 3.0f, 1, 100);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0), S_OK);
    ASSERT_EQ(device->BeginScene(), S_OK);
    EXPECT_EQ(figure->Render(), S_OK);
    ASSERT_EQ(device->EndScene(), S_OK);
    const auto px = back_buffer();
    auto at_px = [&](D3DXVECTOR3 p) {
        D3DXVECTOR3 s;
        D3DXVec3TransformCoord(&s, &p, &scene_camera.screen);
        if (s.x < 0 || s.y < 0 || s.x >= kWidth || s.y >= kHeight) {
            ADD_FAILURE() << "point off screen";
            return 0u;
        }
        return px[size_t(s.y) * kWidth + size_t(s.x)] & 0xFFFFFF;
    };
    // The material colour (0x33, 0x99, 0xE6) at alpha 128 over white: (0x99, 0xCC, 0xF2).
    // The upper half lies along -x after the bend.
    const uint32_t blended = at_px(D3DXVECTOR3(0, 2.5f, 0));
    EXPECT_NEAR(int((blended >> 16) & 0xFF), 0x99, 3) << std::hex << blended;
    EXPECT_NEAR(int((blended >> 8) & 0xFF), 0xCC, 3) << std::hex << blended;
    EXPECT_NEAR(int(blended & 0xFF), 0xF2, 3) << std::hex << blended;
    EXPECT_NE(at_px(D3DXVECTOR3(-3, 5, 0)), 0xFFFFFFu) << "the bent upper half";
    EXPECT_EQ(at_px(D3DXVECTOR3(0, 8, 0)), 0xFFFFFFu) << "nothing left where the top stood";
    figure->Release();
}

TEST_F(FieldRender, ReflectionShowsThroughATranslucentFloor)
{
    // A copy of the sample floor whose description makes it half transparent.
    const std::string root = testing_env::make_temp_dir("reflect");
    const std::string mesh = testing_env::source_dir() + "/data/mesh/";
    std::filesystem::create_directories(root + "/mesh");
    for (const char* f : {"floor.x", "floor.png", "box.x"})
        testing_env::write_file_bytes(root + "/mesh/" + f, testing_env::read_file_bytes(mesh + f));
    testing_env::write_file_bytes(root + "/mesh/floor.txt", "material FloorStone\n  alpha 0.5\n");
    testing_env::write_file_bytes(root + "/mesh/floor_env.txt", "camera 0 0 0 30 35 60\nangle 30\nambient 0xFF404040\n"
                                                                "light 0 directional 1 1 1 0.3 -1 0.5\nreflect\n");
    halvex::paths::set_program_folder(platform::wide_from_utf8(root));

    SFieldParam settings;
    CFieldMap* field = new CFieldMap;
    std::unique_ptr<CXFileExtend> desc(LoadModelDescription("mesh\\floor.x"));
    ASSERT_NE(desc, nullptr);
    ASSERT_TRUE(field->Load("mesh\\floor.x", desc.get(), &settings));
    ASSERT_TRUE(settings.passes & SFieldParam::PASS_REFLECT);
    D3DObject* box_object = nullptr;
    ASSERT_EQ(D3D_LoadObject("mesh\\box.x", &box_object), S_OK);
    CModel* box = new CModel(box_object);
    box->flags |= CModel::RENDER_LIST;
    D3DXMatrixScaling(&box->local, 4, 4, 4);
    const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    CModel::SetWorldMatrix(box, &identity);

    struct passes_t final : field_scene_passes_t {
        int reflection_passes = 0;
        void scene_pass(int pass, DWORD flags) override
        {
            if (flags & FIELD_FLAG_REFLECTION) reflection_passes += pass;
        }
    } recorder;
    const D3DVIEWPORT9 viewport{0, 0, kWidth, kHeight, 0, 1};
    auto red_in_front_of_the_box = [&](unsigned passes) {
        settings.passes = passes;
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        EXPECT_EQ(field->Render(device, &viewport, settings, &recorder), S_OK);
        device->EndScene();
        // The floor just in front of the box shows the box's mirror image through it.
        D3DXVECTOR3 floor_point(0, 0, -6), s;
        D3DXVec3TransformCoord(&s, &floor_point, &scene_camera.screen);
        const auto px = back_buffer();
        return int((px[size_t(s.y) * kWidth + size_t(s.x)] >> 16) & 0xFF) -
               int(px[size_t(s.y) * kWidth + size_t(s.x)] & 0xFF);
    };
    const int plain = red_in_front_of_the_box(0);
    EXPECT_EQ(recorder.reflection_passes, 0);
    const int mirrored = red_in_front_of_the_box(SFieldParam::PASS_REFLECT);
    EXPECT_GT(mirrored, plain + 30) << "the red box shows in the floor in front of it";
    EXPECT_EQ(recorder.reflection_passes, FIELD_PASS_OBJECTS) << "one object pass drawn for the mirrored view";
    box->Release();
    field->Release();
}

TEST(ShadowMap, LightViewCoversTheFieldBoxWithDepthAlongTheLight)
{
    const D3DXVECTOR3 lo(-40, 0, -30), hi(40, 10, 30);
    const D3DXVECTOR3 directions[] = {{1, -1, -0.6f}, {0, -1, 0}, {0.2f, -0.1f, 1}};
    for (const D3DXVECTOR3& d : directions) {
        SCOPED_TRACE(testing::Message() << d.x << " " << d.y << " " << d.z);
        const D3DXMATRIX m = ShadowLightViewProj(d, lo, hi);
        for (int corner = 0; corner < 8; ++corner) {
            const D3DXVECTOR3 p(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
            D3DXVECTOR3 c;
            D3DXVec3TransformCoord(&c, &p, &m);
            EXPECT_TRUE(std::fabs(c.x) <= 1 && std::fabs(c.y) <= 1 && c.z >= 0 && c.z <= 1)
                << "corner " << corner << " lands at " << c.x << " " << c.y << " " << c.z;
        }
        // A point further along the light is deeper.
        const D3DXVECTOR3 centre(0, 5, 0), further(d.x, 5 + d.y, d.z);
        D3DXVECTOR3 a, b;
        D3DXVec3TransformCoord(&a, &centre, &m);
        D3DXVec3TransformCoord(&b, &further, &m);
        EXPECT_GT(b.z, a.z);
    }
}
