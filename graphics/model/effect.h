#pragma once
// Shader effects, shared by path and reference counted. An effect file is our own GLSL form:
//   @technique <name>     starts a technique (one pass)
//   @vertex               the vertex stage source follows
//   @fragment             the fragment stage source follows
// Lines before the first "@technique" are a comment. The stages draw through the device's
// programmable path (see d3d9_program_t for the uniforms the device fills itself); the
// effect's parameters are uniforms set by name. Drawing takes `scene_device`.
#include "platform/d3d9/d3dx9math.h"
#include "platform/win32/types.h"

#include <map>
#include <string>
#include <vector>

class IDirect3DDevice9;
class IDirect3DTexture9;
class d3d9_program_t;

struct D3DEffect {
    struct technique_t {
        std::string name, vertex, fragment;
    };
    int ref = 1;
    std::string name;
    std::vector<technique_t> techniques;
    int technique = 0;

    D3DEffect() = default;
    ~D3DEffect();
    D3DEffect(const D3DEffect&) = delete;
    D3DEffect& operator=(const D3DEffect&) = delete;

    void AddRef() { ++ref; }
    void Release();
    // Technique by index or name; D3DERR_INVALIDCALL for none such.
    HRESULT SetTechnique(int index);
    HRESULT SetTechnique(const char* technique_name);
    // Makes this the current effect and begins its technique (building its stages for the
    // device on first use); `passes` receives the pass count (1). D3DERR_NOTAVAILABLE when
    // shaders are off or the device has no programmable path; E_FAIL when a stage does not
    // build (logged).
    HRESULT Begin(UINT* passes = nullptr, DWORD flags = 0);
    // Draws from here on run the technique's stages, until EndPass.
    HRESULT BeginPass(UINT pass);
    HRESULT EndPass();
    void End();
    // Parameters (uniforms by name), kept across passes; they reach the draws that follow
    // at once, so CommitChanges only confirms.
    HRESULT SetMatrix(const char* param, const D3DXMATRIX* matrix);
    HRESULT SetVector(const char* param, const D3DXVECTOR4* vector);
    HRESULT SetFloat(const char* param, float value);
    HRESULT SetTexture(const char* param, IDirect3DTexture9* texture);
    HRESULT CommitChanges();
    int FindTechnique(const std::string& technique_name) const;

    // Reads effect text; `path` names the file in log lines. False after an error line.
    bool Parse(const char* text, size_t size, const char* path);

private:
    struct param_t {
        std::vector<float> floats;
        IDirect3DTexture9* texture = nullptr; // one reference held
    };
    bool build(IDirect3DDevice9* device);
    void release_programs();
    void send(d3d9_program_t* program, const std::string& param, const param_t& value) const;
    HRESULT set_floats(const char* param, const float* values, UINT count);

    IDirect3DDevice9* device_ = nullptr;
    std::vector<d3d9_program_t*> programs_; // one per technique, for device_
    std::map<std::string, param_t> params_;
    d3d9_program_t* pass_program_ = nullptr; // between BeginPass and EndPass
};

// The loaded effect of that path (no case), no reference taken; null when none.
D3DEffect* D3D_FindEffect(const char* path);
// Loads (or shares, with one more reference) the effect file.
HRESULT D3D_CreateEffect(const char* path, D3DEffect** out);
// Mirrors the "ShaderEnable" setting: false keeps every effect from drawing.
extern bool shader_enable;
// True when effects can draw: shaders are on and the scene device runs programmable stages.
bool ps20_available();
// The effect between Begin and End, else null.
extern D3DEffect* current_effect;
