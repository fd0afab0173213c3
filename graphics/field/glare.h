#pragma once
// Glare: the bright parts of what was drawn into the viewport, shrunk to a quarter, spread in
// a ring of taps and added back over the picture.
#include "platform/d3d9/d3d9.h"

// `threshold` (0..255) is subtracted from every colour first; `weight` (0..255) scales each tap.
HRESULT DrawGlare(IDirect3DDevice9* device, const D3DVIEWPORT9& viewport, DWORD threshold = 0xB0, DWORD weight = 0x40);
