#pragma once
// Walk collision: a triangle mesh (read from an X file) that walkers stand on and move
// along. Triangles steeper than 60° are not walkable; an edge with no walkable neighbour
// is a wall that walkers slide along.
#include "platform/win32/types.h"

#include <string>
#include <vector>

class CCollision {
public:
    struct vertex_t {
        float x, y, z;
    };
    struct triangle_t {
        int v[3];
        int neighbour[3]; // across edge v[i] → v[i+1]; -1 = wall
        float normal[3];
        bool walkable;
    };

    int ref = 1;
    std::string name;
    std::vector<vertex_t> vertices;
    std::vector<triangle_t> triangles;

    void AddRef() { ++ref; }
    // Drops one reference; at zero the collision leaves the list (and stops being current).
    void Release();

    // Builds the mesh from welded triangles (three vertex indices each).
    void Build(std::vector<vertex_t> vertices, const std::vector<int>& indices);
    // The walkable triangle under (x, z) whose surface is nearest to height y; -1 when none.
    int FindTriangle(float x, float y, float z) const;
    // Height of triangle t's plane at (x, z).
    float HeightAt(int t, float x, float z) const;
};

// A walker on a collision mesh. The position is its first member.
struct collision_walker_t {
    float position[3] = {0, 0, 0};
    int triangle = -1; // the triangle it stands on, -1 when not placed
};

// The collision used when a call passes none, and every loaded one.
extern CCollision* current_collision;
const std::vector<CCollision*>& collision_list();

// Loads a walk mesh from an X file; the new collision (one reference) becomes current.
// Logs "Collision_Load:" / "Collision: <path>: <reason>" lines and returns a failure
// HRESULT with *out null when the file is missing or unusable.
HRESULT Collision_Load(CCollision** out, const char* path);
HRESULT Collision_LoadFromMemory(CCollision** out, const void* bytes, size_t size, const char* name);

// Puts the walker onto the mesh below/above the position. False (walker untouched) when
// no walkable triangle lies under it.
bool CollisionPlaceWalker(CCollision* collision, collision_walker_t* walker, const float position[3]);
// Moves a placed walker by the horizontal part of `displacement` along the surface,
// sliding along walls. False when the walker is not placed.
bool CollisionMoveWalker(CCollision* collision, collision_walker_t* walker, const float displacement[3]);
