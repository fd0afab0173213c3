#include "effect/burst/random.h"

#include "base/random.h"

#include <cmath>

double RandomRealInRange(const RealRange& range)
{
    const double d1 = global_xorshift_next();
    const double d2 = global_xorshift_next();
    const double c = (d1 + d2 * 4294967296.0) / 18446744073709551616.0;
    return range.low + (range.high - range.low) * c;
}

double RandomFraction()
{
    // Doubles are computed at 53 bits here (SSE), so no precision control needs setting.
    return RandomRealInRange(RealRange{0.0, 1.0});
}

D3DXVECTOR3* DirectionFromAngles(D3DXVECTOR3* out, float a, float b)
{
    const float cos_a = std::cos(a);
    *out = D3DXVECTOR3(std::cos(b) * cos_a, std::sin(a), std::sin(b) * cos_a);
    return out;
}

D3DXVECTOR3* RandomUnitVector(D3DXVECTOR3* out)
{
    const float a = effect_turn * float(RandomFraction());
    const float b = effect_turn * float(RandomFraction());
    return DirectionFromAngles(out, a, b);
}
