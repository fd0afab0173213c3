#include "effect/catalogue/popup.h"

#include "effect/burst/animators.h"
#include "effect/core/animators.h"
#include "effect/core/camera.h"
#include "effect/core/curves.h"
#include "graphics/texture/texture.h"

#include <cmath>

namespace efEffect {
namespace {

constexpr int popup_layer = 8;
constexpr double popup_pi = 3.141592653589793;
// Past this camera distance a pop-up grows with it, keeping its size on screen.
constexpr float popup_near_distance = 40.0f;

// The pop-up's picture, held while its billboards are made so that they find it in the cache;
// a missing one is logged once and the pop-up shows nothing rather than white quads.
class popup_picture_t {
public:
    explicit popup_picture_t(const char* name)
    {
        if (!LoadEffectTexture(&texture_, name)) WarnOnce("picture", name);
    }
    ~popup_picture_t()
    {
        if (texture_) texture_->Release();
    }
    popup_picture_t(const popup_picture_t&) = delete;
    popup_picture_t& operator=(const popup_picture_t&) = delete;
    explicit operator bool() const { return texture_ != nullptr; }

private:
    D3DTexture* texture_ = nullptr;
};

CBillboard* popup_billboard(const char* picture, double lifetime, const BillboardDesc& desc)
{
    CBillboard* b = SpawnParticle<CBillboard>(picture, lifetime, desc, popup_layer);
    if (b) b->zEnable = 0;
    return b;
}

} // namespace

CPopup::CPopup(const D3DXVECTOR3& position_, int kind_) : CCatalogueEffect(), position(position_), kind(kind_)
{
    digits.fill(-1);
}

CPopup::CPopup(const D3DXVECTOR3& position_, std::int32_t number, int kind_, bool large_)
    : CCatalogueEffect(), position(position_), kind(kind_), row(kind_), large(large_ ? 1 : 0)
{
    digits.fill(-1);
    remaining = number < 0 ? -std::int64_t(number) : std::int64_t(number);
    do {
        digits[std::size_t(digitCount++)] = int(remaining % 10);
        remaining /= 10;
    } while (remaining > 0 && digitCount < max_digits);
}

bool CPopup::Update(double)
{
    const float distance = GetEffectCamera().distance;
    const float far_factor = distance > popup_near_distance ? distance / popup_near_distance : 1.0f;
    if (kind >= 0 && kind <= 4) {
        SpawnDigits((large ? 1.5f : 1.0f) * far_factor);
    } else if (kind == kind_miss || kind == kind_level_up) {
        // Just past 40 the word takes the far size's base, 2.625, not 3.5.
        SpawnWord(far_factor, distance > popup_near_distance ? 2.625f * distance / popup_near_distance : 3.5f);
    }
    return false;
}

void CPopup::SpawnDigits(float s)
{
    const popup_picture_t sheet("bt_number");
    if (!sheet) return;
    const float theta = PopupRowAngle(GetEffectCamera().forward);
    const D3DXVECTOR3 across(std::cos(theta), 0, std::sin(theta));
    const float w = 0.84f * 0.93f * s, h = 1.05f * 0.93f * s;
    for (nextDigit = 0; nextDigit < digitCount; ++nextDigit) {
        const float offset = 0.56f * s * float(digitCount - 1) - 1.12f * s * float(nextDigit);
        D3DXVECTOR3 at = position + across * offset;
        const D3DXVECTOR4 uv = PopupDigitUv(digits[std::size_t(nextDigit)], row);
        if (large) {
            at.y += 0.75f * s;
            CBillboard* b = popup_billboard("bt_number", 0.7, Desc(at, 3 * w, 3 * h, 0, 0xFFFFFFFF, uv));
            if (!b) continue;
            b->sizeChannel.Set(AnimLerp2D, EaseSquareIn20, D3DXVECTOR2(w, h));
            FadeInOut(*b, 0.2f, 0.75f);
        } else {
            CBillboard* b = popup_billboard("bt_number", 0.7, Desc(at, w, h, 0, 0xFFFFFFFF, uv));
            if (!b) continue;
            b->positionChannel.Set(AnimOffset3D, EaseSqrt, D3DXVECTOR3(0, 1.5f * s, 0));
            FadeInOut(*b, 0, 0.75f);
        }
    }
}

void CPopup::SpawnWord(float s, float hm)
{
    const char* picture = kind == kind_miss ? "bt_miss" : "B_lvup";
    const popup_picture_t word_picture(picture);
    if (!word_picture) return;
    if (CBillboard* word = popup_billboard(picture, 1.2, Desc(position, hm / 2, hm / 4, 0, 0xFFFFFFFF))) {
        word->sizeChannel.Set(AnimLerp2D, EaseRampIn30, D3DXVECTOR2(hm, hm / 2));
        word->positionChannel.Set(AnimOffset3D, EasePopupBounce, D3DXVECTOR3(0, 3 * s, 0));
        FadeInOut(*word, 0, 0.8f);
    }
    const int echoes = kind == kind_miss ? 1 : 2;
    const D3DXVECTOR3 above = position + D3DXVECTOR3(0, 1.5f * s, 0);
    for (int i = 0; i < echoes; ++i) {
        CBillboard* echo = popup_billboard(picture, 0.5, Desc(above, hm, hm / 2, 0, 0x28FFFFFF));
        if (!echo) continue;
        echo->age = -0.36 - 0.1 * i;
        echo->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(2 * hm, hm));
        FadeInOut(*echo, 0, 0.5f);
    }
}

D3DXVECTOR4 PopupDigitUv(int digit, int row)
{
    const float u0 = float(32 * digit + 1) / 320, u1 = float(32 * digit + 31) / 320;
    if (row == 4) return D3DXVECTOR4(u0, 161.0f / 192, u1, 1.0f);
    return D3DXVECTOR4(u0, float(40 * row + 1) / 192, u1, float(40 * row + 39) / 192);
}

float PopupRowAngle(const D3DXVECTOR3& view)
{
    const double vx = view.x, vz = view.z;
    const double across = std::sqrt(vx * vx + vz * vz);
    // Looking straight down there is no across; any row direction reads as well as another.
    if (!(across >= 1e-6)) return 0.0f;
    double degrees = std::acos(vx / across) * 180 / popup_pi - 90;
    if (vz < 0) degrees = 180 - degrees;
    return float(degrees * popup_pi / 180);
}

float EasePopupBounce(double t)
{
    constexpr double pi_f = double(3.1415927f);
    if (t < 0.3) {
        const double v = t / 0.3;
        const double bump = std::fabs(std::sin(pi_f * v));
        return float(v < 0.5 ? bump : 0.5 * bump + 0.5);
    }
    if (t < 0.5) return float(0.25 * std::fabs(std::sin(pi_f * (t - 0.3) / 0.2)) + 0.5);
    return 0.5f;
}

float EaseRampIn30(double t)
{
    return t < 0.3 ? float(t / 0.3) : 1.0f;
}

float EaseSquareIn20(double t)
{
    if (!(t < 0.2)) return 1.0f;
    const double r = t / 0.2;
    return float(r * r);
}

} // namespace efEffect
