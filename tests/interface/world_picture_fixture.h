#pragma once
// Actors of the sample kinds in the 3-D scene, drawn on a headless 320 × 240 device: the sample
// archive mounted (puppets, kind records, effect pictures), the effect module's table and
// dispatcher in the effect port, a fixed camera over a 10 × 8 floor, the shared random engine
// at a fixed state and effect sounds kept quiet. A frame is the puppets' scene passes, then the
// effect layers, over a plain backdrop.
#include "base/archive/archive.h"
#include "base/path.h"
#include "base/random.h"
#include "battle/floor/geometry.h"
#include "core/core.h"
#include "core/effect_port.h"
#include "core/has_3d.h"
#include "effect/core/camera.h"
#include "effect/core/effect.h"
#include "effect/effect_port.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"
#include "interface/actor/actor.h"
#include "interface/actor/actor_puppets.h"
#include "interface/actor/aura.h"
#include "interface/implement.h"
#include "interface/records/effect_records.h"
#include "platform/win32/file.h"
#include "sound/recording_wave_player.h"
#include "sound/wave.h"
#include "testing/temp_env.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace halvex::Interface::testing {

class world_picture_fixture : public ::testing::Test {
protected:
    static constexpr UINT width = 320, height = 240;

    void SetUp() override
    {
        saved_camera_ = scene_camera;
        saved_random_ = global_xorshift_state;
        saved_dimensions_ = stratum::dimensions;
        saved_folder_ = paths::program_folder();
        global_xorshift_state = xorshift128_state_t{};
        unload_tables();
        ResetEffects();
        ResetEffectGlobals();
        ResetEffectCamera();
        InstallEffectPort();
        static halvex::sound::testing::recording_wave_player_t player(
            +[](const char*, int, DWORD, float) -> HRESULT { return S_OK; });
        halvex::sound::set_wave_player(&player);
        stratum::set_dimensions(10, 8);
        app_ = D3DApplication::Create(nullptr, width, height);
        ASSERT_TRUE(app_) << "a headless device";
        const std::string bin = testing_env::binary_dir() + "/bin";
        paths::set_program_folder(platform::wide_from_utf8(bin));
        ASSERT_TRUE(archive::mount(platform::wide_from_utf8(bin + "/data.pak")))
            << "the sample archive is built (ninja sample_data)";
        look_from({0.0f, 4.0f, -8.0f}, {0.0f, 1.0f, 0.0f});
        implement = make_pre_shared<implement_t>(*world, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        // Auras, puppets and effects let go of their pictures while the device lives.
        implement.reset();
        world.reset();
        aura_preroll_list().clear();
        ResetEffects();
        ResetEffectGlobals();
        ResetEffectCamera();
        core::reset_effect_port();
        halvex::sound::set_wave_player(nullptr);
        archive::unmount_all();
        unload_tables();
        if (app_) D3DApplication::Release();
        paths::set_program_folder(saved_folder_);
        stratum::dimensions = saved_dimensions_;
        scene_camera = saved_camera_;
        global_xorshift_state = saved_random_;
        const core::current_camera_t none;
        core::refresh_current_camera(none.viewport, none.view_projection, none.eye);
    }

    // The scene's and the effects' camera.
    void look_from(const D3DXVECTOR3& eye, const D3DXVECTOR3& at)
    {
        SetCameraViewport(D3DVIEWPORT9{0, 0, width, height, 0, 1});
        D3D_SetPerspective(D3DX_PI / 4, float(width) / float(height), 1.0f, 200.0f);
        const D3DXVECTOR3 up(0, 1, 0);
        SetCameraLookAt(&eye, &at, &up);
        core::refresh_current_camera(scene_camera.viewport, scene_camera.view_projection, {eye.x, eye.y, eye.z});
    }

    // A unit of the sample kind on the grid point, facing down the map.
    actor_ptr unit(std::int32_t unit_id, std::int32_t kind_id, int x, int y, bool effect_option = false)
    {
        unit_actor_init_t init;
        init.unit_id = unit_id;
        init.kind_id = kind_id;
        init.cell[0] = x;
        init.cell[1] = y;
        init.effect_option = effect_option;
        return implement->create_actor(&init);
    }

    // Equal sub-steps of about 1/59 s that make up `seconds` exactly: the commands, the
    // puppets and the effect table advance.
    void run(double seconds)
    {
        const int steps = std::max(1, int(std::ceil(seconds / core::core_t::sub_step_seconds - 1e-9)));
        core::frame_context_t frame;
        frame.elapsed = seconds / steps;
        for (int i = 0; i < steps; ++i) {
            const advancer::input_gate_t gate = core::make_input_gate(frame, frame.elapsed);
            world->hook_3d()->step(gate);
            world->advancers.advance_all(gate);
        }
    }

    // The scene's puppets, then the effect layers over them.
    std::vector<std::uint32_t> draw()
    {
        IDirect3DDevice9* device = app_->device;
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF304050, 1.0f, 0);
        // Pictures modulated by their vertex colours; unlit (sprites carry no normals), depth
        // tested and blended.
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        world->hook_3d()->prepare(nullptr);
        for (int pass : {1, 3, 5, 6})
            world->hook_3d()->render(render::pass_context_t{pass});
        auto& effects = core::effect_port();
        effects.setup_camera();
        effects.bind_lights();
        for (int layer : {1, 0, 4, 5, 6, 7, 8})
            effects.draw_layer(layer, 0xFFFFFFFFu);
        draw_overlay();
        device->EndScene();
        return golden::back_buffer_pixels(device);
    }

    // What a scene draws over the puppets and the effects (its heads-up display, say).
    virtual void draw_overlay() {}

    ::testing::AssertionResult matches(const std::string& name)
    {
        return golden::matches("../interface/" + name, draw(), int(width), int(height), 8);
    }

    std::shared_ptr<core::core_t> world =
        std::make_shared<core::core_t>(std::weak_ptr<core::core_t>{}, std::make_shared<core::has_3d_t>());
    std::shared_ptr<implement_t> implement;

private:
    // The kind and effect records come from the archive of this scene only.
    static void unload_tables()
    {
        actor_table().unload();
        unload_effect_record_tables();
    }

    D3DApplication* app_ = nullptr;
    camera_t saved_camera_;
    xorshift128_state_t saved_random_;
    stratum::dimensions_t saved_dimensions_;
    std::wstring saved_folder_;
};

} // namespace halvex::Interface::testing
