#pragma once
// Small smoke: a lasting smoke emitter, the smoke puff and the smoke cloud of the puppets and
// the dispatcher, and the paper spirit that leaps up from the ground.
#include "effect/catalogue/field_marks.h"

namespace efEffect {

// Clusters of smoke every 0.06 / rate s from a shell between 3 × scale and 1 unit out; never
// ends by itself, and its owner registers and deletes it.
class CSmokeTest final : public CFieldMark {
public:
    CSmokeTest(const D3DXVECTOR3& position, float scale);
    static CSmokeTest* Create(const D3DXVECTOR3& position, float scale);
    bool Update(double dt) override;

    double rate = 1.0;
};

// 0 to 3 along a square root by 0.3 of the way, back down to 1 by 0.6, then 1: a leap that
// overshoots its target threefold and settles on it.
float EaseLeapSettle(double x);

void SmokePuff(const D3DXVECTOR3& position, float scale);
void SpawnSmokeCloud(const D3DXVECTOR3& position, float scale);
void SpawnEffectId705(const D3DXVECTOR3& position, float scale);

} // namespace efEffect
