#pragma once
// Billboard tests start from an empty effect table, no managers, a zeroed effect camera and
// the device's own batch draw; the scene camera is put back afterwards. The drawing fixture
// adds a headless device, a recorder of batch draws and effect pictures written for the test.
#include "base/path.h"
#include "core/effect_port.h"
#include "effect/billboard/billboard.h"
#include "effect/billboard/kinds.h"
#include "effect/billboard/vertex_mgr.h"
#include "effect/core/camera.h"
#include "effect/core/effect.h"
#include "golden/golden.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Moves by p1 per second from the start; lands (answers false) once the age reaches p2.x
// when that is not 0.
inline bool move3(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double, const void*, const D3DXVECTOR3* p1,
                  const D3DXVECTOR3* p2)
{
    *out = *start + *p1 * float(age);
    return p2->x == 0 || age < p2->x;
}

// Writes p1 as it is.
inline bool set4(D3DXVECTOR4* out, const D3DXVECTOR4*, double, double, const void*, const D3DXVECTOR4* p1,
                 const D3DXVECTOR4*)
{
    *out = *p1;
    return true;
}

// A colour as the tests print it.
inline std::string hex(std::uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

inline void reset_billboard_state()
{
    ResetEffects();
    ResetEffectGlobals();
    ResetEffectCamera();
    set_batch_drawer(nullptr);
}

class billboard_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_camera_ = scene_camera;
        reset_billboard_state();
    }
    void TearDown() override
    {
        reset_billboard_state();
        scene_camera = saved_camera_;
    }

    // The scene camera at `eye` looking at `at` with a 90° square field of view over a w × h
    // viewport, taken into the effect camera: one world unit at depth d covers w / 2 / d pixels.
    static void look(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, DWORD w, DWORD h)
    {
        const D3DXVECTOR3 up(0, 1, 0);
        SetCameraViewport(D3DVIEWPORT9{0, 0, w, h, 0, 1});
        D3D_SetPerspective(D3DX_PI / 2, float(w) / float(h), 1.0f, 1000.0f);
        SetCameraLookAt(&eye, &at, &up);
        SetupEffectCamera();
    }

    static BillboardDesc desc(const D3DXVECTOR3& position, float half_width, float half_height,
                              std::uint32_t color = 0xFFFFFFFF)
    {
        BillboardDesc d;
        return MakeBillboardDesc(d, position, D3DXVECTOR2(half_width, half_height), color, D3DXVECTOR4(0, 0, 1, 1),
                                 0.0f);
    }

    // A texture record without device texture, whose picture fills `used` of `surface` pixels.
    static D3DTexture* padded_texture(UINT surface_w, UINT surface_h, UINT used_w, UINT used_h)
    {
        auto* t = new D3DTexture;
        t->surface_width = surface_w, t->surface_height = surface_h;
        t->usable_width = used_w, t->usable_height = used_h;
        return t;
    }

    // Updates the whole effect table by dt, the way the frame does.
    static void update(double dt) { UpdateEffects(dt); }

private:
    camera_t saved_camera_;
};

// One recorded batch draw.
struct batch_call {
    UINT vertex_count = 0;
    UINT triangle_count = 0;
    UINT stride = 0;
    DWORD fvf = 0;
    DWORD z_enable = 0;
    IDirect3DTexture9* texture = nullptr;
    std::vector<std::uint16_t> indices;
    std::vector<std::uint8_t> vertices;
};

inline std::vector<batch_call>& recorded_batches()
{
    static std::vector<batch_call> calls;
    return calls;
}

// Records the batch, then lets the device draw it.
class batch_recorder_t final : public batch_drawer_t {
public:
    HRESULT draw(IDirect3DDevice9* device, UINT vertex_count, UINT triangle_count, const std::uint16_t* indices,
                 const void* vertices, UINT stride) override;
};
inline HRESULT batch_recorder_t::draw(IDirect3DDevice9* device, UINT vertex_count, UINT triangle_count,
                                      const std::uint16_t* indices, const void* vertices, UINT stride)
{
    batch_call call;
    call.vertex_count = vertex_count;
    call.triangle_count = triangle_count;
    call.stride = stride;
    device->GetFVF(&call.fvf);
    device->GetRenderState(D3DRS_ZENABLE, &call.z_enable);
    device->GetTexture(0, &call.texture);
    if (call.texture) call.texture->Release();
    call.indices.assign(indices, indices + triangle_count * 3);
    const auto* bytes = static_cast<const std::uint8_t*>(vertices);
    call.vertices.assign(bytes, bytes + std::size_t(vertex_count) * stride);
    recorded_batches().push_back(std::move(call));
    return device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, vertex_count, triangle_count, indices, D3DFMT_INDEX16,
                                          vertices, stride);
}
inline batch_recorder_t batch_recorder;

class billboard_draw_test : public billboard_test {
protected:
    void SetUp() override
    {
        billboard_test::SetUp();
        app = D3DApplication::Create(nullptr, width, height);
        ASSERT_TRUE(app) << "no headless device: " << d3d9_last_error();
        device = app->device;
        D3DVIEWPORT9 viewport{0, 0, width, height, 0, 1};
        device->SetViewport(&viewport);
        recorded_batches().clear();
        set_batch_drawer(&batch_recorder);
        saved_folder_ = halvex::paths::program_folder();
        folder_ = testing_env::make_temp_dir("billboard");
        halvex::paths::set_program_folder(platform::wide_from_utf8(folder_));
    }
    void TearDown() override
    {
        // Billboards release their textures before the device goes.
        billboard_test::TearDown();
        recorded_batches().clear();
        halvex::paths::set_program_folder(saved_folder_);
        D3DApplication::Release();
    }

    // Writes "bmp\effect\<name>.png" of w × h pixels given by fill(x, y) → 0xAARRGGBB.
    template <class F> void write_effect_picture(const std::string& name, int w, int h, F fill)
    {
        std::vector<std::uint32_t> argb(std::size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                argb[std::size_t(y) * w + x] = fill(x, y);
        golden::write_png(folder_ + "/bmp/effect/" + name + ".png", golden::to_rgba(argb), w, h);
    }

    // The effect frame: one update, then one layer pass with every draw group.
    static void frame(int layer, double dt = 0.0)
    {
        UpdateEffects(dt);
        DrawEffectLayer(layer, 0xFFFFFFFFu);
    }

    std::vector<std::uint32_t> pixels()
    {
        std::vector<std::uint32_t> argb;
        IDirect3DSurface9* bb = nullptr;
        device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
        UINT w = 0, h = 0;
        device->read_pixels(bb, argb, w, h);
        bb->Release();
        return argb;
    }
    std::uint32_t pixel(int x, int y) { return pixels()[std::size_t(y) * width + x]; }

    UINT width = 96, height = 96;
    D3DApplication* app = nullptr;
    IDirect3DDevice9* device = nullptr;

private:
    std::string folder_;
    std::wstring saved_folder_;
};
