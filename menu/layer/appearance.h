#pragma once
// Appearances: shared, reusable drawings of menu decorations (the window frame, the cursor bar,
// scroll bars, arrows, pictures). An owner tells one its size and options, rebuilds it when it
// is dirty and draws it each frame at a placement; vertices are only rebuilt after a change.
#include "platform/d3d9/d3dx9math.h"

#include <array>
#include <cstdint>
#include <memory>

struct D3DTexture;

namespace menu2 {

class bokeh_t;

// A rectangle in pixels; right and bottom are exclusive for hit tests.
struct SRect {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool Contains(const D3DXVECTOR2& point) const
    {
        return left <= point.x && point.x < right && top <= point.y && point.y < bottom;
    }
    bool operator==(const SRect&) const = default;
};

// Where an owner draws an appearance: an offset, a scale for both axes and an opacity. The
// matrix is computed on demand and cached; whoever changes x, y or scale clears the cache.
struct SPlacement {
    float x = 0, y = 0;
    float scale = 1;
    float alpha = 1;
    // Null until computed; the shared identity when x = y = 0 and scale = 1.
    mutable const D3DXMATRIX* matrix;
    mutable D3DXMATRIX storage;

    SPlacement();
    SPlacement(float x, float y, float scale = 1, float alpha = 1);
    // A copy never points into the source's storage.
    SPlacement(const SPlacement& other);
    SPlacement& operator=(const SPlacement& other);

    const D3DXMATRIX* Matrix() const;
    bool IsIdentity() const;
    // Clears the cached matrix.
    void Invalidate() { matrix = nullptr; }
    // Store a new position or scale; false (and the cache kept) when nothing changed.
    bool SetPosition(float new_x, float new_y);
    bool SetScale(float new_scale);
    // The point moved by the placement's matrix.
    D3DXVECTOR2 Transform(float px, float py) const;
    // Both corners transformed, then normalised to (min, min)-(max, max).
    SRect Transform(const SRect& rect) const;
};

// The program's one identity matrix.
const D3DXMATRIX* SharedIdentity();

// A screen vertex: FVF D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1.
struct SScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};
static_assert(sizeof(SScreenVertex) == 28);
constexpr DWORD screen_vertex_fvf = 0x144;

// White with the opacity in its alpha byte (rounded, clamped to 0..255).
D3DCOLOR OpacityToDiffuse(float alpha);
// Rounds a non-negative coordinate to a whole pixel, and that pixel's half-pixel edge.
inline float RoundPixel(float v)
{
    return static_cast<float>(static_cast<int>(v + 0.5f));
}
inline float HalfPixel(float v)
{
    return RoundPixel(v) - 0.5f;
}

// A picture shared by appearances; the last holder releases it through the texture cache.
using picture_ptr_t = std::shared_ptr<D3DTexture>;

// Up to N textured quads drawn with one picture.
template <unsigned N> struct CQuadList {
    static_assert(N >= 1 && N <= 4);
    unsigned count = 0;
    picture_ptr_t picture;
    std::array<std::uint16_t, N * 6> indices;
    std::array<D3DXVECTOR3, N * 4> positions{};
    std::array<SScreenVertex, N * 4> vertices{};

    CQuadList();
    // Sets quad `count` to the box (x0, y0)-(x1, y1) with texture corners (u0, v0)-(u1, v1)
    // and white diffuse, then counts it.
    void AddQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1);
    // Draws the quads at the placement: nothing without quads, opacity or a device texture.
    void Draw(const SPlacement& placement);
};

// The appearance base. Owners: when dirty, clear the flag and Update; then Draw.
class CAppearance {
public:
    CAppearance();
    virtual ~CAppearance();
    CAppearance(const CAppearance&) = delete;
    CAppearance& operator=(const CAppearance&) = delete;

    // Rebuilds the vertices from the current settings.
    virtual void Update() = 0;
    virtual void Draw(const SPlacement& placement) = 0;

    std::uint32_t serial;
    bool dirty = true;

protected:
    // The setter rule: store a different value (or any value while dirty) and mark dirty.
    template <class T> bool Change(T& field, const T& value)
    {
        if (!(field == value) || dirty) {
            field = value;
            dirty = true;
            return true;
        }
        return false;
    }
};

// Rebuilds the appearance when it is dirty, then draws it.
void UpdateAndDraw(CAppearance& appearance, const SPlacement& placement);

// What an owner keeps per appearance it shows: the placement, its own offset and whether it
// is shown this frame.
struct SAppearanceState {
    SPlacement placement;
    D3DXVECTOR2 offset{0, 0};
    bool visible = false;
};

// A shared appearance and the owner's per-instance state of it.
template <class Appearance> struct SAppearanceHolder {
    std::shared_ptr<Appearance> appearance;
    SAppearanceState state;
};

// ---- frame pictures and the "mainFrame" layout ----

constexpr int frame_picture_count = 6;
// "frame0" … "frame5": 0 background, 1 vertical edges, 2 horizontal edges, 3 corners,
// 4 scroll bar and up/down arrows, 5 left/right arrows. Loaded on first request; empty when
// the picture is missing, which is not looked for again until the table is released or the
// program folder changes.
picture_ptr_t GetFramePicture(int index);
// Drops the table's pictures (at shutdown, before the texture cache goes; tests).
void ReleaseFramePictures();

// The sixteen integers of "mainFrame"; zeros when the file is missing or not 64 bytes.
using frame_layout_t = std::array<int, 16>;
enum frame_layout_index : int {
    layout_corner_x = 0,
    layout_corner_y = 1,
    layout_margin_left = 2,
    layout_margin_top = 3,
    layout_margin_right = 4,
    layout_margin_bottom = 5,
    layout_vscroll_x = 6,
    layout_vscroll_y = 7,
    layout_up_x = 8,
    layout_up_y = 9,
    layout_down_x = 10,
    layout_down_y = 11,
    layout_left_x = 12,
    layout_left_y = 13,
    layout_right_x = 14,
    layout_right_y = 15,
};
// Read once, on first call.
const frame_layout_t& GetFrameLayout();
// Forgets the layout so the next call reads the file again (tests).
void ResetFrameLayout();

// ---- frames ----

class CFrameAppearance : public CAppearance {
public:
    CFrameAppearance(float width, float height);

    virtual void SetScale(float value);
    virtual void SetAlpha(float value);
    // (0, 0)-(width, height) through the placement.
    virtual SRect GetInnerBounds(const SPlacement& placement);
    // The whole frame art through the placement.
    virtual SRect GetOuterBounds(const SPlacement& placement) = 0;
    virtual void SetSize(float new_width, float new_height);

    float GetWidth() const { return width_; }
    float GetHeight() const { return height_; }
    float GetScale() const { return scale_; }
    float GetAlpha() const { return alpha_; }

    // Set by the owner before each draw: the widget layer's mask pass.
    bool stencil_pass = false;

protected:
    float width_, height_;
    float scale_; // screen pixels per picture pixel; the display scale at construction
    float alpha_ = 1.0f;
};

// The window frame built from frame pictures 0 to 3: a tiled background, the vertical and the
// horizontal edges, and the four corners.
class CStandardFrameAppearance : public CFrameAppearance {
public:
    static constexpr int unset = INT32_MIN;

    explicit CStandardFrameAppearance(float width = 0, float height = 0);
    ~CStandardFrameAppearance() override;

    // Per axis: the override, else the layout value when not 0, else `unset`.
    std::array<int, 2> GetCornerSize() const;
    // How far the frame art reaches out of the inner rectangle: left, top, right, bottom.
    std::array<float, 4> GetFrameMargins() const;
    SRect GetOuterBounds(const SPlacement& placement) override;
    void Update() override;
    void Draw(const SPlacement& placement) override;

    // Overrides of the layout file; `unset` goes back to it.
    void SetCornerSize(int cx, int cy);
    void SetMargins(int left, int top, int right, int bottom);
    // Draws the blurred backdrop behind the frame.
    void SetBackdrop(bool enabled);
    bool GetBackdrop() const { return backdrop_enabled_; }

    std::array<int, 2> corner_override{unset, unset};
    std::array<int, 4> margin_override{unset, unset, unset, unset};
    CQuadList<1> background;
    CQuadList<2> vertical_edges;
    CQuadList<2> horizontal_edges;
    CQuadList<4> corners;

private:
    bool backdrop_enabled_ = false;
    std::shared_ptr<bokeh_t> backdrop_;
};

// The frame pictures' loader: a relative name is looked up as a picture (resource kind 18),
// always at full size. Null when it cannot be loaded.
D3DTexture* LoadMenuTexture(const char* name);

} // namespace menu2
