#pragma once
// Direct3D's enums and packed values in OpenGL's terms.
#include "platform/d3d9/d3d9types.h"

#include <epoxy/gl.h>

namespace platform::d3d9 {

// Render states keep floats in their DWORD bits.
float as_float(DWORD v);
DWORD as_dword(float f);
// An A8R8G8B8 colour as r, g, b, a in 0..1.
void colour_to_vec4(D3DCOLOR c, float out[4]);

GLenum blend_factor(DWORD blend, bool alpha);
GLenum blend_op(DWORD op);
GLenum compare_func(DWORD func);
GLenum stencil_op(DWORD op);
GLint address_mode(DWORD address);
GLint min_filter(DWORD min, DWORD mip, bool has_mips);
// The GL mode of a primitive type, with the number of vertices `count` primitives take; 0 when unknown.
GLenum primitive_mode(D3DPRIMITIVETYPE type, UINT count, UINT& vertices);

D3DMATRIX identity();
// Row-vector product: a then b.
D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b);

} // namespace platform::d3d9
