#pragma once
// Textures shared through one cache: records with reference counts, keyed by file name and
// id/format, loaded from picture files (downscaled by `texture_downscale`), kept across device
// resets, and drawn as screen quads.
#include "platform/d3d9/d3d9.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct D3DTexture {
    LONG count = 1;
    IDirect3DTexture9* texture = nullptr;
    std::string name; // file name, compared without case; changed through SetName only
    DWORD id = 0;     // id/format given at load, part of the cache key
    bool is_private = false;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    DWORD usage = 0;
    D3DPOOL pool = D3DPOOL_MANAGED;
    UINT surface_width = 0; // level 0
    UINT surface_height = 0;
    UINT image_width = 0; // the picture file's own size
    UINT image_height = 0;
    UINT usable_width = 0; // the part of the surface the picture fills
    UINT usable_height = 0;
    std::vector<std::uint8_t> backup; // default-pool pixels kept over a reset

    // A zero-filled record with one reference, entered in the texture list.
    D3DTexture();
    D3DTexture(const D3DTexture&) = delete;
    D3DTexture& operator=(const D3DTexture&) = delete;

    // One level of the given size (format 0 = A8R8G8B8); logs "D3DTexture::Create" failures.
    HRESULT Create(UINT width, UINT height, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    void AddRef();
    // Drops one reference; at zero the texture is released and the record unlinked and freed.
    void Release();
    // Writes a picture file (in memory) into the texture at `dest` (null: the top-left corner).
    HRESULT Load(const void* file, std::size_t length, const RECT* dest);
    // Fills a rectangle (null: all of level 0) with an ARGB colour, clamped to the surface.
    HRESULT ColorFill(const RECT* rect, D3DCOLOR argb);
    // Copies a default-pool texture's pixels aside so a reset can restore them.
    HRESULT Backup();
    void SetName(const char* text);

    // Draws the texture as a screen quad with the half-pixel offset at `quad_depth`: dest is
    // {left, top, right, bottom} in pixels, src a rectangle in picture pixels (null: all),
    // rotated by `rotation` radians about the quad's centre.
    static HRESULT DrawQuad(D3DTexture* texture, const float dest[4], const float* src, D3DCOLOR argb,
                            float rotation = 0.0f);
    // The same with the colour and flags form; a negative source width mirrors.
    static HRESULT DrawRect(D3DTexture* texture, const float dest[4], const float* src, D3DCOLOR argb, DWORD flags = 0);

private:
    ~D3DTexture();
    // The texture list finds records by name through an index; these keep a record's place in it.
    void Index();
    void Unindex();
    std::uint64_t serial_ = 0; // the record's place in the list's order
    std::string indexed_name_; // the name it is indexed under
};

namespace smart_ptr {
// Shared-pointer deleter for the engine's reference-counted records.
struct releaser_t {
    template <class T> void operator()(T* p) const
    {
        if (p) p->Release();
    }
};
} // namespace smart_ptr

// The texture list's lock; loads take it.
std::recursive_mutex& texture_list_lock();

// Flag bit 0: always load anew instead of sharing a cached texture.
constexpr DWORD texture_load_unique = 0x1;
HRESULT D3D_LoadTexture(const char* path, D3DTexture** out, DWORD flags = 0, DWORD id_format = 0, int levels = 1);
// A cached texture by name (without case) and id (0 = any); no reference is taken.
D3DTexture* D3D_FindTexture(const char* name, bool skip_private = false, DWORD id = 0);
// Changes whenever a texture joins or leaves the index by name (made, renamed, destroyed): while
// it stays the same, D3D_FindTexture finds what it found before.
std::uint64_t TextureIndexRevision();
// A private texture of one level (format 0 = A8R8G8B8).
HRESULT D3D_CreateTexture(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, D3DTexture** out, DWORD usage = 0);
struct texture_from_memory_t {
    D3DTexture* texture = nullptr;
    UINT image_width = 0;
    UINT image_height = 0;
};
// A private texture from a picture file in memory (format 0 = the file's own).
HRESULT D3D_LoadTextureFromMemory(const void* bytes, std::size_t length, D3DFORMAT format, texture_from_memory_t* out);
// Renders into the texture's top level from now on; null goes back to the back buffer.
HRESULT D3D_SetRenderTarget(D3DTexture* texture);
// Fills a rectangle (null: the whole target) of the current render target with an untextured
// quad drawn with the current states.
HRESULT D3D_ColorFill(const RECT* rect, D3DCOLOR argb);
HRESULT D3D_ColorFillRect(const RECT& rect, D3DCOLOR argb);

// The decoded-file cache: files read for textures are kept while it is enabled.
void image_cache_enable(bool on);
void image_cache_flush();
inline void clear_image_cache()
{
    image_cache_flush();
}

// Device life cycle, called by D3DApplication.
void texture_cache_device_lost();
void texture_cache_device_reset();
void texture_cache_release_all();
std::size_t texture_cache_size();

namespace halvex::graphic {
// A texture of the graphic state: `prepare` makes the D3DTexture on first use (null on failure).
class texture_t {
public:
    virtual ~texture_t() = default;
    virtual D3DTexture* prepare() = 0;
};

class file_texture_t : public texture_t {
public:
    explicit file_texture_t(std::string path) : path_(std::move(path)) {}
    ~file_texture_t() override;
    D3DTexture* prepare() override;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    D3DTexture* texture_ = nullptr;
    bool failed_ = false;
};

// A shared texture known by its file name: the same object while anyone holds it.
std::shared_ptr<texture_t> make_file_texture(const std::string& path);
} // namespace halvex::graphic
