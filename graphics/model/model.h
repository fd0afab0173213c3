#pragma once
// A drawable model: a D3DObject with its own clock, world matrix, render flags and an
// optional render callback that may draw it instead.
#include "graphics/model/object.h"

#include <cstddef>
#include <memory>

struct CModel {
    enum flag_t : BYTE {
        VISIBLE = 1,
        RENDER_LIST = 2,  // advanced and drawn by RenderAll
        GLOBAL_CLOCK = 4, // animation time follows the model layer's clock
    };
    // (ignored, pointer, pass kind 1..11, value, value, ignored, user) → 1 when it drew.
    using render_callback_t = int (*)(void*, void* pointer, int pass, int a, int b, void*, void* user);
    // One fixed animation step; updates run whole steps and then the remainder.
    static constexpr double kStep = 1.0 / 30;

    int ref = 1;
    BYTE flags = VISIBLE;
    render_callback_t render_callback = nullptr;
    void* render_user = nullptr;
    D3DObject* object = nullptr;
    D3DXMATRIX world;
    D3DXMATRIX local;
    float speed = 1;
    double clock = 0; // seconds of animation played
    // Called for every mesh after each update (per-material animation such as UV scroll).
    void (*material_update)(CModel* model, D3DXMESHCONTAINER* mesh, double seconds) = nullptr;
    // The model's place in the global model list (kept by the list).
    std::size_t list_slot = 0;

    // Takes over one reference of the object and enters the global model list.
    explicit CModel(D3DObject* object);
    ~CModel();
    CModel(const CModel&) = delete;
    CModel& operator=(const CModel&) = delete;
    void AddRef() { ++ref; }
    void Release();

    // Stores the world matrix and writes world × local into the object's root frame.
    static D3DObject* SetWorldMatrix(CModel* model, const D3DXMATRIX* matrix);
    // Advances the animation in 1/30 s steps and a remainder, recomputes the frames and
    // runs the material updates; draws nothing.
    static void Update(CModel* model, double seconds);
    // Advances the model's clock (step × speed, or to the global clock), updates and draws
    // the pass. Returns the draw result.
    static HRESULT Render(CModel* model, void* pass, double seconds);
    // Adds the seconds to the global clock and renders every listed model with RENDER_LIST.
    static int RenderAll(void* pass, double seconds);
    // Switches by set name; failures log the model and set names.
    static int SetAnimationByName(CModel* model, const char* set_name, double transition);
    // The model layer's clock (seconds).
    static double GlobalClock();
};

// An owning pointer that releases the model's reference.
std::shared_ptr<CModel> make_model_ptr(CModel* raw);
