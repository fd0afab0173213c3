#pragma once
// The battle's camera beside the 3-D hook's target and perspective records: the lags those
// records do not carry, the default values that a NaN restores, where the camera looks now,
// the shakes and the eight light slots of the presentation's lights.
#include "platform/d3d9/d3d9types.h"
#include "platform/d3d9/d3dx9math.h"

#include <array>
#include <memory>
#include <vector>

namespace halvex::core {
class has_3d_t;
}

namespace halvex::battle {

struct camera_shake_t {
    float strength = 0.0f;
    float current = 0.0f;
    double elapsed = 0.0;
    double duration = 0.0; // seconds
};

struct light_slot_t {
    D3DLIGHT9 light{};
    bool enabled = false;
};
// Shared so that a light still fading out when the battle goes finds no dangling table.
using light_table_t = std::array<light_slot_t, 8>;

struct camera_holder_t {
    // Lags are seconds to close most of the gap to a new value; 0 sets it outright.
    static constexpr float standard_lag = 0.1f;

    // Holds the camera record (target x, y, z, three view values) and the field perspective.
    core::has_3d_t* hook = nullptr;

    // Default lags: target x, y, z then the three view values; the near follow's, which the
    // follow scales; the two perspective values'.
    std::array<float, 6> default_target_lags{standard_lag, standard_lag, standard_lag,
                                             standard_lag, standard_lag, standard_lag};
    std::array<float, 3> follow_lags{standard_lag, standard_lag, standard_lag};
    std::array<float, 2> perspective_lags{standard_lag, standard_lag};

    // Current lags of the view and perspective values (the target's are in the camera record).
    std::array<float, 3> view_lag{standard_lag, standard_lag, standard_lag};
    std::array<float, 2> perspective_lag{standard_lag, standard_lag};

    // What a NaN restores after an override: the field's own values.
    std::array<float, 3> default_view{};
    std::array<float, 2> default_perspective{};

    // Where the camera actually looks this frame.
    D3DXVECTOR3 look_at{0.0f, 0.0f, 0.0f};
    std::vector<camera_shake_t> shakes;
    std::shared_ptr<light_table_t> lights = std::make_shared<light_table_t>();

    // What the scene shows this frame: the target x, y, z, the three view values and the two
    // perspective values, each easing towards its record's value by its lag. Unset until the
    // first take_defaults.
    std::array<float, 8> shown{};
    bool shown_set = false;

    // Takes the hook's current view and perspective values as the defaults and its target as
    // the look-at point (after a field was built); the shown values stand on the records'.
    void take_defaults();
    // Eases the shown values over that many seconds: each closes the gap to its value by
    // 1 - e^(-seconds / lag), a lag of 0 at once. The look-at point follows the shown target.
    void smooth(double seconds);
    // Puts every shown value on its record's value at once.
    void snap();
};

} // namespace halvex::battle
