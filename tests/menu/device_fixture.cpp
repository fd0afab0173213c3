#include "device_fixture.h"

#include "base/path.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <cstring>

namespace menu_test {

std::vector<DWORD> device_state(IDirect3DDevice9* device)
{
    std::vector<DWORD> all;
    DWORD v = 0;
    for (DWORD s = 0; s < 210; ++s)
        all.push_back(SUCCEEDED(device->GetRenderState(D3DRENDERSTATETYPE(s), &v)) ? v : 0xDEADBEEF);
    for (DWORD s = 0; s < 14; ++s)
        all.push_back(SUCCEEDED(device->GetSamplerState(0, D3DSAMPLERSTATETYPE(s), &v)) ? v : 0xDEADBEEF);
    for (DWORD s = 0; s < 33; ++s)
        all.push_back(SUCCEEDED(device->GetTextureStageState(0, D3DTEXTURESTAGESTATETYPE(s), &v)) ? v : 0xDEADBEEF);
    device->GetFVF(&v);
    all.push_back(v);
    D3DVIEWPORT9 vp;
    device->GetViewport(&vp);
    all.insert(all.end(), {vp.X, vp.Y, vp.Width, vp.Height});
    RECT r;
    device->GetScissorRect(&r);
    all.insert(all.end(), {DWORD(r.left), DWORD(r.top), DWORD(r.right), DWORD(r.bottom)});
    return all;
}

std::vector<std::size_t> state_differences(const std::vector<DWORD>& a, const std::vector<DWORD>& b)
{
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) out.push_back(i);
    return out;
}

D3DTexture* make_disc_texture()
{
    D3DTexture* t = nullptr;
    if (FAILED(D3D_CreateTexture(16, 16, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t))) return nullptr;
    D3DLOCKED_RECT locked;
    t->texture->LockRect(0, &locked, nullptr, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const float dx = float(x) + 0.5f - 8, dy = float(y) + 0.5f - 8;
            const std::uint32_t argb = dx * dx + dy * dy <= 64 ? 0x90FFFFFF : 0x00FFFFFF;
            std::memcpy(static_cast<char*>(locked.pBits) + y * locked.Pitch + x * 4, &argb, 4);
        }
    t->texture->UnlockRect(0);
    return t;
}

void quad_widget_t::Draw(bool stencil_only)
{
    if (stencil_only) ++stencil_draws;
    const float dest[4] = {float(area.left), float(area.top), float(area.right), float(area.bottom)};
    D3DTexture::DrawQuad(texture, dest, nullptr, colour);
}

void DeviceTest::open(UINT w, UINT h, D3DFORMAT depth)
{
    width = w;
    height = h;
    halvex::paths::set_program_folder(platform::wide_from_utf8(testing_env::source_dir() + "/data"));
    app = D3DApplication::Create(nullptr, w, h, false, depth);
    ASSERT_TRUE(app) << "a headless device";
    device = app->device;
    device->BeginScene();
    // The layer decides once per run whether the depth buffer has a stencil.
    root().stencil_state = 0;
}

void DeviceTest::TearDown()
{
    if (device) device->EndScene();
    MenuLayerTest::TearDown();
    D3DApplication::Release();
    halvex::paths::set_program_folder(L"");
}

void DeviceTest::clear_to_pattern()
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF808080, 1.0f, 0);
    for (UINT y = 0; y < height; y += 8)
        for (UINT x = (y / 8) % 2 * 8; x < width; x += 16) {
            const RECT r{LONG(x), LONG(y), LONG(x + 8), LONG(y + 8)};
            device->Clear(1, &r, D3DCLEAR_TARGET, 0xFFE0E0E0, 1.0f, 0);
        }
}

} // namespace menu_test
