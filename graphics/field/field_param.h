#pragma once
// Scene settings of a field: its camera and how the camera follows, lights, ambient
// colour, fog, specular, and which extra passes the field draws. Read from a field
// description ("<name>_env.txt"), one keyword per line:
//   camera x y z yaw pitch distance     (angles in degrees)
//   angle deg                           (field of view)
//   follow sx sy sz syaw spitch sdist   (≤ 1 snaps)
//   aspect a
//   ambient 0xAARRGGBB
//   light i directional|point|spot r g b dx dy dz [range att0 att1 att2]
//   fog none|linear|exp|exp2 0xAARRGGBB start end density table|vertex range 0|1
//   specular 0|1
//   reflect | water | glare | shadow | normalmap [0|1]
#include "platform/d3d9/d3d9types.h"

class IDirect3DDevice9;

#include <string>

struct SFieldParam {
    // A camera view: the look-at point, yaw and pitch in degrees, distance from the point.
    struct view_t {
        float x = 0, y = 0, z = 0;
        float yaw = 0, pitch = 20, distance = 80;
    };
    enum pass_flag_t : unsigned {
        PASS_REFLECT = 1,
        PASS_WATER = 2,
        PASS_GLARE = 4,
        PASS_SHADOW = 8,
        PASS_NORMALMAP = 16,
    };
    static constexpr int kLights = 8;

    view_t camera;
    float follow[6] = {1, 1, 1, 1, 1, 1};
    float angle = 11.25f; // field of view, degrees
    float aspect = 16.0f / 9.0f;
    float scene_value = 0; // overwritten every frame by the field object
    D3DLIGHT9 lights[kLights];
    bool light_enable[kLights] = {};
    D3DCOLOR ambient = 0xFF404040;
    struct fog_t {
        bool enable = false;
        DWORD mode = D3DFOG_NONE;
        D3DCOLOR color = 0xFF000000;
        float start = 0, end = 1, density = 1;
        bool table = true; // per pixel; false = per vertex
        bool range = false;
    } fog;
    bool specular = false;
    unsigned passes = 0;

    SFieldParam();

    // Reads a field description; a relative path is taken from the program folder. On any
    // error the settings stay as they were. True when the file was read.
    bool Load(const char* path);
    // The same from text in memory; `path` only names the file in log lines.
    bool Parse(const char* text, size_t size, const char* path);

    // Moves the camera towards `target` by one time step `t`; `step` is the length of one
    // follow step (1/60 s). Step 0 copies the target. True while some component is still
    // more than 0.01 away from the target.
    bool MoveCamera(const view_t& target, double t, double step = 1.0 / 60);

    // Points the scene camera from the current field camera (eye behind and above the
    // look-at point by yaw, pitch and distance) with the field's angle and aspect.
    void SetupView() const;
    // Sets and enables the field's lights (and the specular switch); disables the others.
    void ApplyLights(IDirect3DDevice9* device) const;
    void ApplyAmbient(IDirect3DDevice9* device) const;
    void ApplyFog(IDirect3DDevice9* device) const;
    // Depth range of the field camera.
    static constexpr float kNear = 1.0f, kFar = 10000.0f;
};

// The current field's settings.
extern SFieldParam field_param;
