#include "platform/d3dx/line.h"

#include "platform/d3d9/d3d9.h"

#include <cmath>
#include <vector>

namespace {

constexpr DWORD kLineFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

constexpr D3DRENDERSTATETYPE kStates[] = {D3DRS_ZENABLE,   D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND,
                                          D3DRS_DESTBLEND, D3DRS_CULLMODE,         D3DRS_LIGHTING,
                                          D3DRS_FOGENABLE, D3DRS_ALPHATESTENABLE,  D3DRS_ANTIALIASEDLINEENABLE};

} // namespace

struct ID3DXLine::saved_t {
    DWORD states[sizeof kStates / sizeof kStates[0]];
    DWORD fvf;
    DWORD colour_op, colour_arg, alpha_op, alpha_arg;
    IDirect3DTexture9* texture;
};

ID3DXLine::ID3DXLine(IDirect3DDevice9* device) : device_(device)
{
    if (device_) device_->AddRef();
}

ID3DXLine::~ID3DXLine()
{
    if (begun_) End();
    if (device_) device_->Release();
}

ULONG ID3DXLine::Release()
{
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

HRESULT ID3DXLine::SetWidth(float width)
{
    if (!(width > 0)) return D3DERR_INVALIDCALL;
    width_ = width;
    return S_OK;
}

HRESULT ID3DXLine::SetAntialias(BOOL antialias)
{
    antialias_ = antialias != FALSE;
    return S_OK;
}

HRESULT ID3DXLine::Begin()
{
    if (!device_) return D3DERR_INVALIDCALL;
    if (begun_) return S_OK;
    begun_ = true;
    if (!saved_) saved_ = std::make_unique<saved_t>();
    for (size_t i = 0; i < sizeof kStates / sizeof kStates[0]; ++i)
        device_->GetRenderState(kStates[i], &saved_->states[i]);
    device_->GetFVF(&saved_->fvf);
    device_->GetTextureStageState(0, D3DTSS_COLOROP, &saved_->colour_op);
    device_->GetTextureStageState(0, D3DTSS_COLORARG2, &saved_->colour_arg);
    device_->GetTextureStageState(0, D3DTSS_ALPHAOP, &saved_->alpha_op);
    device_->GetTextureStageState(0, D3DTSS_ALPHAARG2, &saved_->alpha_arg);
    saved_->texture = nullptr;
    device_->GetTexture(0, &saved_->texture);
    device_->SetRenderState(D3DRS_ZENABLE, FALSE);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device_->SetRenderState(D3DRS_ANTIALIASEDLINEENABLE, antialias_);
    device_->SetFVF(kLineFvf);
    device_->SetTexture(0, nullptr);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    return S_OK;
}

HRESULT ID3DXLine::End()
{
    if (!begun_) return S_OK;
    begun_ = false;
    for (size_t i = 0; i < sizeof kStates / sizeof kStates[0]; ++i)
        device_->SetRenderState(kStates[i], saved_->states[i]);
    device_->SetFVF(saved_->fvf);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, saved_->colour_op);
    device_->SetTextureStageState(0, D3DTSS_COLORARG2, saved_->colour_arg);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, saved_->alpha_op);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, saved_->alpha_arg);
    device_->SetTexture(0, saved_->texture);
    if (saved_->texture) saved_->texture->Release();
    saved_->texture = nullptr;
    return S_OK;
}

HRESULT ID3DXLine::draw_strip(const D3DXVECTOR2* p, DWORD count, D3DCOLOR colour)
{
    std::vector<vertex_t>& quads = quads_;
    quads.clear();
    const float half = width_ / 2;
    for (DWORD i = 0; i + 1 < count; ++i) {
        const float dx = p[i + 1].x - p[i].x, dy = p[i + 1].y - p[i].y;
        const float len = std::sqrt(dx * dx + dy * dy);
        if (len <= 0) continue;
        // Offset across the segment by half the width on each side.
        const float nx = -dy / len * half, ny = dx / len * half;
        const vertex_t a{p[i].x + nx, p[i].y + ny, 0, 1, colour}, b{p[i].x - nx, p[i].y - ny, 0, 1, colour},
            c{p[i + 1].x + nx, p[i + 1].y + ny, 0, 1, colour}, d{p[i + 1].x - nx, p[i + 1].y - ny, 0, 1, colour};
        quads.insert(quads.end(), {a, b, c, c, b, d});
    }
    if (quads.empty()) return S_OK;
    return device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(quads.size() / 3), quads.data(), sizeof(vertex_t));
}

HRESULT ID3DXLine::Draw(const D3DXVECTOR2* points, DWORD count, D3DCOLOR colour)
{
    if (!device_ || (!points && count)) return D3DERR_INVALIDCALL;
    const bool own = !begun_;
    if (own) Begin();
    const HRESULT hr = draw_strip(points, count, colour);
    if (own) End();
    return hr;
}

HRESULT ID3DXLine::DrawTransform(const D3DXVECTOR3* points, DWORD count, const D3DXMATRIX* transform, D3DCOLOR colour)
{
    if (!device_ || !transform || (!points && count)) return D3DERR_INVALIDCALL;
    D3DVIEWPORT9 vp;
    device_->GetViewport(&vp);
    const bool own = !begun_;
    if (own) Begin();
    HRESULT hr = S_OK;
    // Runs of points in front of the camera are drawn; a point behind it breaks the line.
    std::vector<D3DXVECTOR2>& run = run_;
    run.clear();
    auto flush = [&] {
        if (run.size() >= 2 && SUCCEEDED(hr)) hr = draw_strip(run.data(), DWORD(run.size()), colour);
        run.clear();
    };
    for (DWORD i = 0; i < count; ++i) {
        D3DXVECTOR4 clip;
        D3DXVec3Transform(&clip, &points[i], transform);
        if (clip.w <= 1e-6f) {
            flush();
            continue;
        }
        const float x = clip.x / clip.w, y = clip.y / clip.w;
        run.push_back(D3DXVECTOR2(float(vp.X) + (x + 1) * 0.5f * float(vp.Width),
                                  float(vp.Y) + (1 - y) * 0.5f * float(vp.Height)));
    }
    flush();
    if (own) End();
    return hr;
}

HRESULT ID3DXLine::OnLostDevice()
{
    // Lines keep no device resources; only an open Begin must not outlive the device.
    return End();
}

HRESULT ID3DXLine::OnResetDevice()
{
    return S_OK;
}

HRESULT D3DXCreateLine(IDirect3DDevice9* device, ID3DXLine** line)
{
    if (!device || !line) return D3DERR_INVALIDCALL;
    *line = new ID3DXLine(device);
    return S_OK;
}
