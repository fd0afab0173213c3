#include "menu/layer/appearance.h"

#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "base/text.h"
#include "core/graphic/matrix.h"
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"
#include "menu/layer/bokeh.h"
#include "menu/layer/lock.h"
#include "menu/layer/scopes.h"
#include "platform/win32/path.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace menu2 {

// ---- placement ----

const D3DXMATRIX* SharedIdentity()
{
    return identity_matrix_handle().get();
}

SPlacement::SPlacement() : matrix(SharedIdentity())
{
    D3DXMatrixIdentity(&storage);
}

SPlacement::SPlacement(float x_, float y_, float scale_, float alpha_)
    : x(x_), y(y_), scale(scale_), alpha(alpha_), matrix(nullptr)
{
    D3DXMatrixIdentity(&storage);
}

SPlacement::SPlacement(const SPlacement& other)
    : x(other.x), y(other.y), scale(other.scale), alpha(other.alpha), storage(other.storage)
{
    matrix = other.matrix == &other.storage ? &storage : other.matrix;
}

SPlacement& SPlacement::operator=(const SPlacement& other)
{
    if (this == &other) return *this;
    x = other.x;
    y = other.y;
    scale = other.scale;
    alpha = other.alpha;
    storage = other.storage;
    matrix = other.matrix == &other.storage ? &storage : other.matrix;
    return *this;
}

const D3DXMATRIX* SPlacement::Matrix() const
{
    if (matrix) return matrix;
    if (x == 0.0f && y == 0.0f && scale == 1.0f) {
        matrix = SharedIdentity();
        return matrix;
    }
    D3DXMATRIX scaling, translation;
    D3DXMatrixScaling(&scaling, scale, scale, 1.0f);
    D3DXMatrixTranslation(&translation, x, y, 0.0f);
    D3DXMatrixMultiply(&storage, &scaling, &translation);
    matrix = &storage;
    return matrix;
}

bool SPlacement::IsIdentity() const
{
    return Matrix() == SharedIdentity();
}

bool SPlacement::SetPosition(float new_x, float new_y)
{
    if (x == new_x && y == new_y) return false;
    x = new_x;
    y = new_y;
    matrix = nullptr;
    return true;
}

bool SPlacement::SetScale(float new_scale)
{
    if (scale == new_scale) return false;
    scale = new_scale;
    matrix = nullptr;
    return true;
}

D3DXVECTOR2 SPlacement::Transform(float px, float py) const
{
    const D3DXMATRIX* m = Matrix();
    if (m == SharedIdentity()) return {px, py};
    D3DXVECTOR3 in(px, py, 0.0f), out;
    D3DXVec3TransformCoordArray(&out, sizeof(out), &in, sizeof(in), m, 1);
    return {out.x, out.y};
}

SRect SPlacement::Transform(const SRect& rect) const
{
    const D3DXVECTOR2 a = Transform(rect.left, rect.top);
    const D3DXVECTOR2 b = Transform(rect.right, rect.bottom);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

D3DCOLOR OpacityToDiffuse(float alpha)
{
    if (!(alpha > 0.0f)) return 0x00FFFFFF;
    if (alpha >= 1.0f) return 0xFFFFFFFF;
    const int a = std::clamp(static_cast<int>(alpha * 255.0f + 0.5f), 0, 255);
    return (static_cast<D3DCOLOR>(a) << 24) | 0x00FFFFFF;
}

// ---- quad lists ----

template <unsigned N> CQuadList<N>::CQuadList()
{
    static constexpr std::uint16_t pattern[6] = {0, 1, 2, 2, 3, 0};
    for (unsigned q = 0; q < N; ++q)
        for (unsigned i = 0; i < 6; ++i)
            indices[q * 6 + i] = static_cast<std::uint16_t>(pattern[i] + q * 4);
    for (SScreenVertex& v : vertices)
        v.rhw = 1.0f;
}

template <unsigned N>
void CQuadList<N>::AddQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1)
{
    if (count >= N) return;
    D3DXVECTOR3* p = &positions[count * 4];
    SScreenVertex* v = &vertices[count * 4];
    p[0] = {x0, y0, 0.0f};
    p[1] = {x1, y0, 0.0f};
    p[2] = {x1, y1, 0.0f};
    p[3] = {x0, y1, 0.0f};
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (int i = 0; i < 4; ++i) {
        v[i].diffuse = 0xFFFFFFFF;
        v[i].u = uv[i][0];
        v[i].v = uv[i][1];
    }
    ++count;
}

template <unsigned N> void CQuadList<N>::Draw(const SPlacement& placement)
{
    if (count == 0 || !(placement.alpha > 0.0f) || !picture || !picture->texture) return;
    texture_stage_guard_t texture_guard(0);
    IDirect3DDevice9* device = texture_guard.device();
    if (!device || !texture_guard.bind(picture.get())) return;
    const unsigned n = count * 4;
    D3DXVECTOR3 transformed[N * 4];
    D3DXVec3TransformCoordArray(transformed, sizeof(D3DXVECTOR3), positions.data(), sizeof(D3DXVECTOR3),
                                placement.Matrix(), n);
    const D3DCOLOR diffuse = OpacityToDiffuse(placement.alpha);
    for (unsigned i = 0; i < n; ++i) {
        vertices[i].x = transformed[i].x;
        vertices[i].y = transformed[i].y;
        vertices[i].z = transformed[i].z;
        vertices[i].diffuse = diffuse;
    }
    device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, n, count * 2, indices.data(), D3DFMT_INDEX16, vertices.data(),
                                   sizeof(SScreenVertex));
}

template struct CQuadList<1>;
template struct CQuadList<2>;
template struct CQuadList<3>;
template struct CQuadList<4>;

// ---- appearance ----

CAppearance::CAppearance() : serial(TakeSerial()) {}

CAppearance::~CAppearance()
{
    ReleaseSerial();
}

void UpdateAndDraw(CAppearance& appearance, const SPlacement& placement)
{
    if (appearance.dirty) {
        appearance.dirty = false;
        appearance.Update();
    }
    appearance.Draw(placement);
}

// ---- frame pictures and layout ----

D3DTexture* LoadMenuTexture(const char* name)
{
    if (!name) return nullptr;
    std::string path = name;
    if (PathIsRelativeA(name)) {
        const char* resolved = ResourcePath(resource_path_table, resource_kind::picture, name);
        if (!resolved) return nullptr;
        path = resolved;
    }
    std::lock_guard lock(texture_list_lock());
    // Menu pictures keep their full size whatever the texture quality setting.
    const int saved = texture_downscale;
    texture_downscale = 1;
    D3DTexture* texture = nullptr;
    if (FAILED(D3D_LoadTexture(path.c_str(), &texture)) || !texture || !texture->texture) {
        if (texture) texture->Release();
        texture = nullptr;
    }
    texture_downscale = std::max(saved, 1);
    return texture;
}

namespace {

struct frame_pictures_t {
    const char* names[frame_picture_count] = {"frame0", "frame1", "frame2", "frame3", "frame4", "frame5"};
    picture_ptr_t pictures[frame_picture_count];
    // A picture found missing is not searched for (and logged) again by every widget made,
    // until the table is released or the program folder changes. A new folder also drops the
    // pictures loaded from the old one.
    bool missing[frame_picture_count] = {};
    std::uint64_t missing_revision = 0;
};

frame_pictures_t& frame_pictures()
{
    static frame_pictures_t table;
    return table;
}

struct frame_layout_state_t {
    bool loaded = false;
    frame_layout_t values{};
};

frame_layout_state_t& frame_layout_state()
{
    static frame_layout_state_t state;
    return state;
}

void read_frame_layout(frame_layout_t& values)
{
    values.fill(0);
    const char* path = ResourcePath(resource_path_table, resource_kind::data, "mainFrame");
    if (!path) return;
    DWORD size = 0;
    void* block = LoadFile(to_wide(path).c_str(), &size);
    const halvex::file_buffer_t file(block, size);
    if (!file) return;
    if (file.size() != sizeof(values)) {
        log_printf("error: mainFrame size error. %d != %d", int(sizeof(values)), int(file.size()));
        return;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::uint8_t* b = file.data() + i * 4;
        values[i] = static_cast<int>(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                                     std::uint32_t(b[3]) << 24);
    }
}

} // namespace

picture_ptr_t GetFramePicture(int index)
{
    if (index < 0 || index >= frame_picture_count) return {};
    frame_pictures_t& table = frame_pictures();
    if (const std::uint64_t revision = halvex::paths::program_folder_revision(); table.missing_revision != revision) {
        ReleaseFramePictures();
        table.missing_revision = revision;
    }
    picture_ptr_t& entry = table.pictures[index];
    if (!entry && !table.missing[index]) {
        // A miss counts only with a device: without one no picture could have loaded.
        if (D3DTexture* texture = LoadMenuTexture(table.names[index]))
            entry = picture_ptr_t(texture, smart_ptr::releaser_t());
        else if (d3d_application())
            table.missing[index] = true;
    }
    return entry;
}

void ReleaseFramePictures()
{
    frame_pictures_t& table = frame_pictures();
    for (picture_ptr_t& p : table.pictures)
        p.reset();
    std::fill(std::begin(table.missing), std::end(table.missing), false);
}

const frame_layout_t& GetFrameLayout()
{
    frame_layout_state_t& state = frame_layout_state();
    if (!state.loaded) {
        state.loaded = true;
        read_frame_layout(state.values);
    }
    return state.values;
}

void ResetFrameLayout()
{
    frame_layout_state().loaded = false;
}

// ---- frames ----

CFrameAppearance::CFrameAppearance(float width, float height)
    : width_(width), height_(height), scale_(static_cast<float>(display_scale))
{
}

void CFrameAppearance::SetScale(float value)
{
    Change(scale_, value);
}

void CFrameAppearance::SetAlpha(float value)
{
    Change(alpha_, value);
}

void CFrameAppearance::SetSize(float new_width, float new_height)
{
    if (new_width != width_ || new_height != height_ || dirty) {
        width_ = new_width;
        height_ = new_height;
        dirty = true;
    }
}

SRect CFrameAppearance::GetInnerBounds(const SPlacement& placement)
{
    return placement.Transform(SRect{0, 0, width_, height_});
}

CStandardFrameAppearance::CStandardFrameAppearance(float width, float height) : CFrameAppearance(width, height)
{
    background.picture = GetFramePicture(0);
    vertical_edges.picture = GetFramePicture(1);
    horizontal_edges.picture = GetFramePicture(2);
    corners.picture = GetFramePicture(3);
}

CStandardFrameAppearance::~CStandardFrameAppearance()
{
    backdrop_.reset();
    corners.picture.reset();
    horizontal_edges.picture.reset();
    vertical_edges.picture.reset();
    background.picture.reset();
}

void CStandardFrameAppearance::SetCornerSize(int cx, int cy)
{
    Change(corner_override, std::array<int, 2>{cx, cy});
}

void CStandardFrameAppearance::SetMargins(int left, int top, int right, int bottom)
{
    Change(margin_override, std::array<int, 4>{left, top, right, bottom});
}

void CStandardFrameAppearance::SetBackdrop(bool enabled)
{
    backdrop_enabled_ = enabled;
}

std::array<int, 2> CStandardFrameAppearance::GetCornerSize() const
{
    const frame_layout_t& layout = GetFrameLayout();
    std::array<int, 2> size{};
    for (int axis = 0; axis < 2; ++axis) {
        if (corner_override[axis] != unset)
            size[axis] = corner_override[axis];
        else
            size[axis] = layout[axis] != 0 ? layout[axis] : unset;
    }
    return size;
}

std::array<float, 4> CStandardFrameAppearance::GetFrameMargins() const
{
    auto [cx, cy] = GetCornerSize();
    const D3DTexture* corner = corners.picture.get();
    const D3DTexture* vertical = vertical_edges.picture.get();
    const D3DTexture* horizontal = horizontal_edges.picture.get();
    float fx = float(cx), fy = float(cy);
    if (cx == unset) fx = corner ? corner->image_width * 0.5f : vertical ? vertical->image_width * 0.5f : 0.0f;
    if (cy == unset) fy = corner ? corner->image_height * 0.5f : horizontal ? horizontal->image_height * 0.5f : 0.0f;
    const frame_layout_t& layout = GetFrameLayout();
    float m[4];
    for (int i = 0; i < 4; ++i)
        m[i] = float(margin_override[i] != unset ? margin_override[i] : layout[layout_margin_left + i]);
    return {(fx - m[0]) * scale_ - 1.0f, (fy - m[1]) * scale_ - 1.0f, (fx - m[2]) * scale_, (fy - m[3]) * scale_};
}

SRect CStandardFrameAppearance::GetOuterBounds(const SPlacement& placement)
{
    const auto [l, t, r, b] = GetFrameMargins();
    return placement.Transform(SRect{-l, -t, width_ + r, height_ + b});
}

void CStandardFrameAppearance::Update()
{
    background.count = vertical_edges.count = horizontal_edges.count = corners.count = 0;
    const float W = std::round(width_), H = std::round(height_), s = scale_;
    const auto [L, T, R, B] = GetFrameMargins();
    const auto [cx, cy] = GetCornerSize();

    // Background: tiled at the picture's own scaled size over the whole frame.
    if (const D3DTexture* p = background.picture.get()) {
        const float fw = W + L + R, fh = H + T + B;
        if (fw > 0 && fh > 0 && p->image_width && p->image_height) {
            const float x0 = RoundPixel(-L), y0 = RoundPixel(-T);
            background.AddQuad(x0 - 0.5f, y0 - 0.5f, HalfPixel(x0 + fw), HalfPixel(y0 + fh), 0.0f, 0.0f,
                               fw / (s * p->image_width), fh / (s * p->image_height));
        }
    }
    // Edges start one pixel after their anchor so that they leave the corner pixel alone.
    if (const D3DTexture* p = vertical_edges.picture.get(); p && H > 0 && p->image_width && p->image_height) {
        const float tw = float(p->image_width), th = float(p->image_height);
        const float c = cx != unset ? float(cx) : tw * 0.5f;
        const float t = c * s, f = c / tw;
        for (int k = 0; k < 2; ++k) {
            const float x0 = RoundPixel((k - 1) * t + k * W), y0 = RoundPixel(0.0f);
            const float u0 = (1.0f - f) * k;
            vertical_edges.AddQuad(x0 - 0.5f, y0 + 0.5f, HalfPixel(x0 + t), HalfPixel(y0 + H), u0, 0.0f, u0 + f,
                                   H / th);
        }
    }
    if (const D3DTexture* p = horizontal_edges.picture.get(); p && W > 0 && p->image_width && p->image_height) {
        const float tw = float(p->image_width), th = float(p->image_height);
        const float c = cy != unset ? float(cy) : th * 0.5f;
        const float t = c * s, f = c / th;
        for (int k = 0; k < 2; ++k) {
            const float x0 = RoundPixel(0.0f), y0 = RoundPixel((k - 1) * t + k * H);
            const float v0 = (1.0f - f) * k;
            horizontal_edges.AddQuad(x0 + 0.5f, y0 - 0.5f, HalfPixel(x0 + W), HalfPixel(y0 + t), 0.0f, v0, W / tw,
                                     v0 + f);
        }
    }
    // The corner picture holds all four corners: left corners use its left part, top its top.
    if (const D3DTexture* p = corners.picture.get(); p && p->image_width && p->image_height) {
        const float tw = float(p->image_width), th = float(p->image_height);
        const float cw = cx != unset ? float(cx) : tw * 0.5f;
        const float ch = cy != unset ? float(cy) : th * 0.5f;
        const float fu = cw / tw, fv = ch / th;
        for (int ky = 0; ky < 2; ++ky)
            for (int kx = 0; kx < 2; ++kx) {
                const float x0 = RoundPixel((kx - 1) * cw * s + kx * W);
                const float y0 = RoundPixel((ky - 1) * ch * s + ky * H);
                const float u0 = (1.0f - fu) * kx, v0 = (1.0f - fv) * ky;
                corners.AddQuad(x0 - 0.5f, y0 - 0.5f, HalfPixel(x0 + cw * s), HalfPixel(y0 + ch * s), u0, v0, u0 + fu,
                                v0 + fv);
            }
    }
}

void CStandardFrameAppearance::Draw(const SPlacement& placement)
{
    state_saver_t saver;
    saver.sampler(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    saver.sampler(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    saver.fvf(screen_vertex_fvf);
    const bool scaled = placement.scale * scale_ != 1.0f;
    SPlacement faded;
    const SPlacement* at = &placement;
    if (alpha_ != 1.0f) {
        faded = placement;
        faded.alpha *= alpha_;
        faded.Invalidate();
        at = &faded;
    }
    if (backdrop_enabled_ && !stencil_pass && background.count && at->alpha > 0.0f) {
        D3DXVECTOR3 box[4];
        D3DXVec3TransformCoordArray(box, sizeof(D3DXVECTOR3), background.positions.data(), sizeof(D3DXVECTOR3),
                                    at->Matrix(), 4);
        float x0 = box[0].x, y0 = box[0].y, x1 = box[0].x, y1 = box[0].y;
        for (const D3DXVECTOR3& p : box) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        const RECT rect{LONG(std::floor(x0)), LONG(std::floor(y0)), LONG(std::ceil(x1)), LONG(std::ceil(y1))};
        if (!backdrop_) backdrop_ = std::make_shared<bokeh_t>();
        backdrop_->Draw(&rect, at->alpha);
    }
    background.Draw(*at);
    texture_filter_scope_t filter(scaled ? D3DTEXF_LINEAR : D3DTEXF_POINT);
    vertical_edges.Draw(*at);
    horizontal_edges.Draw(*at);
    corners.Draw(*at);
}

} // namespace menu2
