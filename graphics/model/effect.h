#pragma once
// Shader effects, shared by path and reference counted. An effect file is our own GLSL form:
//   @technique <name>     starts a technique
//   @vertex               the vertex stage source follows
//   @fragment             the fragment stage source follows
// Lines before the first "@technique" are a comment. The device draws with fixed-function
// stages only, so `ps20_available` is false and `Begin` reports D3DERR_NOTAVAILABLE: callers
// take their fixed-function paths.
#include "platform/win32/types.h"

#include <string>
#include <vector>

struct D3DEffect {
    struct technique_t {
        std::string name, vertex, fragment;
    };
    int ref = 1;
    std::string name;
    std::vector<technique_t> techniques;
    int technique = 0;

    void AddRef() { ++ref; }
    void Release();
    // Makes this the current effect and begins its technique.
    HRESULT Begin();
    void End();
    int FindTechnique(const std::string& technique_name) const;

    // Reads effect text; `path` names the file in log lines. False after an error line.
    bool Parse(const char* text, size_t size, const char* path);
};

// The loaded effect of that path (no case), no reference taken; null when none.
D3DEffect* D3D_FindEffect(const char* path);
// Loads (or shares, with one more reference) the effect file.
HRESULT D3D_CreateEffect(const char* path, D3DEffect** out);
// True when effects can draw: shaders are on and the device runs programmable stages.
bool ps20_available();
// The effect between Begin and End, else null.
extern D3DEffect* current_effect;
