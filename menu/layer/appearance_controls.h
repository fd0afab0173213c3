#pragma once
// The appearances a menu draws over and around its cells: a picture, the scroll arrows, the
// scroll bars with their hit areas, and the pulsing cursor bar.
#include "menu/layer/advancable.h"
#include "menu/layer/appearance.h"

class IDirect3DTexture9;

namespace menu2 {

// A picture, or a rectangle of one, drawn with its top-left corner at a position.
class CImageAppearance : public CAppearance {
public:
    CImageAppearance();
    ~CImageAppearance() override;

    // With the whole-picture flag the source becomes the whole new picture.
    void SetPicture(picture_ptr_t new_picture);
    // A part of the picture, in image pixels; clears the whole-picture flag.
    void SetSourceRect(const SRect& rect);
    void SetPosition(float new_x, float new_y);
    void Update() override;
    void Draw(const SPlacement& placement) override;

    const picture_ptr_t& GetPicture() const { return picture_; }
    const SRect& GetSourceRect() const { return source_; }
    float GetX() const { return x_; }
    float GetY() const { return y_; }
    bool HasDeviceTexture() const { return device_texture_ != nullptr; }

private:
    void ReleaseDeviceTexture();

    picture_ptr_t picture_;
    IDirect3DTexture9* device_texture_ = nullptr;
    bool whole_picture_ = true;
    SRect source_;
    float su_ = 1.0f, sv_ = 1.0f; // texture coordinates per image pixel
    float x_ = 0, y_ = 0;

public:
    std::array<D3DXVECTOR3, 4> positions{};
    std::array<SScreenVertex, 4> vertices{};
};

class CButtonAppearance : public CAppearance {
public:
    virtual SRect GetBounds(const SPlacement& placement) = 0;
    virtual bool HitTest(const D3DXVECTOR2& point, const SPlacement& placement) = 0;
};

// A scroll arrow: one picture cell in three states (0 normal, 1 and 2 nudged).
class CStandardButtonAppearance : public CButtonAppearance {
public:
    enum arrow_kind_t : int { arrow_up = 0, arrow_left = 1, arrow_down = 2, arrow_right = 3 };

    explicit CStandardButtonAppearance(int arrow_kind);
    ~CStandardButtonAppearance() override;

    void Update() override {}
    void Draw(const SPlacement& placement) override;
    SRect GetBounds(const SPlacement& placement) override;
    bool HitTest(const D3DXVECTOR2& point, const SPlacement& placement) override;

    // 0..2; other values are ignored.
    void SetState(int value);
    int GetState() const { return state_; }
    CImageAppearance& Image(int index) { return images_[index]; }

private:
    int state_ = 0;
    std::array<CImageAppearance, 3> images_;
};

// A scroll bar over a range, built along y and turned for the horizontal orientation.
class CScrollBarAppearance : public CAppearance {
public:
    enum orientation_t : int { vertical = 0, horizontal = 1 };

    CScrollBarAppearance(int orientation, float length);

    // The scale of the track length against the owner's pixels (1 here).
    virtual float GetLengthScale() { return 1.0f; }
    virtual SRect GetThumbRect(const SPlacement& placement) = 0;
    virtual SRect GetBarRect(const SPlacement& placement) = 0;
    virtual SRect GetBeforeRect(const SPlacement& placement) = 0;
    virtual SRect GetAfterRect(const SPlacement& placement) = 0;
    virtual bool HitThumb(const D3DXVECTOR2& point, const SPlacement& placement);
    virtual bool HitBar(const D3DXVECTOR2& point, const SPlacement& placement);
    virtual bool HitBefore(const D3DXVECTOR2& point, const SPlacement& placement);
    virtual bool HitAfter(const D3DXVECTOR2& point, const SPlacement& placement);

    void SetLength(float value);
    void SetMinimum(int value);
    void SetMaximum(int value);
    void SetRange(int new_minimum, int new_maximum);
    // The visible share of the range, 0..1.
    void SetPage(float value);
    // Clamped into minimum..maximum.
    void SetPosition(int value);

    int GetOrientation() const { return orientation_; }
    float GetLength() const { return length_; }
    int GetMinimum() const { return minimum_; }
    int GetMaximum() const { return maximum_; }
    float GetPage() const { return page_; }
    int GetPosition() const { return position_; }

protected:
    int orientation_;
    float length_;
    int minimum_ = 0;
    int maximum_ = 100;
    float page_ = 0;
    int position_ = 0;
    bool matrix_dirty_ = true;
};

// The scroll bar drawn from frame picture 4: a thumb between two caps, no track.
class CStandardScrollBarAppearance : public CScrollBarAppearance {
public:
    CStandardScrollBarAppearance(int orientation, float length, D3DXVECTOR2 offset, float f0, float f1, float f2,
                                 float f3);

    void Update() override;
    void Draw(const SPlacement& placement) override;
    SRect GetThumbRect(const SPlacement& placement) override;
    SRect GetBarRect(const SPlacement& placement) override;
    SRect GetBeforeRect(const SPlacement& placement) override;
    SRect GetAfterRect(const SPlacement& placement) override;

    // The thumb's offset along the bar and its length.
    float ThumbOffset() const;
    float ThumbLength() const { return length_ * page_; }
    unsigned QuadCount() const { return quads_.count; }
    const CQuadList<3>& Quads() const { return quads_; }

private:
    const D3DXMATRIX& OrientationMatrix();
    // Half the picture's size (8 × 8 without it).
    float HalfWidth() const;
    float HalfHeight() const;
    SRect BarBox(float start, float end, const SPlacement& placement);

    D3DXVECTOR2 offset_;
    float f0_, f1_, f2_, f3_;
    D3DXMATRIX orientation_matrix_;
    CQuadList<3> quads_;
};

// The cursor bar over a menu's cell.
class CCursorAppearance : public CAppearance, public CAdvancable {
public:
    CCursorAppearance(float width, float height);

    virtual void SetSize(float new_width, float new_height);
    // Called by the owner after it changed the state, the inactive flag or the cell.
    virtual void OnChanged() {}

    // Each answers whether the value changed (the owner then calls OnChanged).
    bool SetInactive(bool value);
    // 0 focused, 1 front but not focused, 2 not front.
    bool SetState(int value);
    bool SetCell(int column, int row);
    // A row-spanning cursor covers the whole row.
    bool SetRowSpanning(bool value);

    float GetWidth() const { return width_; }
    float GetHeight() const { return height_; }
    bool IsInactive() const { return inactive_; }
    int GetState() const { return state_; }
    int GetCellColumn() const { return cell_column_; }
    int GetCellRow() const { return cell_row_; }
    bool IsRowSpanning() const { return row_spanning_; }

protected:
    float width_, height_;
    bool row_spanning_ = false;
    bool inactive_ = false;
    int state_ = 0;
    int cell_column_ = -1, cell_row_ = -1;
};

// A vertex of the cursor bar: FVF D3DFVF_XYZRHW | D3DFVF_DIFFUSE.
struct SColorVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
};
static_assert(sizeof(SColorVertex) == 20);

// An additive bar whose opacity pulses with |cos 2t| while its menu has the focus.
class CStandardCursorAppearance : public CCursorAppearance {
public:
    explicit CStandardCursorAppearance(float width = 0, float height = 0);

    void Advance(double seconds) override { time += seconds; }
    void OnChanged() override;
    void Update() override;
    void Draw(const SPlacement& placement) override;

    // Per state.
    std::array<D3DCOLOR, 3> colours{0xFF0000A0, 0x000000A0, 0x000000A0};
    int dest_blend = 2; // D3DBLEND_ONE: additive
    double time = 0;
    std::array<D3DXVECTOR3, 4> corners{};
    std::array<D3DCOLOR, 4> current{};
    std::array<SColorVertex, 4> vertices{};
};

} // namespace menu2
