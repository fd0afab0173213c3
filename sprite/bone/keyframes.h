#pragma once
// Keyframe selection and the interpolations of SpriteStudio attributes, in single precision.
#include "sprite/spritestudio/ss_model.h"

#include <cstdint>

namespace articulated::detail {

// The keys around a frame: `left` is the last key at or before it (the first key when all lie
// after it), `right` the first key after it or null. `in_range` is false before the first key.
struct key_selection_t {
    const SsKeyframe* left = nullptr;
    const SsKeyframe* right = nullptr;
    float t = 0.0f;
    bool in_range = true;
    // Interpolation happens only with a right key and a non-zero rate.
    bool interpolates() const { return right && t != 0.0f; }
    // Left's curve; a bezier curve gets the two key times in its last two slots.
    void curve(float out[6]) const;
};

// A value as a real: a real itself, else its conversion when that gives one.
bool RealOf(const any::CAny& value, float& out);

// False for an attribute without keyframes.
bool SelectKeys(const SsAttribute& attribute, int frame, key_selection_t& keys);

// The colour of a VCOL key: target 0 whole (colour 0), 1 per corner LT, RT, LB, RB; blend
// 1 mix, 2 add, 3 subtract, 4 multiply (0 not given).
struct SsColorAnime {
    struct color_t {
        float r = 1, g = 1, b = 1, a = 1, rate = 1;
    };
    int target = 0;
    int blend = 0;
    color_t colors[4];
};
static_assert(sizeof(SsColorAnime) == 88);

// The corner offsets of a VERT key (LT, RT, LB, RB, x then y, y downwards); a NaN first offset
// means no deformation.
struct SsVertexAnime {
    float offsets[8];
    bool valid() const { return offsets[0] == offsets[0]; }
};

} // namespace articulated::detail

float SsInterpolate(int kind, const float curve[6], float t, float start, float end);
float SsBezier(const float curve[6], float t, float start, float end);
