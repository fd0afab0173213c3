#pragma once
// The colour sets of the hit flashes and glows: four ARGB colours per kind 1..6 and a default
// set for any other kind. Each writes the colours to the places that are not null.
#include "platform/d3d9/d3d9.h"

void HitColorsFlash(int kind, D3DCOLOR* c1, D3DCOLOR* c2, D3DCOLOR* c3, D3DCOLOR* c4);
void HitColorsGlow(int kind, D3DCOLOR* c1, D3DCOLOR* c2, D3DCOLOR* c3, D3DCOLOR* c4);
void HitColorsGlowSoft(int kind, D3DCOLOR* c1, D3DCOLOR* c2, D3DCOLOR* c3, D3DCOLOR* c4);
