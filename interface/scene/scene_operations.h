#pragma once
// Scene operations: commands that, when they run, put visual effects into the 3-D scene through
// the effect port (the btSingly records on their targets, the pop-up marks and numbers) or
// start the white bomb-removal flash. They keep no state between calls.
#include "battle/floor/geometry.h"
#include "core/has_3d.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace halvex::core {
class core_t;
}

namespace halvex::Interface {

class callback_t;
class implement_t;

// A unit actor's size in world units.
struct rs_volume_t {
    float horizontal;
    float vertical;
};
// Fills the unit's size and answers true, or answers false when it knows nothing of the unit.
using volume_function_t = std::function<bool(rs_volume_t&, std::int32_t unit_id)>;

// The sound layer's effect and voice volumes while effects are made whose start sounds should
// be quiet: silent sets both to 0, half to half the settings' levels. When it ends the new
// effects take their first step under those volumes, then the volumes are put back.
class quiet_dispatch_t {
public:
    enum class level_t { silent, half };
    explicit quiet_dispatch_t(level_t level);
    ~quiet_dispatch_t();
    quiet_dispatch_t(const quiet_dispatch_t&) = delete;
    quiet_dispatch_t& operator=(const quiet_dispatch_t&) = delete;

private:
    int saved_effect_;
    int saved_voice_;
};

// The btSingly record `key` on `count` targets. Target i is the rectangle at `rects` + i ×
// `rect_stride` bytes for the unit at `ids` + i × `id_stride` bytes (null ids: unit 0 for every
// target); `origin` is the acting unit's rectangle (null: the same as the target). `volume`
// may be empty. A missing record, no targets or null rects give a command that does nothing.
std::shared_ptr<callback_t> play_singly(implement_t& implement, std::int32_t key, const stratum::grid_rect_t* origin,
                                        std::size_t count, const std::int32_t* ids, std::ptrdiff_t id_stride,
                                        const stratum::grid_rect_t* rects, std::ptrdiff_t rect_stride,
                                        const volume_function_t& volume);
// One unit on one rectangle, sized by its actor: the record scale and factors of its kind times
// its puppet's scale (the defaults when it has no actor).
std::shared_ptr<callback_t> play_singly(implement_t& implement, std::int32_t key, const stratum::grid_rect_t& origin,
                                        std::int32_t unit_id, const stratum::grid_rect_t& rect);
// The record `key` at the unit's actor when the command runs, raised by the record's height
// offset at the record's own scale (NaN positions without an actor).
std::shared_ptr<callback_t> make_singly_at_unit_callback(implement_t& implement, std::int32_t key,
                                                         std::int32_t unit_id);

// The screen flashes white: 0.1 s in, held 0.1 s and out in 0.3 s, or 0.1 s, 0.3 s and 0.8 s
// when `long_flash`. It lives in the core's containers until it has faded.
void playBombRemove(core::core_t& core, bool long_flash);

// The pop-up effects of the registry's placements, made when the command runs: the mark
// (687), the level mark (688, with the sound "se076" when asked) and the number (691 for a
// gain, 692 for a loss; a zero counts as a loss when `flag`).
std::shared_ptr<callback_t> make_mark_callback(implement_t& implement, const core::vec3_t& at);
std::shared_ptr<callback_t> make_level_mark_callback(implement_t& implement, const core::vec3_t& at, bool with_sound);
std::shared_ptr<callback_t> make_number_callback(implement_t& implement, const core::vec3_t& at, double value,
                                                 bool flag);

} // namespace halvex::Interface
