// The fire shots, the pan and strikes, the impact and debris bursts and the curse rain by id,
// at scale 0 and 1 and with no times given: each makes something and ends by itself.
#include "catalogue_sink.h"

#include <string>

namespace {

class catalogue_strike_dispatch : public catalogue_sink {};

TEST_F(catalogue_strike_dispatch, EveryIdRunsToItsEndAtAnyScaleAndWithoutTimes)
{
    const int ids[] = {78, 79, 659, 95, 400, 429, 80, 401, 404, 405, 430, 431, 432, 466, 566, 422};
    for (float scale : {0.0f, 1.0f})
        for (int id : ids) {
            SCOPED_TRACE("effect id " + std::to_string(id) + " scale " + std::to_string(scale));
            ResetEffects();
            halvex::core::EffectRequest r = request(id, scale);
            r.position = {0, 1, 0};
            r.direction = scale == 0 ? r.position : std::array<float, 3>{6, 0, 0};
            DispatchEffect(r);
            EXPECT_GT(run_for_peak(6), 0u) << "nothing was made";
            EXPECT_EQ(LiveEffectCount(), 0u) << "still running after 6 s";
        }
}

} // namespace
