#pragma once
// The lasting marks on the field: a trap circle, rising twinkles, the encounter rings and a
// magic barrier. None of them ends by itself and none registers itself: the one who asked for
// it registers it with the keep flag, moves, resizes, recolours and fades it, and deletes it.
// An alpha of 0 pauses their emission (the encounter rings excepted).
#include "effect/catalogue/catalogue_effect.h"
#include "effect/core/texture.h"

namespace efEffect {

// An effect its owner registers and deletes, with the pictures it preloaded.
class CHeldEffect : public CEffect {
public:
    CHeldEffect();

protected:
    void Preload(const char* name);

    EffectResources resources;
};

// A mark its owner moves, resizes, recolours and fades: each setter only stores its value, and
// the next emission uses it.
class CFieldMark : public CHeldEffect {
public:
    CFieldMark(const D3DXVECTOR3& position, float scale, D3DCOLOR colour);
    void SetPosition(const D3DXVECTOR3& position) override;
    void SetScale(float scale) override;
    void SetParam(int colour) override;
    void SetAlpha(int alpha) override;

    D3DXVECTOR3 position;
    float scale;
    D3DCOLOR colour;
    std::int32_t alpha = 255;
    std::int32_t particleLayer = 5;

protected:
    // The colour's alpha byte faded by the mark's alpha: floor(Ca × A / 255).
    std::uint32_t FadedAlpha() const;
};

// Shadow discs, spinning rings, pulses and rising motes; shows its steady state at once.
class CCircleTrap final : public CFieldMark {
public:
    CCircleTrap(const D3DXVECTOR3& position, float scale);
    bool Update(double dt) override;

private:
    void Emit(double t, double dt);
};

// A flickering, spinning star every 0.2 s rising from a disc round the point; the colour gives
// the stars only its alpha.
class CTwinkle final : public CFieldMark {
public:
    CTwinkle(const D3DXVECTOR3& position, float scale);
    static CTwinkle* Create(const D3DXVECTOR3& position, float scale);
    bool Update(double dt) override;
};

// Blue spark rings at four heights, whatever its alpha (and it has no colour of its own).
class CEncount final : public CFieldMark {
public:
    CEncount(const D3DXVECTOR3& position, float scale);
    bool Update(double dt) override;
};

// A barrier glyph every 0.3 s that rises and grows; made with the waves of its last 1.6 s.
class CMagicBarrier final : public CFieldMark {
public:
    CMagicBarrier(const D3DXVECTOR3& position, float scale);
    bool Update(double dt) override;
    // One wave, `start_age` seconds into its life.
    void Wave(double start_age);
};

// One barrier wave at `scale` above the point, `start_age` seconds into its 1.6 s.
void SpawnBarrierWave(const D3DXVECTOR3& position, float scale, D3DCOLOR colour, int layer, double start_age);

} // namespace efEffect
