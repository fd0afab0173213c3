// Effects by id drawn at a fixed moment: an effect built in place with its rings, a burst id,
// a coloured hit and ball lightning, against golden pictures.
#include "../burst/burst_pictures.h"
#include "effect/dispatch/catalogue.h"
#include "effect/dispatch/dispatcher.h"
#include "golden/golden.h"

#include <string>

namespace {

TEST_F(BurstPictures, EffectsById)
{
    struct row_t {
        const char* name;
        int id;
        int variant;
        float param;
    };
    const row_t rows[] = {
        {"id583_in_place_resonance", 583, 0, 0},
        {"id461_ball_burst", 461, 2, 0},
        {"id293_flash_hit", 293, 0, 0},
        {"id36_thunder_ball", 36, 0, 0},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.name);
        reset_burst_state();
        global_xorshift_state = xorshift128_state_t{};
        halvex::core::EffectRequest request;
        request.id = r.id;
        request.position = {0, 0.5f, 0};
        request.scale = 1.5f;
        request.variant = r.variant;
        request.param = r.param;
        request.param2 = 3;
        DispatchEffect(request);
        EXPECT_TRUE(
            golden::matches("../../effect/dispatch/" + std::string(r.name), draw_layer(5), int(width), int(height)));
    }
}

} // namespace
