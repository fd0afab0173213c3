#pragma once
// The particle types of the scene particle manager, built around the device camera's target
// inside the settings' area box:
//   0 white motes and 2 orange motes fall straight down while circling their path,
//   1 fireflies drift on a random curved flight and fade in and out,
//   3 blue and 4 green rain drops fall straight down, standing upright on the screen.
// Every draw comes from the program-wide generator.
#include "platform/d3d9/d3dx9math.h"

class CBillboard;
struct D3DTexture;
namespace halvex::script {
struct scene_settings_t;
}

// Builds a particle of the settings' type into `reuse` (its old state and texture reference
// go) or, when null, into a new billboard; it holds a reference to `texture`. Null for a type
// outside 0..4 (`reuse` is then left as it was).
CBillboard* BuildSceneParticle(CBillboard* reuse, const halvex::script::scene_settings_t& settings,
                               D3DTexture* texture);

// The motes' path: from the start toward p1 along the curve in `user` (age / duration),
// circling it at angular speed p2.x (radians per second) and radius p2.y in the vertical plane
// turned by p2.z about the Y axis.
bool AnimDrift(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
               const D3DXVECTOR3* p1, const D3DXVECTOR3* p2);
