#pragma once
// Lightning tests run on the burst tests' headless device with the sample archive mounted
// (the thunder and spark pictures come from there) and the shared random engine at a fixed
// state. Strips go to a recorder before they reach the device, and the camera looks down +z
// from the origin with a 90° field over a 96 x 96 viewport: one world unit at view depth d
// covers 48 / d pixels.
#include "effect/burst/burst_fixture.h"
#include "effect/lightning/beam.h"
#include "effect/lightning/bolt.h"
#include "effect/lightning/strip.h"
#include "effect/lightning/thunder_ball.h"

#include <vector>

// One strip that reached the device.
struct strip_call_t {
    UINT triangles = 0;
    DWORD fvf = 0;
    DWORD z_enable = 0;
    std::vector<ScreenVertex> vertices;
};

inline std::vector<strip_call_t>& recorded_strips()
{
    static std::vector<strip_call_t> calls;
    return calls;
}

class strip_recorder_t final : public strip_drawer_t {
public:
    HRESULT draw(IDirect3DDevice9* device, UINT triangles, const ScreenVertex* vertices) override;
};
inline HRESULT strip_recorder_t::draw(IDirect3DDevice9* device, UINT triangles, const ScreenVertex* vertices)
{
    strip_call_t call;
    call.triangles = triangles;
    device->GetFVF(&call.fvf);
    device->GetRenderState(D3DRS_ZENABLE, &call.z_enable);
    call.vertices.assign(vertices, vertices + triangles + 2);
    recorded_strips().push_back(std::move(call));
    return device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, triangles, vertices, sizeof(ScreenVertex));
}
inline strip_recorder_t strip_recorder;

class lightning_test : public burst_test {
protected:
    void SetUp() override
    {
        burst_test::SetUp();
        recorded_strips().clear();
        set_strip_drawer(&strip_recorder);
        look(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 1));
    }
    void TearDown() override
    {
        set_strip_drawer(nullptr);
        recorded_strips().clear();
        burst_test::TearDown();
    }

    void look(const D3DXVECTOR3& eye, const D3DXVECTOR3& at)
    {
        const D3DXVECTOR3 up(0, 1, 0);
        SetCameraViewport(D3DVIEWPORT9{0, 0, width, height, 0, 1});
        D3D_SetPerspective(D3DX_PI / 2, 1.0f, 1.0f, 1000.0f);
        SetCameraLookAt(&eye, &at, &up);
        SetupEffectCamera();
    }

    // A bolt from `a` through the middle to `b` with the given segments and no jitter, built
    // and shown whole; held by the table like any effect.
    static CEffectThunder* straight_bolt(const D3DXVECTOR3& a, const D3DXVECTOR3& b, int segments, float width = 1)
    {
        const D3DXVECTOR3 middle = (a + b) / 2;
        auto* bolt = new CEffectThunder(&a, &middle, &b, width, 0, 0);
        bolt->segments = segments;
        bolt->Rebuild();
        bolt->lastVisible = bolt->segments;
        return bolt;
    }
};
