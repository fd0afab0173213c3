// The three sample puppets standing on the sample floor under a fixed camera, drawn through
// the core's 3-D hook back to front over their round shadows (headless device, goldens).
#include "base/path.h"
#include "core/core.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"
#include "graphics/field/field_map.h"
#include "graphics/model/mesh_draw.h"
#include "graphics/model/model.h"
#include "platform/win32/file.h"
#include "sprite/bone/project_cache.h"
#include "sprite/puppet/puppet.h"
#include "sprite/sprite/sprite_services.h"
#include "testing/temp_env.h"

#include <filesystem>

namespace puppet_test {
std::string sample_folder();
namespace {

using halvex::puppet::puppet_t;

constexpr UINT width = 320, height = 240;

class PuppetScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        halvex::sprite::reset_services();
        halvex::paths::set_program_folder(platform::wide_from_utf8(sample_folder()));
        app = D3DApplication::Create(nullptr, width, height);
        if (!app) GTEST_SKIP() << "no headless OpenGL context on this machine";
        device = app->device;
        articulated::shared::PurgeCaches();
        SetCameraViewport(D3DVIEWPORT9{0, 0, width, height, 0, 1});
        const D3DXVECTOR3 eye(0, 4, -9), at(0, 0.8f, 0), up(0, 1, 0);
        D3D_SetPerspective(D3DX_PI / 4, float(width) / float(height), 1.0f, 100.0f);
        SetCameraLookAt(&eye, &at, &up);
        halvex::core::refresh_current_camera(scene_camera.viewport, scene_camera.view_projection,
                                             {eye.x, eye.y, eye.z});
        floor = new CFieldMap();
        const char* path = ResourcePath(resource_path_table, resource_kind::mesh, "floor");
        ASSERT_TRUE(path && floor->Load(path, nullptr, nullptr, nullptr, 1));
        core = std::make_shared<halvex::core::core_t>(std::weak_ptr<halvex::core::core_t>{},
                                                      std::make_shared<halvex::core::has_3d_t>());
        const struct {
            int kind;
            const char* name;
            float x, z, scale;
        } cast[] = {
            {'S', "HERO", -0.4f, 4.0f, 2.0f}, {'A', "UNIT02", 0.0f, 1.5f, 2.0f}, {'M', "UNIT03", 2.2f, 0.0f, 1.0f}};
        for (const auto& c : cast) {
            puppets.push_back(std::make_unique<puppet_t>(core.get(), c.kind, c.name, c.scale));
            puppets.back()->impl().position = {c.x, 0, c.z};
            puppets.back()->set_shadow({0, 0, 0}, 1.2f, 100);
            // STAND from its start rather than from the built-in passive's random phase.
            stands.push_back(puppets.back()->add_passive("STAND", 0, false));
        }
    }
    void TearDown() override
    {
        stands.clear();
        puppets.clear();
        core.reset();
        if (floor) floor->Release();
        articulated::shared::PurgeCaches();
        if (app) D3DApplication::Release();
        halvex::paths::set_program_folder(L"");
        // Only this scene's frames set the core's camera: later cases project without one.
        const halvex::core::current_camera_t none;
        halvex::core::refresh_current_camera(none.viewport, none.view_projection, none.eye);
    }
    // One frame: the floor, then the scene's nodes prepared once and drawn in passes 1, 3, 5, 6;
    // model puppets draw with the scene's model pass.
    std::vector<std::uint32_t> frame()
    {
        halvex::advancer::input_gate_t gate;
        gate.dt = 0.1;
        core->advancers.advance_all(gate);
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF203040, 1.0f, 0);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
        CModel::Render(floor->model, nullptr, 0);
        // The scene drawer's states for what follows: blended, depth tested.
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        core->hook_3d()->prepare(nullptr);
        for (int pass : {1, 3, 5, 6}) {
            core->hook_3d()->render(halvex::render::pass_context_t{pass});
            if (pass == 1) {
                model_pass_t scene;
                CModel::RenderAll(&scene, 0);
            }
        }
        device->EndScene();
        return golden::back_buffer_pixels(device);
    }

    D3DApplication* app = nullptr;
    IDirect3DDevice9* device = nullptr;
    CFieldMap* floor = nullptr;
    std::shared_ptr<halvex::core::core_t> core;
    std::vector<std::unique_ptr<puppet_t>> puppets;
    std::vector<std::shared_ptr<void>> stands;
};

TEST_F(PuppetScene, ThreePuppetsOnTheFloor)
{
    frame();
    EXPECT_TRUE(golden::matches("../sprite/puppets_on_floor", frame(), width, height));
}

TEST_F(PuppetScene, PulledAndInverted)
{
    auto pull = std::make_shared<float>(3.0f);
    puppets[0]->impl().pull_overrides.emplace(std::vector<std::weak_ptr<float>>{pull});
    auto invert = std::make_shared<bool>(true);
    puppets[2]->push_invert(invert);
    frame();
    EXPECT_TRUE(golden::matches("../sprite/puppets_pulled_inverted", frame(), width, height));
}

} // namespace
} // namespace puppet_test
