#include "menu/layer/appearance_controls.h"

#include "graphics/texture/texture.h"
#include "menu/layer/scopes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace menu2 {
namespace {

// Scroll-bar pictures fall back to this size when frame picture 4 is missing.
constexpr float default_bar_picture_side = 16.0f;

D3DCOLOR with_alpha(D3DCOLOR colour, int alpha)
{
    return (colour & 0x00FFFFFF) | (static_cast<D3DCOLOR>(std::clamp(alpha, 0, 255)) << 24);
}

} // namespace

// ---- picture ----

CImageAppearance::CImageAppearance()
{
    for (SScreenVertex& v : vertices)
        v.rhw = 1.0f;
}

CImageAppearance::~CImageAppearance()
{
    ReleaseDeviceTexture();
    picture_.reset();
}

void CImageAppearance::ReleaseDeviceTexture()
{
    if (device_texture_) device_texture_->Release();
    device_texture_ = nullptr;
}

void CImageAppearance::SetPicture(picture_ptr_t new_picture)
{
    dirty = true;
    picture_ = std::move(new_picture);
    ReleaseDeviceTexture();
    const D3DTexture* p = picture_.get();
    if (!p || !p->texture) {
        picture_.reset();
        return;
    }
    if (whole_picture_) source_ = {0, 0, float(p->image_width), float(p->image_height)};
    device_texture_ = p->texture;
    device_texture_->AddRef();
    const auto scale = [](UINT usable, UINT surface, UINT image) {
        if (!surface || !image) return FLT_MIN;
        return std::max(float(usable) / float(surface) / float(image), FLT_MIN);
    };
    su_ = scale(p->usable_width, p->surface_width, p->image_width);
    sv_ = scale(p->usable_height, p->surface_height, p->image_height);
}

void CImageAppearance::SetSourceRect(const SRect& rect)
{
    whole_picture_ = false;
    Change(source_, rect);
}

void CImageAppearance::SetPosition(float new_x, float new_y)
{
    if (new_x != x_ || new_y != y_ || dirty) {
        x_ = new_x;
        y_ = new_y;
        dirty = true;
    }
}

void CImageAppearance::Update()
{
    if (!device_texture_) return;
    const float X = RoundPixel(x_), Y = RoundPixel(y_);
    const float right = RoundPixel(X + source_.right - source_.left) - 0.5f;
    const float bottom = RoundPixel(Y + source_.bottom - source_.top) - 0.5f;
    positions[0] = {X - 0.5f, Y - 0.5f, 0.0f};
    positions[1] = {right, Y - 0.5f, 0.0f};
    positions[2] = {right, bottom, 0.0f};
    positions[3] = {X - 0.5f, bottom, 0.0f};
    const float u0 = su_ * source_.left, u1 = su_ * source_.right;
    const float v0 = sv_ * source_.top, v1 = sv_ * source_.bottom;
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (int i = 0; i < 4; ++i) {
        vertices[i].diffuse = 0xFFFFFFFF;
        vertices[i].u = uv[i][0];
        vertices[i].v = uv[i][1];
    }
}

void CImageAppearance::Draw(const SPlacement& placement)
{
    if (!device_texture_ || !(placement.alpha > 0.0f)) return;
    state_saver_t saver;
    IDirect3DDevice9* device = saver.device();
    if (!device) return;
    saver.fvf(screen_vertex_fvf);
    if (!saver.texture(0, device_texture_)) return;
    D3DXVECTOR3 transformed[4];
    D3DXVec3TransformCoordArray(transformed, sizeof(D3DXVECTOR3), positions.data(), sizeof(D3DXVECTOR3),
                                placement.Matrix(), 4);
    const D3DCOLOR diffuse = OpacityToDiffuse(placement.alpha);
    for (int i = 0; i < 4; ++i) {
        vertices[i].x = transformed[i].x;
        vertices[i].y = transformed[i].y;
        vertices[i].z = transformed[i].z;
        vertices[i].diffuse = diffuse;
    }
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, vertices.data(), sizeof(SScreenVertex));
}

// ---- arrow button ----

CStandardButtonAppearance::CStandardButtonAppearance(int arrow_kind)
{
    // Picture 4's lower half holds the up (right) and down (left) arrows, picture 5's halves
    // the left and right arrows; each cell keeps a one-pixel border.
    const bool vertical = arrow_kind == arrow_up || arrow_kind == arrow_down;
    picture_ptr_t picture = GetFramePicture(vertical ? 4 : 5);
    if (!picture || arrow_kind < 0 || arrow_kind > 3) return;
    const int tw = int(picture->image_width), th = int(picture->image_height);
    int left = 1, top = 1, right = 0, bottom = 0;
    switch (arrow_kind) {
    case arrow_up:
        left = tw / 2 + 1;
        top = th / 2 + 1;
        break;
    case arrow_down: top = th / 2 + 1; break;
    case arrow_right: left = tw / 2 + 1; break;
    default: break;
    }
    right = left + tw / 2 - 2;
    bottom = vertical ? top + th / 2 - 2 : th - 1;
    const SRect source{float(left), float(top), float(right), float(bottom)};
    const float w = source.right - source.left, h = source.bottom - source.top;
    const float nudge[3][2] = {{0, 0}, {1, 2}, {-1, -2}};
    for (int i = 0; i < 3; ++i) {
        CImageAppearance& image = images_[i];
        image.SetPicture(picture);
        image.SetSourceRect(source);
        image.SetPosition(-w / 2 + nudge[i][0], -h / 2 + nudge[i][1]);
    }
}

CStandardButtonAppearance::~CStandardButtonAppearance() = default;

void CStandardButtonAppearance::SetState(int value)
{
    if (value < 0 || value > 2) return;
    Change(state_, value);
}

void CStandardButtonAppearance::Draw(const SPlacement& placement)
{
    UpdateAndDraw(images_[state_], placement);
}

SRect CStandardButtonAppearance::GetBounds(const SPlacement& placement)
{
    const CImageAppearance& image = images_[0];
    const SRect& source = image.GetSourceRect();
    return placement.Transform(SRect{image.GetX(), image.GetY(), image.GetX() + source.right - source.left,
                                     image.GetY() + source.bottom - source.top});
}

bool CStandardButtonAppearance::HitTest(const D3DXVECTOR2& point, const SPlacement& placement)
{
    return GetBounds(placement).Contains(point);
}

// ---- scroll bar ----

CScrollBarAppearance::CScrollBarAppearance(int orientation, float length) : orientation_(orientation), length_(length)
{
}

bool CScrollBarAppearance::HitThumb(const D3DXVECTOR2& point, const SPlacement& placement)
{
    return GetThumbRect(placement).Contains(point);
}

bool CScrollBarAppearance::HitBar(const D3DXVECTOR2& point, const SPlacement& placement)
{
    return GetBarRect(placement).Contains(point);
}

bool CScrollBarAppearance::HitBefore(const D3DXVECTOR2& point, const SPlacement& placement)
{
    return GetBeforeRect(placement).Contains(point);
}

bool CScrollBarAppearance::HitAfter(const D3DXVECTOR2& point, const SPlacement& placement)
{
    return GetAfterRect(placement).Contains(point);
}

void CScrollBarAppearance::SetLength(float value)
{
    Change(length_, value);
}

void CScrollBarAppearance::SetMinimum(int value)
{
    Change(minimum_, value);
    SetPosition(position_);
}

void CScrollBarAppearance::SetMaximum(int value)
{
    Change(maximum_, value);
    SetPosition(position_);
}

void CScrollBarAppearance::SetRange(int new_minimum, int new_maximum)
{
    Change(minimum_, new_minimum);
    Change(maximum_, new_maximum);
    SetPosition(position_);
}

void CScrollBarAppearance::SetPage(float value)
{
    Change(page_, value);
}

void CScrollBarAppearance::SetPosition(int value)
{
    const int low = std::min(minimum_, maximum_), high = std::max(minimum_, maximum_);
    Change(position_, std::clamp(value, low, high));
}

CStandardScrollBarAppearance::CStandardScrollBarAppearance(int orientation, float length, D3DXVECTOR2 offset, float f0,
                                                           float f1, float f2, float f3)
    : CScrollBarAppearance(orientation, length), offset_(offset), f0_(f0), f1_(f1), f2_(f2), f3_(f3)
{
    quads_.picture = GetFramePicture(4);
    D3DXMatrixIdentity(&orientation_matrix_);
}

float CStandardScrollBarAppearance::HalfWidth() const
{
    const D3DTexture* p = quads_.picture.get();
    return (p ? float(p->image_width) : default_bar_picture_side) / 2;
}

float CStandardScrollBarAppearance::HalfHeight() const
{
    const D3DTexture* p = quads_.picture.get();
    return (p ? float(p->image_height) : default_bar_picture_side) / 2;
}

float CStandardScrollBarAppearance::ThumbOffset() const
{
    // An empty range puts the thumb at the start instead of dividing by zero.
    if (maximum_ == minimum_) return 0.0f;
    const float thumb = ThumbLength();
    return float(position_ - minimum_) * (length_ - thumb) / float(maximum_ - minimum_);
}

const D3DXMATRIX& CStandardScrollBarAppearance::OrientationMatrix()
{
    if (matrix_dirty_) {
        matrix_dirty_ = false;
        // A horizontal bar is the vertical one turned so that it runs to the right.
        if (orientation_ == horizontal)
            D3DXMatrixRotationZ(&orientation_matrix_, -1.5707964f);
        else
            D3DXMatrixIdentity(&orientation_matrix_);
    }
    return orientation_matrix_;
}

void CStandardScrollBarAppearance::Update()
{
    quads_.count = 0;
    if (!quads_.picture || !quads_.picture->texture) return;
    const float ph = float(quads_.picture->image_height);
    const float hw = HalfWidth(), hh = HalfHeight();
    const float T = ThumbLength(), P = ThumbOffset(), rT = RoundPixel(T);
    const float ox = offset_.x - float(int(hw / 2)), oy = offset_.y;
    const auto add = [&](float along, float width, float length, float u, float v, float du, float dv) {
        const float X = RoundPixel(ox), Y = RoundPixel(along + oy);
        quads_.AddQuad(X - 0.5f, Y - 0.5f, RoundPixel(X + width) - 0.5f, RoundPixel(Y + length) - 0.5f, u, v, u + du,
                       v + dv);
    };
    const bool thumb = T > 0 && rT > 0;
    if (thumb) add(P, hw, rT, 0.5f, 1.0f / ph, 0.5f, std::min(float(int(hh - 2.5f)) / ph, rT / ph));
    add(P - hh / 2, hw, hh / 2, 0.0f, 0.0f, 0.5f, 0.25f);
    add(thumb ? P + rT : P, hw, hh / 2, 0.0f, 0.25f, 0.5f, 0.25f);
    const D3DXMATRIX& m = OrientationMatrix();
    D3DXVec3TransformCoordArray(quads_.positions.data(), sizeof(D3DXVECTOR3), quads_.positions.data(),
                                sizeof(D3DXVECTOR3), &m, quads_.count * 4);
}

void CStandardScrollBarAppearance::Draw(const SPlacement& placement)
{
    state_saver_t saver;
    saver.fvf(screen_vertex_fvf);
    quads_.Draw(placement);
}

SRect CStandardScrollBarAppearance::BarBox(float start, float end, const SPlacement& placement)
{
    const float hw = HalfWidth();
    const D3DXMATRIX& m = OrientationMatrix();
    D3DXVECTOR3 corners[2] = {{-hw * f0_, start, 0.0f}, {hw * f2_, end, 0.0f}};
    D3DXVec3TransformCoordArray(corners, sizeof(D3DXVECTOR3), corners, sizeof(D3DXVECTOR3), &m, 2);
    const D3DXVECTOR2 a = placement.Transform(corners[0].x, corners[0].y);
    const D3DXVECTOR2 b = placement.Transform(corners[1].x, corners[1].y);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

SRect CStandardScrollBarAppearance::GetThumbRect(const SPlacement& placement)
{
    const float hh = HalfHeight(), P = ThumbOffset();
    return BarBox(P - hh * f1_, P + ThumbLength() + hh * f3_, placement);
}

SRect CStandardScrollBarAppearance::GetBarRect(const SPlacement& placement)
{
    const float hh = HalfHeight();
    return BarBox(-hh * f1_, length_ + hh * f3_, placement);
}

SRect CStandardScrollBarAppearance::GetBeforeRect(const SPlacement& placement)
{
    const float hh = HalfHeight(), P = ThumbOffset();
    return BarBox(-hh * f1_, P - hh * f1_, placement);
}

SRect CStandardScrollBarAppearance::GetAfterRect(const SPlacement& placement)
{
    const float hh = HalfHeight(), P = ThumbOffset();
    return BarBox(P + ThumbLength() + hh * f3_, length_ + hh * f3_, placement);
}

// ---- cursor ----

CCursorAppearance::CCursorAppearance(float width, float height) : width_(width), height_(height) {}

void CCursorAppearance::SetSize(float new_width, float new_height)
{
    if (new_width != width_ || new_height != height_ || dirty) {
        width_ = new_width;
        height_ = new_height;
        dirty = true;
    }
}

bool CCursorAppearance::SetInactive(bool value)
{
    if (inactive_ == value) return false;
    inactive_ = value;
    dirty = true;
    return true;
}

bool CCursorAppearance::SetState(int value)
{
    if (state_ == value) return false;
    state_ = value;
    dirty = true;
    return true;
}

bool CCursorAppearance::SetCell(int column, int row)
{
    if (cell_column_ == column && cell_row_ == row) return false;
    cell_column_ = column;
    cell_row_ = row;
    dirty = true;
    return true;
}

bool CCursorAppearance::SetRowSpanning(bool value)
{
    if (row_spanning_ == value) return false;
    row_spanning_ = value;
    dirty = true;
    return true;
}

CStandardCursorAppearance::CStandardCursorAppearance(float width, float height) : CCursorAppearance(width, height)
{
    current.fill(colours[0]);
    for (SColorVertex& v : vertices)
        v.rhw = 1.0f;
}

void CStandardCursorAppearance::OnChanged()
{
    time = 0;
    current.fill(colours[std::clamp(state_, 0, 2)]);
}

void CStandardCursorAppearance::Update()
{
    const float right = RoundPixel(width_) - 0.5f, bottom = RoundPixel(height_) - 0.5f;
    corners[0] = {-0.5f, -0.5f, 0.0f};
    corners[1] = {right, -0.5f, 0.0f};
    corners[2] = {right, bottom, 0.0f};
    corners[3] = {-0.5f, bottom, 0.0f};
}

void CStandardCursorAppearance::Draw(const SPlacement& placement)
{
    const D3DCOLOR colour = colours[std::clamp(state_, 0, 2)];
    if (!(placement.alpha > 0.0f) || (colour >> 24) == 0) return;
    if (!inactive_) {
        // |cos 2t|: full opacity at t = 0, a period of π/2 seconds.
        const double A = double(colour >> 24) / 255.0;
        current.fill(with_alpha(colour, int(A * std::fabs(std::cos(2.0 * time)) * 255.0 + 0.5)));
    }
    if ((current[0] >> 24) == 0) return;
    destblend_scope_t blend{DWORD(dest_blend)};
    state_saver_t saver;
    IDirect3DDevice9* device = saver.device();
    if (!device) return;
    saver.fvf(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    saver.texture(0, nullptr);
    D3DXVECTOR3 transformed[4];
    D3DXVec3TransformCoordArray(transformed, sizeof(D3DXVECTOR3), corners.data(), sizeof(D3DXVECTOR3),
                                placement.Matrix(), 4);
    for (int i = 0; i < 4; ++i) {
        vertices[i].x = transformed[i].x;
        vertices[i].y = transformed[i].y;
        vertices[i].z = transformed[i].z;
        const D3DCOLOR c = current[i];
        vertices[i].diffuse =
            placement.alpha >= 1.0f ? c : with_alpha(c, int(double(c >> 24) / 255.0 * placement.alpha * 255.0 + 0.5));
    }
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, vertices.data(), sizeof(SColorVertex));
}

} // namespace menu2
