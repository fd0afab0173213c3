#pragma once
// A rock bursting out of the ground: a glowing ring and three flame columns at once, then the
// "crush_break" model rising within 0.15 s, two sprays of debris, its break animation from
// 0.95 s and its fade from 1.95 s to 2.45 s. The bursts, the placing and the fade are made when
// the effect is drawn, so they come only in drawn frames.
#include "effect/catalogue/catalogue_effect.h"

struct D3DObject;

namespace efEffect {

class CCrush final : public CCatalogueEffect {
public:
    // The ring and the columns; the creator loads the model into `mesh` right after.
    CCrush(const D3DXVECTOR3& position, const D3DXVECTOR3& size);
    ~CCrush() override;
    // Builds a crush and loads its model; without the model (logged once) only the ring and
    // the columns are seen.
    static CCrush* Spawn(const D3DXVECTOR3& position, const D3DXVECTOR3& size);
    // The crushed-ground field of id 88 around the point (crush_burst.cpp): a fire storm and an
    // ice burst, a diamond of pieces 5 apart whose middle ring lightning strikes, wind rings and
    // a chord of sounds. It keeps nothing and does not scale.
    static void Create(const D3DXVECTOR3& position);
    bool Update(double dt) override;
    bool Draw() override;

    double animationTime = 0;
    double riseTime = 0.15;
    D3DXVECTOR3 position;
    D3DXVECTOR3 size;
    float yaw;
    float drop;
    std::uint8_t firstBurst = 0;
    std::uint8_t secondBurst = 0;
    std::int32_t sounds = 1;
    D3DObject* mesh = nullptr;

private:
    void Debris(bool kind_a);
    void ReleaseMesh();
};

} // namespace efEffect
