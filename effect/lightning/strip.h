#pragma once
// The camera-facing strips that bolts and beams are drawn as: a path of world points is
// projected with the effect camera and widened on the screen into pre-transformed vertices,
// two per point, drawn as triangle strips. A point behind the camera cannot be placed on the
// screen, so it ends the strip in progress and the next one starts after it. The work arrays
// are static (one set for the bolts, one for the beams): nothing is allocated per frame.
#include "effect/billboard/billboard.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9math.h"

#include <cstdint>

struct D3DTexture;

// The most points of a bolt (32 segments) and of a beam's path.
constexpr int bolt_max_points = 33;
constexpr int beam_max_points = 129;

// One point of a strip: where it lies on the screen, and how its two vertices are made.
struct StripPoint {
    // Screen pixels, depth z / w and 1 / w; unset when behind.
    float x, y, z, rhw;
    bool behind;
    std::uint32_t color;
    // Half the strip's width here, in pixels.
    float halfWidth;
    float v;
    // Both vertices sit on the point itself (a tapered end), with the middle U.
    bool pinched;
};

// The point a creator passed by pointer; a null one is logged under the caller's name and
// stands for the origin.
D3DXVECTOR3 PointOrOrigin(const D3DXVECTOR3* p, const char* caller);

// A set of work arrays: `capacity` points and two vertices per point.
struct StripWork {
    StripPoint* points;
    ScreenVertex* vertices;
    int capacity;
};
StripWork BoltStripWork();
StripWork BeamStripWork();

// Projects points 0..count - 1 into the work set (count at most its capacity) and marks
// those behind the camera; the drawing fields are left to the caller.
void ProjectStripPoints(const StripWork& work, const D3DXVECTOR3* points, int count);
// The screen direction of the path at point i: from the point before it to the one after
// (each clamped to 0..count - 1; one behind the camera is replaced by i itself), normalised,
// zero when they meet.
D3DXVECTOR2 StripDirection(const StripWork& work, int i, int count);
// Sets the picture and the vertex format for the strips (a failure to bind the picture is
// logged and drawing goes on); false without a device.
bool BeginStrips(IDirect3DDevice9* device, D3DTexture* texture);
// Draws points first..last of the work set (count projected) as strips whose sides take
// u_left and u_right and whose specular alpha carries the camera's fog; a strip of fewer
// than two points is skipped. Answers how many strips were drawn.
int DrawStripRange(IDirect3DDevice9* device, const StripWork& work, int first, int last, int count, float u_left,
                   float u_right);

// The call that draws one strip (the device's triangle strip from user memory by default); a
// test puts a recorder in front of the device here.
class strip_drawer_t {
public:
    virtual HRESULT draw(IDirect3DDevice9* device, UINT triangle_count, const ScreenVertex* vertices) = 0;

protected:
    ~strip_drawer_t() = default;
};
// The caller keeps it alive; null puts the default back.
void set_strip_drawer(strip_drawer_t* drawer);
