#pragma once
// ID3DXLine: screen-space lines of a given width, drawn as quads. Draw takes screen pixel
// points; DrawTransform takes 3-D points and a matrix to clip space (world × view ×
// projection) and maps them through the device's viewport.
#include "platform/d3d9/d3dx9math.h"

#include <memory>
#include <vector>

class IDirect3DDevice9;

class ID3DXLine {
public:
    explicit ID3DXLine(IDirect3DDevice9* device);
    ~ID3DXLine();
    ID3DXLine(const ID3DXLine&) = delete;
    ID3DXLine& operator=(const ID3DXLine&) = delete;

    ULONG AddRef() { return ++refs_; }
    ULONG Release();

    HRESULT SetWidth(float width);
    float GetWidth() const { return width_; }
    HRESULT SetAntialias(BOOL antialias);
    // Saves the device states the lines change and sets their own; End puts them back.
    HRESULT Begin();
    HRESULT Draw(const D3DXVECTOR2* points, DWORD count, D3DCOLOR colour);
    HRESULT DrawTransform(const D3DXVECTOR3* points, DWORD count, const D3DXMATRIX* transform, D3DCOLOR colour);
    HRESULT End();
    HRESULT OnLostDevice();
    HRESULT OnResetDevice();

private:
    struct saved_t;
    struct vertex_t {
        float x, y, z, rhw;
        D3DCOLOR colour;
    };
    HRESULT draw_strip(const D3DXVECTOR2* points, DWORD count, D3DCOLOR colour);
    IDirect3DDevice9* device_;
    ULONG refs_ = 1;
    float width_ = 1;
    bool antialias_ = false;
    bool begun_ = false; // between Begin and End
    // Kept from one frame to the next, so drawing lines allocates nothing once warm.
    std::unique_ptr<saved_t> saved_;
    std::vector<vertex_t> quads_;
    std::vector<D3DXVECTOR2> run_;
};

HRESULT D3DXCreateLine(IDirect3DDevice9* device, ID3DXLine** line);
