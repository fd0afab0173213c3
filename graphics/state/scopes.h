#pragma once
// Ready-made state changes for common draws, each a state_saver_t that sets its states when
// built and puts them back when it goes (see state_saver.h).
#include "graphics/state/state_saver.h"

// Draws texture colours inverted (constant white − texture) times the diffuse colour.
class invert_colour_stages_t : public state_saver_t {
public:
    invert_colour_stages_t();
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
// Saves the blend states in `saver` and sets `blend`.
void save_and_apply_blend(state_saver_t& saver, const extended_blend_t& blend);

namespace halvex::graphic {
// The default: source alpha over inverse source alpha, added.
extended_blend_t default_blend_ex();
} // namespace halvex::graphic

class blend_restorer_t : public state_saver_t {
public:
    explicit blend_restorer_t(const extended_blend_t& blend) { save_and_apply_blend(*this, blend); }
};

// Sets one render state and, unless disarmed, puts the old value back.
class render_state_restorer_t : public state_saver_t {
public:
    render_state_restorer_t(D3DRENDERSTATETYPE state, DWORD value) { render(state, value); }
    void disarm() { forget(); }
};

class fvf_restorer_t : public state_saver_t {
public:
    explicit fvf_restorer_t(DWORD fvf) { state_saver_t::fvf(fvf); }
    void disarm() { forget(); }
};

struct D3DTexture;

// Stage 0 takes texture times diffuse, the alpha included (the stage's default would take the
// texture's own alpha alone).
void save_and_modulate_stage(state_saver_t& saver);

// Saves a stage's texture; `bind` sets another (null unbinds).
class texture_stage_guard_t : public state_saver_t {
public:
    explicit texture_stage_guard_t(DWORD stage = 0) : stage_(stage) { save_texture(stage); }
    // Binds the record's texture; false when it has none.
    bool bind(D3DTexture* texture);
    bool bind(IDirect3DTexture9* texture);

private:
    DWORD stage_;
};
inline void texture_stage_guard_restore(texture_stage_guard_t& guard)
{
    guard.restore();
}

// Saves sampler 0's minification and magnification filters and sets both to `filter`.
class sampler_filter_guard_t : public state_saver_t {
public:
    explicit sampler_filter_guard_t(DWORD filter = 2);
};

// Saves the stage-0 texture and sets none.
class texture_clear_guard_t : public texture_stage_guard_t {
public:
    texture_clear_guard_t() : texture_stage_guard_t(0) { bind(static_cast<IDirect3DTexture9*>(nullptr)); }
};

// Saves stream source 0 and sets none.
class stream_source_guard_t : public state_saver_t {
public:
    stream_source_guard_t() { clear_stream_source(); }
};

// Sampler 0 filters from the settings "TextureFilterMin" and "TextureFilterMag" (0 point,
// 1 linear, 2 and above linear with mipmaps).
void ApplyTextureFilters();
void ApplyTextureFilters(DWORD min_choice, DWORD mag_choice);
