#pragma once
// Render preprocess objects: made for one drawing of bone sprites, they capture the device
// state that the drawing changes, set the fixed states it needs, remember the last blend,
// filter and addressing states so they are set only on change, and restore everything that
// could be read when they are destroyed. The 3-D forms add the stencil set-up of the two-pass
// drawing and a clip rectangle.
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9math.h"

#include <map>
#include <utility>
#include <vector>

namespace articulated {

// The view of the device at one moment: viewport, view, projection, identity world and their
// product.
struct CViewSnapshot {
    D3DVIEWPORT9 viewport{};
    D3DXMATRIX view, projection, world, combined;
    void Capture();
};

// Device state captured at construction and restored at destruction (only what was read).
class CRenderStateBackup {
public:
    explicit CRenderStateBackup(IDirect3DDevice9* device);
    ~CRenderStateBackup();
    CRenderStateBackup(const CRenderStateBackup&) = delete;
    CRenderStateBackup& operator=(const CRenderStateBackup&) = delete;

    // The captured value of a render state, or null.
    const DWORD* render_state(D3DRENDERSTATETYPE state) const;

private:
    IDirect3DDevice9* device_;
    bool enabled_ = false;
    std::vector<std::pair<DWORD, IDirect3DTexture9*>> textures_;
    IDirect3DIndexBuffer9* indices_ = nullptr;
    IDirect3DVertexDeclaration9* declaration_ = nullptr;
    bool declaration_captured_ = false;
    bool fvf_captured_ = false;
    DWORD fvf_ = 0;
    std::map<D3DRENDERSTATETYPE, DWORD> render_states_;
    std::map<std::pair<DWORD, D3DSAMPLERSTATETYPE>, DWORD> sampler_states_;
    std::map<std::pair<DWORD, D3DTEXTURESTAGESTATETYPE>, DWORD> stage_states_;
};

class CRenderPreprocess {
public:
    CRenderPreprocess(CViewSnapshot* camera, int alpha_reference);
    virtual ~CRenderPreprocess() = default;
    CRenderPreprocess(const CRenderPreprocess&) = delete;
    CRenderPreprocess& operator=(const CRenderPreprocess&) = delete;

    // Begins a stencil pass; nothing here.
    virtual void Begin() {}
    // The captured value of the render state when it was captured, else `value`.
    void SetSavedRenderState(D3DRENDERSTATETYPE state, DWORD value);

    // The process-wide camera serial: changes whenever the scene camera's view-projection
    // changed between two preprocess objects; never 0 after the first change.
    static int CameraSerial();

    IDirect3DDevice9* device;
    DWORD stage0ResultArg = D3DTA_CURRENT;
    DWORD defaultMagFilter = D3DTEXF_POINT;
    DWORD defaultMinFilter = D3DTEXF_POINT;
    DWORD defaultMipFilter = D3DTEXF_NONE;
    bool pointFiltered = false;
    bool stencilDrawing = true;
    int alphaReference;
    CViewSnapshot* camera;
    CRenderStateBackup backup;
    int currentBlend = 5; // 5: none set yet
    int stage1Multiply = -1;
    DWORD currentAddressing = 0x7FFFFFFF;
    DWORD currentMagFilter, currentMinFilter;
    int openBlendStage = 5;
};

namespace detail {

class CRenderPreprocess3D : public CRenderPreprocess {
public:
    using CRenderPreprocess::CRenderPreprocess;
    // Stencil on; a new reference per begin, the stencil cleared when it wraps to 0.
    void Begin() override;
    // The bounds widened by 2 pixels and clipped to the screen.
    void SetClipRect(float left, float top, float right, float bottom);

    RECT clipRect{0, 0, 0, 0};
    bool clipValid = false;
    bool begun = false;
    int stencilReference = 0;
};

} // namespace detail

class CExternalTransformRenderPreprocess3D : public detail::CRenderPreprocess3D {
public:
    using CRenderPreprocess3D::CRenderPreprocess3D;
};

} // namespace articulated
