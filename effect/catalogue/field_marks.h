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

// Shadow discs, spinning rings, pulses and rising motes; shows its steady state at once.
class CCircleTrap final : public CHeldEffect {
public:
    CCircleTrap(const D3DXVECTOR3& position, float scale);
    void SetPosition(const D3DXVECTOR3& position) override;
    void SetScale(float scale) override;
    void SetParam(int colour) override;
    void SetAlpha(int alpha) override;
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float scale;
    D3DCOLOR colour = 0x64ffffff;
    std::int32_t alpha = 255;
    std::int32_t particleLayer = 5;

private:
    void Emit(double t, double dt);
};

// A flickering, spinning star every 0.2 s rising from a disc round the point.
class CTwinkle final : public CHeldEffect {
public:
    CTwinkle(const D3DXVECTOR3& position, float scale);
    static CTwinkle* Create(const D3DXVECTOR3& position, float scale);
    void SetPosition(const D3DXVECTOR3& position) override;
    void SetScale(float scale) override;
    void SetParam(int colour) override;
    void SetAlpha(int alpha) override;
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float scale;
    D3DCOLOR colour = 0xffffffff;
    std::int32_t alpha = 255;
    std::int32_t particleLayer = 5;
};

// Blue spark rings at four heights, whatever its alpha.
class CEncount final : public CHeldEffect {
public:
    CEncount(const D3DXVECTOR3& position, float scale);
    void SetPosition(const D3DXVECTOR3& position) override;
    void SetScale(float scale) override;
    void SetAlpha(int alpha) override;
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float scale;
    std::int32_t alpha = 255;
};

// A barrier glyph every 0.3 s that rises and grows; made with the waves of its last 1.6 s.
class CMagicBarrier final : public CHeldEffect {
public:
    CMagicBarrier(const D3DXVECTOR3& position, float scale);
    void SetPosition(const D3DXVECTOR3& position) override;
    void SetScale(float scale) override;
    void SetParam(int colour) override;
    void SetAlpha(int alpha) override;
    bool Update(double dt) override;
    // One wave, `start_age` seconds into its life.
    void Wave(double start_age);

    D3DXVECTOR3 position;
    float scale;
    D3DCOLOR colour = 0xc8c85032;
    std::int32_t alpha = 255;
    std::int32_t particleLayer = 5;
};

// One barrier wave at `scale` above the point, `start_age` seconds into its 1.6 s.
void SpawnBarrierWave(const D3DXVECTOR3& position, float scale, D3DCOLOR colour, int layer, double start_age);

} // namespace efEffect
