#pragma once
// Burst tests run on a headless device with the sample archive mounted (the effect pictures
// and sounds the bursts name come from there), the shared random engine at a fixed state,
// and every effect global put back around each test. Sounds go to a recorder instead of the
// player.
#include "base/archive/archive.h"
#include "base/path.h"
#include "base/random.h"
#include "core/effect_port.h"
#include "effect/billboard/kinds.h"
#include "effect/billboard/vertex_mgr.h"
#include "effect/core/camera.h"
#include "effect/core/effect.h"
#include "effect/core/sound.h"
#include "effect/mesh/effect_model.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"
#include "platform/win32/file.h"
#include "sound/recording_wave_player.h"
#include "sound/sound_settings.h"
#include "sound/wave.h"

#include <gtest/gtest.h>
#include <string>
#include <typeinfo>
#include <vector>

// A sound that reached the wave player.
struct burst_play_t {
    std::string file; // without its folders
    int attenuation;
};
inline std::vector<burst_play_t>& burst_plays()
{
    static std::vector<burst_play_t> plays;
    return plays;
}
inline HRESULT record_burst_play(const char* path, int attenuation, DWORD, float)
{
    const std::string p = path;
    burst_plays().push_back({p.substr(p.find_last_of("\\/") + 1), attenuation});
    return S_OK;
}

inline void reset_burst_state()
{
    ResetEffects();
    ResetEffectGlobals();
    ResetEffectCamera();
    ClearEffectSoundGuard();
}

class burst_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_camera_ = scene_camera;
        saved_random_ = global_xorshift_state;
        saved_folder_ = halvex::paths::program_folder();
        reset_burst_state();
        global_xorshift_state = xorshift128_state_t{};
        halvex::sound::sound_settings() = {};
        burst_plays().clear();
        static halvex::sound::testing::recording_wave_player_t player(record_burst_play);
        halvex::sound::set_wave_player(&player);
        app = D3DApplication::Create(nullptr, width, height);
        ASSERT_TRUE(app) << "no headless device: " << d3d9_last_error();
        device = app->device;
        const std::string bin = std::string(HALVEX_BINARY_DIR) + "/bin";
        halvex::paths::set_program_folder(platform::wide_from_utf8(bin));
        ASSERT_TRUE(halvex::archive::mount(platform::wide_from_utf8(bin + "/data.pak")))
            << "the sample archive is built (ninja sample_data)";
    }
    void TearDown() override
    {
        // Billboards and meshes let go of their textures and buffers before the device goes.
        reset_burst_state();
        halvex::sound::set_wave_player(nullptr);
        burst_plays().clear();
        halvex::sound::sound_settings() = {};
        halvex::archive::unmount_all();
        halvex::paths::set_program_folder(saved_folder_);
        D3DApplication::Release();
        scene_camera = saved_camera_;
        global_xorshift_state = saved_random_;
    }

    // The billboards of kind T (exactly T, not a kind derived from it) held in a layer.
    template <class T> static std::vector<T*> held(int layer)
    {
        std::vector<T*> out;
        if (CVertexMgr* manager = GetVertexManager(layer))
            for (CBillboard* b : manager->slots)
                if (b && typeid(*b) == typeid(T)) out.push_back(static_cast<T*>(b));
        return out;
    }
    // The live effects of the table of kind T.
    template <class T> static std::vector<T*> live()
    {
        std::vector<T*> out;
        for (CEffect* e : GetEffectTable().entries)
            if (auto* t = dynamic_cast<T*>(e)) out.push_back(t);
        return out;
    }

    UINT width = 96, height = 96;
    D3DApplication* app = nullptr;
    IDirect3DDevice9* device = nullptr;

private:
    camera_t saved_camera_;
    xorshift128_state_t saved_random_;
    std::wstring saved_folder_;
};
