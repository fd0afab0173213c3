// The smoke ball, the flying bursts, the gathering flashes, the spears and volleys and the
// talismans by id, at scale 0 and 1: each makes something and ends by itself.
#include "catalogue_sink.h"
#include "effect/catalogue/fire_spear.h"
#include "effect/catalogue/talismans.h"

#include <string>

namespace {

class catalogue_volley_dispatch : public catalogue_sink {};

TEST_F(catalogue_volley_dispatch, EveryIdRunsToItsEndAtAnyScale)
{
    const int ids[] = {4,   64,  620, 63,  399, 585, 612, 709, 586, 587, 87,  387, 456, 457,
                       619, 491, 564, 436, 438, 439, 440, 444, 448, 449, 445, 446, 447, 450};
    for (float scale : {0.0f, 1.0f})
        for (int id : ids) {
            SCOPED_TRACE("effect id " + std::to_string(id) + " scale " + std::to_string(scale));
            ResetEffects();
            halvex::core::EffectRequest r = request(id, scale);
            r.position = {0, 1, 0};
            r.direction = scale == 0 ? r.position : std::array<float, 3>{6, 0, 0};
            r.param = 0.3f;
            DispatchEffect(r);
            // The single weapon and the flying talisman draw only the element they own.
            const bool owned_only = id == 448 || id == 449 || id == 450;
            if (owned_only) EXPECT_EQ(live_count<efEffect::CFireSpear>() + live_count<efEffect::COlvaneAttack>(), 1u);
            const std::size_t peak = run_for_peak(6);
            if (!owned_only) EXPECT_GT(peak, 0u) << "nothing was made";
            EXPECT_EQ(LiveEffectCount(), 0u) << "still running after 6 s";
        }
}

} // namespace
