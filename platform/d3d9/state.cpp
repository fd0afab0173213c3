#include "platform/d3d9/device_impl.h"
#include "platform/d3d9/gl_enums.h"

#include <algorithm>

using namespace platform::d3d9;

void IDirect3DDevice9::reset_states()
{
    SetProgram(nullptr);
    render_states_.fill(0);
    auto rs = [&](DWORD s, DWORD v) { render_states_[s] = v; };
    rs(D3DRS_ZENABLE, params_.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE);
    rs(D3DRS_FILLMODE, D3DFILL_SOLID);
    rs(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    rs(D3DRS_ZWRITEENABLE, TRUE);
    rs(D3DRS_LASTPIXEL, TRUE);
    rs(D3DRS_SRCBLEND, D3DBLEND_ONE);
    rs(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    rs(D3DRS_CULLMODE, D3DCULL_CCW);
    rs(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    rs(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
    rs(D3DRS_FOGSTART, as_dword(0.0f));
    rs(D3DRS_FOGEND, as_dword(1.0f));
    rs(D3DRS_FOGDENSITY, as_dword(1.0f));
    rs(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    rs(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    rs(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    rs(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    rs(D3DRS_STENCILMASK, 0xFFFFFFFF);
    rs(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF);
    rs(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF);
    rs(D3DRS_CLIPPING, TRUE);
    rs(D3DRS_LIGHTING, TRUE);
    rs(D3DRS_COLORVERTEX, TRUE);
    rs(D3DRS_LOCALVIEWER, TRUE);
    rs(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    rs(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2);
    rs(D3DRS_POINTSIZE, as_dword(1.0f));
    rs(D3DRS_MULTISAMPLEANTIALIAS, TRUE);
    rs(D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF);
    rs(D3DRS_COLORWRITEENABLE, 0xF);
    rs(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    rs(D3DRS_BLENDFACTOR, 0xFFFFFFFF);
    rs(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE);
    rs(D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO);
    rs(D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD);
    for (auto& s : sampler_states_) {
        s.fill(0);
        s[D3DSAMP_ADDRESSU] = s[D3DSAMP_ADDRESSV] = s[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        s[D3DSAMP_MAGFILTER] = s[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        s[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        s[D3DSAMP_MAXANISOTROPY] = 1;
    }
    for (DWORD i = 0; i < stage_states_.size(); ++i) {
        auto& s = stage_states_[i];
        s.fill(0);
        s[D3DTSS_COLOROP] = i == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        s[D3DTSS_ALPHAOP] = i == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        s[D3DTSS_COLORARG1] = s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        s[D3DTSS_COLORARG2] = s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        s[D3DTSS_COLORARG0] = s[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        s[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        s[D3DTSS_TEXCOORDINDEX] = i;
    }
    for (auto& m : transforms_)
        m = identity();
    viewport_ = D3DVIEWPORT9{0, 0, params_.BackBufferWidth, params_.BackBufferHeight, 0.0f, 1.0f};
    scissor_ = RECT{0, 0, LONG(params_.BackBufferWidth), LONG(params_.BackBufferHeight)};
    for (auto& p : clip_planes_)
        p.fill(0.0f);
    lights_.clear();
    light_enabled_.clear();
    material_ = D3DMATERIAL9{};
    fvf_ = 0;
    for (auto& t : textures_) {
        if (t) t->Release();
        t = nullptr;
    }
    if (stream_) stream_->Release();
    stream_ = nullptr;
    stream_offset_ = stream_stride_ = 0;
    if (indices_) indices_->Release();
    indices_ = nullptr;
}

// ---- State ----

HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (failing(test_call_t::set_render_state, state)) return D3DERR_INVALIDCALL;
    if (state >= D3DRS_COUNT) return D3DERR_INVALIDCALL;
    render_states_[state] = value;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (failing(test_call_t::get_render_state, state)) return D3DERR_INVALIDCALL;
    if (state >= D3DRS_COUNT || !value) return D3DERR_INVALIDCALL;
    *value = render_states_[state];
    return S_OK;
}

HRESULT IDirect3DDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (sampler >= sampler_states_.size() || type >= D3DSAMP_COUNT) return D3DERR_INVALIDCALL;
    sampler_states_[sampler][type] = value;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    if (failing(test_call_t::get_sampler_state, type)) return D3DERR_INVALIDCALL;
    if (sampler >= sampler_states_.size() || type >= D3DSAMP_COUNT || !value) return D3DERR_INVALIDCALL;
    *value = sampler_states_[sampler][type];
    return S_OK;
}

HRESULT IDirect3DDevice9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= stage_states_.size() || type >= D3DTSS_COUNT) return D3DERR_INVALIDCALL;
    stage_states_[stage][type] = value;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (stage >= stage_states_.size() || type >= D3DTSS_COUNT || !value) return D3DERR_INVALIDCALL;
    *value = stage_states_[stage][type];
    return S_OK;
}

HRESULT IDirect3DDevice9::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    if (!matrix || state >= transforms_.size()) return D3DERR_INVALIDCALL;
    transforms_[state] = *matrix;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    if (!matrix || state >= transforms_.size()) return D3DERR_INVALIDCALL;
    *matrix = transforms_[state];
    return S_OK;
}

HRESULT IDirect3DDevice9::MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    if (!matrix || state >= transforms_.size()) return D3DERR_INVALIDCALL;
    transforms_[state] = multiply(*matrix, transforms_[state]);
    return S_OK;
}

HRESULT IDirect3DDevice9::SetViewport(const D3DVIEWPORT9* viewport)
{
    if (failing(test_call_t::set_viewport)) return D3DERR_INVALIDCALL;
    if (!viewport || viewport->Width == 0 || viewport->Height == 0) return D3DERR_INVALIDCALL;
    viewport_ = *viewport;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetViewport(D3DVIEWPORT9* viewport)
{
    if (failing(test_call_t::get_viewport)) return D3DERR_INVALIDCALL;
    if (!viewport) return D3DERR_INVALIDCALL;
    *viewport = viewport_;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetScissorRect(const RECT* rect)
{
    if (failing(test_call_t::set_scissor_rect)) return D3DERR_INVALIDCALL;
    if (!rect) return D3DERR_INVALIDCALL;
    scissor_ = *rect;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetScissorRect(RECT* rect)
{
    if (failing(test_call_t::get_scissor_rect)) return D3DERR_INVALIDCALL;
    if (!rect) return D3DERR_INVALIDCALL;
    *rect = scissor_;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetClipPlane(DWORD index, const float* plane)
{
    if (!plane || index >= clip_planes_.size()) return D3DERR_INVALIDCALL;
    std::copy(plane, plane + 4, clip_planes_[index].begin());
    return S_OK;
}

HRESULT IDirect3DDevice9::GetClipPlane(DWORD index, float* plane)
{
    if (!plane || index >= clip_planes_.size()) return D3DERR_INVALIDCALL;
    std::copy(clip_planes_[index].begin(), clip_planes_[index].end(), plane);
    return S_OK;
}

HRESULT IDirect3DDevice9::SetLight(DWORD index, const D3DLIGHT9* light)
{
    if (!light || index > 4096) return D3DERR_INVALIDCALL;
    if (index >= lights_.size()) {
        lights_.resize(index + 1);
        light_enabled_.resize(index + 1, FALSE);
    }
    lights_[index] = *light;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetLight(DWORD index, D3DLIGHT9* light)
{
    if (!light || index >= lights_.size()) return D3DERR_INVALIDCALL;
    *light = lights_[index];
    return S_OK;
}

HRESULT IDirect3DDevice9::LightEnable(DWORD index, BOOL enable)
{
    if (index > 4096) return D3DERR_INVALIDCALL;
    if (index >= lights_.size()) {
        // Enabling a light never set gives Direct3D's default white directional light.
        D3DLIGHT9 light;
        light.Diffuse = {1, 1, 1, 0};
        light.Direction = {0, 0, 1};
        lights_.resize(index + 1, light);
        light_enabled_.resize(index + 1, FALSE);
    }
    light_enabled_[index] = enable ? TRUE : FALSE;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetLightEnable(DWORD index, BOOL* enable)
{
    if (!enable || index >= lights_.size()) return D3DERR_INVALIDCALL;
    *enable = light_enabled_[index];
    return S_OK;
}

HRESULT IDirect3DDevice9::SetMaterial(const D3DMATERIAL9* material)
{
    if (!material) return D3DERR_INVALIDCALL;
    material_ = *material;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetMaterial(D3DMATERIAL9* material)
{
    if (!material) return D3DERR_INVALIDCALL;
    *material = material_;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetFVF(DWORD fvf)
{
    fvf_ = fvf;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetFVF(DWORD* fvf)
{
    if (failing(test_call_t::get_fvf)) return D3DERR_INVALIDCALL;
    if (!fvf) return D3DERR_INVALIDCALL;
    *fvf = fvf_;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetTexture(DWORD stage, IDirect3DTexture9* texture)
{
    if (stage >= textures_.size()) return D3DERR_INVALIDCALL;
    if (texture) texture->AddRef();
    if (textures_[stage]) textures_[stage]->Release();
    textures_[stage] = texture;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetTexture(DWORD stage, IDirect3DTexture9** texture)
{
    if (failing(test_call_t::get_texture)) return D3DERR_INVALIDCALL;
    if (!texture || stage >= textures_.size()) return D3DERR_INVALIDCALL;
    *texture = textures_[stage];
    if (*texture) (*texture)->AddRef();
    return S_OK;
}

HRESULT IDirect3DDevice9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    if (stream != 0) return D3DERR_INVALIDCALL;
    if (buffer) buffer->AddRef();
    if (stream_) stream_->Release();
    stream_ = buffer;
    stream_offset_ = offset;
    stream_stride_ = stride;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride)
{
    if (failing(test_call_t::get_stream_source)) return D3DERR_INVALIDCALL;
    if (stream != 0 || !buffer) return D3DERR_INVALIDCALL;
    *buffer = stream_;
    if (stream_) stream_->AddRef();
    if (offset) *offset = stream_offset_;
    if (stride) *stride = stream_stride_;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetIndices(IDirect3DIndexBuffer9* indices)
{
    if (indices) indices->AddRef();
    if (indices_) indices_->Release();
    indices_ = indices;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetIndices(IDirect3DIndexBuffer9** indices)
{
    if (failing(test_call_t::get_indices)) return D3DERR_INVALIDCALL;
    if (!indices) return D3DERR_INVALIDCALL;
    *indices = indices_;
    if (indices_) indices_->AddRef();
    return S_OK;
}

void IDirect3DDevice9::fail_call(test_call_t call, DWORD state)
{
    failures_.emplace_back(call, state);
}

DWORD IDirect3DDevice9::stencil_bits() const
{
    if (!params_.EnableAutoDepthStencil) return 0;
    switch (params_.AutoDepthStencilFormat) {
    case D3DFMT_D24S8: return 0xFF;
    case D3DFMT_D24X4S4: return 0x0F;
    case D3DFMT_D15S1: return 0x01;
    default: return 0;
    }
}
