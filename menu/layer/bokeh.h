#pragma once
// A blurred copy of what is already on the back buffer inside a rectangle, drawn right before
// a frame so that it floats over a softened background: the region is copied into one shared
// texture with a linear downscale and drawn back as nine offset, translucent copies.
#include "platform/d3d9/d3d9.h"

#include <memory>

struct D3DTexture;

// What callers keep a drawing site's backdrop in: anything with a virtual destructor.
class CVirtual {
public:
    virtual ~CVirtual() = default;
};

namespace menu2 {

class bokeh_t : public CVirtual {
public:
    // The one texture of the process, alive while some bokeh_t holds it.
    struct shared_t {
        shared_t();
        ~shared_t();
        shared_t(const shared_t&) = delete;
        shared_t& operator=(const shared_t&) = delete;
        static std::shared_ptr<shared_t> get();
        void release_texture();

        D3DTexture* texture = nullptr;
        // The texture's first level, taken once rather than made anew every draw.
        IDirect3DSurface9* level = nullptr;
        IDirect3DTexture9* levelOf = nullptr;
        bool rebuild = true;
        int width = 0, height = 0; // half the largest region asked for since the last rebuild
    };

    bokeh_t();
    // Makes a bokeh_t in the slot unless it holds one, then draws.
    static void draw(std::shared_ptr<CVirtual>& slot, const RECT* rect, float opacity);
    // True when the backdrop was drawn.
    bool Draw(const RECT* rect, float opacity);

    // The side of the texture for the last draw (0 before one), for tests.
    UINT texture_side() const;

private:
    std::shared_ptr<shared_t> shared_;
    shared_t* plain_;
};

} // namespace menu2
