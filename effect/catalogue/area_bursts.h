#pragma once
// An area burst: one element's burst at the point and, for wider areas, at points to either
// side of it along x, each farther pair smaller and later, with the row's sounds.
#include "platform/d3d9/d3dx9math.h"

namespace efEffect {

// Type 1 fire, 2 wind, 3 slash, 4 thunder, 6 crush, 7 ice; any other type makes nothing. Width
// 1 is the single burst, 2 adds two pairs and 3 a third.
void SpawnAreaBursts(const D3DXVECTOR3& centre, int type, float size, int width);

// The element bursts the row repeats: (point, size, delay).
void SpawnAreaFire(const D3DXVECTOR3& point, float size, double delay);
void SpawnAreaWind(const D3DXVECTOR3& point, float size, double delay);
void SpawnAreaSlash(const D3DXVECTOR3& point, float size, double delay);
void SpawnAreaThunder(const D3DXVECTOR3& point, float size, double delay);
void SpawnAreaCrush(const D3DXVECTOR3& point, float size, double delay);
void SpawnAreaIce(const D3DXVECTOR3& point, float size, double delay);

} // namespace efEffect
