#pragma once
// A beam that an effect owns: out of the table and kept after its end, so that its owner
// updates, draws and deletes it, drawn without the depth test and led by two glowing head
// billboards ("shine_00", then "ball_02") that fade in and out over their life.
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9math.h"

class CEffectBeam;

namespace efEffect {

struct headed_beam_t {
    float width;
    double pointLife;
    bool fadeAlongTrail;
    const char* texture;
    // The band of the picture across the beam.
    float uLeft, uRight;
    D3DXVECTOR3 headAt;
    float headSize;
    double headLife;
    D3DCOLOR headColour;
};

// The beam, owned by the caller.
CEffectBeam* MakeHeadedBeam(const headed_beam_t& look);

} // namespace efEffect
