#pragma once
// Shattering a procedural mesh into flying triangles, so that a mesh effect can break apart
// where it was drawn.
#include "platform/d3d9/d3dx9math.h"

class C3DModel;

// One shard (a `CTriangle` of `layer`, textured by name) per triangle of the mesh, starting
// where the triangle lies: corners moved by `position_transform` and texture coordinates by
// `uv_transform` when given (the effect's world and texture matrices). Each shard flies away
// from the mesh's centre through its own, turns about a random axis and fades out. False,
// creating nothing, when a buffer of the mesh is missing or cannot be locked.
bool SpawnTriangleShards(const C3DModel& mesh, const char* texture, int layer, const D3DXMATRIX* position_transform,
                         const D3DXMATRIX* uv_transform, double life, float speed);
