#pragma once
// The coloured status cloud over a unit: glow rings, a smoke cloud above it, then smoke raining
// down around its head for 0.7 s and bubbles rising from around it until 1.2 s.
#include "effect/catalogue/catalogue_effect.h"

namespace efEffect {

class CBatStatus final : public CCatalogueEffect {
public:
    CBatStatus(const D3DXVECTOR3& position, D3DCOLOR smoke, D3DCOLOR bubble, std::int32_t bubble_layer);
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    D3DCOLOR smokeColour;
    D3DCOLOR bubbleColour;
    std::int32_t bubbleLayer;
};

// A smoke cloud `height` above the unit (none for a height of 0 or less) and the status rain.
void SpawnBatStatus(const D3DXVECTOR3& position, D3DCOLOR smoke, float height, float size, D3DCOLOR bubble,
                    std::int32_t bubble_layer);
// Three glow rings in the bubble colour, then `SpawnBatStatus`.
void SpawnEffectId492(const D3DXVECTOR3& position, D3DCOLOR smoke, float height, float size, D3DCOLOR bubble,
                      std::int32_t bubble_layer);
void SpawnEffectId499(const D3DXVECTOR3& position, float scale);
void SpawnEffectId500(const D3DXVECTOR3& position, float scale);
// Every status at once.
void SpawnEffectId503(const D3DXVECTOR3& position, float scale);

} // namespace efEffect
