#pragma once
// Device state changed for a while and put back: the one way the drawing code saves and
// restores device state. Every change first reads the old value; restore() (or the destructor)
// sets back, in reverse order, each value whose read succeeded. The changes are kept in place
// up to a fixed number, so saving state around a draw makes no heap allocation.
#include "platform/d3d9/d3d9.h"

#include <array>
#include <cstdint>
#include <vector>

// The application's device, or null when there is none.
IDirect3DDevice9* scope_device();

class state_saver_t {
public:
    // Acts on the application's device, and restores only while it is still that device.
    state_saver_t();
    // Acts on `device` (null: nothing is read, set or restored).
    explicit state_saver_t(IDirect3DDevice9* device);
    ~state_saver_t() { restore(); }
    state_saver_t(const state_saver_t&) = delete;
    state_saver_t& operator=(const state_saver_t&) = delete;

    IDirect3DDevice9* device() const { return device_; }

    void render(DWORD state, DWORD value);
    void stage(DWORD stage, DWORD state, DWORD value);
    void sampler(DWORD sampler, DWORD state, DWORD value);
    void fvf(DWORD fvf);
    // Saves the stage's texture without changing it.
    void save_texture(DWORD stage);
    // Saves the stage's texture and sets `texture` (null unbinds); false when it could not be set.
    bool texture(DWORD stage, IDirect3DTexture9* texture);
    void material(const D3DMATERIAL9& material);
    void scissor_rect(const RECT& rect);
    // Saves stream source 0 and sets none.
    void clear_stream_source() { stream_source(0, nullptr, 0, 0); }
    // Saves the stream's source and sets `buffer` (null: none).
    void stream_source(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride);
    // Saves the index buffer and sets none.
    void clear_indices() { indices(nullptr); }
    // Saves the index buffer and sets `buffer` (null: none).
    void indices(IDirect3DIndexBuffer9* buffer);
    // Save without changing: the value is put back at the end.
    void save_render(DWORD state);
    void save_fvf();

    // Sets everything back now; the saver is then empty and may be used again.
    void restore();
    // Drops what was saved and leaves the device as it is.
    void forget();

private:
    enum class kind_t : std::uint8_t { render, stage, sampler, fvf, texture, material, scissor, stream, indices };
    struct entry_t {
        kind_t kind;
        DWORD index = 0, state = 0, value = 0; // for a stream source: stream, offset and stride
        void* object = nullptr;                // a held texture or vertex buffer
    };
    // Enough for the largest state change of a draw here; more spill into `overflow_`.
    static constexpr std::size_t inline_entries = 40;

    bool active() const;
    void push(const entry_t& entry);
    entry_t& entry(std::size_t i) { return i < inline_entries ? inline_[i] : overflow_[i - inline_entries]; }
    void release(entry_t& entry);

    IDirect3DDevice9* device_ = nullptr;
    bool follows_application_ = false;
    std::size_t count_ = 0;
    std::array<entry_t, inline_entries> inline_{};
    std::vector<entry_t> overflow_;
    // The material and scissor rectangle before the first change (later changes are not saved
    // again: restoring the first value is enough).
    bool material_saved_ = false, scissor_saved_ = false;
    D3DMATERIAL9 material_{};
    RECT scissor_{};
};
