#include "platform/d3d9/d3d9.h"

HRESULT IDirect3DDevice9::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    vertex_declaration_ = declaration;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration)
{
    if (!declaration) return D3DERR_INVALIDCALL;
    *declaration = vertex_declaration_;
    return S_OK;
}
