#pragma once
// Scope objects around device state: the constructor reads and sets, the destructor puts back
// what it read. A state whose read failed is not restored. Restore runs in reverse order.
#include "platform/d3d9/d3d9.h"

#include <optional>
#include <vector>

// The device the scopes act on: the application's.
IDirect3DDevice9* scope_device();

// Draws texture colours inverted (constant white − texture) times the diffuse colour.
class invert_colour_stages_t {
public:
    invert_colour_stages_t();
    ~invert_colour_stages_t();
    invert_colour_stages_t(const invert_colour_stages_t&) = delete;
    invert_colour_stages_t& operator=(const invert_colour_stages_t&) = delete;

private:
    struct saved_t {
        DWORD stage, type, value;
    };
    std::vector<saved_t> saved_;
};
using auto_invert_texture01_t = invert_colour_stages_t;

// The blend the render layer holds: factors and operation for colour, and for alpha when separate.
struct extended_blend_t {
    DWORD source = 5;      // D3DBLEND_SRCALPHA
    DWORD destination = 6; // D3DBLEND_INVSRCALPHA
    DWORD operation = 1;   // D3DBLENDOP_ADD
    bool separate_alpha = false;
    DWORD source_alpha = 2;
    DWORD destination_alpha = 1;
    DWORD operation_alpha = 1;
};
extended_blend_t read_blend(IDirect3DDevice9* device);
void apply_blend(IDirect3DDevice9* device, const extended_blend_t& blend);

namespace halvex::graphic {
// The default: source alpha over inverse source alpha, added.
extended_blend_t default_blend_ex();
} // namespace halvex::graphic

class blend_restorer_t {
public:
    explicit blend_restorer_t(const extended_blend_t& blend);
    ~blend_restorer_t();
    blend_restorer_t(const blend_restorer_t&) = delete;
    blend_restorer_t& operator=(const blend_restorer_t&) = delete;

private:
    extended_blend_t saved_;
};

// Sets one render state and, while armed, puts the old value back.
class render_state_restorer_t {
public:
    render_state_restorer_t(D3DRENDERSTATETYPE state, DWORD value);
    ~render_state_restorer_t();
    void disarm() { armed_ = false; }
    render_state_restorer_t(const render_state_restorer_t&) = delete;
    render_state_restorer_t& operator=(const render_state_restorer_t&) = delete;

private:
    D3DRENDERSTATETYPE state_;
    DWORD saved_ = 0;
    bool armed_ = false;
};

class fvf_restorer_t {
public:
    explicit fvf_restorer_t(DWORD fvf);
    ~fvf_restorer_t();
    void disarm() { armed_ = false; }
    fvf_restorer_t(const fvf_restorer_t&) = delete;
    fvf_restorer_t& operator=(const fvf_restorer_t&) = delete;

private:
    DWORD saved_ = 0;
    bool armed_ = false;
};

struct D3DTexture;

// Saves a stage's texture; `bind` sets another (null unbinds).
class texture_stage_guard_t {
public:
    explicit texture_stage_guard_t(DWORD stage = 0);
    ~texture_stage_guard_t();
    // Binds the record's texture; false when it has none.
    bool bind(D3DTexture* texture);
    bool bind(IDirect3DTexture9* texture);
    texture_stage_guard_t(const texture_stage_guard_t&) = delete;
    texture_stage_guard_t& operator=(const texture_stage_guard_t&) = delete;

private:
    friend void texture_stage_guard_restore(texture_stage_guard_t& guard);
    DWORD stage_;
    IDirect3DTexture9* saved_ = nullptr;
    bool read_ = false;
};
void texture_stage_guard_restore(texture_stage_guard_t& guard);

// Saves sampler 0's minification and magnification filters and sets both to `filter`.
class sampler_filter_guard_t {
public:
    explicit sampler_filter_guard_t(DWORD filter = 2);
    ~sampler_filter_guard_t() { restore(); }
    void restore();
    sampler_filter_guard_t(const sampler_filter_guard_t&) = delete;
    sampler_filter_guard_t& operator=(const sampler_filter_guard_t&) = delete;

private:
    std::optional<DWORD> min_, mag_;
};

// Saves the stage-0 texture and sets none.
class texture_clear_guard_t : public texture_stage_guard_t {
public:
    texture_clear_guard_t() : texture_stage_guard_t(0) { bind(static_cast<IDirect3DTexture9*>(nullptr)); }
};

// Saves stream source 0 and sets none.
class stream_source_guard_t {
public:
    stream_source_guard_t();
    ~stream_source_guard_t();
    stream_source_guard_t(const stream_source_guard_t&) = delete;
    stream_source_guard_t& operator=(const stream_source_guard_t&) = delete;

private:
    IDirect3DVertexBuffer9* buffer_ = nullptr;
    UINT offset_ = 0, stride_ = 0;
    bool read_ = false;
};

// Sampler 0 filters from the settings "TextureFilterMin" and "TextureFilterMag" (0 point,
// 1 linear, 2 and above linear with mipmaps).
void ApplyTextureFilters();
void ApplyTextureFilters(DWORD min_choice, DWORD mag_choice);
