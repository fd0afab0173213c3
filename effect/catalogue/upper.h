#pragma once
// The upper-cut column: for about 0.3 s thin widening tubes stack at a point while sixty short
// streaks fly out and up from a ring round it; its presets and waves, and the rising smoke puff
// and the ember burst that sit beside it.
#include "effect/catalogue/catalogue_effect.h"

namespace efEffect {

class CUpper final : public CCatalogueEffect {
public:
    // A height factor of 0 is taken as 1; with the sound flag it plays its three sounds.
    CUpper(const D3DXVECTOR3& position, float size, D3DCOLOR colour, float height_factor, bool sounds, int child_layer);
    void SetPosition(const D3DXVECTOR3& position) override;
    bool Update(double dt) override;
    // Three waves 0.3 s apart of a dark column under a coloured one, on child layer 2.
    static void Create(const D3DXVECTOR3& position, float size);

    D3DXVECTOR3 position;
    float size;
    D3DCOLOR colour;
    std::int32_t streaks = 0;
    float heightFactor;
    std::int32_t childLayer;

    static constexpr int streak_total = 60;

private:
    // The colour of the next cylinder or streak: from the colour cycle when the column is
    // coloured by it.
    D3DCOLOR Tint(int& counter) const;
};

// The colour cycle's two counters, back at the first colour (the effect reset does it).
void ResetUpperColourCycle();
// The entries the next cylinder and the next streak take from the cycle.
int UpperCylinderCycle();
int UpperStreakCycle();

void SpawnEffectId41(const D3DXVECTOR3& position, float size);
void SpawnEffectId42(const D3DXVECTOR3& position, float size);
void SpawnEffectId45(const D3DXVECTOR3& position, float size);
// The waves of `CUpper::Create`, lower and red.
void SpawnEffectId712(const D3DXVECTOR3& position, float size);

// A puff of smoke that rises by `rise` and swells, `stretch` times taller; its start delay is
// the caller's (a negative age).
CBillboard* SpawnEffectId255Part2(const D3DXVECTOR3& position, D3DCOLOR colour, double duration, float size, float rise,
                                  float stretch);
// A ground flash that shoots up to `height` while it narrows, and eight embers thrown up.
void SpawnEmberBurst(const D3DXVECTOR3& position, bool blue, float size, float height, double duration);

} // namespace efEffect
