#pragma once
// Burst functions: the gestures most effects are made of (a glow that grows and fades, a ring
// that widens, a spray of sparks or streaks from a point of impact). Each one creates
// billboards for the layer managers or mesh effects for the effect table, sets their channels
// and returns at once; what it made lives and ends on its own. Unless a function says
// otherwise its objects lie in layer 5, draw without the Z test and take their pictures from
// the effect folder (a missing picture leaves them untextured). Sizes are half extents.
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9math.h"

class CBillboard;
class CPrimitive;
class CEffectModel;

namespace halvex::core {
struct EffectRequest;
}

// A camera-facing glow in `layer` growing from nothing to `size` (fast at first, along a
// fourth root), full until 70 % of its life and then fading out; null when refused.
CBillboard* SpawnGrowingBillboard(const char* texture, const D3DXVECTOR3& position, double duration, float size,
                                  D3DCOLOR color, int layer);
// The same growing along a square root.
CBillboard* SpawnGrowingBillboardSqrt(const char* texture, const D3DXVECTOR3& position, double duration, float size,
                                      D3DCOLOR color, int layer);
// The same as a quad lying flat in the world (Z test on).
CPrimitive* SpawnGrowingPrimitive(const char* texture, const D3DXVECTOR3& position, double duration, float size,
                                  D3DCOLOR color, int layer);
// A flat world quad in layer 5 growing along a square root (Z test on); with an axis it is
// turned onto that axis instead of lying flat.
CPrimitive* SpawnGrowingPrimitiveSqrt(const char* texture, const D3DXVECTOR3& position, double duration, float size,
                                      D3DCOLOR color, const D3DXVECTOR3* axis = nullptr);

// A ring mesh widening from nothing to `radius`, facing the viewer, shaded from the top to
// the bottom colour across its width and fading out from 70 % of its life; the texture
// repeats 8 times around it and `v_repeat` times across. Null when the mesh cannot be built.
CEffectModel* SpawnEffectCylinder(const D3DXVECTOR3& position, D3DCOLOR top, float radius, D3DCOLOR bottom,
                                  float v_repeat, double duration);
// The same ring lying flat on the ground, with the Z test on.
CEffectModel* SpawnEffectCylinderTinted(const D3DXVECTOR3& position, D3DCOLOR top, float radius, D3DCOLOR bottom,
                                        float v_repeat, double duration);

// `count` streaks flying out from the position in a circle of the XY plane, each lengthening
// while it thins and starting a little after `delay`.
void SpawnHitSparkCircle(const D3DXVECTOR3& position, D3DCOLOR color, float speed, int count, float size, double life,
                         double delay);
// The same circle in the horizontal XZ plane.
void SpawnHitStreaks(const D3DXVECTOR3& position, D3DCOLOR color, float speed, int count, float size, double life,
                     double delay);
// Three glows fading from `start_rgb` (with alphas of their own) to `end`.
void SpawnShineFlash(const D3DXVECTOR3& position, D3DCOLOR start_rgb, float size, double life, D3DCOLOR end,
                     double delay);
// 16 glows thrown up and falling back, then an orange flash.
void SpawnShineBurst(const D3DXVECTOR3& position, D3DCOLOR color, float scale, double delay);
// 12 streaks flying apart in random directions, each aligned to its direction.
void SpawnHitSparks(const D3DXVECTOR3& position, D3DCOLOR color, float size, float speed, double life, double delay);
// The same with `count` streaks.
void SpawnHitSparks(const D3DXVECTOR3& position, D3DCOLOR color, int count, float size, float speed, double life,
                    double delay);
// `count` sparks as `SpawnHitSparks` as round glows, slower and longer.
void SpawnSparkBalls(const D3DXVECTOR3& position, D3DCOLOR color, int count, float size, float speed, double life,
                     double delay);
// 16 small glows thrown up and falling back, the heavier the smaller the scale.
void SpawnBallBurst(const D3DXVECTOR3& position, D3DCOLOR color, float scale);
// Two flashes, then `count` rings of each of two pictures, one every 0.05 s.
void SpawnShockRings(const D3DXVECTOR3& position, D3DCOLOR color, float size, int count, float flash_scale,
                     double delay);
// A streak stretched along `rotation` that shoots out, glows stretched by `stretch` and, with
// `streaks`, two streaks further out along the rotation.
void SpawnImpactFlash(const D3DXVECTOR3& position, D3DCOLOR color, float size, float rotation, D3DCOLOR glow,
                      float stretch, bool streaks, double delay);

// The glow, flash start and flash end colours of the coloured hit of variant 1..6 (any other
// variant takes the last entry of each).
D3DCOLOR SpawnEffectId295(int variant);
D3DCOLOR SpawnEffectId295Part2(int variant);
D3DCOLOR SpawnEffectId295Part3(int variant);
// The coloured hit: glows, a flash and a sound by its scale.
void SpawnEffectId295Part4(const D3DXVECTOR3& position, D3DCOLOR glow, float scale, D3DCOLOR flash_start,
                           D3DCOLOR flash_end);
// The coloured hit at the request's position and scale, its variant from the request's param.
void SpawnEffectId290(const halvex::core::EffectRequest& request);
// Three crosses closing in on the point, and their sounds.
void SpawnEffectId589(const D3DXVECTOR3& position, float size);
// The hit bursts of the catalogue, built from the ones above.
void SpawnEffectId12(const D3DXVECTOR3& position, float size);
void SpawnEffectId18(const D3DXVECTOR3& position, float size);
void SpawnEffectId160(const D3DXVECTOR3& position, float size);
void SpawnEffectId162(const D3DXVECTOR3& position, float size);
