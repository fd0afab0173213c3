#pragma once
// A Direct3D 9-shaped device of our own over OpenGL 3.3 core. The classes carry the
// Direct3D names and methods the game calls, with Direct3D's conventions: left-handed
// row-vector matrices, clip z in 0..1, pixel centres on whole coordinates, fixed-function
// texture stages, lights and fog. Reference counts work as in COM: creators hand out one
// reference, Release at zero frees.
#include "platform/d3d9/d3d9types.h"
#include "platform/d3d9/display_adapters.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class IDirect3DDevice9;
class IDirect3DTexture9;

// The shared reference count of every object here.
class IUnknownLike {
public:
    ULONG AddRef() { return ++refs_; }
    ULONG Release()
    {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    IUnknownLike() = default;
    virtual ~IUnknownLike() = default;
    IUnknownLike(const IUnknownLike&) = delete;
    IUnknownLike& operator=(const IUnknownLike&) = delete;

private:
    ULONG refs_ = 1;
};

// A picture surface: a level of a texture, the back buffer, or an off-screen plain surface.
class IDirect3DSurface9 : public IUnknownLike {
public:
    HRESULT GetDesc(D3DSURFACE_DESC* desc);
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect();
    // The texture this surface is a level of (one reference taken), or null.
    HRESULT GetContainer(IDirect3DTexture9** texture);

    // Internal.
    enum class kind_t { texture_level, back_buffer, plain, depth_stencil };
    IDirect3DSurface9(IDirect3DDevice9* device, kind_t kind, IDirect3DTexture9* owner, UINT level);
    ~IDirect3DSurface9() override;
    kind_t kind() const { return kind_; }
    IDirect3DTexture9* owner() const { return owner_; }
    UINT level() const { return level_; }
    IDirect3DDevice9* device() const { return device_; }
    void detach_device() { device_ = nullptr; }
    // Plain surfaces hold their own pixels.
    std::vector<std::uint8_t> plain_bytes;
    D3DSURFACE_DESC plain_desc;

private:
    IDirect3DDevice9* device_;
    kind_t kind_;
    IDirect3DTexture9* owner_; // holds a reference while the surface lives
    UINT level_;
};

class IDirect3DTexture9 : public IUnknownLike {
public:
    DWORD GetLevelCount() const { return static_cast<DWORD>(levels_.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc);
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface);
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect(UINT level);
    void GenerateMipSubLevels();

    // Internal.
    struct level_t {
        UINT width = 0;
        UINT height = 0;
        std::vector<std::uint8_t> bytes; // the lockable copy; empty for render targets
        bool locked = false;
        bool stale = false; // the GPU made newer pixels (mipmaps): read back on the next lock
        RECT lock_rect{};   // the part the lock may change: the unlock sends only it to GL
    };
    IDirect3DTexture9(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                      D3DPOOL pool);
    ~IDirect3DTexture9() override;
    unsigned gl_name() const { return gl_name_; }
    D3DFORMAT format() const { return format_; }
    DWORD usage() const { return usage_; }
    D3DPOOL pool() const { return pool_; }
    const level_t& level(UINT i) const { return levels_[i]; }
    bool valid() const { return gl_name_ != 0; }
    void detach_device()
    {
        device_ = nullptr;
        gl_name_ = 0;
    }
    // Reads a level's pixels in the texture's own format, rows top to bottom.
    bool read_level(UINT level, std::vector<std::uint8_t>& bytes);
    // Sampling parameters last applied, to skip redundant GL calls.
    std::array<DWORD, 5> applied_sampler{};

private:
    void upload(UINT level, RECT part);
    IDirect3DDevice9* device_;
    std::vector<level_t> levels_;
    DWORD usage_;
    D3DFORMAT format_;
    D3DPOOL pool_;
    unsigned gl_name_ = 0;
};

// What vertex and index buffers share: their bytes, the GL buffer behind them and the lock.
class d3d9_buffer_t : public IUnknownLike {
public:
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock() { return S_OK; }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    unsigned gl_name() const { return gl_name_; }
    // The device the buffer draws on; null once that device is gone.
    IDirect3DDevice9* device() const { return device_; }
    // Uploads the bytes into the GL buffer (bound to `target` by the caller) when they changed
    // since the last draw. After a lock with D3DLOCK_DISCARD only the bytes up to the end of
    // what was locked since are sent: the rest of the buffer is undefined until written again.
    void upload(unsigned target);
    void detach_device()
    {
        device_ = nullptr;
        gl_name_ = 0;
    }

protected:
    d3d9_buffer_t(IDirect3DDevice9* device, UINT length, D3DPOOL pool);
    ~d3d9_buffer_t() override;

private:
    IDirect3DDevice9* device_;
    std::vector<std::uint8_t> bytes_;
    D3DPOOL pool_;
    unsigned gl_name_ = 0;
    bool dirty_ = true;
    bool discarded_ = false;
    std::size_t locked_end_ = 0; // the end of what was locked since the last upload
};

class IDirect3DVertexBuffer9 : public d3d9_buffer_t {
public:
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc);

    IDirect3DVertexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);

private:
    D3DVERTEXBUFFER_DESC desc_;
};

class IDirect3DIndexBuffer9 : public d3d9_buffer_t {
public:
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc);

    IDirect3DIndexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    D3DFORMAT format() const { return desc_.Format; }

private:
    D3DINDEXBUFFER_DESC desc_;
};

// A program of our own GLSL stages that draws in place of the fixed-function emulation while
// it is set on the device (what shader effects draw with). Its vertex stage writes
// gl_Position in Direct3D's clip space (z 0..1); the device maps that onto its targets as
// the fixed-function stages do. Values given by uniform name are kept and sent at every
// draw; names the program does not use are ignored. Beside them the device fills these
// uniforms when the program declares them:
//   mat4 u_world, u_view, u_projection, u_world_view_proj: Direct3D's row-vector matrices,
//        so GLSL writes `u_world_view_proj * position`;
//   vec4 u_viewport: x, y, width, height of the viewport in target pixels;
//   bool u_pretransformed: positions are XYZRHW screen pixels;
//   sampler2D u_stage0..u_stage2: the textures of stages 0 to 2, with their sampler states;
//   int u_tex_index[3]: the coordinate set each stage reads.
// Textures given by name use units 3 and up, sampled linearly and clamped. Vertex
// attributes keep the fixed-function locations: 0 position, 1 normal, 2 diffuse,
// 3 specular, 4..6 texture coordinates.
namespace platform::d3d9 {
class gl_state_t;
class uniform_cache_t;
} // namespace platform::d3d9

class d3d9_program_t : public IUnknownLike {
public:
    // 1 to 4 floats (float, vec2..vec4) or 16 (a mat4 in Direct3D's row-vector layout).
    HRESULT SetFloats(const char* name, const float* values, UINT count);
    HRESULT SetMatrix(const char* name, const D3DMATRIX* matrix);
    // The program holds a reference until the value changes or the program goes.
    HRESULT SetTexture(const char* name, IDirect3DTexture9* texture);
    // True when the linked program uses the uniform.
    bool HasUniform(const char* name) const;

    // Internal.
    d3d9_program_t(IDirect3DDevice9* device, unsigned gl_name);
    ~d3d9_program_t() override;
    unsigned gl_name() const { return gl_name_; }
    void detach_device()
    {
        device_ = nullptr;
        gl_name_ = 0;
    }
    // Sends the kept values that changed; textures on units from 3 on with `sampler`. False
    // when the program is gone.
    bool apply(platform::d3d9::gl_state_t& gl, unsigned sampler);
    int location(const char* name) const;
    // Locations of the uniforms the device fills, looked up once.
    struct device_locations_t {
        int world, view, projection, world_view_proj, viewport, pixel, pretransformed, stage[3], tex_index;
    };
    const device_locations_t& device_locations() const { return device_locations_; }
    platform::d3d9::uniform_cache_t& cache() { return *cache_; }

private:
    struct value_t {
        int count = 0; // floats; 0 for a texture
        float f[16] = {};
        IDirect3DTexture9* texture = nullptr;
        int location = -2; // -2 until looked up
    };
    value_t& reset_value(const char* name);
    IDirect3DDevice9* device_;
    unsigned gl_name_;
    std::map<std::string, value_t, std::less<>> values_;
    mutable std::map<std::string, int, std::less<>> locations_;
    device_locations_t device_locations_{};
    std::unique_ptr<platform::d3d9::uniform_cache_t> cache_;
};

class IDirect3D9;
// Vertex declarations are not built here; the device only keeps the pointer it was given.
class IDirect3DVertexDeclaration9;

namespace platform::gl {
class context_t;
}
namespace platform::d3d9 {
struct ff_key_t;
}

class IDirect3DDevice9 : public IUnknownLike {
public:
    // Frame.
    HRESULT TestCooperativeLevel();
    HRESULT Reset(D3DPRESENT_PARAMETERS* params);
    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT Present(const RECT* source, const RECT* dest, HWND window, const void* dirty_region);
    HRESULT Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil);
    HRESULT GetDeviceCaps(D3DCAPS9* caps);
    HRESULT GetDirect3D(IDirect3D9** d3d);
    UINT GetAvailableTextureMem();
    HRESULT EvictManagedResources();
    HRESULT SetDialogBoxMode(BOOL enable);
    BOOL ShowCursor(BOOL show);

    // State.
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value);
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value);
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value);
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix);
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix);
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix);
    HRESULT SetViewport(const D3DVIEWPORT9* viewport);
    HRESULT GetViewport(D3DVIEWPORT9* viewport);
    HRESULT SetScissorRect(const RECT* rect);
    HRESULT GetScissorRect(RECT* rect);
    HRESULT SetClipPlane(DWORD index, const float* plane);
    HRESULT GetClipPlane(DWORD index, float* plane);
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light);
    HRESULT GetLight(DWORD index, D3DLIGHT9* light);
    HRESULT LightEnable(DWORD index, BOOL enable);
    HRESULT GetLightEnable(DWORD index, BOOL* enable);
    HRESULT SetMaterial(const D3DMATERIAL9* material);
    HRESULT GetMaterial(D3DMATERIAL9* material);
    HRESULT SetFVF(DWORD fvf);
    HRESULT GetFVF(DWORD* fvf);
    HRESULT SetTexture(DWORD stage, IDirect3DTexture9* texture);
    HRESULT GetTexture(DWORD stage, IDirect3DTexture9** texture);
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride);
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride);
    HRESULT SetIndices(IDirect3DIndexBuffer9* indices);
    HRESULT GetIndices(IDirect3DIndexBuffer9** indices);
    // Stores the pointer only (no reference is taken): state savers can read and restore it.
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration);
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration);

    // Resources.
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* shared);
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               HANDLE* shared);
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** buffer,
                              HANDLE* shared);
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* shared);

    // Drawing.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT count);
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base_vertex, UINT min_index, UINT vertex_count,
                                 UINT start_index, UINT count);
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride);
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT min_index, UINT vertex_count, UINT count,
                                   const void* indices, D3DFORMAT index_format, const void* vertices, UINT stride);

    // Surfaces and render targets.
    HRESULT GetBackBuffer(UINT swap_chain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface);
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface);
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface);
    HRESULT GetRenderTargetData(IDirect3DSurface9* render_target, IDirect3DSurface9* dest);
    // The automatic depth-stencil buffer (one reference taken); D3DERR_NOTFOUND without one.
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface);
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* dest,
                        const RECT* dest_rect, D3DTEXTUREFILTERTYPE filter);
    HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR colour);

    // Not Direct3D: for tests and the layer above.
    // Makes the device behave as lost until it is Reset (TestCooperativeLevel reports
    // D3DERR_DEVICELOST once, then D3DERR_DEVICENOTRESET).
    void simulate_device_loss();
    // Pixels of a surface (a render target, the back buffer or a texture level) as
    // 0xAARRGGBB words, rows top to bottom.
    bool read_pixels(IDirect3DSurface9* surface, std::vector<std::uint32_t>& argb, UINT& width, UINT& height);
    // Only the pixels of `area` (the whole surface when null; false when it does not fit),
    // into `argb`, whose storage is reused.
    bool read_pixels(IDirect3DSurface9* surface, const RECT* area, std::vector<std::uint32_t>& argb, UINT& width,
                     UINT& height);
    const D3DPRESENT_PARAMETERS& present_parameters() const { return params_; }
    // Makes a call fail with D3DERR_INVALIDCALL (doing nothing) until the failures are cleared,
    // so tests can see what a caller does when a device read or write fails. `state` picks
    // the render or sampler state; all_states fails every one.
    enum class test_call_t {
        get_render_state,
        set_render_state,
        get_sampler_state,
        get_viewport,
        set_viewport,
        get_scissor_rect,
        set_scissor_rect,
        get_texture,
        get_stream_source,
        get_indices,
        get_fvf
    };
    static constexpr DWORD all_states = 0xFFFFFFFF;
    void fail_call(test_call_t call, DWORD state = all_states);
    void clear_call_failures() { failures_.clear(); }
    // The stencil bits of the depth-stencil format as a mask (0: no stencil).
    DWORD stencil_bits() const;
    // Number of live resources in D3DPOOL_DEFAULT (Reset fails while any remain).
    int default_pool_count() const { return default_pool_count_; }

    // Programmable path: builds a program from our GLSL stages (the link log in `error` on
    // failure, D3DERR_INVALIDCALL); while one is set, draws run it instead of the
    // fixed-function stages. Null sets the fixed-function stages back.
    HRESULT CreateProgram(const char* vertex, const char* fragment, d3d9_program_t** program, std::string* error);
    HRESULT SetProgram(d3d9_program_t* program);
    d3d9_program_t* GetProgram() const { return program_; }
    // True when the device can build and run programs.
    bool programs_available() const;
    // For code that makes its own GL calls on the device's context (comparisons in benchmarks):
    // the device no longer trusts what it last set and sends its state again on the next draw.
    void invalidate_gl_state();
    // Draws the fixed-function stages with the one general program instead of programs made for
    // the state at hand (which draw the same pixels), for tests that compare the two.
    void use_general_fixed_function(bool general);
    // For runs with no one watching: while set, draws and clears into the back buffer are
    // dropped (drawing into textures goes on, so what is kept there stays right). The back
    // buffer is stale from the first dropped draw until it is cleared whole again; each read
    // of it meanwhile (a copy, a capture) is counted, as its picture is not the frame's.
    void drop_back_buffer_draws(bool drop) { drop_back_buffer_draws_ = drop; }
    bool back_buffer_draws_dropped() const { return drop_back_buffer_draws_; }
    unsigned stale_back_buffer_reads() const { return stale_back_buffer_reads_; }
    bool back_buffer_stale() const { return back_buffer_stale_; }

    // Internal.
    IDirect3DDevice9(IDirect3D9* d3d, std::unique_ptr<platform::gl::context_t> context,
                     const D3DPRESENT_PARAMETERS& params);
    ~IDirect3DDevice9() override;
    bool valid() const;
    bool failing(test_call_t call, DWORD state = 0) const
    {
        if (failures_.empty()) return false;
        for (const auto& f : failures_)
            if (f.first == call && (f.second == all_states || f.second == state)) return true;
        return false;
    }
    void resource_created(D3DPOOL pool)
    {
        if (pool == D3DPOOL_DEFAULT) ++default_pool_count_;
    }
    void resource_destroyed(D3DPOOL pool)
    {
        if (pool == D3DPOOL_DEFAULT) --default_pool_count_;
    }
    void make_current();
    struct impl_t;
    impl_t& impl() { return *impl_; }
    struct ff_program_t;

private:
    void reset_states();
    // True when a draw or clear into the current target is dropped (see drop_back_buffer_draws).
    bool dropping_draw();
    void note_read(const IDirect3DSurface9* surface)
    {
        if (surface == back_buffer_ && back_buffer_stale_) ++stale_back_buffer_reads_;
    }
    platform::d3d9::ff_key_t fixed_function_key(const bool has_texture[]) const;
    ff_program_t* fixed_function_program(const bool has_texture[]);
    void set_fixed_function_uniforms(ff_program_t& program, const bool has_texture[]);
    void set_output_state(UINT target_width, UINT target_height);
    bool bind_stage_texture(int stage);
    bool set_program_uniforms();
    HRESULT draw(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT vertex_bytes, UINT stride,
                 const void* indices, UINT index_count, D3DFORMAT index_format, INT base_vertex,
                 IDirect3DVertexBuffer9* vb, UINT vb_offset, IDirect3DIndexBuffer9* ib, UINT start_index);

    IDirect3D9* d3d_;
    D3DPRESENT_PARAMETERS params_;
    std::unique_ptr<impl_t> impl_;
    int default_pool_count_ = 0;
    int lost_state_ = 0; // 0 ok, 1 lost (first report), 2 lost and ready for Reset
    bool in_scene_ = false;
    int dialog_box_mode_ = 0;
    int cursor_shown_ = 1;
    bool drop_back_buffer_draws_ = false;
    bool back_buffer_stale_ = false; // a draw into it was dropped since it was last cleared whole
    unsigned stale_back_buffer_reads_ = 0;

    // State tracking: Get returns what Set stored.
    std::array<DWORD, D3DRS_COUNT> render_states_{};
    std::array<std::array<DWORD, D3DSAMP_COUNT>, 8> sampler_states_{};
    std::array<std::array<DWORD, D3DTSS_COUNT>, 8> stage_states_{};
    std::array<D3DMATRIX, 512> transforms_{};
    D3DVIEWPORT9 viewport_;
    RECT scissor_{};
    std::array<std::array<float, 4>, 6> clip_planes_{};
    std::vector<D3DLIGHT9> lights_;
    std::vector<BOOL> light_enabled_;
    D3DMATERIAL9 material_;
    DWORD fvf_ = 0;
    IDirect3DVertexDeclaration9* vertex_declaration_ = nullptr;
    std::array<IDirect3DTexture9*, 8> textures_{};
    IDirect3DVertexBuffer9* stream_ = nullptr;
    UINT stream_offset_ = 0;
    UINT stream_stride_ = 0;
    IDirect3DIndexBuffer9* indices_ = nullptr;
    IDirect3DSurface9* render_target_ = nullptr;
    IDirect3DSurface9* back_buffer_ = nullptr;
    d3d9_program_t* program_ = nullptr;
    std::vector<std::pair<test_call_t, DWORD>> failures_;
};

// Picks the SDL window behind a window handle. By default the handle is the SDL_Window*
// itself; the graphics layer installs the window layer's mapping (install_window_lookup).
class d3d9_window_lookup_t {
public:
    virtual void* native_window(HWND window) = 0;

protected:
    ~d3d9_window_lookup_t() = default;
};
// The caller keeps it alive; null puts the default back.
void d3d9_set_window_lookup(d3d9_window_lookup_t* lookup);

class IDirect3D9 : public IUnknownLike {
public:
    UINT GetAdapterCount();
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier);
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format);
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out);
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode);
    // Null for an adapter that does not exist; d3d9_monitor_rect reads the handle.
    HMONITOR GetAdapterMonitor(UINT adapter);
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT display_format, D3DFORMAT back_buffer_format,
                            BOOL windowed);
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format, DWORD usage,
                              D3DRESOURCETYPE resource_type, D3DFORMAT check_format);
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format,
                                   D3DFORMAT render_target_format, D3DFORMAT depth_format);
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps);
    // A null window (and null hDeviceWindow) makes a headless device drawing off screen.
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus_window, DWORD flags, D3DPRESENT_PARAMETERS* params,
                         IDirect3DDevice9** device);

    IDirect3D9() = default;
};

// Why the last device creation failed (no context, a shader that did not build), for the log.
const char* d3d9_last_error();

IDirect3D9* Direct3DCreate9(UINT sdk_version);
HRESULT Direct3DCreate9On12(UINT sdk_version, void* override_list, UINT override_count, IDirect3D9** out);
