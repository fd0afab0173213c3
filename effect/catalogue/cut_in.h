#pragma once
// The full-screen character pictures of a special move. Cut-ins 10 and 20 slide in along a
// diagonal, drift, flash white and fly out trailing after-images over scrolling speed lines;
// any other number shows its picture (or pair) still at the screen centre until the table is
// cleared.
#include "effect/catalogue/catalogue_effect.h"

#include <array>
#include <string>
#include <vector>

class C2DPlane;

namespace efEffect {

class CCutIn final : public CCatalogueEffect {
public:
    CCutIn(int number, int variant, int second_number, float intensity, const D3DXVECTOR3& start_position,
           const D3DXVECTOR2& start_scale, bool mirror, bool sound_mode);
    ~CCutIn() override;
    bool Update(double dt) override;
    bool Draw() override;

    // The pictures' names for a number and variant (a negative variant: the "cut" family).
    static std::string PictureName(int number, int variant);

    float canvasScale;
    D3DXVECTOR2 pictureScale[2] = {{1, 1}, {1, 1}};
    D3DXVECTOR2 pictureOffset[2] = {{0, 0}, {0, 0}};
    D3DXVECTOR4 baseColour{1, 1, 1, 1};
    float intensity;
    std::uint8_t mirror;
    std::uint8_t glow = 1;
    std::array<D3DTexture*, 2> pictures{};
    std::array<C2DPlane*, 2> speedLines{};
    double trailStep = 1.0 / 15;
    std::int32_t trailLength = 10;
    std::array<std::array<D3DXVECTOR3, 16>, 2> trail{};
    std::array<std::array<D3DXVECTOR2, 16>, 2> trailScale{};
    float flash = 0;
    float depth = 5.0f;
    // The animated layouts' track: segment lengths and curves (null: the final hold), the
    // pictures' keys and the flash keys.
    std::vector<double> segments;
    std::vector<EaseCurve> curves;
    std::array<std::vector<D3DXVECTOR3>, 2> keys;
    std::vector<float> flashKeys;

private:
    void Animate(int number);
    void DrawPicture(int which) const;
};

// A cut-in in update group 2 without a second picture; mirrored for a negative mirror word.
void CreateCutIn(int number, int variant, float scale, int mirror_word, bool sound_mode);

} // namespace efEffect
