#include "sprite/bone/render_preprocess.h"

#include "app/settings.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace articulated {
namespace {

IDirect3DDevice9* current_device()
{
    D3DApplication* app = d3d_application();
    return app ? app->device : nullptr;
}

const D3DRENDERSTATETYPE captured_render_states[] = {D3DRS_ZWRITEENABLE,
                                                     D3DRS_ZENABLE,
                                                     D3DRS_ZFUNC,
                                                     D3DRS_SRCBLEND,
                                                     D3DRS_DESTBLEND,
                                                     D3DRS_BLENDOP,
                                                     D3DRS_SRCBLENDALPHA,
                                                     D3DRS_DESTBLENDALPHA,
                                                     D3DRS_BLENDOPALPHA,
                                                     D3DRS_ALPHABLENDENABLE,
                                                     D3DRS_SEPARATEALPHABLENDENABLE,
                                                     D3DRS_ALPHATESTENABLE,
                                                     D3DRS_ALPHAREF,
                                                     D3DRS_TEXTUREFACTOR,
                                                     D3DRS_CULLMODE,
                                                     D3DRS_SCISSORTESTENABLE,
                                                     D3DRS_STENCILENABLE,
                                                     D3DRS_STENCILREF,
                                                     D3DRS_STENCILFUNC,
                                                     D3DRS_STENCILPASS,
                                                     D3DRS_STENCILZFAIL,
                                                     D3DRS_STENCILFAIL,
                                                     D3DRS_STENCILMASK,
                                                     D3DRS_STENCILWRITEMASK,
                                                     D3DRS_COLORWRITEENABLE};
const D3DSAMPLERSTATETYPE captured_sampler_states[] = {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_MAGFILTER,
                                                       D3DSAMP_MINFILTER, D3DSAMP_MIPFILTER};
const std::pair<DWORD, D3DTEXTURESTAGESTATETYPE> captured_stage_states[] = {
    {0, D3DTSS_COLORARG1}, {0, D3DTSS_ALPHAARG1}, {1, D3DTSS_RESULTARG}, {1, D3DTSS_COLOROP}, {1, D3DTSS_COLORARG1},
    {1, D3DTSS_COLORARG2}, {1, D3DTSS_ALPHAOP},   {1, D3DTSS_ALPHAARG1}, {2, D3DTSS_COLOROP}, {2, D3DTSS_ALPHAOP}};

struct camera_serial_t {
    float view_projection[16] = {};
    int serial = 0;
};

camera_serial_t& camera_serial()
{
    static camera_serial_t s;
    return s;
}

} // namespace

void CViewSnapshot::Capture()
{
    D3DXMatrixIdentity(&world);
    D3DXMatrixIdentity(&view);
    D3DXMatrixIdentity(&projection);
    if (IDirect3DDevice9* device = current_device()) {
        device->GetViewport(&viewport);
        device->GetTransform(D3DTS_VIEW, &view);
        device->GetTransform(D3DTS_PROJECTION, &projection);
    }
    combined = view * projection * world;
}

CRenderStateBackup::CRenderStateBackup(IDirect3DDevice9* device) : device_(device), enabled_(device != nullptr)
{
    if (!device_) return;
    IDirect3DTexture9* texture = nullptr;
    if (SUCCEEDED(device_->GetTexture(0, &texture))) textures_.emplace_back(0, texture);
    if (FAILED(device_->GetIndices(&indices_))) indices_ = nullptr;
    declaration_captured_ = SUCCEEDED(device_->GetVertexDeclaration(&declaration_));
    fvf_captured_ = SUCCEEDED(device_->GetFVF(&fvf_));
    DWORD value = 0;
    for (D3DRENDERSTATETYPE state : captured_render_states)
        if (SUCCEEDED(device_->GetRenderState(state, &value))) render_states_[state] = value;
    for (D3DSAMPLERSTATETYPE type : captured_sampler_states)
        if (SUCCEEDED(device_->GetSamplerState(0, type, &value))) sampler_states_[{0, type}] = value;
    for (const auto& [stage, type] : captured_stage_states)
        if (SUCCEEDED(device_->GetTextureStageState(stage, type, &value))) stage_states_[{stage, type}] = value;
}

CRenderStateBackup::~CRenderStateBackup()
{
    if (!enabled_) return;
    for (const auto& [key, value] : stage_states_)
        device_->SetTextureStageState(key.first, key.second, value);
    for (const auto& [key, value] : sampler_states_)
        device_->SetSamplerState(key.first, key.second, value);
    for (const auto& [state, value] : render_states_)
        device_->SetRenderState(state, value);
    if (fvf_captured_) device_->SetFVF(fvf_);
    if (declaration_captured_) device_->SetVertexDeclaration(declaration_);
    device_->SetIndices(indices_);
    for (const auto& [stage, texture] : textures_)
        device_->SetTexture(stage, texture);
    if (indices_) indices_->Release();
    for (const auto& [stage, texture] : textures_)
        if (texture) texture->Release();
}

const DWORD* CRenderStateBackup::render_state(D3DRENDERSTATETYPE state) const
{
    const auto found = render_states_.find(state);
    return found == render_states_.end() ? nullptr : &found->second;
}

CRenderPreprocess::CRenderPreprocess(CViewSnapshot* camera_, int alpha_reference)
    : device(current_device()), alphaReference(alpha_reference), camera(camera_), backup(device)
{
    if (device) {
        if (FAILED(device->GetTextureStageState(0, D3DTSS_RESULTARG, &stage0ResultArg)))
            stage0ResultArg = D3DTA_CURRENT;
        if (FAILED(device->GetSamplerState(0, D3DSAMP_MAGFILTER, &defaultMagFilter))) defaultMagFilter = D3DTEXF_POINT;
        if (FAILED(device->GetSamplerState(0, D3DSAMP_MINFILTER, &defaultMinFilter))) defaultMinFilter = D3DTEXF_POINT;
        if (FAILED(device->GetSamplerState(0, D3DSAMP_MIPFILTER, &defaultMipFilter))) defaultMipFilter = D3DTEXF_NONE;
    }
    pointFiltered = defaultMagFilter < D3DTEXF_LINEAR || defaultMinFilter < D3DTEXF_LINEAR;
    currentMagFilter = defaultMagFilter;
    currentMinFilter = defaultMinFilter;
    if (device) {
        device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        device->SetRenderState(D3DRS_ZENABLE, 1);
        device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        const bool mip = halvex::app::shell_settings().MipMap && defaultMinFilter >= D3DTEXF_LINEAR;
        device->SetSamplerState(0, D3DSAMP_MIPFILTER, mip ? D3DTEXF_LINEAR : D3DTEXF_NONE);
    }
    camera_serial_t& s = camera_serial();
    if (std::memcmp(s.view_projection, &global_view_projection, sizeof s.view_projection) != 0) {
        std::memcpy(s.view_projection, &global_view_projection, sizeof s.view_projection);
        if (++s.serial == 0) s.serial = 1;
    }
}

int CRenderPreprocess::CameraSerial()
{
    return camera_serial().serial;
}

void CRenderPreprocess::SetSavedRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    const DWORD* saved = backup.render_state(state);
    if (device) device->SetRenderState(state, saved ? *saved : value);
}

namespace detail {

void CRenderPreprocess3D::SetClipRect(float left, float top, float right, float bottom)
{
    clipRect.left = static_cast<LONG>(std::max<long long>(0, static_cast<long long>(left) - 2));
    clipRect.top = static_cast<LONG>(std::max<long long>(0, static_cast<long long>(top) - 2));
    clipRect.right = static_cast<LONG>(std::min<long long>(screen_width, static_cast<long long>(right) + 2));
    clipRect.bottom = static_cast<LONG>(std::min<long long>(screen_height, static_cast<long long>(bottom) + 2));
    clipValid = true;
}

void CRenderPreprocess3D::Begin()
{
    if (!device) return;
    device->SetRenderState(D3DRS_STENCILENABLE, 1);
    device->SetRenderState(D3DRS_STENCILMASK, 0xFFFFFFFF);
    device->SetRenderState(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF);
    device->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    device->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    if (begun) {
        // The stencil bits of the depth buffer bound the references.
        const D3DFORMAT format = device->present_parameters().AutoDepthStencilFormat;
        const int mask = format == D3DFMT_D24S8 ? 255 : format == D3DFMT_D24X4S4 ? 15 : 1;
        stencilReference = (stencilReference + 1) & mask;
        if (stencilReference != 0) {
            device->SetRenderState(D3DRS_STENCILREF, static_cast<DWORD>(stencilReference));
            return;
        }
    }
    begun = true;
    stencilReference = 1;
    device->SetRenderState(D3DRS_STENCILREF, 1);
    if (!clipValid || FAILED(device->Clear(1, &clipRect, D3DCLEAR_STENCIL, 0, 1.0f, 0)))
        device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0);
}

} // namespace detail
} // namespace articulated
