#pragma once
// The numbers and words that rise over a unit in the dungeon: damage and healing numbers from
// the digit sheet "bt_number" in one of its five rows, the miss word and the level-up word. The
// effect draws nothing itself: its one update lays the billboards out for the camera of that
// moment, facing across the screen, and ends.
#include "effect/catalogue/catalogue_effect.h"

#include <array>
#include <cstdint>

namespace efEffect {

class CPopup final : public CCatalogueEffect {
public:
    // Kinds 0..4 are the digit rows; 5..9 show nothing.
    enum : int { kind_miss = 10, kind_level_up = 11 };
    static constexpr int max_digits = 10;

    // A word: the miss or the level-up.
    CPopup(const D3DXVECTOR3& position, int kind);
    // A number in digit row `kind`; large ones slam in at three times the size.
    CPopup(const D3DXVECTOR3& position, std::int32_t number, int kind, bool large);
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    // The number's magnitude: 64 bits, so that the most negative int has one too.
    std::int64_t remaining = 0;
    int kind = 0;
    // Least significant first; -1 past the count.
    std::array<int, max_digits> digits{};
    int digitCount = 0;
    int nextDigit = 0;
    int row = 0;
    std::uint8_t large = 0;

private:
    void SpawnDigits(float s);
    void SpawnWord(float s, float word_size);
};

// The sheet's cell of a digit in a row: ten 32-pixel columns over 320, rows 0..3 of 40 pixels
// and row 4 of the last 32 of 192, each inset by a pixel (row 4 not at its foot).
D3DXVECTOR4 PopupDigitUv(int digit, int row);
// The direction across the screen in the ground plane, as an angle about the vertical, for a
// view direction; 0 (along +x) for a camera looking straight down or up.
float PopupRowAngle(const D3DXVECTOR3& view);

// The word's rise in the raw age: up to 1 by 0.15 s, back to 0.5 by 0.3 s, a bounce to 0.75 at
// 0.4 s, resting at 0.5 from 0.5 s.
float EasePopupBounce(double t);
// t / 0.3 up to 0.3, then 1.
float EaseRampIn30(double t);
// (t / 0.2)² up to 0.2, then 1.
float EaseSquareIn20(double t);

} // namespace efEffect
