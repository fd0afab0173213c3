#pragma once
// The camera of the 3-D scene: eye, look-at point and up vector, the view and projection
// matrices and what is derived from them (view-projection, the matrix from world points to
// screen pixels and back, the viewing direction). Setting the camera also sets the view
// and projection transforms of `scene_device` when there is one.
#include "platform/d3d9/d3dx9math.h"

class IDirect3DDevice9;

struct camera_t {
    D3DXVECTOR3 eye{0, 0, -1};
    D3DXVECTOR3 at{0, 0, 0};
    D3DXVECTOR3 up{0, 1, 0};
    D3DXVECTOR3 direction{0, 0, 1}; // normalize(at − eye)
    float fov = D3DX_PI / 4, aspect = 16.0f / 9.0f, near_z = 1, far_z = 10000;
    D3DXMATRIX view, projection;
    D3DXMATRIX view_projection;
    // World point → screen pixels (with w), and back (valid when `has_inverse`).
    D3DXMATRIX screen, screen_to_world;
    bool has_inverse = false;
    D3DVIEWPORT9 viewport{0, 0, 1280, 720, 0, 1};
    // Raised whenever the camera changes, so that cached projections know to redo.
    unsigned serial = 0;

    camera_t();
};

extern camera_t scene_camera;
// The device the 3-D scene draws with: camera transforms, models and fields. The device
// owner sets it; null keeps camera values only and draws nothing.
extern IDirect3DDevice9* scene_device;

// The current frame's viewport and view-projection, under the names callers use.
inline D3DVIEWPORT9& global_viewport = scene_camera.viewport;
inline D3DXMATRIX& global_view_projection = scene_camera.view_projection;
struct screen_projection_t {
    D3DVIEWPORT9& viewport;
    D3DXMATRIX& view_projection;
};
inline screen_projection_t screen_projection{scene_camera.viewport, scene_camera.view_projection};

void SetCameraLookAt(const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up);
void D3D_SetPerspective(float fov, float aspect, float near_z, float far_z);
void SetCameraViewport(const D3DVIEWPORT9& viewport);
// Recomputes the derived values from the eye, look-at point, projection and viewport.
void RefreshViewData();
