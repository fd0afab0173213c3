#pragma once
// A field map: the model of a field (or of one piece of it) with its materials, drawn in
// passes into a viewport with the field's camera, lights, fog and shadows.
#include "graphics/field/field_param.h"
#include "platform/d3d9/d3dx9math.h"

#include <string>

class CXFileExtend;
class field_geometry_t;
struct D3DEffect;
class IDirect3DDevice9;
struct CModel;

// Called for each scene pass of a field draw with the pass number, the field's pass flags
// (plus FIELD_FLAG_REFLECTION or FIELD_FLAG_UNDERWATER while drawing those views), the
// caller's argument and the registered context. Scene passes, in drawing order:
enum field_scene_pass_t : int {
    FIELD_PASS_BACKGROUND = 8,         // after the field's opaque meshes
    FIELD_PASS_OBJECTS = 9,            // with the listed models
    FIELD_PASS_AFTER_TRANSLUCENT = 12, // after the field's and models' translucent meshes
    FIELD_PASS_LATE_OBJECTS = 13,
    FIELD_PASS_SHADOWS = 14,   // after the models' shadows
    FIELD_PASS_OVERLAY = 15,   // last of the scene
    FIELD_PASS_GLARE = 10,     // with the glare flag
    FIELD_PASS_NORMALMAP = 11, // with the normal-map flag
};
constexpr DWORD FIELD_FLAG_REFLECTION = 1u << 28;
constexpr DWORD FIELD_FLAG_UNDERWATER = 1u << 29;
// Told of each scene pass of one field draw, with the draw's pass flags and the pass's own
// (FIELD_FLAG_REFLECTION, FIELD_FLAG_UNDERWATER): the caller of the draw hands it in.
class field_scene_passes_t {
public:
    virtual void scene_pass(int pass, DWORD flags) = 0;

protected:
    ~field_scene_passes_t() = default;
};

class CFieldMap {
public:
    int ref = 1;
    CModel* model = nullptr;
    std::string path;
    int flag = 0; // 1: a single model rather than a field
    // Loaded for one holder that may change its materials: `Find` passes it by.
    bool is_private = false;
    // Height of the ground plane that shadows fall on: the lowest point of the field model.
    float ground = 0;
    // The field model's bounding box, which its shadow map covers.
    D3DXVECTOR3 bounds_min{0, 0, 0}, bounds_max{0, 0, 0};
    // The shadow-map effect once a draw loaded it (one reference).
    D3DEffect* shadow_effect = nullptr;
    // Set when the shadow map failed with effects on: later draws go straight to flat shadows.
    bool shadow_map_failed = false;

    CFieldMap();
    ~CFieldMap();
    CFieldMap(const CFieldMap&) = delete;
    CFieldMap& operator=(const CFieldMap&) = delete;
    void AddRef() { ++ref; }
    // Drops one reference; the map deletes itself at zero.
    void Release();

    // Loads the X file as the map's model, with the material description when given, the
    // field description "<path without extension>_env.txt" into `settings` when given (and
    // present), placed by `world` when given. False (logged) when the model cannot be loaded.
    bool Load(const char* path, CXFileExtend* desc = nullptr, SFieldParam* settings = nullptr,
              const D3DXMATRIX* world = nullptr, int flag = 0);
    // The loaded map of that path (no case) that is not private, no reference taken.
    static CFieldMap* Find(const char* path);

    // Draws the field with the settings into the viewport (the whole target when null):
    // the listed models mirrored below the ground (reflect), the under-water hook, the scene,
    // shadows of the listed models (through a shadow map when effects can draw, else
    // flattened onto the ground), translucent meshes, then the glare and normal-map hooks.
    // `passes` (may be null) is told of each scene pass. The field and the listed models
    // advance by `seconds` (callers that advance them with CModel::RenderAll pass 0). A
    // reflection shows where the field is translucent.
    HRESULT Render(IDirect3DDevice9* device, const D3DVIEWPORT9* viewport, const SFieldParam& settings,
                   field_scene_passes_t* passes = nullptr, double seconds = 0);
};

// Draws a field as CFieldMap::Render does, with `geometry` as the field: a field of many
// pieces is drawn once, its pieces together, rather than once per piece. `shadow_effect` and
// `shadow_map_failed` are the caller's (see CFieldMap).
HRESULT RenderField(IDirect3DDevice9* device, const D3DVIEWPORT9* viewport, const SFieldParam& settings,
                    field_scene_passes_t* passes, double seconds, field_geometry_t& geometry, D3DEffect*& shadow_effect,
                    bool& shadow_map_failed);

// The field description path of a model: "<path without extension>_env.txt".
std::string FieldDescriptionPath(const char* model_path);
