#pragma once
// Ball lightning: an effect of layer 16 that draws nothing itself but, every 0.015 s, throws
// a short volt bolt out of its centre, reaching further as it ages, and two flickering
// sparks; it ends after life x 35 bolts.
#include "effect/core/effect.h"
#include "platform/d3d9/d3dx9math.h"

#include <cstdint>

class CThunderBall : public CEffect {
public:
    // Registered at once. The blue variant's bolts keep their own default picture and its
    // sparks are blue; the other's bolts are forked and its sparks orange.
    CThunderBall(const D3DXVECTOR3* centre, float radius, float scale, bool blueVariant, double life);
    // The factory the catalogue and the dispatcher call: builds the ball and answers it.
    static CThunderBall* Create(const D3DXVECTOR3* centre, float radius, float scale, bool blueVariant, double life);

    bool Update(double dt) override;

    double life;
    D3DXVECTOR3 centre;
    float radius;
    // Scales the bolts' widths.
    float scale;
    // The ball's measure of length: radius / 18.
    float unit;
    // Bolts thrown so far.
    int emitted = 0;
    // Non-zero: every bolt comes with two sparks.
    int sparks = 1;
    std::uint8_t blueVariant;

private:
    void Emit(int k, double dt);
};
